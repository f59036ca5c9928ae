// Where a swap manager's blocks go when they leave memory, and come back
// from on demand.
#pragma once

#include "DSI/DSITypes.h"

#include <utility>

namespace Tolva {
namespace DSI {

class RowBlock;
class SwapManager;

class SwapDevice
{
public:
    virtual ~SwapDevice();

    // Saves the block's image unless an image of its rows is saved already.
    virtual void FlushBlock(RowBlock& in_block) = 0;
    // Fills the block with the saved image holding the row; returns that
    // image's first row and row count.
    virtual std::pair<tolva_uint64, tolva_uint32> ReadBlock(tolva_uint64 in_rowNumber, RowBlock& io_block) = 0;
    // The image holding the row will not be read again: its space may take
    // other images. Nothing for a row of no saved image.
    virtual void DiscardBlock(tolva_uint64 in_rowNumber) = 0;
    // Forgets every image.
    virtual void Reset() = 0;

protected:
    // The block's image, serialised first when it is compressed.
    static void SerializeRowBlock(SwapManager& in_manager, RowBlock& in_block, unsigned char*& out_buffer,
                                  tolva_int64& out_length);
    // The block's buffer to read an image of exactly in_length bytes into.
    static unsigned char* GetRowBlockBuffer(SwapManager& in_manager, RowBlock& in_block, tolva_int64 in_length);
};

} // namespace DSI
} // namespace Tolva
