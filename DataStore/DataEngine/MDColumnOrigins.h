// Which column of which table each column of a result set reads: what a
// warning about a column's values names. By default a result's own columns,
// numbered in order (a table's result set numbers them as SQLColumns does);
// a result the pass-down makes from tables (a projection, a join, an
// aggregation) takes the origins of the tables' columns it reads, so that a
// warning names the same column whichever way the query ran.
#pragma once

#include "Support/TolvaTypes.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace DSI {
class IColumns;
} // namespace DSI

namespace DocODBC {

class MDColumnOrigins
{
public:
    struct Origin
    {
        Support::tolva_wstring m_table;
        Support::tolva_wstring m_column;
        // 1-based, among the table's columns.
        tolva_uint16 m_number = 0;
    };

    // in_columns (may be null) are borrowed and must outlive this.
    MDColumnOrigins(const DSI::IColumns* in_columns, const Support::tolva_wstring& in_table);

    Origin Get(tolva_uint16 in_column) const;

    // Replaces the origins of every column in order (one without a column
    // name leaves the result's own); ignored unless it gives one for each
    // column.
    void Set(std::vector<Origin> in_origins);

private:
    const DSI::IColumns* m_columns;
    Support::tolva_wstring m_table;
    // Empty: the result's own columns.
    std::vector<Origin> m_origins;
};

} // namespace DocODBC
} // namespace Tolva
