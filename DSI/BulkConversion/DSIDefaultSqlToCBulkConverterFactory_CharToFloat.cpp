// The bulk converter factory of the SQL types CHAR to FLOAT, with the cells
// of the exact, integer and approximate numeric types.
#include "DSI/BulkConversion/SqlToCBulkTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCommonToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlFixedToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlNumericToCFunctor.h"

namespace Tolva {
namespace DSI {

template <>
void DSISqlToCBulkConverterFactory_CharToFloat::FillTable(SqlToCBulkBuilderRow (&io_table)[ROW_COUNT])
{
    FillSqlToCBulkCharacterRows(io_table);
    FillSqlToCBulkRows<Support::TDW_SQL_CHAR, Support::TDW_SQL_NUMERIC, Support::TDW_SQL_FLOAT>(io_table);
}

template class DSISqlToCBulkConverterFactoryForSqlRange<Support::TDW_SQL_CHAR, Support::TDW_SQL_FLOAT>;

ISqlToCBulkConverterFactory* InitializeDSIDefaultSqlToCBulkConverterFactory_CharToFloat(IConnection& in_connection)
{
    return new DSISqlToCBulkConverterFactory_CharToFloat(in_connection);
}

} // namespace DSI
} // namespace Tolva
