// Makes the platform's default block encryption.
#include "Support/PlatformAbstraction/BlockEncryptionFactory.h"

#include "Support/PlatformAbstraction/OpenSslAes256BlockEncryption.h"

using namespace Tolva;
using namespace Tolva::Support;

// Passes the logger to a new OpenSSL AES-256 object and returns it as IBlockEncryption, so callers
// need not name the class.
AutoPtr<IBlockEncryption> BlockEncryptionFactory::CreateDefaultBlockEncryption(ILogger* in_logger)
{
    return AutoPtr<IBlockEncryption>(new OpenSslAes256BlockEncryption(in_logger));
}
