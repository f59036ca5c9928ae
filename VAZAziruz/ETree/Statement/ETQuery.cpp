/*
 * Holds a query's relational tree together with its memory manager, refuses to be built without
 * either, and lends the tree to visitors and callers as child 0.
 */
#include "VAZAziruz/ETree/Statement/ETQuery.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETQuery::ETQuery(AutoPtr<ETRelationalExpr> in_relationalExpr, AutoPtr<ETMemoryManager> in_memoryManager)
    : m_relationalExpr(in_relationalExpr), m_memoryManager(in_memoryManager)
{
    if (m_relationalExpr.IsNull() || m_memoryManager.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Statement/ETQuery");
    }
}

ETQuery::~ETQuery()
{
    // Clearing both by hand fixes the order, manager before tree, whatever order the members are
    // declared in.
    m_memoryManager.Clear();
    m_relationalExpr.Clear();
}

void ETQuery::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitQuery(this);
}

ETNode* ETQuery::GetChild(size_t in_index)
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG("ETree/Statement/ETQuery");
    }
    return m_relationalExpr.Get();
}
