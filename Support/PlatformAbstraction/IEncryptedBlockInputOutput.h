// Whole encrypted blocks of a file, stored at their own offsets.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IEncryptedBlockInputOutput
{
public:
    virtual ~IEncryptedBlockInputOutput() {}

    virtual tolva_int64 GetBlockSize() const = 0;
    // in_blockData holds one whole block in clear.
    virtual void WriteBlock(tolva_int64 in_blockIndex, const unsigned char* in_blockData, bool in_cacheBlock) = 0;
    // Overwrites in_size bytes of the block from in_startOffset with in_blockData.
    virtual void UpdateBlock(tolva_int64 in_blockIndex, const unsigned char* in_blockData, tolva_int64 in_startOffset,
                             tolva_int64 in_size) = 0;
    // out_blockData has room for one whole block.
    virtual void ReadBlock(tolva_int64 in_blockIndex, unsigned char* out_blockData) = 0;
    virtual void Flush() = 0;
    virtual void Clear() = 0;
};

} // namespace Support
} // namespace Tolva
