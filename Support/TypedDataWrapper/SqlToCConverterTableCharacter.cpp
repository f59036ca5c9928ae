// The rows of the character and binary SQL types.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlBinaryToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToIntervalFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToValueFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlVariableToCFunctor.h"
#include "Support/TypedDataWrapper/SqlToCConverterTableBuilder.h"

namespace Tolva {
namespace Support {

void FillSqlToCCharacterRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillSqlToCRows<TDW_SQL_CHAR, TDW_SQL_WLONGVARCHAR>(io_table);
    FillSqlToCRows<TDW_SQL_BINARY, TDW_SQL_LONGVARBINARY>(io_table);
}

} // namespace Support
} // namespace Tolva
