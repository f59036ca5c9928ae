// Walks the children of one node in index order.
#pragma once

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class ETNode;

class ETNodeIterator
{
public:
    // A null node throws SEInvalidArgumentException.
    explicit ETNodeIterator(ETNode* in_node);

    bool HasMore() const;
    // The next child; past the end SEInvalidOperationException naming GetNext.
    ETNode* GetNext();

private:
    ETNode* m_node;
    size_t m_position;
};

} // namespace VAZAziruz
} // namespace Tolva
