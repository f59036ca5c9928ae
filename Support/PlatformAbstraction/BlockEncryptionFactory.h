// Makes the platform's default block encryption.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IBlockEncryption.h"

namespace Tolva {
namespace Support {

class ILogger;

class BlockEncryptionFactory
{
public:
    static AutoPtr<IBlockEncryption> CreateDefaultBlockEncryption(ILogger* in_logger);
};

} // namespace Support
} // namespace Tolva
