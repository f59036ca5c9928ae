// The depth of a parse tree, measured without recursion: the engine's later
// stages walk the tree recursively, so a statement nested deeper than they
// can walk on a thread's stack is refused before they start.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;

class PSTreeDepth
{
public:
    // The number of nodes on the longest path from in_root down, counted up
    // to in_stopAt + 1 at most (a deeper tree answers in_stopAt + 1).
    static tolva_size_t Measure(const PSParseNode* in_root, tolva_size_t in_stopAt);

private:
    PSTreeDepth() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
