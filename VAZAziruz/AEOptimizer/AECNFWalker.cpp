// The clause walker over a conjunction.
#include "VAZAziruz/AEOptimizer/AECNFWalker.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Steps through the operands of a tree of ANDs from left to right and lets the caller cut them out
// on the way. The walk keeps two raw pointers into the caller's tree, the current clause and the
// one after it. Fetching a clause already looks up its successor through the parent links, so a
// removal can reshape the tree without losing the place. Those links must therefore stay correct
// after each cut.
const char* const AE_CNF_WALKER_UNIT = "AEOptimizer/AECNFWalker";

// Recurses into left operands and loops along right ones, so only left nesting costs stack depth.
// For (a AND b) AND c the left call returns 2 and c adds the final 1, giving 3.
size_t CountClause(AEBooleanExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    size_t count = 0;
    while (AE_NT_BX_AND == in_node->GetNodeType())
    {
        AEAnd* andNode = in_node->GetAsAnd();
        TOLVA_ASSERT(andNode->GetLeftOperand() && andNode->GetRightOperand());
        count += CountClause(andNode->GetLeftOperand());
        in_node = andNode->GetRightOperand();
    }
    return count + 1;
}

bool IsLeftChild(AEAnd* in_parent, AEBooleanExpr* in_child)
{
    TOLVA_ASSERT_AS(in_parent, "in_parent");
    TOLVA_ASSERT_AS(in_child, "in_child");
    TOLVA_ASSERT_AS(in_child->GetParent() == in_parent, "in_child->GetParent() == in_parent");
    return in_parent->GetLeftOperand() == in_child;
}

} // namespace

AECNFWalker::AECNFWalker(AutoPtr<AEBooleanExpr>& io_condition)
    : m_condition(io_condition), m_curClause(nullptr), m_nextClause(nullptr)
{
    if (m_condition.IsNull())
    {
        SETHROW_INVALID_ARG(AE_CNF_WALKER_UNIT);
    }
    m_nextClause = FindLeftMostClause(m_condition.Get());
}

size_t AECNFWalker::GetClauseCount() const
{
    TOLVA_ASSERT(!m_condition.IsNull());
    return CountClause(m_condition.Get());
}

AEBooleanExpr* AECNFWalker::GetNextClause()
{
    if (nullptr == m_nextClause)
    {
        SETHROW_INVALID_OPR(AE_CNF_WALKER_UNIT, "GetNextClause");
    }
    m_curClause = m_nextClause;
    PrepareNextClause();
    return m_curClause;
}

AutoPtr<AEBooleanExpr> AECNFWalker::RemoveCurClause()
{
    if (nullptr == m_curClause)
    {
        SETHROW_INVALID_OPR(AE_CNF_WALKER_UNIT, "RemoveCurClause");
    }
    AEBooleanExpr* clause = m_curClause;
    // Cleared first, so a second removal without a new GetNextClause throws.
    m_curClause = nullptr;
    AEBooleanExpr* root = m_condition.Get();
    if (clause == root)
    {
        return AutoPtr<AEBooleanExpr>(m_condition.Detach());
    }
    AEAnd* parent = clause->GetParent()->GetAsBooleanExpr()->GetAsAnd();
    TOLVA_ASSERT(parent);
    const bool clauseIsLeft = IsLeftChild(parent, clause);
    if (parent == root)
    {
        AENode* rootParent = root->GetParent();
        AutoPtr<AEBooleanExpr> taken = clauseIsLeft ? parent->TakeLeftOperand() : parent->TakeRightOperand();
        AutoPtr<AEBooleanExpr> sibling = clauseIsLeft ? parent->TakeRightOperand() : parent->TakeLeftOperand();
        // PrepareNextClause stops climbing at the root's parent, so the promoted sibling needs
        // that link. It is read before the assignment below frees the old root AND.
        sibling->SetParent(rootParent);
        m_condition = std::move(sibling);
        return taken;
    }
    AEAnd* grandParent = parent->GetParent()->GetAsBooleanExpr()->GetAsAnd();
    TOLVA_ASSERT(grandParent);
    // Removing b from (a AND b) AND c lifts a into the inner AND's slot, leaving a AND c. The
    // inner AND, now holding only b, is what the caller receives.
    AutoPtr<AEBooleanExpr> sibling = clauseIsLeft ? parent->TakeRightOperand() : parent->TakeLeftOperand();
    const bool parentIsLeft = IsLeftChild(grandParent, parent);
    AutoPtr<AEBooleanExpr> emptied = parentIsLeft ? grandParent->TakeLeftOperand() : grandParent->TakeRightOperand();
    if (parentIsLeft)
    {
        grandParent->SetLeftOperand(std::move(sibling));
    }
    else
    {
        grandParent->SetRightOperand(std::move(sibling));
    }
    return emptied;
}

void AECNFWalker::RemoveAll()
{
    m_curClause = nullptr;
    m_nextClause = nullptr;
    m_condition.Clear();
}

void AECNFWalker::Reset()
{
    m_curClause = nullptr;
    // The condition is empty once its last clause has been removed, and the walk then has nothing
    // to offer.
    m_nextClause = m_condition.IsNull() ? nullptr : FindLeftMostClause(m_condition.Get());
}

AEBooleanExpr* AECNFWalker::FindLeftMostClause(AEBooleanExpr* in_node) const
{
    TOLVA_ASSERT(in_node);
    while (AE_NT_BX_AND == in_node->GetNodeType())
    {
        in_node = in_node->GetAsAnd()->GetLeftOperand();
        TOLVA_ASSERT(in_node);
    }
    return in_node;
}

// Climbs until it leaves a left operand, then descends to the leftmost clause on the right. In (a
// AND b) AND c, b is a right operand, so the climb goes on to the outer AND and finds c. From c it
// reaches the root's parent and the next clause stays null.
void AECNFWalker::PrepareNextClause()
{
    TOLVA_ASSERT_AS(nullptr != m_curClause, "NULL != m_curClause");
    m_nextClause = nullptr;
    AENode* rootParent = m_condition->GetParent();
    AENode* node = m_curClause;
    for (AENode* parent = node->GetParent(); parent != rootParent; parent = node->GetParent())
    {
        TOLVA_ASSERT_AS(AE_NT_BX_AND == parent->GetNodeType(), "AE_NT_BX_AND == parent->GetNodeType()");
        AEAnd* andNode = parent->GetAsBooleanExpr()->GetAsAnd();
        if (andNode->GetRightOperand() != node)
        {
            m_nextClause = FindLeftMostClause(andNode->GetRightOperand());
            return;
        }
        node = parent;
    }
}
