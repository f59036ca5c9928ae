// The file maps' operating-system side on Windows. Maps over a reader and
// writer of the caller (filemap_create_with_io, what the temporary tables
// use) need only the page size; maps over a file of their own are not built
// on Windows yet, so making one fails with ENOSYS and no file is left.
#include "tools/filemap_platform.h"

#include <cerrno>
#include <cstdio>
#include <io.h>

namespace Tolva {

uint64_t filemap_page_size()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<uint64_t>(info.dwPageSize);
}

int filemap_open_new(const char*)
{
    errno = ENOSYS;
    return -1;
}

int filemap_duplicate(int)
{
    errno = ENOSYS;
    return -1;
}

void filemap_close(int in_fd)
{
    _close(in_fd);
}

int64_t filemap_file_end(int in_fd)
{
    return _lseeki64(in_fd, 0, SEEK_END);
}

bool filemap_resize(int, uint64_t)
{
    errno = ENOSYS;
    return false;
}

void* filemap_map(void*, uint64_t, bool, int, uint64_t)
{
    errno = ENOSYS;
    return nullptr;
}

void* filemap_remap(void*, uint64_t, uint64_t)
{
    errno = ENOSYS;
    return nullptr;
}

void filemap_unmap(void*, uint64_t)
{
    // No file range is ever mapped here (filemap_map always fails).
}

} // namespace Tolva
