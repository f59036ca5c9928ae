// The rows of DATE, TIME, TIMESTAMP and GUID.
#include "Support/TypedDataWrapper/SqlToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/Conversions/BinaryCvt.h"
#include "Support/TypedDataWrapper/Conversions/DateTimeCvt.h"
#include "Support/TypedDataWrapper/Conversions/GuidCvt.h"
#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"

namespace Tolva {
namespace Support {

void FillSqlToSqlTemporalRows(SqlToSqlBuilderFunction (&io_table)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
    FillSqlToSqlRows<TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIMESTAMP>(io_table);
    FillSqlToSqlRows<TDW_SQL_GUID, TDW_SQL_GUID>(io_table);
}

} // namespace Support
} // namespace Tolva
