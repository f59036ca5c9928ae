// Hands out the nodes of a tree in depth-first pre-order without recursion.
#include "VAZAziruz/AETree/AETreeWalker.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

AETreeWalker::AETreeWalker(AENode* in_root) : m_curNode(nullptr), m_nextNode(in_root)
{
    if (nullptr == in_root)
    {
        SETHROW_INVALID_ARG("AETree/AETreeWalker");
    }
    // One block for the usual depth, where a deque took two.
    m_iterators.reserve(16);
}

AENode* AETreeWalker::GetNext()
{
    if (!HasMore())
    {
        SETHROW_INVALID_OPR("AETree/AETreeWalker", "GetNext");
    }
    m_curNode = m_nextNode;
    TOLVA_ASSERT(m_curNode);
    if (m_curNode->GetChildCount() > 0)
    {
        m_iterators.push_back(m_curNode->GetChildren());
    }
    FindNext();
    return m_curNode;
}

size_t AETreeWalker::GetNextLevel() const
{
    if (!HasMore())
    {
        SETHROW_INVALID_OPR("AETree/AETreeWalker", "GetNextLevel");
    }
    return m_iterators.size();
}

void AETreeWalker::SkipCurSubTree()
{
    if (nullptr == m_curNode)
    {
        SETHROW_INVALID_OPR("AETree/AETreeWalker", "SkipCurSubTree");
    }
    // The iterator over the current node's children is on top exactly when
    // the pending node is one of those children. Deciding by the iterator,
    // not by the pending node's parent link, keeps a shared child whose
    // link names another parent out of the skipped subtree.
    if (!m_iterators.empty() && (m_iterators.back().GetNode() == m_curNode))
    {
        m_iterators.pop_back();
        FindNext();
    }
}

void AETreeWalker::FindNext()
{
    m_nextNode = nullptr;
    while (!m_iterators.empty())
    {
        AENodeIterator& top = m_iterators.back();
        if (!top.HasMore())
        {
            m_iterators.pop_back();
            continue;
        }
        if (AENode* child = top.GetNext())
        {
            m_nextNode = child;
            return;
        }
    }
}
