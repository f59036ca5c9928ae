/*
 * Wraps the C allocation functions and keeps the address of each live block in m_blocks, from
 * which the destructor releases what was not freed.
 */
#include "Support/IntervalParser/IntervalParserAllocations.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "tools/tools.h"

#include <cstdlib>
#include <new>

namespace Tolva {
namespace Support {

IntervalParserAllocations::~IntervalParserAllocations()
{
    for (void* block : m_blocks)
    {
        TR4CE(1, "%p leaked", block);
        free(block);
    }
}

void* IntervalParserAllocations::Malloc(size_t in_size)
{
    void* block = malloc(in_size);
    // A null result for size zero is legal and not recorded.
    if ((nullptr == block) && (0 < in_size))
    {
        TOLVA_THROW(std::bad_alloc());
    }
    if (nullptr != block)
    {
        m_blocks.insert(block);
    }
    return block;
}

void* IntervalParserAllocations::Realloc(void* in_block, size_t in_size)
{
    void* block = realloc(in_block, in_size);
    // After a failed realloc the old block is still valid and still recorded, so the destructor
    // can free it.
    if ((nullptr == block) && (0 < in_size))
    {
        TOLVA_THROW(std::bad_alloc());
    }
    if (nullptr != in_block)
    {
        // Erase comes before insert because realloc may return the same address; the other order
        // would drop the live block.
        m_blocks.erase(in_block);
    }
    if (nullptr != block)
    {
        m_blocks.insert(block);
    }
    return block;
}

void IntervalParserAllocations::Free(void* in_block)
{
    if (nullptr != in_block)
    {
        m_blocks.erase(in_block);
        free(in_block);
    }
}

} // namespace Support
} // namespace Tolva
