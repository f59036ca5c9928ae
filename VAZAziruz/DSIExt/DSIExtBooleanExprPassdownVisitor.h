// Routes one boolean node to the condition handler's operation of its kind
// and keeps the answer.
#pragma once

#include "VAZAziruz/AETree/AENodeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;
class DSIExtAbstractBooleanExprHandler;

class DSIExtBooleanExprPassdownVisitor : private AENodeVisitor
{
public:
    explicit DSIExtBooleanExprPassdownVisitor(DSIExtAbstractBooleanExprHandler* in_handler);

    // The handler's answer for the node.
    bool Passdown(AEBooleanExpr* in_node);

private:
    void VisitAnd(AEAnd* in_node) override;
    void VisitBooleanTrue(AEBooleanTrue* in_node) override;
    void VisitComparison(AEComparison* in_node) override;
    void VisitExistsPredicate(AEExistsPredicate* in_node) override;
    void VisitInPredicate(AEInPredicate* in_node) override;
    void VisitLikePredicate(AELikePredicate* in_node) override;
    void VisitNot(AENot* in_node) override;
    void VisitNullPredicate(AENullPredicate* in_node) override;
    void VisitOr(AEOr* in_node) override;
    void VisitQuantifiedComparison(AEQuantifiedComparison* in_node) override;

    DSIExtAbstractBooleanExprHandler* m_handler;
    bool m_result;
};

} // namespace VAZAziruz
} // namespace Tolva
