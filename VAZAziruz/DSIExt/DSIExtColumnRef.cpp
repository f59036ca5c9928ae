// One column of one data-store table: a share of the table's result set and the column's position in it.
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"

namespace Tolva {
namespace VAZAziruz {

// Pairs a shared result set with a column index and gets such a pair from an expression node.
// GetTableColRef checks the node step by step and builds the reference; GetColumn later resolves
// it through the table's select columns. The shared pointer keeps the result set alive as long as
// the reference exists.
DSIExtColumnRef::DSIExtColumnRef(Support::SharedPtr<DSIExtResultSet> in_table, tolva_uint16 in_colIndex)
    : m_table(in_table), m_colIndex(in_colIndex)
{
    TOLVA_ASSERT(!in_table.IsNull());
    TOLVA_ASSERT(in_colIndex != SE_INVALID_COLUMN_NUMBER);
}

DSI::IColumn* GetColumn(DSIExtColumnRef& in_ref)
{
    // A default-constructed reference has no table, so it must be filled, for instance by
    // GetTableColRef, before it comes here.
    TOLVA_ASSERT(!in_ref.m_table.IsNull());
    return in_ref.m_table->GetSelectColumns()->GetColumn(in_ref.m_colIndex);
}

bool GetTableColRef(const AEValueExpr* in_node, DSIExtColumnRef& out_ref)
{
    if ((nullptr == in_node) || (AE_NT_VX_COLUMN != in_node->GetNodeType()))
    {
        return false;
    }
    const AEColumn* column = in_node->GetAsColumn();
    AENamedRelationalExpr* relation = column->GetNamedRelationalExpr();
    // The node type is checked before GetAsTable, since a column can also belong to a named
    // relation that is not a stored table.
    if ((nullptr == relation) || (AE_NT_RX_TABLE != relation->GetNodeType()))
    {
        return false;
    }
    AETable* table = relation->GetAsTable();
    if (table->GetTable().IsNull())
    {
        return false;
    }
    out_ref = DSIExtColumnRef(table->GetTable(), column->GetColumnNum());
    return true;
}

} // namespace VAZAziruz
} // namespace Tolva
