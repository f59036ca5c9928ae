// The rows of C CHAR, C WCHAR and C BINARY.
#include "Support/TypedDataWrapper/CToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CBinaryToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCharToSqlValueFunctor.h"

namespace Tolva {
namespace Support {

void FillCToSqlCharacterRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillCToSqlRows<TDW_C_CHAR, TDW_C_CHAR>(io_table);
    FillCToSqlRows<TDW_C_WCHAR, TDW_C_BINARY>(io_table);
}

} // namespace Support
} // namespace Tolva
