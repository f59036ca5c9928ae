// Long chains of one logical connective (a = 1 OR a = 2 OR ...) become
// balanced trees of the same nodes: the grammar builds them as deep as they
// are long, and the later stages recurse once per level. AND and OR are
// associative and the operands keep their order, so the meaning is the same
// and a chain of n operands is about log2(n) levels deep.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;

class PSChainBalancer
{
public:
    // Chains of at least this many operands are balanced; shorter ones keep
    // the shape the grammar gave them.
    static const tolva_size_t MIN_OPERANDS = 64;

    // Whether a statement text of in_length characters can hold such a
    // chain: each operand and each connective takes at least one character.
    // A shorter text needs no walk.
    static bool MayHoldChain(tolva_size_t in_length) { return in_length >= 2 * MIN_OPERANDS - 1; }

    // Balances every chain of AND or OR nodes below in_root, in place and
    // without recursion; no node is made or freed.
    static void Balance(PSParseNode* in_root);

private:
    PSChainBalancer() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
