// The rows of the thirteen interval types.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlFixedToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalToCFunctor.h"
#include "Support/TypedDataWrapper/SqlToCConverterTableBuilder.h"

namespace Tolva {
namespace Support {

void FillSqlToCIntervalRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillSqlToCRows<TDW_SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_YEAR_TO_MONTH>(io_table);
}

} // namespace Support
} // namespace Tolva
