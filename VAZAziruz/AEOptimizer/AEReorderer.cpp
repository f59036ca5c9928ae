// The join reorderer: linked groups of relations found from the WHERE
// condition's column comparisons, placed largest first.
#include "VAZAziruz/AEOptimizer/AEReorderer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AECrossJoin.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AESelect.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

tolva_wstring NameOf(const AENamedRelationalExpr* in_relation)
{
    tolva_wstring name;
    in_relation->GetTableName(name);
    return name;
}

// Compares the UTF-8 text of the names, not the pointers, so which relation leads a link does not
// depend on where the nodes were allocated.
bool NameLess(const AENamedRelationalExpr* in_left, const AENamedRelationalExpr* in_right)
{
    return NameOf(in_left).GetAsUTF8() < NameOf(in_right).GetAsUTF8();
}

// The relations that are direct operands of the cross-join tree, left to
// right; an operand that is neither stops the collection.
bool CollectRelations(AERelationalExpr* in_node, std::vector<AENamedRelationalExpr*>& io_order)
{
    TOLVA_ASSERT_AS(in_node, "node");
    if (AE_NT_RX_CROSSJOIN == in_node->GetNodeType())
    {
        AECrossJoin* join = in_node->GetAsCrossJoin();
        // The && stops at the first operand that is neither a cross join nor a named relation, so
        // io_order then holds just the relations to its left. For ((A x B) x sub-query) x C it
        // ends as A, B with a false result, and C is not visited.
        return CollectRelations(join->GetLeftOperand(), io_order) && CollectRelations(join->GetRightOperand(), io_order);
    }
    if (!in_node->IsNamed())
    {
        return false;
    }
    io_order.push_back(in_node->GetAsNamedRelationalExpr());
    return true;
}

bool Contains(const std::vector<AENamedRelationalExpr*>& in_list, AENamedRelationalExpr* in_relation)
{
    return in_list.end() != std::find(in_list.begin(), in_list.end(), in_relation);
}

} // namespace

// Orders links by the first name, then by the second: (A, B) before (A, C) before (B, C).
// BuildRelExprOrder seeds its groups from the front of this set, so ordering by name instead of by
// pointer keeps the resulting join order the same from run to run.
bool AEReorderer::LinkLess::operator()(const Link& in_left, const Link& in_right) const
{
    const std::string leftFirst = NameOf(in_left.first).GetAsUTF8();
    const std::string rightFirst = NameOf(in_right.first).GetAsUTF8();
    if (leftFirst != rightFirst)
    {
        return leftFirst < rightFirst;
    }
    return NameOf(in_left.second).GetAsUTF8() < NameOf(in_right.second).GetAsUTF8();
}

AEReorderer::AEReorderer(DSIExtDataEngineContext* in_deContext) : m_deContext(in_deContext)
{
    TOLVA_ASSERT_AS(m_deContext, "in_deContext");
}

void AEReorderer::Optimize(AEStatement* io_node)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    for (AETreeWalker walker(io_node); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "node");
        // The walk covers the whole statement, so a selection met inside a nested query is handled
        // as well, each with its own links.
        if (AE_NT_RX_SELECT == node->GetNodeType())
        {
            ReorderExpressions(node->GetAsRelationalExpr()->GetAsSelect());
        }
    }
}

void AEReorderer::ReorderExpressions(AESelect* in_select)
{
    TOLVA_ASSERT(in_select);
    AERelationalExpr* child = in_select->GetOperand();
    TOLVA_ASSERT_AS(child, "child");
    // Just a selection directly over a cross join qualifies; with any other operator between them
    // the tree is left as it is.
    if (AE_NT_RX_CROSSJOIN != child->GetNodeType())
    {
        return;
    }
    AECrossJoin* join = child->GetAsCrossJoin();
    TOLVA_ASSERT_AS(join->GetLeftOperand(), "leftOperand");
    TOLVA_ASSERT_AS(join->GetRightOperand(), "rightOperand");
    // With no cross join beneath it, this join has at most two relations to place, and those are
    // neighbours in either order, so there is nothing to gain.
    if ((AE_NT_RX_CROSSJOIN != join->GetLeftOperand()->GetNodeType()) &&
        (AE_NT_RX_CROSSJOIN != join->GetRightOperand()->GetNodeType()))
    {
        return;
    }
    Links links;
    ConditionsOnRelExpr(in_select->GetSelectCond(), links);
    std::vector<AENamedRelationalExpr*> current;
    std::vector<AENamedRelationalExpr*> reordered;
    // For FROM A, B, C WHERE A.x = C.y the tree is (A x B) x C and the one link is (A, C). current
    // becomes A, B, C and reordered becomes A, C, B, so Reorder leaves (A x C) x B.
    BuildRelExprOrder(join, links, current, reordered);
    Reorder(join, current, reordered);
}

void AEReorderer::ConditionsOnRelExpr(AEBooleanExpr* in_selectCondition, Links& io_links)
{
    TOLVA_ASSERT_AS(in_selectCondition, "in_selectCondition");
    for (AETreeWalker walker(in_selectCondition); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        TOLVA_ASSERT_AS(node, "node");
        // Going down through boolean nodes only keeps the walk out of value operands and of any
        // query nested in them, whose comparisons belong to another FROM list.
        if (!node->IsBooleanExpr())
        {
            walker.SkipCurSubTree();
            continue;
        }
        // A boolean node that is not a comparison gives no link itself, but the walk goes on into
        // its children. Comparisons under an OR or a NOT therefore link relations just as those
        // under an AND do.
        if (AE_NT_BX_COMPARISON != node->GetNodeType())
        {
            continue;
        }
        AEComparison* comparison = node->GetAsBooleanExpr()->GetAsComparison();
        TOLVA_ASSERT_AS(comparison, "comparisonNode");
        // Only the first entry of each operand list is read, so a row comparison (A.x, A.y) =
        // (B.x, C.y) links A with B but not with C. The comparison operator is not looked at: A.x
        // < B.y links as A.x = B.y does.
        AEValueExpr* left = comparison->GetLeftOperand()->GetNode(0);
        AEValueExpr* right = comparison->GetRightOperand()->GetNode(0);
        TOLVA_ASSERT_AS(left, "leftOperand");
        TOLVA_ASSERT_AS(right, "rightOperand");
        if ((AE_NT_VX_COLUMN != left->GetNodeType()) || (AE_NT_VX_COLUMN != right->GetNodeType()))
        {
            continue;
        }
        AENamedRelationalExpr* leftRelation = left->GetAsColumn()->GetNamedRelationalExpr();
        AENamedRelationalExpr* rightRelation = right->GetAsColumn()->GetNamedRelationalExpr();
        TOLVA_ASSERT_AS(leftRelation, "leftRelExpr");
        TOLVA_ASSERT_AS(rightRelation, "rightRelExpr");
        // A comparison within one relation, such as A.x = A.y, says nothing about which relations
        // should be neighbours.
        if (leftRelation == rightRelation)
        {
            continue;
        }
        // The pair is put in name order first, so A.x = B.y and B.y = A.x give the same link and
        // the set keeps one of them.
        io_links.insert(NameLess(rightRelation, leftRelation) ? Link(rightRelation, leftRelation)
                                                              : Link(leftRelation, rightRelation));
    }
}

void AEReorderer::BuildRelExprOrder(AECrossJoin* in_rootCrossjoin, Links& in_links,
                                    std::vector<AENamedRelationalExpr*>& out_current,
                                    std::vector<AENamedRelationalExpr*>& out_new)
{
    TOLVA_ASSERT_AS(in_rootCrossjoin, "in_rootCrossjoin");
    // A false result is not an error here: the relations gathered before the stop are still
    // reordered among themselves, and the operands after it keep their places.
    CollectRelations(in_rootCrossjoin, out_current);
    Links filtered;
    for (const Link& link : in_links)
    {
        // A condition may refer to a relation that was not collected, for example one after the
        // operand that stopped the collection. Such a link must go, since its relation has no slot
        // to fill and would make out_new longer than out_current, which Reorder asserts against.
        if (Contains(out_current, link.first) && Contains(out_current, link.second))
        {
            filtered.insert(link);
        }
    }
    // The linked groups, each whole, in the order they are reached.
    std::vector<AENamedRelationalExpr*> grouped;
    std::vector<std::pair<size_t, size_t>> indexAndGroupSize;
    while (!filtered.empty())
    {
        // Copied, because the erase on the next line destroys the set's element. Neither end is in
        // grouped yet: the previous group's loop ended only once no remaining link touched a
        // grouped relation.
        const Link first = *filtered.begin();
        filtered.erase(filtered.begin());
        const size_t groupStart = grouped.size();
        grouped.push_back(first.first);
        grouped.push_back(first.second);
        // Passes repeat until one adds no relation, because a link passed over early may connect
        // through a relation added later. With (A, D), (B, C), (C, D) the group starts as A, D.
        // The first pass skips (B, C) and adds C through (C, D); the second adds B through (B, C),
        // giving A, D, C, B.
        for (bool changed = true; changed;)
        {
            changed = false;
            for (auto link = filtered.begin(); link != filtered.end();)
            {
                const bool hasFirst = Contains(grouped, link->first);
                const bool hasSecond = Contains(grouped, link->second);
                if (!hasFirst && !hasSecond)
                {
                    ++link;
                    continue;
                }
                // When both ends are already in the group the link closes a cycle; it is dropped
                // without a push, so no relation is listed twice.
                if (hasFirst != hasSecond)
                {
                    grouped.push_back(hasFirst ? link->second : link->first);
                    changed = true;
                }
                link = filtered.erase(link);
            }
        }
        // The size is known only once the group is complete, so its members are recorded here and
        // not while they are being added.
        for (size_t i = groupStart; i < grouped.size(); ++i)
        {
            indexAndGroupSize.emplace_back(i, grouped.size() - groupStart);
        }
    }
    TOLVA_ASSERT_AS(indexAndGroupSize.size() == grouped.size(),
                    "indexAndForestSize.size() == tempNewRelExprOrder.size()");
    // Stability matters: members of one group compare equal and must stay together, and an
    // unstable sort could mix two groups of the same size. Groups A, B and C, D, E give the
    // entries (0,2) (1,2) (2,3) (3,3) (4,3), which sort to the indexes 2, 3, 4, 0, 1: C, D, E, A,
    // B.
    std::stable_sort(indexAndGroupSize.begin(), indexAndGroupSize.end(),
                     [](const std::pair<size_t, size_t>& in_left, const std::pair<size_t, size_t>& in_right) {
                         return in_left.second > in_right.second;
                     });
    for (const auto& entry : indexAndGroupSize)
    {
        out_new.push_back(grouped[entry.first]);
    }
    // Relations without a link follow in their old order. This also makes out_new a permutation of
    // out_current, which Reorder relies on to fill every slot exactly once.
    for (AENamedRelationalExpr* relation : out_current)
    {
        if (!Contains(out_new, relation))
        {
            out_new.push_back(relation);
        }
    }
}

// Works in three steps that must not be merged: note every slot, take every relation out, then put
// them back in the new order. The cross joins themselves are not moved.
void AEReorderer::Reorder(AECrossJoin* io_node, const std::vector<AENamedRelationalExpr*>& in_current,
                          const std::vector<AENamedRelationalExpr*>& in_new)
{
    TOLVA_ASSERT_AS(io_node, "io_node");
    if (in_current == in_new)
    {
        return;
    }
    struct Slot
    {
        AECrossJoin* m_parent;
        bool m_isLeft;
    };
    // The slots are noted while the tree is still whole, because the side is found by comparing
    // the operand pointers, which change once operands are taken.
    std::vector<Slot> slots;
    for (AENamedRelationalExpr* relation : in_current)
    {
        AENode* parent = relation->GetParent();
        TOLVA_ASSERT_AS(parent && (AE_NT_RX_CROSSJOIN == parent->GetNodeType()), "parent");
        AECrossJoin* join = parent->GetAsRelationalExpr()->GetAsCrossJoin();
        slots.push_back(Slot{join, join->GetLeftOperand() == relation});
    }
    // Every relation is taken out before the first is put back, so no slot is filled while its old
    // occupant is still in it. In between, these AutoPtrs own the relations.
    std::vector<AutoPtr<AERelationalExpr>> taken;
    for (AENamedRelationalExpr* relation : in_new)
    {
        AECrossJoin* join = relation->GetParent()->GetAsRelationalExpr()->GetAsCrossJoin();
        taken.push_back((join->GetLeftOperand() == relation) ? join->TakeLeftOperand() : join->TakeRightOperand());
    }
    TOLVA_ASSERT(slots.size() == taken.size());
    // Slot i is where in_current[i] stood and taken[i] is in_new[i]. With A, B, C becoming A, C,
    // B, the slot of B receives C and the slot of C receives B.
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i].m_isLeft)
        {
            slots[i].m_parent->SetLeftOperand(std::move(taken[i]));
        }
        else
        {
            slots[i].m_parent->SetRightOperand(std::move(taken[i]));
        }
    }
}
