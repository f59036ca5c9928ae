// The builders of the C-to-SQL table and the filling of its rows.
#include "Support/TypedDataWrapper/CToSqlConverterTableBuilder.h"

namespace Tolva {
namespace Support {

void InitializeCToSqlConverterTable(IConversionFlagsSource*, CToSqlBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillCToSqlCharacterRows(io_table);
    FillCToSqlNumberRows(io_table);
    FillCToSqlTemporalRows(io_table);
    FillCToSqlIntervalRows(io_table);
}

} // namespace Support
} // namespace Tolva
