// Creating a swap file on Windows: a new name in the folder, created only if
// absent, owner-only, and deleted by the system when its handle closes.
#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/BinaryFileOpen_Windows.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "Support/TolvaAbort.h"

#include <atomic>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

const int SWAP_OPEN_ATTEMPTS = 100;
std::atomic<tolva_uint32> g_swapFileIndex(0);

} // namespace

std::pair<tolva_wstring, FILE*> SwapFile::OpenSwapFile(const tolva_wstring& in_directory)
{
    TOLVA_ASSERT_AS(!in_directory.IsNull() && !in_directory.IsEmpty(), "!directory.empty()");
    const std::string pid = std::to_string(static_cast<unsigned long>(GetCurrentProcessId()));
    for (int attempt = 0; attempt < SWAP_OPEN_ATTEMPTS; ++attempt)
    {
        const unsigned int index = g_swapFileIndex.fetch_add(1);
        const tolva_wstring path =
            in_directory + tolva_wstring(("\\swp" + pid + "-" + std::to_string(index) + ".tmp").c_str());
        void* handle = OpenFileAsHandle(path, OPENMODE_SWAP, nullptr, false, true);
        if (INVALID_HANDLE_VALUE == handle)
        {
            const DWORD error = GetLastError();
            if ((ERROR_FILE_EXISTS == error) || (ERROR_ALREADY_EXISTS == error))
            {
                continue;
            }
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, tolva_wstring("CannotGenerateTempFileName"),
                                       std::vector<tolva_wstring>{in_directory, GetLastErrorText(error)}));
        }
        return std::make_pair(path, HandleToFile(handle, OPENMODE_SWAP, path, nullptr));
    }
    TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, tolva_wstring("CannotGenerateTempFileNoError"),
                               std::vector<tolva_wstring>{in_directory}));
}
