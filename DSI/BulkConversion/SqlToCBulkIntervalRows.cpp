// The bulk cells of the thirteen interval SQL types.
#include "DSI/BulkConversion/SqlToCBulkTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlFixedToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalToCFunctor.h"

namespace Tolva {
namespace DSI {

void FillSqlToCBulkIntervalRows(SqlToCBulkBuilderRow* io_doubleToMax)
{
    FillSqlToCBulkRows<Support::TDW_SQL_DOUBLE, Support::TDW_SQL_INTERVAL_DAY, Support::TDW_SQL_INTERVAL_YEAR_TO_MONTH>(
        io_doubleToMax);
}

} // namespace DSI
} // namespace Tolva
