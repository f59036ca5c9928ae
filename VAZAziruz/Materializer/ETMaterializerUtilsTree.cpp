// The materializer's helpers over algebraic trees: column positions inside
// joins, re-pointed column references and proxy columns, subtree copies.
#include "VAZAziruz/Materializer/ETMaterializerUtils.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AETreeWalker.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Every proxy column of the walk (not below a relational node other than
// the root, whose proxies belong to another query) resolved in the scope,
// handed to in_set while it reads no relation.
template <typename SetT>
void ForEachOpenProxy(AENode* in_node, AEQueryScope* in_scope, SetT in_set)
{
    TOLVA_ASSERT_AS(in_node, "in_node");
    AETreeWalker walker(in_node);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "currNode");
        // The comparison with in_node matters when the caller passes a relation as the root:
        // without it the walk would skip the whole tree at once.
        if ((node != in_node) && node->IsRelationalExpr())
        {
            walker.SkipCurSubTree();
            continue;
        }
        if ((AE_NT_VX_PROXYCOLUMN == node->GetNodeType()) && (0 == node->GetChildCount()))
        {
            AEProxyColumn* proxy = static_cast<AEValueExpr*>(node)->GetAsProxyColumn();
            // Scopes are compared by address, so the caller has to pass the very scope object the
            // proxy was resolved in.
            if (in_scope == proxy->GetQueryScopeResolved())
            {
                in_set(*proxy);
            }
        }
    }
}

// A copy of the subtree whose references to relations copied with it read
// the copies.
AutoPtr<AENode> CloneSubtree(AENode* in_subtree)
{
    TOLVA_ASSERT_AS(in_subtree, "in_subtree");
    TOLVA_ASSERT_AS(!in_subtree->IsStatement(), "!in_subtree->IsStatement()");
    AutoPtr<AENode> clone(in_subtree->Clone());
    // Maps an original relation to its copy. A complete walk fills it before any reference is
    // changed, because a column can be met before the relation it reads; in a single walk such a
    // column would go on reading the original.
    std::map<AERelationalExpr*, AERelationalExpr*> copies;
    {
        AETreeWalker walker(clone.Get());
        while (walker.HasMore())
        {
            AENode* node = walker.GetNext();
            TOLVA_ASSERT_AS(node, "currNode");
            if (node->IsRelationalExpr())
            {
                AERelationalExpr* copy = node->GetAsRelationalExpr();
                // Null origins are kept out, so null is never a key. The lookups below therefore
                // find nothing for a column or proxy without a relation and leave it unchanged.
                if (nullptr != copy->GetOrigin())
                {
                    copies[copy->GetOrigin()] = copy;
                }
            }
        }
    }
    // A subtree without relations, such as the condition a = 1, has no reference to re-point, so
    // the second walk is spared.
    if (copies.empty())
    {
        return clone;
    }
    AETreeWalker walker(clone.Get());
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "currNode");
        if (AE_NT_VX_COLUMN == node->GetNodeType())
        {
            AEColumn* column = static_cast<AEValueExpr*>(node)->GetAsColumn();
            auto found = copies.find(column->GetNamedRelationalExpr());
            // A column can only be pointed at a named relation, hence the extra test; a proxy
            // column below takes a relation of any kind.
            if ((copies.end() != found) && found->second->IsNamed())
            {
                column->SetNamedRelationalExpr(found->second->GetAsNamedRelationalExpr());
            }
        }
        else if (AE_NT_VX_PROXYCOLUMN == node->GetNodeType())
        {
            AEProxyColumn* proxy = static_cast<AEValueExpr*>(node)->GetAsProxyColumn();
            auto found = copies.find(proxy->GetRelationalExpr());
            if (copies.end() != found)
            {
                proxy->SetRelationalExpr(found->second);
            }
        }
    }
    return clone;
}

// The operators built for the relational nodes of the subtree, sorted.
std::vector<ETRelationalExpr*> MaterializedUnder(AERelationalExpr& in_relation)
{
    std::vector<ETRelationalExpr*> found;
    AETreeWalker walker(&in_relation);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "currNode");
        if (node->IsRelationalExpr() && (nullptr != node->GetAsRelationalExpr()->GetMaterializedExpr()))
        {
            found.push_back(node->GetAsRelationalExpr()->GetMaterializedExpr());
        }
    }
    // UpdateColumnReferences looks up operators with binary_search, which needs this order. The
    // operator of in_relation itself is in the list too, if it has one.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

bool ETMaterializerUtils::GetColumnOffset(AENode* in_node, ETRelationalExpr* in_target, tolva_uint16& io_offset)
{
    AENode* node = in_node;
    for (;;)
    {
        if ((nullptr == node) || !node->IsRelationalExpr())
        {
            return false;
        }
        AERelationalExpr* relation = node->GetAsRelationalExpr();
        // This test comes before the node type is looked at, so a relation of any kind can be the
        // target, including in_node itself, for which io_offset stays as it is.
        if (relation->GetMaterializedExpr() == in_target)
        {
            return true;
        }
        // A selection passes on its operand's columns in the same positions, so the search goes
        // through it without changing the offset. A projection may reorder columns, so it ends the
        // search below unless it is the target.
        if (AE_NT_RX_SELECT == relation->GetNodeType())
        {
            node = relation->GetAsUnaryRelationalExpr()->GetOperand();
            continue;
        }
        if ((AE_NT_RX_CROSSJOIN == relation->GetNodeType()) || (AE_NT_RX_JOIN == relation->GetNodeType()))
        {
            break;
        }
        return false;
    }
    AEBinaryRelationalExpr* join = node->GetAsRelationalExpr()->GetAsBinaryRelationalExpr();
    // The left operand's columns come first in the joined row, so a hit there needs no shift. A
    // failed search leaves io_offset untouched, which lets the right side be tried with the
    // caller's value intact.
    if (GetColumnOffset(join->GetLeftOperand(), in_target, io_offset))
    {
        return true;
    }
    tolva_uint16 right = 0;
    if (GetColumnOffset(join->GetRightOperand(), in_target, right))
    {
        // In A x (B x C) with 3, 2 and 4 columns, C stands at 2 in the inner join and at 3 + 2 = 5
        // in the outer one.
        io_offset = static_cast<tolva_uint16>(io_offset + join->GetLeftOperand()->GetColumnCount() + right);
        return true;
    }
    return false;
}

void ETMaterializerUtils::UpdateColumnReferences(AENode& in_node, AENode* in_skip, AERelationalExpr& in_relation,
                                                 ETRelationalExpr& in_materialized)
{
    const std::vector<ETRelationalExpr*> below = MaterializedUnder(in_relation);
    AETreeWalker walker(&in_node);
    while (walker.HasMore())
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "currNode");
        if (node == in_skip)
        {
            walker.SkipCurSubTree();
            continue;
        }
        if (AE_NT_VX_COLUMN != node->GetNodeType())
        {
            continue;
        }
        AEColumn* column = static_cast<AEValueExpr*>(node)->GetAsColumn();
        ETRelationalExpr* old = column->GetMaterializedRelationalExpr();
        // The column's own operator takes precedence over that of its named relation, because an
        // earlier call may have re-pointed the column, and its number then counts within that
        // operator's rows.
        if ((nullptr == old) && (nullptr != column->GetNamedRelationalExpr()))
        {
            old = column->GetNamedRelationalExpr()->GetMaterializedExpr();
        }
        // Skipping columns that already read in_materialized keeps a repeated call from adding the
        // offset twice. Columns over relations outside in_relation fail the search and stay as
        // they are.
        if ((nullptr == old) || (old == &in_materialized) || !std::binary_search(below.begin(), below.end(), old))
        {
            continue;
        }
        const tolva_uint16 number = column->GetColumnNum();
        column->SetMaterializedRelationalExpr(&in_materialized);
        tolva_uint16 offset = 0;
        // Successive calls add up as joins grow. Column 1 of B in C x (A x B), with 2, 3 and 2
        // columns, becomes 3 + 1 = 4 once A x B is built, then 2 + 4 = 6 in the outer join. If the
        // old operator cannot be reached through joins and selections, the number stays.
        column->SetColumnNum(GetColumnOffset(&in_relation, old, offset) ? static_cast<tolva_uint16>(number + offset)
                                                                          : number);
    }
}

// A proxy keeps the relation it already has, so the first call wins. This overload looks only at
// the algebraic relation and the next one only at the operator, so one proxy can be given both.
void ETMaterializerUtils::UpdateProxyColRefs(AENode* in_node, AERelationalExpr* in_relation, AEQueryScope* in_scope)
{
    TOLVA_ASSERT_AS(in_relation, "in_aeRelExpr");
    ForEachOpenProxy(in_node, in_scope, [in_relation](AEProxyColumn& io_proxy) {
        if (nullptr == io_proxy.GetRelationalExpr())
        {
            io_proxy.SetRelationalExpr(in_relation);
        }
    });
}

void ETMaterializerUtils::UpdateProxyColRefs(AENode* in_node, ETRelationalExpr* in_relation, AEQueryScope* in_scope)
{
    TOLVA_ASSERT_AS(in_relation, "in_etRelExpr");
    ForEachOpenProxy(in_node, in_scope, [in_relation](AEProxyColumn& io_proxy) {
        if (nullptr == io_proxy.GetMaterializedRelationalExpr())
        {
            io_proxy.SetMaterializedRelationalExpr(in_relation);
        }
    });
}

AutoPtr<AEBooleanExpr> ETMaterializerUtils::CloneBooleanExpr(AEBooleanExpr* in_expr)
{
    AutoPtr<AENode> clone = CloneSubtree(in_expr);
    // The typed pointer is taken while clone still owns the node. Detach then gives up that
    // ownership; without it both pointers would delete the node.
    AEBooleanExpr* result = clone->GetAsBooleanExpr();
    clone.Detach();
    return AutoPtr<AEBooleanExpr>(result);
}

SharedPtr<AEValueExpr> ETMaterializerUtils::CloneValueExpr(AEValueExpr* in_expr)
{
    AutoPtr<AENode> clone = CloneSubtree(in_expr);
    // The same handover as in CloneBooleanExpr, except that the node ends up in a SharedPtr.
    AEValueExpr* result = clone->GetAsValueExpr();
    clone.Detach();
    return SharedPtr<AEValueExpr>(result);
}
