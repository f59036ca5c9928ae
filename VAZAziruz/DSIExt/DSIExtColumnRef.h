// One column of one data-store table: a share of the table's result set and
// the column's position in it. The pass-down handlers use it to know which
// stored column an expression reads.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

namespace Tolva {
namespace DSI {
class IColumn;
} // namespace DSI

namespace VAZAziruz {

class AEValueExpr;

class DSIExtColumnRef
{
public:
    // No table, and SE_INVALID_COLUMN_NUMBER.
    DSIExtColumnRef() = default;
    // A null table or SE_INVALID_COLUMN_NUMBER is a broken invariant.
    DSIExtColumnRef(Support::SharedPtr<DSIExtResultSet> in_table, tolva_uint16 in_colIndex);

    Support::SharedPtr<DSIExtResultSet> m_table;
    tolva_uint16 m_colIndex = SE_INVALID_COLUMN_NUMBER;
};

// The referenced column, from the table's select columns.
DSI::IColumn* GetColumn(DSIExtColumnRef& in_ref);

// Fills out_ref when in_node is a column of a data-store table (an AETable);
// anything else (an expression, a literal, a column of a derived table)
// answers false and leaves out_ref alone.
bool GetTableColRef(const AEValueExpr* in_node, DSIExtColumnRef& out_ref);

} // namespace VAZAziruz
} // namespace Tolva
