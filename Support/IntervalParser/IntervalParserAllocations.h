// The blocks the generated scanner and parser allocate, remembered so that
// whatever a parse abandoned half way (a throw from the scanner or the
// parser's error routine) is freed with the parser and traced as a leak.
#pragma once

#include <cstddef>
#include <set>

namespace Tolva {
namespace Support {

class IntervalParserAllocations
{
public:
    IntervalParserAllocations() = default;
    IntervalParserAllocations(const IntervalParserAllocations&) = delete;
    IntervalParserAllocations& operator=(const IntervalParserAllocations&) = delete;
    ~IntervalParserAllocations();

    // A failure for a size above zero throws std::bad_alloc.
    void* Malloc(size_t in_size);
    void* Realloc(void* in_block, size_t in_size);
    void Free(void* in_block);

    size_t LiveBlocks() const { return m_blocks.size(); }

private:
    std::set<void*> m_blocks;
};

} // namespace Support
} // namespace Tolva
