// Depth-first, pre-order walk of an execution tree that also tells each node's depth (the root is at level 0).
#include "VAZAziruz/ETree/ETTreeWalker.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNode.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

ETTreeWalker::ETTreeWalker(ETNode* in_root) : m_next(in_root)
{
    if (nullptr == in_root)
    {
        SETHROW_INVALID_ARG("ETree/ETTreeWalker");
    }
    // One block for the usual depth, where a deque took two.
    m_iterators.reserve(16);
}

tolva_uint64 ETTreeWalker::GetNextLevel() const
{
    if (!HasMore())
    {
        SETHROW_INVALID_OPR("ETree/ETTreeWalker", "GetNextLevel");
    }
    return m_iterators.size();
}

ETNode* ETTreeWalker::GetNext()
{
    if (!HasMore())
    {
        SETHROW_INVALID_OPR("ETree/ETTreeWalker", "GetNext");
    }
    ETNode* node = m_next;
    if (node->GetChildCount() > 0)
    {
        m_iterators.push_back(ETNodeIterator(node));
    }
    m_next = nullptr;
    while (!m_iterators.empty())
    {
        ETNodeIterator& top = m_iterators.back();
        if (top.HasMore())
        {
            m_next = top.GetNext();
            break;
        }
        m_iterators.pop_back();
    }
    return node;
}
