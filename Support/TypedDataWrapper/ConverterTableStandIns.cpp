// Until the conversion layers bring their table builders, every pair is
// unsupported. Remove this file when they land.
#include "Support/TypedDataWrapper/ConverterBuilders.h"

namespace Tolva {
namespace Support {

void InitializeSqlToCConverterTable(IConversionFlagsSource*, SqlToCBuilderFunction (*)[TDW_TYPE_COUNT])
{
}

void InitializeSqlToSqlConverterTable(IConversionFlagsSource*, SqlToSqlBuilderFunction (&)[TDW_TYPE_COUNT][TDW_TYPE_COUNT])
{
}

void InitializeCToSqlConverterTable(IConversionFlagsSource*, CToSqlBuilderFunction (*)[TDW_TYPE_COUNT])
{
}

} // namespace Support
} // namespace Tolva
