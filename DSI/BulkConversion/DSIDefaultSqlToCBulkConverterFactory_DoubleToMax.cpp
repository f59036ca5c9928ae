// The bulk converter factory of the SQL types DOUBLE to the largest, with
// the cells of DOUBLE, the date-time types and GUID.
#include "DSI/BulkConversion/SqlToCBulkTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCommonToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlFixedToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlGuidToCFunctor.h"

namespace Tolva {
namespace DSI {

template <>
void DSISqlToCBulkConverterFactory_DoubleToMax::FillTable(SqlToCBulkBuilderRow (&io_table)[ROW_COUNT])
{
    FillSqlToCBulkRows<Support::TDW_SQL_DOUBLE, Support::TDW_SQL_DOUBLE, Support::TDW_SQL_TYPE_TIMESTAMP>(io_table);
    FillSqlToCBulkIntervalRows(io_table);
    // NOTYPE and CUSTOM have no cells.
    FillSqlToCBulkRows<Support::TDW_SQL_DOUBLE, Support::TDW_SQL_GUID, Support::TDW_SQL_GUID>(io_table);
}

template class DSISqlToCBulkConverterFactoryForSqlRange<Support::TDW_SQL_DOUBLE, Support::TDW_SQL_MAX>;

ISqlToCBulkConverterFactory* InitializeDSIDefaultSqlToCBulkConverterFactory_DoubleToMax(IConnection& in_connection)
{
    return new DSISqlToCBulkConverterFactory_DoubleToMax(in_connection);
}

} // namespace DSI
} // namespace Tolva
