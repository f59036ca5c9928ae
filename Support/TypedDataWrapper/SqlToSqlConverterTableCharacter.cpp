// The rows of the six text types.
#include "Support/TypedDataWrapper/SqlToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/Conversions/BinaryCvt.h"
#include "Support/TypedDataWrapper/Conversions/BitCvt.h"
#include "Support/TypedDataWrapper/Conversions/CharToIntervalCvt.h"
#include "Support/TypedDataWrapper/Conversions/CharToNumCvt.h"
#include "Support/TypedDataWrapper/Conversions/DateTimeCvt.h"
#include "Support/TypedDataWrapper/Conversions/GuidCvt.h"

namespace Tolva {
namespace Support {

// Fills the rows from TDW_SQL_CHAR to TDW_SQL_WLONGVARCHAR, both included, with builders chosen at
// compile time; a cell whose pair has no conversion is not written and keeps what the caller's
// table held.
void FillSqlToSqlCharacterRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
    FillSqlToSqlRows<TDW_SQL_CHAR, TDW_SQL_WLONGVARCHAR>(io_table);
}

} // namespace Support
} // namespace Tolva
