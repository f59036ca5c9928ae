// The walk the passes over a built search condition share: AND, OR and NOT
// are entered, and the value operands of each predicate are handed to the
// pass's value work in place (value lists element by element, the single
// operands of LIKE replaced by what the work returns). Sub-queries are not
// entered: each was processed when it was built.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class AEBinaryBooleanExpr;
class AEBooleanExpr;
class AEQueryScope;
class AEValueExpr;
class AEValueList;

class AEBooleanExprPass : public AENodeVisitor
{
public:
    ~AEBooleanExprPass() override;

    // Lets the node accept the pass; the node must be set.
    void Process(AENode* in_node);

    void VisitAnd(AEAnd* in_node) override;
    void VisitComparison(AEComparison* in_node) override;
    void VisitExistsPredicate(AEExistsPredicate* in_node) override;
    void VisitInPredicate(AEInPredicate* in_node) override;
    void VisitLikePredicate(AELikePredicate* in_node) override;
    void VisitNot(AENot* in_node) override;
    void VisitNullPredicate(AENullPredicate* in_node) override;
    void VisitOr(AEOr* in_node) override;
    void VisitQuantifiedComparison(AEQuantifiedComparison* in_node) override;

protected:
    // The scope must be set.
    explicit AEBooleanExprPass(Support::SharedPtr<AEQueryScope> in_queryScope);

    // The expression that replaces in_expr.
    virtual Support::SharedPtr<AEValueExpr> ProcessValue(AEValueExpr* in_expr) = 0;
    // Replaces the elements of the list in place.
    virtual void ProcessValueList(AEValueList* in_list) = 0;

    const Support::SharedPtr<AEQueryScope>& GetQueryScope() const { return m_queryScope; }

private:
    void ProcessBinary(AEBinaryBooleanExpr* in_node);

    Support::SharedPtr<AEQueryScope> m_queryScope;
};

} // namespace VAZAziruz
} // namespace Tolva
