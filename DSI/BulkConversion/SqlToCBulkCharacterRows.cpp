// The bulk cells of the character, BIT and binary SQL types.
#include "DSI/BulkConversion/SqlToCBulkTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlBinaryToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlBitToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToCChoice.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToIntervalFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCharToValueFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCommonToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlFixedToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlVariableToCFunctor.h"

namespace Tolva {
namespace DSI {

namespace {

// Fills the rows CHAR to LONGVARBINARY of the first range's table and builds the converters of its
// character-to-character cells. Filling stores only function pointers; a builder runs later, when
// the factory's Create finds it in the table. The alias fixes the converter's second template
// argument, so that it can be passed as a template over the functor alone.
template <class F>
using SqlToCCharBulkConverter = SqlToCBulkConverter<F, false>;

} // namespace

Support::AutoPtr<ISqlToCBulkConverter> BuildSqlToCCharBulkConverter(IConnection& in_connection,
                                                                    const Support::SqlTypeMetadata& in_source,
                                                                    const Support::SqlCTypeMetadata& in_target)
{
    // Binds the connection as the flags source type that the converter's three-argument
    // constructor takes.
    Support::IConversionFlagsSource& flags = in_connection;
    return Support::AutoPtr<ISqlToCBulkConverter>(
        Support::CreateSqlToCCharConverter<SqlToCCharBulkConverter, ISqlToCBulkConverter>(in_source, in_target,
                                                                                          flags));
}

void FillSqlToCBulkCharacterRows(SqlToCBulkBuilderRow* io_charToFloat)
{
    // The first argument names the type of the table's row 0, the other two the rows to fill. The
    // pointer carries no row count, so the table must reach at least the LONGVARBINARY row.
    FillSqlToCBulkRows<Support::TDW_SQL_CHAR, Support::TDW_SQL_CHAR, Support::TDW_SQL_LONGVARBINARY>(io_charToFloat);
}

} // namespace DSI
} // namespace Tolva
