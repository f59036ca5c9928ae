// The plain way to make a temporary table.
#pragma once

#include "DSI/IMemoryContext.h"

namespace Tolva {
namespace DSI {

class ISwapAssistant;
class ITemporaryTable;
class TemporaryTableInfo;

class TemporaryTableFactory
{
public:
    // Takes the info and the assistant over; without an assistant
    // "InvalidArgument". The caller owns the table.
    static ITemporaryTable* MakeNewTemporaryTable(IMemoryContext& in_memoryContext, TemporaryTableInfo* in_ttInfo,
                                                  tolva_uint32 in_maxCachedLOBSize, bool in_useCompression,
                                                  ISwapAssistant* in_swapAssistant, size_t in_hintBlockSize,
                                                  size_t in_minimumOwnedBlocks);

private:
    TemporaryTableFactory() = delete;
};

} // namespace DSI
} // namespace Tolva
