// The rows of C DATE, TIME, TIMESTAMP and C GUID.
#include "Support/TypedDataWrapper/CToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CDateTimeToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CGuidToSqlFunctor.h"

namespace Tolva {
namespace Support {

void FillCToSqlTemporalRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillCToSqlRows<TDW_C_TYPE_DATE, TDW_C_TYPE_TIMESTAMP>(io_table);
    FillCToSqlRows<TDW_C_GUID, TDW_C_GUID>(io_table);
}

} // namespace Support
} // namespace Tolva
