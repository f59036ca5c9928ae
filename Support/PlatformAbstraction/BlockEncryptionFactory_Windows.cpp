// Makes the platform's default block encryption: AES-256 through BCrypt.
#include "Support/PlatformAbstraction/BlockEncryptionFactory.h"

#include "Support/PlatformAbstraction/BCryptAes256BlockEncryption_Windows.h"

using namespace Tolva;
using namespace Tolva::Support;

AutoPtr<IBlockEncryption> BlockEncryptionFactory::CreateDefaultBlockEncryption(ILogger*)
{
    return AutoPtr<IBlockEncryption>(new BCryptAes256BlockEncryption());
}
