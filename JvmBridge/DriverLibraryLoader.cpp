// Loading a driver library with the dynamic loader of Linux and macOS.
#include "JvmBridge/DriverLibraryLoader.h"

#include <dlfcn.h>

namespace Tolva {
namespace JvmBridge {

void* OpenDriverLibrary(const Support::tolva_wstring& in_path, std::string& out_error)
{
    // The loader takes the path in the application's char encoding.
    void* library = dlopen(in_path.GetAsAnsiString(Support::tolva_wstring::GetAppCharEncoding()).c_str(), RTLD_LAZY);
    if (nullptr == library)
    {
        const char* reason = dlerror();
        out_error = (nullptr == reason) ? "Unable to open the driver library." : reason;
    }
    return library;
}

void* FindDriverSymbol(void* in_library, const char* in_name)
{
    return dlsym(in_library, in_name);
}

void CloseDriverLibrary(void* in_library)
{
    dlclose(in_library);
}

} // namespace JvmBridge
} // namespace Tolva
