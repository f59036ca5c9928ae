// Which (SQL type, C type) pairs have a bulk converter: every pair of the
// row-by-row table except text and exact numbers into C LONG, which are
// left to the row-by-row path.
#pragma once

#include "Support/TypedDataWrapper/SqlToCCells.h"

namespace Tolva {
namespace DSI {

constexpr bool HasSqlToCBulkCell(Support::TDWType in_source, Support::TDWType in_target)
{
    if ((Support::TDW_C_LONG == in_target) &&
        ((Support::TDW_SQL_CHAR == in_source) || (Support::TDW_SQL_VARCHAR == in_source) ||
         (Support::TDW_SQL_NUMERIC == in_source) || (Support::TDW_SQL_DECIMAL == in_source)))
    {
        return false;
    }
    return Support::SqlToCFamily::NONE != Support::SqlToCFamilyOf(in_source, in_target);
}

constexpr int CountSqlToCBulkCells(Support::TDWType in_first, Support::TDWType in_last)
{
    int count = 0;
    for (tolva_uint32 s = in_first; s <= static_cast<tolva_uint32>(in_last); ++s)
    {
        for (tolva_uint32 c = Support::TDW_C_MIN; c <= Support::TDW_C_MAX; ++c)
        {
            count += HasSqlToCBulkCell(static_cast<Support::TDWType>(s), static_cast<Support::TDWType>(c)) ? 1 : 0;
        }
    }
    return count;
}

// 884 cells, and the two pairs whose functor both paths share: SINTEGER into
// C INTERVAL MINUTE TO SECOND and INTERVAL MINUTE into C TINYINT.
static_assert(615 == CountSqlToCBulkCells(Support::TDW_SQL_CHAR, Support::TDW_SQL_FLOAT),
              "character to floating point: 615 bulk cells");
static_assert(271 == CountSqlToCBulkCells(Support::TDW_SQL_DOUBLE, Support::TDW_SQL_MAX),
              "double to largest: 271 bulk cells");

} // namespace DSI
} // namespace Tolva
