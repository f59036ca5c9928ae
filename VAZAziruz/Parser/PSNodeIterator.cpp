// A position in one node's child list: the node and the index of the next child.
#include "VAZAziruz/Parser/PSNodeIterator.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/Parser/PSParseNode.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

PSNodeIterator::PSNodeIterator(PSParseNode* in_node) : m_node(in_node), m_position(0)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("PSNodeIterator");
    }
}

bool PSNodeIterator::HasMore() const
{
    return m_position < m_node->GetChildCount();
}

PSParseNode* PSNodeIterator::GetNext()
{
    if (!HasMore())
    {
        SETHROW_INVALID_OPR("PSNodeIterator", "GetNext");
    }
    return m_node->GetChild(m_position++);
}
