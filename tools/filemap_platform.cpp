// The file maps' operating-system calls on Linux: mmap and mremap over a
// descriptor, scratch files unlinked at creation.
#include "tools/filemap_platform.h"

#include "tools/Buffer.h"
#include "tools/CRTFunctions.h"
#include "tools/tools.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace Tolva {

namespace {

// An unnamed file: created under a unique name, unlinked at once.
int OpenScratchFile()
{
    // An unset and an empty TMPDIR are treated alike, since an empty directory would put the
    // scratch file in the root.
    const char* dir = getenv("TMPDIR");
    if ((nullptr == dir) || ('\0' == dir[0]))
    {
        dir = "/tmp";
    }
    // The 14 covers what the format adds to dir: "/tolva." is 7 characters, the X's are 6 and the
    // terminating null is 1. With "/tmp" the size is 18.
    const size_t size = strlen(dir) + 14;
    char* path = nullptr;
    try
    {
        path = static_cast<char*>(_malloca(size));
    }
    catch (const std::bad_alloc&)
    {
        TR4CE(1, "_malloca(%zu) failed", size);
        errno = ENOMEM;
        return -1;
    }
    tolva_sprintf(path, size, "%s/tolva.XXXXXX", dir);
    // mkostemp overwrites the six X's in path with the name it chose, so path must be writable and
    // the unlink below sees the real name.
    const int fd = mkostemp(path, O_CLOEXEC);
    if (fd >= 0)
    {
        // Only the name goes; the file lives on until its last descriptor and mapping are gone.
        unlink(path);
    }
    // Set up before _freea so that the errno of a failed mkostemp still reaches the caller.
    SaveAndRestoreError keepErrno;
    _freea(path);
    return fd;
}

} // namespace

uint64_t filemap_page_size()
{
    return static_cast<uint64_t>(getpagesize());
}

int filemap_open_new(const char* in_name)
{
    return (nullptr != in_name) ? open(in_name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : OpenScratchFile();
}

int filemap_duplicate(int in_fd)
{
    return fcntl(in_fd, F_DUPFD_CLOEXEC, 0);
}

void filemap_close(int in_fd)
{
    close(in_fd);
}

int64_t filemap_file_end(int in_fd)
{
    // This moves the file position, which duplicates from filemap_duplicate share.
    return static_cast<int64_t>(lseek(in_fd, 0, SEEK_END));
}

bool filemap_resize(int in_fd, uint64_t in_size)
{
    return 0 == ftruncate(in_fd, static_cast<off_t>(in_size));
}

void* filemap_map(void* in_hint, uint64_t in_size, bool in_writable, int in_fd, uint64_t in_offset)
{
    const int protection = in_writable ? (PROT_READ | PROT_WRITE) : PROT_READ;
    // Without MAP_FIXED the hint is only a wish, so an existing mapping there is not replaced.
    // MAP_POPULATE reads the pages in up front.
    void* address = mmap(in_hint, in_size, protection, MAP_SHARED | MAP_POPULATE, in_fd, static_cast<off_t>(in_offset));
    return (MAP_FAILED == address) ? nullptr : address;
}

void* filemap_remap(void* in_address, uint64_t in_oldSize, uint64_t in_newSize, bool, int, uint64_t)
{
    // The unnamed parameters are not needed: mremap keeps the protection, file and offset of the
    // old mapping. After success only the returned address may be used.
    void* address = mremap(in_address, in_oldSize, in_newSize, MREMAP_MAYMOVE);
    return (MAP_FAILED == address) ? nullptr : address;
}

void filemap_unmap(void* in_address, uint64_t in_size)
{
    munmap(in_address, in_size);
}

} // namespace Tolva
