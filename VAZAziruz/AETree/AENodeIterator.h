// Walks the children of one node by index; the child count is asked anew on
// every step.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AENode;

class AENodeIterator
{
public:
    // A null node throws SEInvalidArgumentException.
    explicit AENodeIterator(AENode* in_node);

    bool HasMore() const;
    // The next child (null for an empty slot); past the last child throws
    // SEInvalidOperationException naming GetNext.
    AENode* GetNext();
    // The node whose children are walked.
    AENode* GetNode() const { return m_node; }

private:
    size_t m_index;
    AENode* m_node;
};

} // namespace VAZAziruz
} // namespace Tolva
