// Small operations the optimiser's rewrites share: the root of the query
// that holds a node, re-pointing column and proxy-column references from a
// relation to the one that replaced it, and the operands of a relational
// node as data-store tables.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBinaryRelationalExpr;
class AENamedRelationalExpr;
class AENode;
class AERelationalExpr;
class AETable;
class DSIExtResultSet;

// Climbs from in_node (which counts) to the first node without parent or
// sub-query node (a derived table or predicate sub-query, or a scalar
// sub-query): every column that can refer to a relation of in_node's query
// lies under it. A null node is a broken invariant.
AENode* AEFindQueryRoot(AENode* in_node);

// Every column of the query holding in_oldRelation that names it names
// in_newRelation from now on, with the same column number; the columns
// inside in_oldRelation's own subtree are left alone. Both must be given.
void AEUpdateColumns(AENamedRelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation);

// Every proxy column of the query holding in_oldRelation that reads from it
// becomes a plain column of in_newRelation at the proxy's column number.
void AEReplaceProxyColumns(AERelationalExpr* in_oldRelation, AENamedRelationalExpr* in_newRelation);

// The operand as a table; an operand that is not one throws
// SEInvalidArgumentException. The node and its operand must be there.
AETable* AEGetAsTable(AERelationalExpr* in_node);
AETable* AEGetLeftOperandAsTable(AEBinaryRelationalExpr* in_node);
AETable* AEGetRightOperandAsTable(AEBinaryRelationalExpr* in_node);
// The result set the operand table reads.
Support::SharedPtr<DSIExtResultSet> AEGetLeftTableOperand(AEBinaryRelationalExpr* in_node);
Support::SharedPtr<DSIExtResultSet> AEGetRightTableOperand(AEBinaryRelationalExpr* in_node);
// The operand table, taken out of the node.
Support::AutoPtr<AETable> AETakeLeftTableOperand(AEBinaryRelationalExpr* in_node);
Support::AutoPtr<AETable> AETakeRightTableOperand(AEBinaryRelationalExpr* in_node);

// The operand of a one-operand node as a table (see AEGetAsTable).
template <typename NodeT>
AETable* AEGetOperandAsTable(NodeT* in_node)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    return AEGetAsTable(in_node->GetOperand());
}

} // namespace VAZAziruz
} // namespace Tolva
