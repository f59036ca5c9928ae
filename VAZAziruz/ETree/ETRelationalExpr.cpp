// A row source of the execution tree, owned by its parent.
#include "VAZAziruz/ETree/ETRelationalExpr.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETCacheInvalidationListener.h"
#include "VAZAziruz/ETree/ETTreeWalker.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_RELATIONAL_EXPR_UNIT = "ETree/ETRelationalExpr";

} // namespace

tolva_uint64 ETRelationalExpr::Context::GetRowLimit() const
{
    if (!m_hasRowLimit)
    {
        SETHROW_INVALID_OPR(ET_RELATIONAL_EXPR_UNIT, "GetRowLimit");
    }
    return m_rowLimit;
}

// Goes down through direct relational children only and skips empty child slots; a relation
// beneath a non-relational child is not reached from here. This level does nothing but pass the
// request on, so a node that has a cache must override it.
void ETRelationalExpr::DisableCacheSelectivelyInSubtree()
{
    for (size_t i = 0; i < GetChildCount(); ++i)
    {
        ETNode* child = GetChild(i);
        if ((nullptr != child) && child->IsRelationalExpr())
        {
            static_cast<ETRelationalExpr*>(child)->DisableCacheSelectivelyInSubtree();
        }
    }
}

// This and the next two casts succeed only in a class that overrides them.
ETTable* ETRelationalExpr::GetAsTable()
{
    SETHROW_INVALID_OPR(ET_RELATIONAL_EXPR_UNIT, "GetAsTable");
}

ETUpdatableRelationalExpr* ETRelationalExpr::GetAsUpdatableRelationalExpr()
{
    SETHROW_INVALID_OPR(ET_RELATIONAL_EXPR_UNIT, "GetAsUpdatableRelationalExpr");
}

ETJoin* ETRelationalExpr::GetAsJoin()
{
    SETHROW_INVALID_OPR(ET_RELATIONAL_EXPR_UNIT, "GetAsJoin");
}

IColumn* ETRelationalExpr::GetColumn(tolva_uint16)
{
    SETHROW_INVALID_OPR(ET_RELATIONAL_EXPR_UNIT, "GetColumn");
}

IColumns* ETRelationalExpr::GetColumns()
{
    SETHROW_INVALID_OPR(ET_RELATIONAL_EXPR_UNIT, "GetColumns");
}

bool ETRelationalExpr::GetDataNeeded(tolva_uint16)
{
    return true;
}

void ETRelationalExpr::SetCanReopenAfterClose()
{
    // The early exit relies on a marked node having its whole subtree marked, so a relation
    // attached later would be missed.
    if (m_canReopenAfterClose)
    {
        return;
    }
    ETTreeWalker walker(this);
    while (walker.HasMore())
    {
        ETNode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            // Sets the flag directly instead of calling the virtual method, so overrides in the
            // nodes below do not run.
            static_cast<ETRelationalExpr*>(node)->m_canReopenAfterClose = true;
        }
    }
}

void ETRelationalExpr::RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener)
{
    if (nullptr == in_listener)
    {
        SETHROW_INVALID_ARG(ET_RELATIONAL_EXPR_UNIT);
    }
    // Listeners are kept as bare pointers and the class offers no removal, so each must live as
    // long as this node can still be moved.
    if (m_listeners.end() == std::find(m_listeners.begin(), m_listeners.end(), in_listener))
    {
        m_listeners.push_back(in_listener);
    }
}

void ETRelationalExpr::NotifyCacheInvalidationListeners()
{
    // Move comes here after each DoMove, also when no row was found.
    for (ETCacheInvalidationListener* listener : m_listeners)
    {
        TOLVA_ASSERT_AS(listener, "*it");
        listener->SetInvalid();
    }
}
