// The spill folder on Linux: the swap folder itself, never encrypted.
#include "DSI/DSIChilbertFolder.h"

#include "Support/PlatformAbstraction/FileSystemUtils.h"

namespace Tolva {
namespace DSI {

tolva_wstring DSIChilbertFolder::MakePath(const tolva_wstring& in_swapFolder)
{
    return in_swapFolder + FileSystemUtils::GetFileSeparator();
}

bool DSIChilbertFolder::Encrypt(const tolva_wstring&, std::string& out_warning)
{
    out_warning = "Cannot create encrypted folder for Chilbert on Non-Windows platform currently";
    return false;
}

} // namespace DSI
} // namespace Tolva
