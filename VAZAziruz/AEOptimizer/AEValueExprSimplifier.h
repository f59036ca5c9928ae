// The pass that simplifies value expressions: a COUNT over an operand that
// can be neither NULL nor fail (a literal) counts every row, so it becomes
// COUNT(*), which needs no operand read.
#pragma once

#include "VAZAziruz/AEOptimizer/AEOptimizer.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueExprSimplifier : public AEOptimizer
{
public:
    // Rewrites the aggregation lists of the statement; the entries keep
    // their positions, so references by column number still hold.
    void Optimize(AEStatement* io_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
