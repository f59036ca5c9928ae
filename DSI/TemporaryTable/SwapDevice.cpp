/*
 * Forwards both static helpers to the swap manager passed in, so that a device gets at a block's
 * bytes without dealing with compression or the scratch block itself.
 */
#include "DSI/TemporaryTable/SwapDevice.h"

#include "DSI/TemporaryTable/SwapManager.h"

namespace Tolva {
namespace DSI {

SwapDevice::~SwapDevice()
{
}

void SwapDevice::SerializeRowBlock(SwapManager& in_manager, RowBlock& in_block, unsigned char*& out_buffer,
                                   tolva_int64& out_length)
{
    in_manager.SerializeRowBlock(in_block, out_buffer, out_length);
}

unsigned char* SwapDevice::GetRowBlockBuffer(SwapManager& in_manager, RowBlock& in_block, tolva_int64 in_length)
{
    return in_manager.GetRowBlockBuffer(in_block, in_length);
}

} // namespace DSI
} // namespace Tolva
