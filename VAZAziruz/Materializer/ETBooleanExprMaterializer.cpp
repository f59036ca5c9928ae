// Routes one algebraic predicate to the materializer's operation for its kind.
#include "VAZAziruz/Materializer/ETBooleanExprMaterializer.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Boolean/ETAnd.h"
#include "VAZAziruz/ETree/Boolean/ETBooleanTrue.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Turns an algebraic predicate into an execution predicate by double dispatch: the node's
// AcceptVisitor calls back the Visit method of its kind, which asks the ETMaterializer for the
// matching operation and leaves the result in m_etBoolExpr. MaterializeOne picks the result up
// from there, records it on the node and returns it. The overload that takes a set splits the AND
// tree, sends just the chosen conjuncts down that path and joins the results again. The member is
// a single slot, so each result must be taken before the next visit overwrites it.
const char* const ET_BOOLEAN_MATERIALIZER_UNIT = "Materializer/ETBooleanExprMaterializer";

} // namespace

ETBooleanExprMaterializer::ETBooleanExprMaterializer(ETMaterializer* in_materializer)
    : m_materializer(in_materializer)
{
    // The Visit methods use the pointer without a check, so null is refused here.
    if (nullptr == m_materializer)
    {
        SETHROW_INVALID_ARG(ET_BOOLEAN_MATERIALIZER_UNIT);
    }
}

AutoPtr<ETBooleanExpr> ETBooleanExprMaterializer::MaterializeOne(AEBooleanExpr* in_node)
{
    in_node->AcceptVisitor(*this);
    TOLVA_ASSERT_AS(!m_etBoolExpr.IsNull(), "!m_etBoolExpr.IsNull()");
    in_node->SetMaterializedExpr(m_etBoolExpr.Get());
    return m_etBoolExpr;
}

AutoPtr<ETBooleanExpr> ETBooleanExprMaterializer::Materialize(AEBooleanExpr* in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG(ET_BOOLEAN_MATERIALIZER_UNIT);
    }
    return MaterializeOne(in_node);
}

AutoPtr<ETBooleanExpr> ETBooleanExprMaterializer::Materialize(AEBooleanExpr* in_node,
                                                              const std::set<AEBooleanExpr*>& in_conjuncts)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG(ET_BOOLEAN_MATERIALIZER_UNIT);
    }
    // The AND tree flattened, left to right (the right operand is pushed
    // first, so the left one comes out first).
    std::vector<AEBooleanExpr*> stack{in_node};
    std::vector<AutoPtr<ETBooleanExpr>> conjuncts;
    // For (a AND b) AND c the stack yields a, then b, then c. Using a vector instead of recursion
    // keeps a very long AND chain from exhausting the call stack.
    while (!stack.empty())
    {
        AEBooleanExpr* node = stack.back();
        stack.pop_back();
        if (AE_NT_BX_AND == node->GetNodeType())
        {
            AEAnd* conjunction = node->GetAsAnd();
            stack.push_back(conjunction->GetRightOperand());
            stack.push_back(conjunction->GetLeftOperand());
            continue;
        }
        // Membership goes by node address. An AND node put in the set has no effect, as it was
        // split above before this test.
        if (0 != in_conjuncts.count(node))
        {
            conjuncts.push_back(MaterializeOne(node));
        }
    }
    if (conjuncts.empty())
    {
        return AutoPtr<ETBooleanExpr>(new ETBooleanTrue());
    }
    // Joined pairwise, level by level, into a balanced tree: the execution
    // tree evaluates an AND recursively, and thousands of conjuncts must
    // not be thousands of levels.
    while (conjuncts.size() > 1)
    {
        // Five conjuncts become (ab)(cd)e, then ((ab)(cd))e, then one tree of three levels; a
        // thousand need ten. Neighbours are paired, so the written order survives.
        std::vector<AutoPtr<ETBooleanExpr>> joined;
        for (size_t i = 0; i + 1 < conjuncts.size(); i += 2)
        {
            joined.push_back(AutoPtr<ETBooleanExpr>(new ETAnd(std::move(conjuncts[i]), std::move(conjuncts[i + 1]))));
        }
        // The pair loop stops short of an odd last conjunct; it goes up a level unpaired and stays
        // last.
        if (1 == conjuncts.size() % 2)
        {
            joined.push_back(std::move(conjuncts.back()));
        }
        conjuncts.swap(joined);
    }
    return std::move(conjuncts.front());
}

// Reached for an AND that is materialized whole. The overload with a set splits ANDs itself and
// does not dispatch them.
void ETBooleanExprMaterializer::VisitAnd(AEAnd* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeAnd(in_node);
}

void ETBooleanExprMaterializer::VisitBooleanTrue(AEBooleanTrue* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeBooleanTrue(in_node);
}

void ETBooleanExprMaterializer::VisitComparison(AEComparison* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeComparison(in_node);
}

void ETBooleanExprMaterializer::VisitExistsPredicate(AEExistsPredicate* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeExistsPredicate(in_node);
}

void ETBooleanExprMaterializer::VisitInPredicate(AEInPredicate* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeInPredicate(in_node);
}

void ETBooleanExprMaterializer::VisitLikePredicate(AELikePredicate* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeLikePredicate(in_node);
}

void ETBooleanExprMaterializer::VisitNot(AENot* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeNot(in_node);
}

void ETBooleanExprMaterializer::VisitNullPredicate(AENullPredicate* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeNullPredicate(in_node);
}

void ETBooleanExprMaterializer::VisitOr(AEOr* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeOr(in_node);
}

void ETBooleanExprMaterializer::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    m_etBoolExpr = m_materializer->MaterializeQuantifiedComparison(in_node);
}
