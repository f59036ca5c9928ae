// The rows of C BIT, C NUMERIC, the C integers, C FLOAT and C DOUBLE.
#include "Support/TypedDataWrapper/CToSqlConverterTableBuilder.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CApproxNumToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CBitToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CNumericToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctorRounding.h"

namespace Tolva {
namespace Support {

void FillCToSqlNumberRows(CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillCToSqlRows<TDW_C_BIT, TDW_C_BIT>(io_table);
    FillCToSqlRows<TDW_C_NUMERIC, TDW_C_DOUBLE>(io_table);
}

} // namespace Support
} // namespace Tolva
