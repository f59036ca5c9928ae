// A position in one node's child list: the node and the index of the next
// child. The child count is asked afresh on every call.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;

class PSNodeIterator
{
public:
    // A null node fails with invalid argument.
    explicit PSNodeIterator(PSParseNode* in_node);

    bool HasMore() const;
    // Fails with invalid operation when nothing remains.
    PSParseNode* GetNext();

private:
    PSParseNode* m_node;
    tolva_size_t m_position;
};

} // namespace VAZAziruz
} // namespace Tolva
