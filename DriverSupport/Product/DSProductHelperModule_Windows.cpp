// The driver library's module handle, recorded once when the library is
// loaded and read by whatever loads its resources.
#include "DriverSupport/Product/DSProductHelper.h"

#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Tolva {
namespace DriverSupport {

namespace {

Support::CriticalSection& ModuleInstanceLock()
{
    static Support::CriticalSection s_lock;
    return s_lock;
}

HINSTANCE s_moduleInstance = nullptr;

} // namespace

void DSProductHelper::SetModuleInstance(HINSTANCE in_instance)
{
    Support::CriticalSectionLock lock(ModuleInstanceLock());
    s_moduleInstance = in_instance;
}

HINSTANCE DSProductHelper::GetModuleInstance()
{
    Support::CriticalSectionLock lock(ModuleInstanceLock());
    return s_moduleInstance;
}

} // namespace DriverSupport
} // namespace Tolva
