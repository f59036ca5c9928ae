// The swap policy a swap manager consults: it hears of every block added,
// finished for appending or finished for reading, says whether another block
// may be allocated, and names the resident block to swap out. The engine
// supplies it.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace DSI {

class RowBlock;
class RowBlockProperties;

// Walks the resident blocks once.
class IResidentBlockIterator
{
public:
    virtual ~IResidentBlockIterator() {}
    // Null after the last block.
    virtual RowBlock* Next() = 0;
};

class ISwapAssistant
{
public:
    virtual ~ISwapAssistant() {}

    // A block that now holds rows; it may not be swapped out yet.
    virtual void AddBlock(RowBlock* in_block) = 0;
    virtual bool CanAllocNewBlock(const RowBlockProperties& in_properties) = 0;
    virtual AutoPtr<ISwapAssistant> Clone() = 0;
    virtual tolva_uint64 GetResidentBlockCount() = 0;
    virtual AutoPtr<IResidentBlockIterator> GetResidentBlocks() = 0;
    // The resident block holding the row, or null.
    virtual RowBlock* GetResidentBlock(tolva_uint64 in_row) = 0;
    virtual void OnFinishAppending(RowBlock* in_block) = 0;
    virtual void OnFinishRetrieving(RowBlock* in_block) = 0;
    // A resident block that receives no more rows, taken out of the
    // assistant's records to be swapped out; null when none may go.
    virtual RowBlock* ReleaseBlock() = 0;
    virtual void Reset() = 0;
};

} // namespace DSI
} // namespace Tolva
