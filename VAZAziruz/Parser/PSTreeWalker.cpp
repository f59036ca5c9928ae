// Walks a parse tree depth first in pre-order without recursion, one node a call, null nodes included.
#include "VAZAziruz/Parser/PSTreeWalker.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSParseNode.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Keeps the walk one node ahead: m_nextNode is what GetNext will hand out, and the stack holds
// child iterators for the path leading to it. GetNext pushes the children of the node it returns,
// then AdvanceToNextChild drops exhausted iterators and fetches the following node. The stack size
// therefore equals the depth of the next node.
PSTreeWalker::PSTreeWalker(PSParseNode* in_root) : m_nextNode(in_root)
{
    if (nullptr == in_root)
    {
        SETHROW_INVALID_ARG("PSTreeWalker");
    }
    // One block for the usual depth, where a deque took two.
    m_iteratorStack.reserve(16);
}

PSTreeWalker::~PSTreeWalker()
{
}

void PSTreeWalker::AdvanceToNextChild()
{
    m_nextNode = nullptr;
    while (!m_iteratorStack.empty())
    {
        PSNodeIterator& top = m_iteratorStack.back();
        if (top.HasMore())
        {
            m_nextNode = top.GetNext();
            return;
        }
        m_iteratorStack.pop_back();
    }
}

PSParseNode* PSTreeWalker::GetNext()
{
    // A null next node doubles as the end mark, so callers test HasMore first.
    if (nullptr == m_nextNode)
    {
        SETHROW_INVALID_OPR("PSTreeWalker", "GetNext");
    }
    PSParseNode* node = m_nextNode;
    if (node->GetChildCount() > 0)
    {
        m_iteratorStack.push_back(node->GetChildren());
    }
    AdvanceToNextChild();
    return node;
}

tolva_size_t PSTreeWalker::GetNextLevel() const
{
    if (nullptr == m_nextNode)
    {
        SETHROW_INVALID_OPR("PSTreeWalker", "GetNextLevel");
    }
    return m_iteratorStack.size();
}

PSParseNode* PSTreeWalker::SkipSubTree()
{
    // No child list is open, so there is nothing to resume and the walk ends, even when the root
    // has not been handed out yet.
    if (m_iteratorStack.empty())
    {
        m_nextNode = nullptr;
        return nullptr;
    }
    m_iteratorStack.pop_back();
    AdvanceToNextChild();
    return m_nextNode;
}
