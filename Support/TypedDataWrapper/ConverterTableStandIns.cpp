// Until the C-to-SQL and SQL-to-SQL conversions bring their table builders,
// every pair of those two tables is unsupported. Remove this file when they land.
#include "Support/TypedDataWrapper/ConverterBuilders.h"

namespace Tolva {
namespace Support {

void InitializeSqlToSqlConverterTable(IConversionFlagsSource*, SqlToSqlBuilderFunction (&)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
}

void InitializeCToSqlConverterTable(IConversionFlagsSource*, CToSqlBuilderFunction (*)[TDW_TYPE_COUNT])
{
}

} // namespace Support
} // namespace Tolva
