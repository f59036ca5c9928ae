// Pushes every negation of a statement's tree down onto its predicates:
// double negations vanish, NOT over AND or OR becomes OR or AND of negated
// operands, NOT over a comparison its opposite comparison (unless the
// comparison is made in an approximate type, where NaN-free opposites do
// not hold); a NOT over any other predicate stays directly above it.
#pragma once

namespace Tolva {
namespace VAZAziruz {

class AENode;
class DSIExtDataEngineContext;

class AEDeMorgansProcessor
{
public:
    // Rewrites the tree under io_node in place; io_node itself stays.
    static void apply(DSIExtDataEngineContext& in_context, AENode* io_node);
};

} // namespace VAZAziruz
} // namespace Tolva
