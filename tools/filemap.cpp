// File maps: one sliding window of memory over a file that grows on demand.
#include "tools/filemap.h"

#include "tools/filemap_platform.h"
#include "tools/tools.h"

#include <cerrno>
#include <cstdlib>

namespace Tolva {

namespace {

// The size is asked for once, on the first call, and kept for the life of the process.
uint64_t PageSize()
{
    static const uint64_t s_pageSize = filemap_page_size();
    return s_pageSize;
}

bool FramesizeOk(unsigned long in_framesize)
{
    // A power of two shares no bit with its predecessor. With 4096-byte pages 8192 passes, while
    // 12288 fails because 12288 & 12287 is 8192. Zero would pass that test but fails the minimum.
    const bool ok = (in_framesize >= 2 * PageSize()) && (0 == (in_framesize & (in_framesize - 1)));
    if (!ok)
    {
        errno = EINVAL;
    }
    return ok;
}

bool HasMapping(const filemap_s* my)
{
    return nullptr != my->_addr;
}

bool IsIoMap(const filemap_s* my)
{
    return 0 != (my->_flag & FILEMAP_IO);
}

// Releases the window by the means that made it, heap or mapping, and so needs _frame to still
// hold the mapped range. Nothing is written back; a caller that wants an I/O window kept must call
// WriteBackWindow first.
void DropMapping(filemap_s* my)
{
    if (HasMapping(my))
    {
        if (IsIoMap(my))
        {
            free(my->_addr);
        }
        else
        {
            filemap_unmap(my->_addr, my->_frame.hi - my->_frame.lo);
        }
    }
    my->_addr = nullptr;
    my->_frame.lo = 0;
    my->_frame.hi = 0;
}

// Zeroed memory gives a map without a window, flags or seal. On failure in_fd stays open, and a
// caller that opened it must close it.
filemap_s* NewMap(int in_fd, unsigned long in_framesize, bool in_owned)
{
    filemap_s* my = static_cast<filemap_s*>(calloc(1, sizeof(filemap_s)));
    if (nullptr == my)
    {
        return nullptr;
    }
    my->_hnd = in_fd;
    my->_framesize = in_framesize;
    my->_ownFile = in_owned;
    return my;
}

// Writes the window back, all but what lay below the seal when it was read in.
bool WriteBackWindow(filemap_s* my)
{
    if (!HasMapping(my))
    {
        return true;
    }
    // The seal noted at read-in counts, not the current one: bytes sealed since may have been
    // changed in the window before that. For a window of 8192 to 16384 noted at 12288, only the
    // upper 4096 bytes are written.
    const uint64_t start = (my->_frameSealed > my->_frame.lo) ? my->_frameSealed : my->_frame.lo;
    if (start >= my->_frame.hi)
    {
        return true;
    }
    return 0 == my->_io.write(my->_io.ctx, start, my->_addr + (start - my->_frame.lo), my->_frame.hi - start);
}

// filemap_view of an I/O map: the window is a buffer read from the file and
// written back when the window moves. A failure leaves the old window usable.
unsigned char* IoView(filemap_s* my, uint64_t in_lo, uint64_t in_hi)
{
    const uint64_t newSize = in_hi - in_lo;
    if (HasMapping(my) && (in_lo == my->_frame.lo))
    {
        // The same start, longer: the window grows in place.
        const uint64_t oldSize = my->_frame.hi - my->_frame.lo;
        // filemap_view answers requests inside the window itself, so an equal start means a larger
        // end here. realloc may move the buffer, which ends earlier pointers into it; on failure
        // the old block remains.
        unsigned char* grown = static_cast<unsigned char*>(realloc(my->_addr, newSize));
        if (nullptr == grown)
        {
            errno = ENOMEM;
            return nullptr;
        }
        // Stored before the read, since the old address may be gone already. If the read fails,
        // _frame.hi is still the old end and the extra bytes go unused.
        my->_addr = grown;
        if (0 != my->_io.read(my->_io.ctx, my->_frame.hi, grown + oldSize, newSize - oldSize))
        {
            return nullptr;
        }
        my->_frame.hi = in_hi;
    }
    else
    {
        // Written before the new range is read, so that a range overlapping the old window sees
        // its changes.
        if (!WriteBackWindow(my))
        {
            return nullptr;
        }
        unsigned char* window = static_cast<unsigned char*>(malloc(newSize));
        if (nullptr == window)
        {
            errno = ENOMEM;
            return nullptr;
        }
        if (0 != my->_io.read(my->_io.ctx, in_lo, window, newSize))
        {
            free(window);
            return nullptr;
        }
        // The old window goes only after the new one has been filled, so each failure above leaves
        // it in place.
        DropMapping(my);
        my->_addr = window;
        my->_frame.lo = in_lo;
        my->_frame.hi = in_hi;
        my->_frameSealed = my->_sealed;
    }
    if (my->_filesize < in_hi)
    {
        // Only the map's own notion of the size grows; the file is not lengthened here.
        my->_filesize = in_hi;
    }
    return my->_addr;
}

} // namespace

filemap_s* filemap_create_with_io(const filemap_io_s* io, unsigned long framesize)
{
    if ((nullptr == io) || (nullptr == io->read) || (nullptr == io->write))
    {
        errno = EINVAL;
        return nullptr;
    }
    if (!FramesizeOk(framesize))
    {
        return nullptr;
    }
    filemap_s* my = NewMap(-1, framesize, false);
    if (nullptr != my)
    {
        // The callbacks are copied, so the caller's structure may go away, but what ctx points to
        // must outlive the map.
        my->_io = *io;
        my->_flag = FILEMAP_IO;
    }
    return my;
}

// Raising the seal leaves the current window's write-back as it was and takes effect with the next
// window read in; lowering it acts at once.
void filemap_seal(filemap_s* my, uint64_t offset)
{
    my->_sealed = offset;
    // Bytes above a lowered seal change again, those of the window in place too.
    if (offset < my->_frameSealed)
    {
        my->_frameSealed = offset;
    }
}

filemap_s* filemap_create(const char* name, unsigned long framesize)
{
    // Checked first, so a refused map leaves no file behind.
    if (!FramesizeOk(framesize))
    {
        return nullptr;
    }
    // A named file is always a new one of ours: never an existing file, a
    // link planted at the name, or readable by others.
    const int fd = filemap_open_new(name);
    if (fd < 0)
    {
        return nullptr;
    }
    filemap_s* my = NewMap(fd, framesize, true);
    if (nullptr == my)
    {
        // Closing must not replace the errno of the failed allocation.
        SaveAndRestoreError keepErrno;
        filemap_close(fd);
    }
    return my;
}

filemap_s* filemap_create_with_file(int fileDescriptor, unsigned long framesize)
{
    if (fileDescriptor < 0)
    {
        errno = EBADF;
        return nullptr;
    }
    if (!FramesizeOk(framesize))
    {
        return nullptr;
    }
    return NewMap(fileDescriptor, framesize, false);
}

filemap_s* filemap_clone(filemap_s* my)
{
    if (IsIoMap(my))
    {
        errno = EINVAL;
        return nullptr;
    }
    const int fd = filemap_duplicate(my->_hnd);
    if (fd < 0)
    {
        return nullptr;
    }
    // The clone owns its duplicate descriptor, so either map can be destroyed without closing the
    // other's.
    filemap_s* clone = NewMap(fd, static_cast<unsigned long>(my->_framesize), true);
    if (nullptr == clone)
    {
        SaveAndRestoreError keepErrno;
        filemap_close(fd);
        return nullptr;
    }
    clone->_filesize = my->_filesize;
    clone->_flag = FILEMAP_CLONE;
    return clone;
}

void filemap_destroy(filemap_s* my)
{
    if (nullptr == my)
    {
        return;
    }
    SaveAndRestoreError keepErrno;
    DropMapping(my);
    if ((-1 != my->_hnd) && my->_ownFile)
    {
        filemap_close(my->_hnd);
    }
    free(my);
}

uint64_t filemap_size(filemap_s* my)
{
    if (0 != (my->_flag & FILEMAP_CLONE))
    {
        // The original may have lengthened the file since, so a clone asks again; if that fails,
        // the last known size is returned.
        const int64_t end = filemap_file_end(my->_hnd);
        if (end >= 0)
        {
            my->_filesize = static_cast<uint64_t>(end);
        }
    }
    return my->_filesize;
}

unsigned char* filemap_view(filemap_s* my, uint64_t offset, uint64_t length)
{
    uint64_t end = 0;
    if (__builtin_add_overflow(offset, length, &end))
    {
        errno = EINVAL;
        return nullptr;
    }
    // The common case: no system call is made and the window stays put, so earlier pointers remain
    // valid.
    if (HasMapping(my) && (my->_frame.lo <= offset) && (end <= my->_frame.hi))
    {
        return my->_addr + (offset - my->_frame.lo);
    }

    const uint64_t page = PageSize();
    // Mappings start and end on page boundaries. With 4096-byte pages, offset 5000 and length
    // 10000 give the range 4096 to 16384, and the caller gets the address 904 bytes into it.
    const uint64_t lo = offset & ~(page - 1);
    // An empty view still maps the page it lies in.
    uint64_t hi = (end + page - 1) & ~(page - 1);
    if (hi <= lo)
    {
        hi = lo + page;
    }
    if (IsIoMap(my))
    {
        unsigned char* window = IoView(my, lo, hi);
        return (nullptr == window) ? nullptr : window + (offset - lo);
    }
    const bool clone = 0 != (my->_flag & FILEMAP_CLONE);
    // The rounded end is compared, not the requested one, because whole pages are mapped. A clone
    // goes by its stored size, so after the file has grown it must call filemap_size before
    // viewing the new part.
    if (my->_filesize < hi)
    {
        if (clone)
        {
            errno = EINVAL;
            return nullptr;
        }
        // The file is lengthened before it is mapped, since touching a mapped page wholly beyond
        // the end of a file raises SIGBUS.
        if (!filemap_resize(my->_hnd, hi))
        {
            TR4CE(1, "ftrunctate %llu -> %llu failed ", static_cast<unsigned long long>(my->_filesize),
                  static_cast<unsigned long long>(hi));
            return nullptr;
        }
        my->_filesize = hi;
    }

    const uint64_t oldSize = my->_frame.hi - my->_frame.lo;
    const uint64_t newSize = hi - lo;
    void* address = nullptr;
    if (HasMapping(my) && (lo == my->_frame.lo))
    {
        address = filemap_remap(my->_addr, oldSize, newSize, !clone, my->_hnd, lo);
        TR4CE(1, "mremap(%llu, %llu): %p", static_cast<unsigned long long>(oldSize), static_cast<unsigned long long>(newSize),
              address);
        if (nullptr == address)
        {
            // The old range is still mapped; nothing usable may stay behind.
            SaveAndRestoreError keepErrno;
            DropMapping(my);
        }
    }
    else
    {
        // The old address is taken before the mapping is dropped and serves only as a wish; the
        // new window may lie elsewhere.
        void* hint = HasMapping(my) ? static_cast<void*>(my->_addr) : nullptr;
        {
            SaveAndRestoreError keepErrno;
            DropMapping(my);
        }
        address = filemap_map(hint, newSize, !clone, my->_hnd, lo);
    }
    if (nullptr == address)
    {
        TR4CE(1, "resize %llu -> %llu failed ", static_cast<unsigned long long>(oldSize), static_cast<unsigned long long>(newSize));
        // The map is left without a window but usable: a later view starts afresh, and destroy
        // finds nothing to unmap.
        my->_addr = nullptr;
        my->_frame.lo = 0;
        my->_frame.hi = 0;
        return nullptr;
    }
    my->_addr = static_cast<unsigned char*>(address);
    my->_frame.lo = lo;
    my->_frame.hi = hi;
    return my->_addr + (offset - lo);
}

void filemap_dump(filemap_s* my, FILE* fp)
{
    if (nullptr == fp)
    {
        fp = stderr;
    }
    fprintf(fp, "FILEMAP %p { fd=%llu filesize=%llu framesize=%llu frame=[%llu, %llu] addr=%p%s}\n",
            static_cast<void*>(my), static_cast<unsigned long long>(my->_hnd), static_cast<unsigned long long>(my->_filesize),
            static_cast<unsigned long long>(my->_framesize), static_cast<unsigned long long>(my->_frame.lo),
            static_cast<unsigned long long>(my->_frame.hi), static_cast<void*>(my->_addr),
            (0 != (my->_flag & FILEMAP_CLONE)) ? " CLONE" : " ");
    fflush(fp);
}

} // namespace Tolva
