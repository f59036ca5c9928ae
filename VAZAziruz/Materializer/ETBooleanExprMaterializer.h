// Routes one algebraic predicate to the materializer's operation for its
// kind and records the execution predicate on the algebraic one. It can
// also build a chosen subset of a conjunction, for a filter some of whose
// conjuncts were absorbed below.
#pragma once

#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/Materializer/ETMaterializer.h"

#include <set>

namespace Tolva {
namespace VAZAziruz {

class ETBooleanExprMaterializer : public AENodeVisitor
{
public:
    // A null materializer throws SEInvalidArgumentException.
    explicit ETBooleanExprMaterializer(ETMaterializer* in_materializer);

    // A null node throws SEInvalidArgumentException.
    Support::AutoPtr<ETBooleanExpr> Materialize(AEBooleanExpr* in_node);
    // The members of in_conjuncts among the conjuncts of the node's AND
    // tree, in written order nested to the right; TRUE when there are none.
    Support::AutoPtr<ETBooleanExpr> Materialize(AEBooleanExpr* in_node, const std::set<AEBooleanExpr*>& in_conjuncts);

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

private:
    // Dispatches the node; its result recorded on it and handed out.
    Support::AutoPtr<ETBooleanExpr> MaterializeOne(AEBooleanExpr* in_node);

    ETMaterializer* m_materializer;
    Support::AutoPtr<ETBooleanExpr> m_etBoolExpr;
};

} // namespace VAZAziruz
} // namespace Tolva
