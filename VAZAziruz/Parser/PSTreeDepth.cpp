// The depth of a parse tree by an explicit-stack depth-first walk.
#include "VAZAziruz/Parser/PSTreeDepth.h"

#include "VAZAziruz/Parser/PSParseNode.h"

#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Finds the longest path from the root by popping node and depth pairs from a heap-held stack,
// with the root at depth 1 and a null root giving 0.
tolva_size_t PSTreeDepth::Measure(const PSParseNode* in_root, tolva_size_t in_stopAt)
{
    if (nullptr == in_root)
    {
        return 0;
    }
    tolva_size_t deepest = 0;
    std::vector<std::pair<const PSParseNode*, tolva_size_t>> pending{{in_root, 1}};
    while (!pending.empty())
    {
        // Copied, because the pop and the later pushes would invalidate a reference into the
        // vector.
        const std::pair<const PSParseNode*, tolva_size_t> top = pending.back();
        pending.pop_back();
        if (top.second > deepest)
        {
            deepest = top.second;
            // A parent is popped before its children, so the maximum grows by one at a time: with
            // a limit of 3, the first node at depth 4 returns 4.
            if (deepest > in_stopAt)
            {
                return deepest;
            }
        }
        const tolva_size_t count = top.first->GetChildCount();
        for (tolva_size_t i = 0; i < count; ++i)
        {
            const PSParseNode* child = top.first->GetChild(i);
            if (nullptr != child)
            {
                pending.emplace_back(child, top.second + 1);
            }
        }
    }
    return deepest;
}
