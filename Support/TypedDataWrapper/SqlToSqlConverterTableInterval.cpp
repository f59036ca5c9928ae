// The rows of the thirteen interval types.
#include "Support/TypedDataWrapper/SqlToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/Conversions/BinaryCvt.h"
#include "Support/TypedDataWrapper/Conversions/IntervalCvt.h"

namespace Tolva {
namespace Support {

void FillSqlToSqlIntervalRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
    FillSqlToSqlRows<TDW_SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_YEAR_TO_MONTH>(io_table);
}

} // namespace Support
} // namespace Tolva
