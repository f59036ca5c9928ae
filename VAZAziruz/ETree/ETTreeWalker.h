// Depth-first, pre-order walk of an execution tree that also tells each
// node's depth (the root is at level 0).
#pragma once

#include "Support/TolvaTypes.h"
#include "VAZAziruz/ETree/ETNodeIterator.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETNode;

class ETTreeWalker
{
public:
    // A null root throws SEInvalidArgumentException.
    explicit ETTreeWalker(ETNode* in_root);

    bool HasMore() const { return nullptr != m_next; }
    // The depth of the node GetNext returns next; after the last node
    // SEInvalidOperationException naming GetNextLevel.
    tolva_uint64 GetNextLevel() const;
    // After the last node SEInvalidOperationException naming GetNext. A null
    // child ends the walk.
    ETNode* GetNext();

private:
    std::vector<ETNodeIterator> m_iterators;
    ETNode* m_next;
};

} // namespace VAZAziruz
} // namespace Tolva
