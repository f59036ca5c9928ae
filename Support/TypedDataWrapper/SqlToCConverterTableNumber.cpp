// The rows of BIT and the exact, integer and approximate numeric SQL types.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlBitToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlCommonToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlFixedToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlNumericToCFunctor.h"
#include "Support/TypedDataWrapper/SqlToCConverterTableBuilder.h"

namespace Tolva {
namespace Support {

void FillSqlToCNumberRows(SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillSqlToCRows<TDW_SQL_BIT, TDW_SQL_BIT>(io_table);
    FillSqlToCRows<TDW_SQL_NUMERIC, TDW_SQL_DOUBLE>(io_table);
}

} // namespace Support
} // namespace Tolva
