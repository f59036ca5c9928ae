// Encrypts and decrypts independent blocks, each tied to a block number.
// Failures are exceptions, never results.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IBlockEncryption
{
public:
    virtual ~IBlockEncryption() {}

    virtual tolva_uint64 ComputeEncryptedSize(tolva_uint64 in_size) const = 0;

    // Both return the bytes written to in_output.
    virtual tolva_uint64 EncryptBlock(tolva_int64 in_blockNumber, const void* in_input, tolva_uint64 in_inputLength,
                                      void* in_output, tolva_uint64 in_outputLength) const = 0;
    virtual tolva_uint64 DecryptBlock(tolva_int64 in_blockNumber, const void* in_input, tolva_uint64 in_inputLength,
                                      void* in_output, tolva_uint64 in_outputLength) const = 0;
};

} // namespace Support
} // namespace Tolva
