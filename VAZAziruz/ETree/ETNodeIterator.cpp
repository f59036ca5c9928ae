// Walks the children of one node in index order.
#include "VAZAziruz/ETree/ETNodeIterator.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNode.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Steps through a borrowed node's children by position, asking the node for its count on every
// HasMore, so children appended during a walk are still reached.
ETNodeIterator::ETNodeIterator(ETNode* in_node) : m_node(in_node), m_position(0)
{
    if (nullptr == m_node)
    {
        SETHROW_INVALID_ARG("ETree/ETNodeIterator");
    }
}

bool ETNodeIterator::HasMore() const
{
    return m_position < m_node->GetChildCount();
}

ETNode* ETNodeIterator::GetNext()
{
    if (!HasMore())
    {
        SETHROW_INVALID_OPR("ETree/ETNodeIterator", "GetNext");
    }
    // Index 0 goes out first, leaving 1 for the next call.
    return m_node->GetChild(m_position++);
}
