// The makers of converters that fill the converter factory's tables, and
// the table builders of the conversion layers. A null cell: no conversion.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/ICToSqlConverter.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Tolva {
namespace Support {

class IConversionFlagsSource;
class SqlCTypeMetadata;
class SqlTypeMetadata;

typedef AutoPtr<ISqlToCConverter> (*SqlToCBuilderFunction)(const SqlTypeMetadata& in_source,
                                                            const SqlCTypeMetadata& in_target,
                                                            IConversionFlagsSource* in_flags);
typedef AutoPtr<ISqlToSqlConverter> (*SqlToSqlBuilderFunction)(const SqlTypeMetadata& in_source,
                                                                const SqlTypeMetadata& in_target,
                                                                IConversionFlagsSource* in_flags);
typedef AutoPtr<ICToSqlConverter> (*CToSqlBuilderFunction)(const SqlCTypeMetadata& in_source,
                                                            const SqlTypeMetadata& in_target,
                                                            IConversionFlagsSource* in_flags);

// Each writes a builder into every cell of a pair it supports and leaves
// the others as they are.
void InitializeSqlToCConverterTable(IConversionFlagsSource* in_flags,
                                    SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT]);
void InitializeSqlToSqlConverterTable(IConversionFlagsSource* in_flags,
                                      SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT]);
void InitializeCToSqlConverterTable(IConversionFlagsSource* in_flags,
                                    CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT]);

} // namespace Support
} // namespace Tolva
