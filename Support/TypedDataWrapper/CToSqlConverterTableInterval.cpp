// The rows of the C interval types.
#include "Support/TypedDataWrapper/CToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalToSqlFunctor.h"

namespace Tolva {
namespace Support {

void FillCToSqlIntervalRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillCToSqlRows<TDW_C_INTERVAL_DAY, TDW_C_INTERVAL_YEAR_TO_MONTH>(io_table);
}

} // namespace Support
} // namespace Tolva
