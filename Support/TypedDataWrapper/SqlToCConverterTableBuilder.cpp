// The builders of the SQL-to-C table and the filling of its rows.
#include "Support/TypedDataWrapper/SqlToCConverterTableBuilder.h"

namespace Tolva {
namespace Support {

void InitializeSqlToCConverterTable(IConversionFlagsSource*, SqlToCBuilderFunction (*io_table)[TDW_TYPE_COUNT])
{
    FillSqlToCCharacterRows(io_table);
    FillSqlToCNumberRows(io_table);
    FillSqlToCTemporalRows(io_table);
    FillSqlToCIntervalRows(io_table);
}

} // namespace Support
} // namespace Tolva
