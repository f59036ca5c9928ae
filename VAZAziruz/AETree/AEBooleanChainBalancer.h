// Long chains of one connective in an algebraic tree become balanced trees
// of the same nodes. The filter optimiser adds each clause it moves to the
// condition already there (AND of the clause and the old condition), so a
// WHERE of thousands of clauses over one table ends as a chain as deep as
// it is long, which the stages after it (pass-down, materializer, the
// execution tree and its log) would walk recursively. AND and OR are
// associative and the operands keep their order.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class AENode;

class AEBooleanChainBalancer
{
public:
    // Chains of at least this many operands are balanced; shorter ones keep
    // their shape.
    static const tolva_size_t MIN_OPERANDS = 64;

    // Balances every AND and OR chain under in_root, in place and without
    // recursion. A connective is marked optimised when every operand below
    // it is.
    static void Balance(AENode* in_root);

private:
    AEBooleanChainBalancer() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva
