// The rows of BIT, the binary types, the exact numbers, the integers and the
// floating types.
#include "Support/TypedDataWrapper/SqlToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/Conversions/BinaryCvt.h"
#include "Support/TypedDataWrapper/Conversions/BitCvt.h"
#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"
#include "Support/TypedDataWrapper/Conversions/NumToCharCvt.h"
#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/Conversions/IntervalCvt.h"

namespace Tolva {
namespace Support {

void FillSqlToSqlNumberRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
    FillSqlToSqlRows<TDW_SQL_BIT, TDW_SQL_DOUBLE>(io_table);
}

} // namespace Support
} // namespace Tolva
