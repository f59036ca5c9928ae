// The support layer's platform start-up that the bridges' text conversions need.
#include "JvmBridge/JNI/BridgePlatform.h"

#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

namespace Tolva {
namespace JvmBridge {

void EnsurePlatform()
{
    using namespace Support;
    if (nullptr != Platform::GetPlatform())
    {
        return;
    }
    Platform::InitializePlatform(false, Platform::ODBC);
    TolvaSettingReader::InitializeInstance(tolva_wstring(""), tolva_wstring(""), tolva_wstring(""));
    tolva_wstring::InitializeAppCharEncoding();
}

} // namespace JvmBridge
} // namespace Tolva
