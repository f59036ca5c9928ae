// Texts of the driver library's string table, read with LoadStringW into a
// buffer that grows until the text fits.
#include "DriverSupport/Setup/DSStringResource.h"

#include "DriverSupport/Product/DSProductHelper.h"

#include <vector>
#include <windows.h>

namespace Tolva {
namespace DriverSupport {

Support::tolva_wstring DSStringResource::Load(tolva_uint32 in_id)
{
    static const int STEP = 2048;
    const HINSTANCE module = DSProductHelper::GetModuleInstance();
    std::vector<wchar_t> buffer(STEP);
    int length = 0;
    for (;;)
    {
        length = LoadStringW(module, in_id, buffer.data(), static_cast<int>(buffer.size()));
        // A text that filled the buffer may have been cut.
        if (length < static_cast<int>(buffer.size()) - 1)
        {
            break;
        }
        buffer.resize(buffer.size() + STEP);
    }
    if (length <= 0)
    {
        return Support::tolva_wstring("Error loading the string.");
    }
    return Support::tolva_wstring(buffer.data(), length);
}

} // namespace DriverSupport
} // namespace Tolva
