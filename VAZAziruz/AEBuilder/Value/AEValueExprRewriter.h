// The walk that the grouping passes over a built value expression share:
// each node is first offered whole to the pass's grouping match; a node
// that does not match has its operands rewritten in place (left before
// right, a CASE operand before its WHEN clauses before its ELSE, list
// elements in order), and conditions met inside values go to the pass's
// condition work. The passes differ in the match and in what they do
// with columns, aggregates and proxies. One walk serves one expression or
// one list.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class AEBinaryValueExpr;
class AEBooleanExpr;
class AENode;
class AEQueryScope;
class AEUnaryValueExpr;
class AEValueExpr;
class AEValueList;

class AEValueExprRewriter : public AENodeVisitor
{
public:
    ~AEValueExprRewriter() override;

    // What replaces the node: itself (rewritten below) or a new node.
    Support::SharedPtr<AEValueExpr> Rewrite(AENode* in_node);
    // Replaces every element by its rewriting, in order. An empty list
    // throws SEInvalidArgumentException.
    void RewriteList(AEValueList& io_list);

    void VisitAdd(AEAdd* in_node) override;
    void VisitSubtract(AESubtract* in_node) override;
    void VisitMultiply(AEMultiply* in_node) override;
    void VisitDivide(AEDivide* in_node) override;
    void VisitNegate(AENegate* in_node) override;
    void VisitScalarFn(AEScalarFn* in_node) override;
    void VisitCustomScalarFn(AECustomScalarFn* in_node) override;
    void VisitNativeValueExpr(AENativeValueExpr* in_node) override;
    void VisitSearchedCase(AESearchedCase* in_node) override;
    void VisitSimpleCase(AESimpleCase* in_node) override;
    void VisitSearchedWhenClause(AESearchedWhenClause* in_node) override;
    void VisitSimpleWhenClause(AESimpleWhenClause* in_node) override;
    void VisitRename(AERename* in_node) override;
    void VisitLiteral(AELiteral* in_node) override;
    void VisitIntervalLiteral(AEIntervalLiteral* in_node) override;
    void VisitNull(AENull* in_node) override;
    void VisitParameter(AEParameter* in_node) override;
    void VisitValueSubQuery(AEValueSubQuery* in_node) override;
    // Any other node is no value of a grouped query:
    // "NonGroupingColInSelList" with the node's log string.
    void DefaultVisit(AENode* in_node) override;

protected:
    // The scope must be set; the source unit names the pass in its errors.
    AEValueExprRewriter(Support::SharedPtr<AEQueryScope> in_queryScope, const char* in_unit);

    // Whether the expression as a whole matches a grouping expression; on a
    // match the proxy that stands for it is the result (SetResult).
    virtual bool CreateEquivalent(AEValueExpr* in_expr) = 0;
    // Rewrites the value operands of a condition in place.
    virtual void ProcessCondition(AEBooleanExpr& io_condition) = 0;

    void SetResult(Support::SharedPtr<AEValueExpr> in_result);
    // The node stays, rewritten below.
    void Keep(AEValueExpr* in_node);

    const Support::SharedPtr<AEQueryScope>& GetQueryScope() const { return m_queryScope; }
    const char* GetUnit() const { return m_unit; }

private:
    void RewriteBinary(AEBinaryValueExpr* in_node);
    // The left and then the right operand of a node of two value operands.
    template <typename NodeT>
    void RewriteOperands(NodeT* in_node);
    // The WHEN clauses and then the ELSE of a CASE.
    template <typename CaseT>
    void RewriteWhenAndElse(CaseT* in_node);
    void RewriteUnary(AEUnaryValueExpr* in_node);
    // The arguments of a call, when it has some.
    void RewriteArguments(AEValueList* in_arguments);

    Support::SharedPtr<AEQueryScope> m_queryScope;
    const char* m_unit;
    Support::SharedPtr<AEValueExpr> m_result;
};

} // namespace VAZAziruz
} // namespace Tolva
