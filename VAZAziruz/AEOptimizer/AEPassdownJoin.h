// Offers a join of two data-store tables to the data store's join handler.
// A taken join becomes one table over the joined result set; the query's
// columns that read either input table are re-pointed at it, and what the
// handler left of the condition is offered as a filter on the new table,
// the rest staying as a selection over it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBinaryRelationalExpr;
class AECrossJoin;
class AEJoin;
class AENode;
class AERelationalExpr;
class AETable;
class DSIExtOperationHandlerFactory;
class DSIExtResultSet;

class AEPassdownJoin
{
public:
    // The factory is borrowed and must be given.
    explicit AEPassdownJoin(DSIExtOperationHandlerFactory* in_opHandlerFactory);

    // The node that replaces the join (a table, or a selection over one),
    // or null when it stays. Both operands must be tables.
    Support::AutoPtr<AERelationalExpr> Passdown(AEJoin* in_node);
    Support::AutoPtr<AERelationalExpr> Passdown(AECrossJoin* in_node);

    // Re-points every column below in_root that reads in_oldTable at the
    // column of in_newTable (a joined table) that carries it.
    static void ResolveColumns(AENode* in_root, AETable* in_oldTable, AETable* in_newTable);

private:
    Support::AutoPtr<AETable> CreateJoinTable(AEBinaryRelationalExpr& in_node, Support::SharedPtr<DSIExtResultSet> in_result);

    DSIExtOperationHandlerFactory* m_opHandlerFactory;
};

} // namespace VAZAziruz
} // namespace Tolva
