// Opening a file through Win32 for BinaryFile: access, disposition, share
// mode and the owner-only access list, then the handle as a C stream.
#include "Support/PlatformAbstraction/BinaryFileOpen_Windows.h"

#include "Support/Exceptions/ProductException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/FileUtils.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "tools/CRTFunctions.h"
#include "tools/OwnerOnlyDescriptor_Windows.h"
#include "tools/tools.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::Support::Impl;

namespace {

// Opens a file in two steps that a caller chains: a FileOpenMode and a name become a Win32 handle,
// then the handle becomes a C stream. Both steps index the same mode table, so they need the same
// mode to agree on appending. A failed open is logged and then either thrown or returned as
// INVALID_HANDLE_VALUE. The second step throws on every failure, that value included, so a caller
// that asked for no exception must test the handle before passing it on.
const char* const OPEN_CLASS = "BinaryFile";

// One row of the mode table: the access and disposition go to CreateFileW, the descriptor flags to
// _open_osfhandle.
struct ModeDword
{
    DWORD m_access;
    DWORD m_disposition;
    int m_descriptorFlags;
};

// By FileOpenMode, from 1.
const ModeDword MODE_DWORDS[] = {
    {GENERIC_READ, OPEN_EXISTING, 0},
    {GENERIC_WRITE, CREATE_ALWAYS, 0},
    {GENERIC_WRITE, OPEN_ALWAYS, _O_APPEND},
    {GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, 0},
    {GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, 0},
    {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, _O_APPEND},
    // A swap file is always new: an existing file of its name is never truncated.
    {GENERIC_READ | GENERIC_WRITE, CREATE_NEW, 0},
};

// Guards the table lookup: both callers check this before they index with the mode minus 1, which
// would otherwise read outside the table.
bool IsKnownMode(FileOpenMode in_mode)
{
    return (OPENMODE_READONLY <= in_mode) && (in_mode <= OPENMODE_SWAP);
}

[[noreturn]] void ThrowUnrecognizedMode(FileOpenMode in_mode)
{
    TR4CE(1, "%d", static_cast<int>(in_mode));
    TOLVA_THROW(ProductException(tolva_wstring("UnrecognizedOpenMode")));
}

[[noreturn]] void ThrowCannotOpen(const tolva_wstring& in_filename, const char* in_reason)
{
    TOLVA_THROW(ProductException(tolva_wstring("CannotOpenFile"), std::vector<tolva_wstring>{in_filename, tolva_wstring(in_reason)}));
}

HANDLE OnFileOpenError(const tolva_wstring& in_filename, ILogger* in_log, bool in_throwOnError)
{
    // Fetched before anything else here, since logging or the directory lookup may overwrite the
    // thread's last error.
    const tolva_wstring text = GetLastErrorText();
    TOLVA_LOG_ERROR_AND_TR4CE(in_log, SUPPORT_NS, OPEN_CLASS, "OpenFileAsHandle", "Failed to open file \"%s\": %s",
                              in_filename.GetAsUTF8().c_str(), text.GetAsUTF8().c_str());
    // A relative name is resolved against the working directory, so the log needs both to show
    // which file was meant.
    if (DirectoryUtil::IsPathRelative(in_filename))
    {
        try
        {
            TOLVA_LOG_ERROR_AND_TR4CE(in_log, SUPPORT_NS, OPEN_CLASS, "OpenFileAsHandle", "Current working directory: %s",
                                      FileSystemUtils::GetCurrentWorkingDirectory().GetAsUTF8().c_str());
        }
        catch (...)
        {
            // The working directory only adds to the report.
        }
    }
    if (in_throwOnError)
    {
        TOLVA_THROW(ProductException(tolva_wstring("CannotOpenFile"), std::vector<tolva_wstring>{in_filename, text}));
    }
    return INVALID_HANDLE_VALUE;
}

} // namespace

void* Tolva::Support::OpenFileAsHandle(const tolva_wstring& in_filename, FileOpenMode in_mode, ILogger* in_log,
                                       bool in_throwOnError, bool in_isPrivate)
{
    if (in_filename.IsEmpty())
    {
        TOLVA_THROW(ProductException(tolva_wstring("InvalidFileName")));
    }
    if (!IsKnownMode(in_mode))
    {
        ThrowUnrecognizedMode(in_mode);
    }
    // OPENMODE_READONLY, the lowest mode, takes row 0: GENERIC_READ with OPEN_EXISTING, so a
    // missing file is an error and is not created.
    const ModeDword& mode = MODE_DWORDS[in_mode - 1];
    // A read-only open never gets a descriptor, private or not.
    OwnerOnlyDescriptor descriptor;
    // Left null, this makes CreateFileW apply the default security.
    SECURITY_ATTRIBUTES* attributes = nullptr;
    if (in_isPrivate && (OPENMODE_READONLY != in_mode))
    {
        if (!descriptor.Build())
        {
            return OnFileOpenError(in_filename, in_log, in_throwOnError);
        }
        attributes = descriptor.Attributes();
    }
    // The temporary attribute asks Windows to keep the data in cache where it can, which suits a
    // file that vanishes on close.
    const DWORD flags =
        (OPENMODE_SWAP == in_mode) ? (FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY) : FILE_ATTRIBUTE_NORMAL;
    const HANDLE handle = CreateFileW(in_filename.GetAsPlatformWString().c_str(), mode.m_access, FILE_SHARE_READ,
                                      attributes, mode.m_disposition, flags, nullptr);
    descriptor.Release();
    if (INVALID_HANDLE_VALUE == handle)
    {
        return OnFileOpenError(in_filename, in_log, in_throwOnError);
    }
    return handle;
}

FILE* Tolva::Support::HandleToFile(void* in_handle, FileOpenMode in_mode, const tolva_wstring& in_filename,
                                   ILogger* in_log)
{
    if (INVALID_HANDLE_VALUE == in_handle)
    {
        ThrowCannotOpen(in_filename, "in_handle was INVALID_HANDLE_VALUE.");
    }
    if (!IsKnownMode(in_mode))
    {
        // The caller has given the handle up by calling, so it must be closed before the throw or
        // it would leak.
        CloseHandle(in_handle);
        ThrowUnrecognizedMode(in_mode);
    }
    const int descriptorFlags = MODE_DWORDS[in_mode - 1].m_descriptorFlags;
    // On success the descriptor owns the handle, so later failures must use _close and not
    // CloseHandle, which would leave the descriptor pointing at a dead handle.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(in_handle), descriptorFlags);
    if (-1 == fd)
    {
        // The C run-time reports through errno, which is copied to text before the logging can
        // change it.
        const std::string text = tolva_strerror(errno);
        TOLVA_LOG_ERROR_AND_TR4CE(in_log, SUPPORT_NS, OPEN_CLASS, "HandleToFile", "_open_osfhandle(%p, %d) > -1: %s",
                                  in_handle, descriptorFlags, text.c_str());
        CloseHandle(in_handle);
        ThrowCannotOpen(in_filename, "_open_osfhandle() failed.");
    }
    // Room for three mode characters and the terminating null.
    char modeString[4];
    FileUtils::GetModeString(in_mode, modeString);
    // From here the stream owns the descriptor, so one fclose releases stream, descriptor and
    // handle together.
    FILE* stream = _fdopen(fd, modeString);
    if (nullptr == stream)
    {
        const std::string text = tolva_strerror(errno);
        TOLVA_LOG_ERROR_AND_TR4CE(in_log, SUPPORT_NS, OPEN_CLASS, "HandleToFile", "_fdopen(%d, \"%s\") > NULL: %s", fd,
                                  modeString, text.c_str());
        // Closing the descriptor closes the handle.
        _close(fd);
        ThrowCannotOpen(in_filename, "_fdopen() failed.");
    }
    return stream;
}
