/*
 * Makes a temporary table for callers that hold only the interface, rejecting a missing swap
 * assistant before anything is built.
 */
#include "DSI/TemporaryTable/TemporaryTableFactory.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/TemporaryTable/TemporaryTable.h"

namespace Tolva {
namespace DSI {

ITemporaryTable* TemporaryTableFactory::MakeNewTemporaryTable(IMemoryContext& in_memoryContext,
                                                              TemporaryTableInfo* in_ttInfo,
                                                              tolva_uint32 in_maxCachedLOBSize, bool in_useCompression,
                                                              ISwapAssistant* in_swapAssistant,
                                                              size_t in_hintBlockSize, size_t in_minimumOwnedBlocks)
{
    if (nullptr == in_swapAssistant)
    {
        // The info already belongs to this call, so it is freed before the error is raised; past
        // this point the table's constructor takes over both pointers, even when it fails.
        delete in_ttInfo;
        DSIClientErrors::ThrowInvalidArgument("TemporaryTable/TemporaryTableFactory", __LINE__);
    }
    return new TemporaryTable(in_memoryContext, in_ttInfo, in_maxCachedLOBSize, in_hintBlockSize,
                              in_minimumOwnedBlocks, in_swapAssistant, in_useCompression);
}

} // namespace DSI
} // namespace Tolva
