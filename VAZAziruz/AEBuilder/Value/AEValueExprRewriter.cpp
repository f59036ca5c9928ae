/*
 * Walks a value expression by visitor dispatch and relinks its nodes in place. Rewrite sends a
 * node to its Visit method, which leaves one answer in m_result through SetResult or Keep; Rewrite
 * then takes the answer out and empties the slot. Nested calls share that slot, so a Visit method
 * must finish its operands before it sets its own result. Derived passes supply CreateEquivalent
 * and ProcessCondition, and DefaultVisit ends the walk with an error.
 */
#include "VAZAziruz/AEBuilder/Value/AEValueExprRewriter.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AEBuilder/AEQueryScope.h"
#include "VAZAziruz/AETree/AENodeClasses.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// The unit name is held as a bare pointer, so it must outlive the walk; a string with static
// storage will do.
AEValueExprRewriter::AEValueExprRewriter(SharedPtr<AEQueryScope> in_queryScope, const char* in_unit)
    : m_queryScope(in_queryScope), m_unit(in_unit)
{
    TOLVA_ASSERT(!m_queryScope.IsNull());
}

AEValueExprRewriter::~AEValueExprRewriter()
{
}

SharedPtr<AEValueExpr> AEValueExprRewriter::Rewrite(AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    m_result.Reset();
    in_node->AcceptVisitor(*this);
    TOLVA_ASSERT_AS(!m_result.IsNull(), "!m_result.IsNull()");
    SharedPtr<AEValueExpr> result(m_result);
    // The slot must be empty again before the parent node sets its own result, or the assertion in
    // SetResult would fail after the last operand.
    m_result.Reset();
    return result;
}

void AEValueExprRewriter::RewriteList(AEValueList& io_list)
{
    const size_t count = io_list.GetChildCount();
    if (0 == count)
    {
        // Callers for whom an empty list is legal must test for it first, as RewriteArguments
        // does.
        SETHROW_INVALID_ARG(m_unit);
    }
    for (size_t i = 0; i < count; ++i)
    {
        AEValueExpr* element = io_list.GetNode(i);
        SharedPtr<AEValueExpr> rewritten(Rewrite(element));
        // An element that stays keeps its place (and its parent link).
        if (rewritten.Get() != element)
        {
            io_list.ReplaceNode(i, rewritten);
        }
    }
}

void AEValueExprRewriter::SetResult(SharedPtr<AEValueExpr> in_result)
{
    TOLVA_ASSERT(!in_result.IsNull());
    // A visit gives exactly one result; a second would silently replace the first.
    TOLVA_ASSERT_AS(m_result.IsNull(), "m_result.IsNull()");
    m_result = in_result;
}

// Handing back the same address lets RewriteList see that nothing has to be replaced.
void AEValueExprRewriter::Keep(AEValueExpr* in_node)
{
    SetResult(SharedPtr<AEValueExpr>(in_node));
}

template <typename NodeT>
void AEValueExprRewriter::RewriteOperands(NodeT* in_node)
{
    // The local pointer holds the operand while it is detached from its parent, which matters when
    // the operand comes back unchanged. Left goes before right, so in SUM(a) + SUM(b) a pass that
    // registers aggregates meets SUM(a) first.
    SharedPtr<AEValueExpr> left(Rewrite(in_node->GetLeftOperand()));
    in_node->TakeLeftOperand();
    in_node->SetLeftOperand(left);
    SharedPtr<AEValueExpr> right(Rewrite(in_node->GetRightOperand()));
    in_node->TakeRightOperand();
    in_node->SetRightOperand(right);
}

void AEValueExprRewriter::RewriteBinary(AEBinaryValueExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    // The whole is tried before the parts. With GROUP BY a + b, the product (a + b) * 2 does not
    // match, then its left operand does and becomes a proxy, and the literal 2 stays.
    if (CreateEquivalent(in_node))
    {
        return;
    }
    RewriteOperands(in_node);
    Keep(in_node);
}

// No match is tried here: VisitNegate does so before calling, and VisitRename leaves it to the
// operand.
void AEValueExprRewriter::RewriteUnary(AEUnaryValueExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    SharedPtr<AEValueExpr> operand(Rewrite(in_node->GetOperand()));
    in_node->TakeOperand();
    in_node->SetOperand(operand);
    Keep(in_node);
}

void AEValueExprRewriter::RewriteArguments(AEValueList* in_arguments)
{
    // A call without arguments may have a null or an empty list; both are skipped, because
    // RewriteList throws on an empty one.
    if ((nullptr != in_arguments) && (0 != in_arguments->GetChildCount()))
    {
        RewriteList(*in_arguments);
    }
}

void AEValueExprRewriter::VisitAdd(AEAdd* in_node)
{
    RewriteBinary(in_node);
}

void AEValueExprRewriter::VisitSubtract(AESubtract* in_node)
{
    RewriteBinary(in_node);
}

void AEValueExprRewriter::VisitMultiply(AEMultiply* in_node)
{
    RewriteBinary(in_node);
}

void AEValueExprRewriter::VisitDivide(AEDivide* in_node)
{
    RewriteBinary(in_node);
}

void AEValueExprRewriter::VisitNegate(AENegate* in_node)
{
    TOLVA_ASSERT(in_node);
    if (!CreateEquivalent(in_node))
    {
        RewriteUnary(in_node);
    }
}

void AEValueExprRewriter::VisitScalarFn(AEScalarFn* in_node)
{
    TOLVA_ASSERT(in_node);
    if (!CreateEquivalent(in_node))
    {
        RewriteArguments(in_node->GetArguments());
        Keep(in_node);
    }
}

void AEValueExprRewriter::VisitCustomScalarFn(AECustomScalarFn* in_node)
{
    TOLVA_ASSERT(in_node);
    if (!CreateEquivalent(in_node))
    {
        RewriteArguments(in_node->GetArguments());
        Keep(in_node);
    }
}

void AEValueExprRewriter::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    TOLVA_ASSERT(in_node);
    if (!CreateEquivalent(in_node))
    {
        // The parameter list is fetched only when the node says it has one; the null passed
        // otherwise is skipped by RewriteArguments.
        RewriteArguments(in_node->HasParamsList() ? in_node->GetParamList() : nullptr);
        Keep(in_node);
    }
}

template <typename CaseT>
void AEValueExprRewriter::RewriteWhenAndElse(CaseT* in_node)
{
    // WHEN clauses are value nodes themselves, so each goes through Rewrite to its own Visit
    // method. A CASE with no WHEN clause throws here.
    RewriteList(*in_node->GetWhenClauseList());
    if (in_node->HasElseClause())
    {
        SharedPtr<AEValueExpr> otherwise(Rewrite(in_node->GetElseClause()));
        in_node->TakeElseClause();
        in_node->SetElseClause(otherwise);
    }
}

void AEValueExprRewriter::VisitSearchedCase(AESearchedCase* in_node)
{
    TOLVA_ASSERT(in_node);
    if (CreateEquivalent(in_node))
    {
        return;
    }
    RewriteWhenAndElse(in_node);
    Keep(in_node);
}

void AEValueExprRewriter::VisitSimpleCase(AESimpleCase* in_node)
{
    TOLVA_ASSERT(in_node);
    if (CreateEquivalent(in_node))
    {
        return;
    }
    // Child 0 is the CASE operand, the same one that is taken out and set again below.
    SharedPtr<AEValueExpr> operand(Rewrite(in_node->GetChild(0)));
    in_node->TakeCaseOperand();
    in_node->SetCaseOperand(operand);
    RewriteWhenAndElse(in_node);
    Keep(in_node);
}

void AEValueExprRewriter::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    TOLVA_ASSERT(in_node);
    if (CreateEquivalent(in_node))
    {
        return;
    }
    // The left operand is a condition, not a value, so it is changed through the reference and
    // never relinked; only the result on the right can be replaced by another node.
    ProcessCondition(*in_node->GetLeftOperand());
    SharedPtr<AEValueExpr> result(Rewrite(in_node->GetRightOperand()));
    in_node->TakeRightOperand();
    in_node->SetRightOperand(result);
    Keep(in_node);
}

void AEValueExprRewriter::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    TOLVA_ASSERT(in_node);
    if (CreateEquivalent(in_node))
    {
        return;
    }
    // Here the left operand is a value to compare with the CASE operand, so both sides can be
    // rewritten and relinked alike.
    RewriteOperands(in_node);
    Keep(in_node);
}

// For a + b AS s with GROUP BY a + b, the rename stays and its operand becomes the proxy.
void AEValueExprRewriter::VisitRename(AERename* in_node)
{
    // The name stays with the item: only what it renames is rewritten.
    RewriteUnary(in_node);
}

// Leaves such as literals, NULL and parameters are kept without asking CreateEquivalent, as they
// hold no column to match.
void AEValueExprRewriter::VisitLiteral(AELiteral* in_node)
{
    Keep(in_node);
}

void AEValueExprRewriter::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    Keep(in_node);
}

void AEValueExprRewriter::VisitNull(AENull* in_node)
{
    Keep(in_node);
}

void AEValueExprRewriter::VisitParameter(AEParameter* in_node)
{
    Keep(in_node);
}

void AEValueExprRewriter::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    // The sub-query was processed by its own query's builder.
    Keep(in_node);
}

void AEValueExprRewriter::DefaultVisit(AENode* in_node)
{
    TOLVA_ASSERT(in_node);
    // The throw leaves the tree as far as it was rewritten: operands already replaced are not put
    // back.
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_GROUPING_COL),
                                    std::vector<tolva_wstring>(1, in_node->GetLogString())));
}
