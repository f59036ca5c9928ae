/*
 * Builds a block of zeroed bytes and records its size, which must not be zero.
 */
#include "DSI/MemoryFileBlock.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

MemoryFileBlock::MemoryFileBlock(size_t in_blockSize) : m_data(in_blockSize, 0), m_blockSize(in_blockSize)
{
    TOLVA_ASSERT(0 < in_blockSize);
}

} // namespace DSI
} // namespace Tolva
