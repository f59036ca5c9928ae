// The spill folder on Windows: a folder of each process under the swap
// folder, named by a fresh sequential UUID, encrypted with the Encrypting
// File System when swap files are to be encrypted.
#include "DSI/DSIChilbertFolder.h"

#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "tools/plat.h"

#include <windows.h>

namespace Tolva {
namespace DSI {

tolva_wstring DSIChilbertFolder::MakePath(const tolva_wstring& in_swapFolder)
{
    return in_swapFolder + tolva_wstring(GetSwapFileName().c_str()) + FileSystemUtils::GetFileSeparator();
}

// A success is believed only when the folder then says it is encrypted:
// some systems report success without encrypting anything.
bool DSIChilbertFolder::Encrypt(const tolva_wstring& in_folder, std::string& out_warning)
{
    const std::wstring folder = in_folder.GetAsPlatformWString();
    const char* const warning = "Cannot create encrypted folder for Chilbert. Error: ";
    if (!EncryptFileW(folder.c_str()))
    {
        out_warning = warning + Support::GetLastErrorText().GetAsUTF8();
        return false;
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (INVALID_FILE_ATTRIBUTES == attributes)
    {
        out_warning = warning + Support::GetLastErrorText().GetAsUTF8();
        return false;
    }
    if (0 == (attributes & FILE_ATTRIBUTE_ENCRYPTED))
    {
        out_warning = std::string(warning) + "the folder is not encrypted although encrypting it succeeded";
        return false;
    }
    return true;
}

} // namespace DSI
} // namespace Tolva
