// Walks the children of one node by index.
#include "VAZAziruz/AETree/AENodeIterator.h"

#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Keeps a position and a borrowed node pointer, so the node must outlive the walk; GetNext repeats
// the HasMore test before it reads a child and steps on.
AENodeIterator::AENodeIterator(AENode* in_node) : m_index(0), m_node(in_node)
{
    if (nullptr == in_node)
    {
        SETHROW_INVALID_ARG("AETree/AENodeIterator");
    }
}

bool AENodeIterator::HasMore() const
{
    return m_index < m_node->GetChildCount();
}

AENode* AENodeIterator::GetNext()
{
    if (!HasMore())
    {
        SETHROW_INVALID_OPR("AETree/AENodeIterator", "GetNext");
    }
    return m_node->GetChild(m_index++);
}
