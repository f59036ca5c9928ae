// Hands out the nodes of a tree one after another in depth-first pre-order
// (a node, then its children's subtrees in index order), without recursion:
// the path is a stack of child iterators on the heap. Empty child slots are
// passed over. The tree must not change during the walk.
#pragma once

#include "VAZAziruz/AETree/AENodeIterator.h"

#include <cstddef>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AENode;

class AETreeWalker
{
public:
    // A null root throws SEInvalidArgumentException.
    explicit AETreeWalker(AENode* in_root);

    bool HasMore() const { return nullptr != m_nextNode; }
    // The node the next GetNext gives; null when the walk is over.
    AENode* PeekNext() const { return m_nextNode; }
    // Nothing left throws SEInvalidOperationException naming GetNext.
    AENode* GetNext();
    // The depth of the next node: 0 for the root. Nothing left throws
    // SEInvalidOperationException naming GetNextLevel.
    size_t GetNextLevel() const;
    // Leaves out the nodes below the node GetNext gave last. Before the
    // first GetNext throws SEInvalidOperationException naming SkipCurSubTree.
    void SkipCurSubTree();

private:
    // The next non-null child along the stack, popping exhausted iterators.
    void FindNext();

    std::vector<AENodeIterator> m_iterators;
    AENode* m_curNode;
    AENode* m_nextNode;
};

} // namespace VAZAziruz
} // namespace Tolva
