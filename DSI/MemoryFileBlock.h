// One block of a memory file: a fixed number of bytes, zero-filled when
// made. Only the memory manager makes and frees blocks, so that each one is
// charged to the budget for as long as it lives.
#pragma once

#include "DSI/DSITypes.h"

#include <vector>

namespace Tolva {
namespace DSI {

class MemoryFileBlock
{
public:
    unsigned char* GetData() { return m_data.data(); }
    const unsigned char* GetData() const { return m_data.data(); }
    size_t GetBlockSize() const { return m_blockSize; }

private:
    friend class MemoryManager;

    explicit MemoryFileBlock(size_t in_blockSize);
    ~MemoryFileBlock() = default;
    MemoryFileBlock(const MemoryFileBlock&) = delete;
    MemoryFileBlock& operator=(const MemoryFileBlock&) = delete;

    std::vector<unsigned char> m_data;
    const size_t m_blockSize;
};

} // namespace DSI
} // namespace Tolva
