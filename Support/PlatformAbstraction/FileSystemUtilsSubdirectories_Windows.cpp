// The subdirectories of a directory on Windows (FindFirstFileExW).
#include "Support/PlatformAbstraction/FileSystemUtils.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "tools/tools.h"

#include <shlwapi.h>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Lists one level of a directory through a Win32 search and appends the bare names of its
// subdirectories to the caller's vector, without clearing it. A path check first separates a root
// that is no directory, reported as false, from a search that fails, reported as an exception.
// Once the search is open, FindCloser owns the handle, so both the normal return and a throw close
// it. Names appended before a late failure stay in the vector.
[[noreturn]] void ThrowListingFailed(const tolva_wstring& in_root, DWORD in_error)
{
    // The error code comes in as an argument, so building these strings cannot overwrite it.
    TOLVA_THROW(ProductException(tolva_wstring("GetSubdirectoriesErr"),
                                 std::vector<tolva_wstring>{in_root, GetLastErrorText(in_error)}));
}

// Closes the search also when an exception leaves the listing.
class FindCloser
{
public:
    // Takes ownership of a valid handle: the destructor closes it without a check.
    explicit FindCloser(HANDLE in_find) : m_find(in_find) {}
    ~FindCloser() { FindClose(m_find); }
    // A copy would close the same handle twice.
    FindCloser(const FindCloser&) = delete;
    FindCloser& operator=(const FindCloser&) = delete;

private:
    HANDLE m_find;
};

} // namespace

bool FileSystemUtils::GetSubdirectories(const tolva_wstring& in_root, std::vector<tolva_wstring>& out_subdirectories)
{
    const std::wstring root = in_root.GetAsPlatformWString();
    if (!PathIsDirectoryW(root.c_str()))
    {
        TR4CE(2, "\"%s\" is not a directory", in_root.GetAsPlatformString().c_str());
        return false;
    }
    std::wstring pattern = root;
    if (pattern.empty() || ((L'/' != pattern.back()) && (L'\\' != pattern.back())))
    {
        pattern += L'\\';
    }
    pattern += L'*';
    WIN32_FIND_DATAW found = {};
    const HANDLE find =
        FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &found, FindExSearchLimitToDirectories, nullptr, 0);
    if (INVALID_HANDLE_VALUE == find)
    {
        ThrowListingFailed(in_root, GetLastError());
    }
    FindCloser closer(find);
    // The opening call has already filled in the first entry, so it is handled before the next one
    // is fetched.
    do
    {
        // The search limit is only a hint: the attributes decide.
        const std::wstring name(found.cFileName);
        if ((0 != (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) && (L"." != name) && (L".." != name))
        {
            out_subdirectories.push_back(tolva_wstring(name.c_str()));
        }
    } while (FindNextFileW(find, &found));
    // FindNextFileW returns zero both at the end and on failure; only this code, read before
    // another call can change it, tells them apart.
    const DWORD error = GetLastError();
    if (ERROR_NO_MORE_FILES != error)
    {
        ThrowListingFailed(in_root, error);
    }
    return true;
}
