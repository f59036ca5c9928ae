// A condition handler that dispatches the offered node by its kind to one
// operation per boolean kind, each refusing unless a data store overrides
// it. Only the node itself is dispatched: the operands of AND, OR and NOT
// reach the handler only when its own operation for that kind offers them.
#pragma once

#include "VAZAziruz/DSIExt/IBooleanExprHandler.h"

namespace Tolva {
namespace VAZAziruz {

class AEAnd;
class AEBooleanTrue;
class AEComparison;
class AEExistsPredicate;
class AEInPredicate;
class AELikePredicate;
class AENot;
class AENullPredicate;
class AEOr;
class AEQuantifiedComparison;

class DSIExtAbstractBooleanExprHandler : public IBooleanExprHandler
{
public:
    // A null node is a broken invariant.
    bool Passdown(AEBooleanExpr* in_node) override;

    virtual bool PassdownAnd(AEAnd*) { return false; }
    virtual bool PassdownBooleanTrue(AEBooleanTrue*) { return false; }
    virtual bool PassdownComparison(AEComparison*) { return false; }
    virtual bool PassdownExistsPredicate(AEExistsPredicate*) { return false; }
    virtual bool PassdownInPredicate(AEInPredicate*) { return false; }
    virtual bool PassdownLikePredicate(AELikePredicate*) { return false; }
    virtual bool PassdownNot(AENot*) { return false; }
    virtual bool PassdownNullPredicate(AENullPredicate*) { return false; }
    virtual bool PassdownOr(AEOr*) { return false; }
    virtual bool PassdownQuantifiedComparison(AEQuantifiedComparison*) { return false; }
};

} // namespace VAZAziruz
} // namespace Tolva
