// The file maps' operating-system side on Windows: views of a file mapping
// over the descriptor's handle, files of their own created new and
// owner-only, scratch files deleted when their last handle closes.
#include "tools/filemap_platform.h"

#include "tools/OwnerOnlyDescriptor_Windows.h"
#include "tools/Win32Error_Windows.h"
#include "tools/plat.h"
#include "tools/tools.h"

#include <cerrno>
#include <cstdio>
#include <io.h>
#include <new>
#include <string>

namespace Tolva {

namespace {

// A few attempts at a fresh scratch name before giving up.
const int SCRATCH_ATTEMPTS = 10;

// What a failed call's Win32 error means to a caller that reads errno.
int ErrnoOf(DWORD in_error)
{
    static const struct
    {
        DWORD m_error;
        int m_errno;
    } table[] = {{ERROR_FILE_EXISTS, EEXIST},
                 {ERROR_ALREADY_EXISTS, EEXIST},
                 {ERROR_FILE_NOT_FOUND, ENOENT},
                 {ERROR_PATH_NOT_FOUND, ENOENT},
                 {ERROR_ACCESS_DENIED, EACCES},
                 {ERROR_SHARING_VIOLATION, EACCES},
                 {ERROR_INVALID_HANDLE, EBADF},
                 {ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
                 {ERROR_OUTOFMEMORY, ENOMEM},
                 {ERROR_COMMITMENT_LIMIT, ENOMEM},
                 {ERROR_DISK_FULL, ENOSPC},
                 {ERROR_HANDLE_DISK_FULL, ENOSPC},
                 {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
                 {ERROR_INVALID_PARAMETER, EINVAL},
                 {ERROR_FILE_INVALID, EINVAL}};
    for (const auto& entry : table)
    {
        if (entry.m_error == in_error)
        {
            return entry.m_errno;
        }
    }
    return EIO;
}

// Traces the failed call with the system's text and sets errno from it.
void Fail(const char* in_call, DWORD in_error)
{
    TR4CE(1, "%s: %s", in_call, Win32ErrorToString(in_error).c_str());
    errno = ErrnoOf(in_error);
}

HANDLE HandleOf(int in_fd)
{
    const intptr_t handle = _get_osfhandle(in_fd);
    if (-1 == handle)
    {
        errno = EBADF;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(handle);
}

// A new handle as a descriptor that owns it; -1 (the handle closed) when
// the run time has no descriptor left.
int ToDescriptor(HANDLE in_handle)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(in_handle), 0);
    if (fd < 0)
    {
        CloseHandle(in_handle);
        errno = EMFILE;
    }
    return fd;
}

uint64_t AllocationGranularity()
{
    static const uint64_t s_granularity = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<uint64_t>(info.dwAllocationGranularity);
    }();
    return s_granularity;
}

DWORD High(uint64_t in_value)
{
    return static_cast<DWORD>(in_value >> 32);
}

DWORD Low(uint64_t in_value)
{
    return static_cast<DWORD>(in_value & 0xFFFFFFFFu);
}

// A file created new (never an existing file or a link at the name), that
// only the current user may use, read and written by this process alone.
HANDLE CreateOwnFile(const wchar_t* in_wideName, const char* in_name, DWORD in_flags)
{
    OwnerOnlyDescriptor descriptor;
    if (!descriptor.Build())
    {
        return INVALID_HANDLE_VALUE;
    }
    const DWORD access = GENERIC_READ | GENERIC_WRITE;
    return (nullptr != in_wideName)
               ? CreateFileW(in_wideName, access, FILE_SHARE_READ, descriptor.Attributes(), CREATE_NEW, in_flags,
                             nullptr)
               : CreateFileA(in_name, access, FILE_SHARE_READ, descriptor.Attributes(), CREATE_NEW, in_flags, nullptr);
}

// An unnamed file: a fresh name in the user's temporary folder, deleted by
// the system when the last handle of it closes.
int OpenScratchFile()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if ((0 == length) || (length > MAX_PATH))
    {
        Fail("GetTempPathW", (0 == length) ? GetLastError() : ERROR_FILENAME_EXCED_RANGE);
        return -1;
    }
    DWORD error = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < SCRATCH_ATTEMPTS; ++attempt)
    {
        std::wstring name;
        try
        {
            const std::string unique = GetSwapFileName();
            name = std::wstring(folder) + L"tolva." + std::wstring(unique.begin(), unique.end()) + L".tmp";
        }
        catch (const std::bad_alloc&)
        {
            errno = ENOMEM;
            return -1;
        }
        const HANDLE handle = CreateOwnFile(name.c_str(), nullptr,
                                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
        if (INVALID_HANDLE_VALUE != handle)
        {
            return ToDescriptor(handle);
        }
        error = GetLastError();
        if ((ERROR_FILE_EXISTS != error) && (ERROR_ALREADY_EXISTS != error))
        {
            break;
        }
    }
    Fail("CreateFileW", error);
    return -1;
}

} // namespace

uint64_t filemap_page_size()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<uint64_t>(info.dwPageSize);
}

int filemap_open_new(const char* in_name)
{
    if (nullptr == in_name)
    {
        return OpenScratchFile();
    }
    const HANDLE handle = CreateOwnFile(nullptr, in_name, FILE_ATTRIBUTE_NORMAL);
    if (INVALID_HANDLE_VALUE == handle)
    {
        Fail("CreateFileA", GetLastError());
        return -1;
    }
    return ToDescriptor(handle);
}

// Not inheritable, as the Linux descriptor is closed on exec.
int filemap_duplicate(int in_fd)
{
    const HANDLE handle = HandleOf(in_fd);
    if (INVALID_HANDLE_VALUE == handle)
    {
        return -1;
    }
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    {
        Fail("DuplicateHandle", GetLastError());
        return -1;
    }
    return ToDescriptor(copy);
}

void filemap_close(int in_fd)
{
    _close(in_fd);
}

// Leaves the descriptor's position alone.
int64_t filemap_file_end(int in_fd)
{
    const HANDLE handle = HandleOf(in_fd);
    LARGE_INTEGER size = {};
    if ((INVALID_HANDLE_VALUE == handle) || !GetFileSizeEx(handle, &size))
    {
        if (INVALID_HANDLE_VALUE != handle)
        {
            Fail("GetFileSizeEx", GetLastError());
        }
        return -1;
    }
    return static_cast<int64_t>(size.QuadPart);
}

// Sets the end without moving the descriptor's position, as ftruncate.
bool filemap_resize(int in_fd, uint64_t in_size)
{
    const HANDLE handle = HandleOf(in_fd);
    if (INVALID_HANDLE_VALUE == handle)
    {
        return false;
    }
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(in_size);
    if (!SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof(end)))
    {
        Fail("SetFileInformationByHandle(FileEndOfFileInfo)", GetLastError());
        return false;
    }
    return true;
}

// A view must start on the allocation granularity (64 KiB), coarser than the
// page the maps align to: the view starts that much lower and the address
// returned points in_offset - start into it. MapViewOfFile returns
// granularity-aligned views, so filemap_unmap finds the view's start again.
// The mapping object goes with the view, which holds it.
void* filemap_map(void*, uint64_t in_size, bool in_writable, int in_fd, uint64_t in_offset)
{
    const HANDLE file = HandleOf(in_fd);
    if (INVALID_HANDLE_VALUE == file)
    {
        return nullptr;
    }
    const uint64_t start = in_offset & ~(AllocationGranularity() - 1);
    const uint64_t lead = in_offset - start;
    const uint64_t end = in_offset + in_size;
    if ((0 == in_size) || (end < in_offset))
    {
        errno = EINVAL;
        return nullptr;
    }
    const HANDLE mapping = CreateFileMappingW(file, nullptr, in_writable ? PAGE_READWRITE : PAGE_READONLY, High(end),
                                              Low(end), nullptr);
    if (nullptr == mapping)
    {
        Fail("CreateFileMappingW", GetLastError());
        return nullptr;
    }
    void* view = MapViewOfFile(mapping, in_writable ? FILE_MAP_WRITE : FILE_MAP_READ, High(start), Low(start),
                               static_cast<SIZE_T>(lead + in_size));
    const DWORD error = GetLastError();
    CloseHandle(mapping);
    if (nullptr == view)
    {
        Fail("MapViewOfFile", error);
        return nullptr;
    }
    return static_cast<unsigned char*>(view) + lead;
}

// A view cannot grow in place: the new range is mapped first, then the old
// view goes; both show the same file, so nothing written is lost.
void* filemap_remap(void* in_address, uint64_t in_oldSize, uint64_t in_newSize, bool in_writable, int in_fd,
                    uint64_t in_offset)
{
    void* moved = filemap_map(nullptr, in_newSize, in_writable, in_fd, in_offset);
    if (nullptr != moved)
    {
        filemap_unmap(in_address, in_oldSize);
    }
    return moved;
}

void filemap_unmap(void* in_address, uint64_t)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(in_address);
    void* view = reinterpret_cast<void*>(address & ~static_cast<uintptr_t>(AllocationGranularity() - 1));
    if (!UnmapViewOfFile(view))
    {
        TABORT("UnmapViewOfFile(%p) failed: %s", view, Win32ErrorToString(GetLastError()).c_str());
    }
}

} // namespace Tolva
