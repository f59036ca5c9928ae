// The rows of the date-time types and of GUID.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCommonToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlFixedToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlGuidToCFunctor.h"
#include "Support/TypedDataWrapper/SqlToCConverterTableBuilder.h"

namespace Tolva {
namespace Support {

void FillSqlToCTemporalRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillSqlToCRows<TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIMESTAMP>(io_table);
    FillSqlToCRows<TDW_SQL_GUID, TDW_SQL_GUID>(io_table);
}

} // namespace Support
} // namespace Tolva
