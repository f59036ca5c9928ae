// The condition with which an index scan screens its index rows, and a
// listener on the outer relations that condition reads: a move of one of
// them sets the invalid flag, which the scan's reset consumes. Not a node.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"

namespace Tolva {
namespace VAZAziruz {

class ETScreeningPredicate : public ETCacheInvalidationListener
{
public:
    // A null predicate throws SEInvalidArgumentException. Starts invalid.
    explicit ETScreeningPredicate(Support::AutoPtr<ETBooleanExpr> in_predicate);

    // Still owned here.
    ETBooleanExpr* GetBooleanExpr() const
    {
        TOLVA_ASSERT(!m_predicate.IsNull());
        return m_predicate.Get();
    }
    ETBoolean Evaluate() { return GetBooleanExpr()->Evaluate(); }

private:
    Support::AutoPtr<ETBooleanExpr> m_predicate;
};

} // namespace VAZAziruz
} // namespace Tolva
