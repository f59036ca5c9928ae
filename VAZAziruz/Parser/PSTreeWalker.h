// Walks a parse tree depth first in pre-order without recursion, one node a
// call, null nodes included; the caller may ask how deep the next node lies
// or skip the subtree of the node it was given last. The tree must not change
// while it is walked.
#pragma once

#include "VAZAziruz/Parser/PSNodeIterator.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;

class PSTreeWalker
{
public:
    // A null root fails with invalid argument.
    explicit PSTreeWalker(PSParseNode* in_root);
    ~PSTreeWalker();

    bool HasMore() const { return nullptr != m_nextNode; }
    // Fails with invalid operation when the walk is over.
    PSParseNode* GetNext();
    // The depth of the node the next GetNext returns: 0 for the root.
    tolva_size_t GetNextLevel() const;
    // Drops the rest of the subtree of the node given last; the new next node, or null.
    PSParseNode* SkipSubTree();

private:
    void AdvanceToNextChild();

    std::vector<PSNodeIterator> m_iteratorStack;
    PSParseNode* m_nextNode;
};

} // namespace VAZAziruz
} // namespace Tolva
