// One pass that rewrites an algebraic statement in place.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class AEStatement;

class AEOptimizer
{
public:
    virtual ~AEOptimizer() {}

    virtual void Optimize(AEStatement* io_node) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
