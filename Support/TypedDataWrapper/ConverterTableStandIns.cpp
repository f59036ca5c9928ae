// Until the SQL-to-SQL conversions bring their table builder, every pair of
// that table is unsupported. Remove this file when it lands.
#include "Support/TypedDataWrapper/ConverterBuilders.h"

namespace Tolva {
namespace Support {

void InitializeSqlToSqlConverterTable(IConversionFlagsSource*, SqlToSqlBuilderFunction (&)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
}

} // namespace Support
} // namespace Tolva
