// Creating a swap file on Windows: a name from a fresh UUID in the folder,
// created only if absent, owner-only, and deleted by the system when its
// handle closes.
#include "Support/PlatformAbstraction/SwapFile.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/BinaryFileOpen_Windows.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "Support/TolvaAbort.h"

#include <new>
#include <rpc.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

const int SWAP_OPEN_ATTEMPTS = 100;

// The text of a fresh random UUID.
tolva_wstring CreateGuid()
{
    UUID uuid;
    const RPC_STATUS created = UuidCreate(&uuid);
    TR4CE(3, "UuidCreate: %lld", static_cast<long long>(created));
    RPC_WSTR text = nullptr;
    if (RPC_S_OK != UuidToStringW(&uuid, &text))
    {
        TR4CE(1, "Throwing: %s", "std::bad_alloc()");
        throw std::bad_alloc();
    }
    struct TextGuard
    {
        RPC_WSTR& m_text;
        ~TextGuard() { RpcStringFreeW(&m_text); }
    } guard{text};
    return tolva_wstring(reinterpret_cast<const wchar_t*>(text));
}

} // namespace

// Named from the folder and a fresh UUID; a name that is taken already is
// never opened (the file is created only if absent), another is drawn.
std::pair<tolva_wstring, FILE*> SwapFile::OpenSwapFile(const tolva_wstring& in_directory)
{
    TOLVA_ASSERT_AS(!in_directory.IsNull() && !in_directory.IsEmpty(), "!directory.empty()");
    const std::wstring folder = in_directory.GetAsPlatformWString();
    const wchar_t last = folder.back();
    const tolva_wstring prefix =
        ((L'\\' == last) || (L'/' == last)) ? in_directory : in_directory + tolva_wstring(L"\\");
    for (int attempt = 0; attempt < SWAP_OPEN_ATTEMPTS; ++attempt)
    {
        const tolva_wstring path = prefix + CreateGuid() + tolva_wstring(L".tmp");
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
