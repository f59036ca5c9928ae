// Growable byte buffers (BUF, Buf, Buffer), allocation helpers that throw.
#include "tools/Buffer.h"

#include "tools/CRTFunctions.h"
#include "tools/enum.h"

#include <cerrno>
#include <climits>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace Tolva {

namespace {

// Bit length of a non-zero value.
unsigned BitLength(uint64_t in_value)
{
    // A zero argument is undefined for the builtin, so callers OR the value with 7 first; that
    // also keeps the result at 3 or more.
    return 64u - static_cast<unsigned>(__builtin_clzll(in_value));
}

char ReadMallocaMarker(void* in_payload)
{
    return *(static_cast<char*>(in_payload) - _malloca_marker_size);
}

void CheckMallocaMarker(char type)
{
    // A block that _freea has already marked 'Z' matches neither value, so a stack block released
    // twice within its function is caught here.
    TASSERT((_malloca_heap_marker == type) || (_malloca_stack_marker == type));
}

const char* const s_vprintfPrefix = "Tolva::buf_vprintf(): ";

[[noreturn]] void ThrowNeededMoreThanIntMax(const char* in_fmt)
{
    TTHROW(std::runtime_error(std::string(s_vprintfPrefix) + "tolva_vsnprintf(\"" + in_fmt +
                              "\") needed more than INT_MAX bytes!"));
}

// Bytes the formatted text needs with its terminator.
size_t _GetNeededSpace(size_t spaceAvailable, const char* in_fmt, va_list in_args)
{
    // The call works on its own copy of in_args, so the caller can still format with the same list
    // afterwards.
    const int size = tolva_vscprintf(in_fmt, in_args);
    if (size < 0)
    {
        TTHROW(std::runtime_error(std::string(s_vprintfPrefix) + "tolva_vscprintf(\"" + in_fmt + "\") => " +
                                  std::to_string(size) + " < 0 (Failed?)"));
    }
    // A length of INT_MAX needs one more byte for the terminator, but buf_vprintf offers at most
    // INT_MAX bytes per pass, so retrying could not succeed.
    if (INT_MAX == size)
    {
        ThrowNeededMoreThanIntMax(in_fmt);
    }
    // Had it fit, formatting into the room would have succeeded.
    TASSERT(spaceAvailable <= static_cast<size_t>(size));
    // The terminator is counted although buf_vprintf does not add it to put: "hello" gives 5 and
    // asks for 6 bytes.
    return static_cast<size_t>(size) + 1;
}

// Closes a named stream on every way out, keeping errno.
class StreamCloser
{
public:
    // in_owned is false for stdout and stdin, which must stay open after a save or load.
    StreamCloser(FILE* in_stream, bool in_owned) : m_stream(in_stream), m_owned(in_owned) {}
    ~StreamCloser() { Close(); }
    StreamCloser(const StreamCloser&) = delete;
    StreamCloser& operator=(const StreamCloser&) = delete;
    // 0, or EOF when closing failed.
    int Close()
    {
        int result = 0;
        if (m_owned && (nullptr != m_stream))
        {
            result = fclose(m_stream);
        }
        // Forgetting the stream keeps the destructor from closing it a second time after an
        // explicit Close().
        m_stream = nullptr;
        return result;
    }

private:
    FILE* m_stream;
    bool m_owned;
};

} // namespace

// ---------------------------------------------------------------------------
// Scratch blocks
// ---------------------------------------------------------------------------

void* _malloca_heap(size_t in_size)
{
    // Without this check the addition below could wrap and yield a block far smaller than asked
    // for.
    if (in_size > SIZE_MAX - _malloca_marker_size)
    {
        return nullptr;
    }
    return _malloca_mark(malloc(in_size + _malloca_marker_size), _malloca_heap_marker);
}

void* _handle_malloca_result(void* in_payload)
{
    // Both branches of the _malloca macro end here, so a failed heap allocation becomes an
    // exception in the caller's own frame.
    if (nullptr == in_payload)
    {
        TTHROW(std::bad_alloc());
    }
    return in_payload;
}

void _freea(void* in_payload)
{
    if (nullptr == in_payload)
    {
        return;
    }
    char* marker = static_cast<char*>(in_payload) - _malloca_marker_size;
    const char type = *marker;
    CheckMallocaMarker(type);
    *marker = _malloca_freed_marker;
    // Only heap blocks go back to free(), at the address malloc returned, which is the marker and
    // not the payload. A stack block disappears when its function returns.
    if (_malloca_heap_marker == type)
    {
        free(marker);
    }
}

// ---------------------------------------------------------------------------
// BUF
// ---------------------------------------------------------------------------

void _buf_fit(BUF* my, size_t need)
{
    if (buf_mapped(my))
    {
        TTHROW(std::runtime_error(
            "Tolva::_buf_fit(): Cannot grow as size unalterable due to being set by buf_map*()"));
    }
    buf_pack(my);

    if (need > SIZE_MAX - my->put)
    {
        TTHROW(std::bad_alloc());
    }
    // A total of zero is raised to 1 so that the subtraction below cannot wrap.
    const size_t wanted = (0 == my->put + need) ? 1 : my->put + need;
    // Subtracting 1 keeps exact powers of two as they are, and the 7 sets a minimum of 8 bytes.
    // For 100 wanted bytes, 99 | 7 is 103, which has 7 bits, so newSize is 128; for 128 wanted
    // bytes it is 128 too.
    const unsigned bits = BitLength((wanted - 1) | 7);
    // Shifting a 64-bit value by 64 is undefined, so such a request is refused first.
    if (bits >= 64)
    {
        TTHROW(std::bad_alloc());
    }
    const size_t newSize = size_t(1) << bits;

    // A _malloca payload lies behind its marker and perhaps on the stack, so realloc cannot take
    // it. The bytes move to a plain heap block, and clearing the flag makes later growth and
    // buf_exit use realloc and free. MALLOC runs first, so if it throws the old block is still
    // owned.
    if (buf_malloced(my))
    {
        unsigned char* block = MALLOC(newSize);
        tolva_memcpy(block, newSize, my->data, my->put);
        _freea(my->data);
        my->flag &= ~BUF_MALLOCA;
        my->data = block;
    }
    else
    {
        // Passing false keeps the old block on failure, so the record stays valid when bad_alloc
        // is thrown.
        REALLOC(my->data, newSize, false);
    }
    my->size = newSize;
}

// data must not point into this same buffer, because buf_fit may move or release the storage
// before the copy.
void buf_put(BUF* my, const void* data, size_t leng)
{
    buf_fit(my, leng);
    tolva_memcpy(buf_tail(my), buf_left(my), data, leng);
    buf_gain(my, leng);
}

void buf_puts(BUF* my, const char* data, ssize_t leng)
{
    buf_put(my, data, (leng < 0) ? strlen(data) : static_cast<size_t>(leng));
}

BUF* buf_pack(BUF* my)
{
    if (0 != my->get)
    {
        // The source and target ranges can overlap, hence a move and not a copy. With get 3 and
        // put 10, seven bytes move and put becomes 7.
        tolva_memmove(my->data, my->size, my->data + my->get, my->put - my->get);
        my->put -= my->get;
        my->get = 0;
    }
    return my;
}

// Gives unused room back, so size equals put afterwards: a heap buffer of 128 bytes with 100
// unread shrinks to 100. A _malloca block is packed but keeps its size.
BUF* buf_fix(BUF* my)
{
    if (buf_mapped(my))
    {
        TTHROW(std::runtime_error("Tolva::buf_fix(): Size unalterable due to being set by buf_map*()"));
    }
    buf_pack(my);
    if (!buf_malloced(my) && (my->size > my->put))
    {
        if (0 == my->put)
        {
            // realloc to 0 bytes is not a portable free.
            free(my->data);
            my->data = nullptr;
        }
        else
        {
            REALLOC(my->data, my->put, false);
        }
        my->size = my->put;
    }
    return my;
}

// Covers the whole storage, not just the unread part, and then makes all of it readable. It never
// allocates.
BUF* buf_fill(BUF* my, unsigned char val)
{
    tolva_memset(my->data, val, my->size);
    my->put = my->size;
    my->get = 0;
    return my;
}

BUF* buf_clear(BUF* my)
{
    my->get = 0;
    my->put = 0;
    return my;
}

BUF* buf_map(BUF* my, const void* data, size_t size)
{
    // Mapped storage is only read through this mapping.
    *my = BUF_INIT;
    my->data = static_cast<unsigned char*>(const_cast<void*>(data));
    my->size = size;
    // This flag makes growth throw and tells buf_exit to leave the caller's memory alone.
    my->flag = BUF_MAPPED;
    // With put at size there is no room left, so adding even one byte ends in the exception of
    // _buf_fit.
    my->put = size;
    return my;
}

BUF* buf_map_write(BUF* my, void* data, size_t size)
{
    *my = BUF_INIT;
    my->data = static_cast<unsigned char*>(data);
    my->size = size;
    my->flag = BUF_MAPPED;
    return my;
}

void buf_swap(BUF* one, BUF* two)
{
    // Only the records trade places; the flags travel with the pointers, so each block is still
    // released in the right way.
    std::swap(*one, *two);
}

BUF buf_own(const BUF* my)
{
    // A plain heap buffer is not copied: the returned record shares its data with my, so only one
    // of the two may be passed to buf_exit. Mapped and _malloca storage is copied below, unread
    // bytes only, and my keeps its own block.
    if (!buf_mapped(my) && !buf_malloced(my))
    {
        return *my;
    }
    const size_t length = buf_len(my);
    BUF owned = BUF_INIT;
    owned.data = MALLOC(length);
    tolva_memcpy(owned.data, length, buf_head(my), length);
    owned.size = length;
    owned.put = length;
    return owned;
}

// Leaves BUF_INIT behind, so a second call on the same record frees nothing.
void buf_exit(BUF* my)
{
    if (nullptr == my)
    {
        return;
    }
    SaveAndRestoreError keepErrno;
    if (buf_malloced(my))
    {
        _freea(my->data);
    }
    else if (!buf_mapped(my))
    {
        free(my->data);
    }
    *my = BUF_INIT;
}

void buf_vprintf(BUF* my, const char* fmt, va_list args)
{
    // The first pass formats straight into the room there is. If the text is cut, its length is
    // measured, the buffer grows and the loop formats again.
    for (;;)
    {
        size_t room = buf_left(my);
        // The formatter reports lengths as int, so larger room could not be used in one pass.
        const bool capped = room > static_cast<size_t>(INT_MAX);
        if (capped)
        {
            room = INT_MAX;
        }
        // With no room, room - 1 would wrap, so the loop goes straight to measuring.
        if (0 != room)
        {
            // A cut text returns -1 without setting errno, so clearing it first tells that case
            // from a real failure.
            errno = 0;
            va_list copy;
            // Formatting uses up a va_list, and args is needed again for measuring and for the
            // next pass.
            va_copy(copy, args);
            const int written = tolva_vsnprintf(reinterpret_cast<char*>(buf_tail(my)), room, room - 1, fmt, copy);
            va_end(copy);
            if (written >= 0)
            {
                // The terminator lies at the tail but is not counted, so the next write replaces
                // it.
                buf_gain(my, static_cast<size_t>(written));
                return;
            }
            const int err = errno;
            if ((0 != err) && (ENOMEM != err))
            {
                TTHROW(std::runtime_error(std::string(s_vprintfPrefix) + "tolva_vsnprintf(\"" + fmt +
                                          "\") failed: (" + std::to_string(err) + ") " + errname(err)));
            }
            if (capped)
            {
                ThrowNeededMoreThanIntMax(fmt);
            }
        }
        if (buf_mapped(my))
        {
            TTHROW(std::runtime_error(std::string(s_vprintfPrefix) + "Not enough space left (" +
                                      std::to_string(buf_left(my)) +
                                      " bytes), and cannot reallocate as it was a mapped buffer!"));
        }
        _buf_fit(my, _GetNeededSpace(room, fmt, args));
    }
}

void buf_printf(BUF* my, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // buf_vprintf can throw, and va_end has to run on that path too.
    try
    {
        buf_vprintf(my, fmt, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

void Buf::printf(const char* in_fmt, ...)
{
    va_list args;
    va_start(args, in_fmt);
    try
    {
        buf_vprintf(&_it, in_fmt, args);
    }
    catch (...)
    {
        va_end(args);
        throw;
    }
    va_end(args);
}

// Takes over a block from _malloca; in_size is the payload without the marker. BUF_LOCAL passes
// 1008, which with the 16 marker bytes stays within the stack limit of 1024.
Buf::Buf(void* in_allocatedBuffer, size_t in_size, WasMallocaD) : _it(BUF_INIT)
{
    TASSERT(in_allocatedBuffer);
    CheckMallocaMarker(ReadMallocaMarker(in_allocatedBuffer));
    _it.data = static_cast<unsigned char*>(in_allocatedBuffer);
    _it.size = in_size;
    _it.flag = BUF_MALLOCA;
}

int buf_save(BUF* my, const char* path)
{
    FILE* fp = stdout;
    if (nullptr == path)
    {
        if (nullptr == fp)
        {
            return 0;
        }
    }
    else if (nullptr == tolva_fopen(&fp, path, "w"))
    {
        return -1;
    }
    StreamCloser closer(fp, nullptr != path);
    // Only a partial regular file is ours to remove, never a device.
    struct stat info;
    const bool regular = (0 == fstat(fileno(fp), &info)) && S_ISREG(info.st_mode);

    const size_t length = buf_len(my);
    // An empty buffer may have a null data pointer, so fwrite is skipped for it.
    const size_t written = (0 == length) ? 0 : fwrite(buf_head(my), 1, length, fp);
    int failed = (written != length) ? 1 : 0;
    if (0 == failed)
    {
        // Bytes still buffered can fail to reach the file at close.
        failed = ((nullptr == path) ? fflush(fp) : closer.Close()) != 0 ? 1 : 0;
        if (0 == failed)
        {
            // A successful save consumes the contents. After a failure get is untouched, so the
            // same bytes can be saved again.
            my->get = my->put;
            return 0;
        }
    }
    else
    {
        TASSERT(ferror(fp));
    }

    // Tracing, closing and removing the file may all change errno, so the cause of the failure is
    // kept and put back at the end.
    const int err = errno;
    TR4CE(1, "Failed to write %zu bytes to %s:", length, (nullptr == path) ? "<STDOUT>" : path);
    if (nullptr != path)
    {
        closer.Close();
        if (regular)
        {
            rmpath(path);
        }
    }
    errno = err;
    return -1;
}

int buf_load(BUF* my, const char* path)
{
    const bool useStdin = (nullptr == path) || (0 == strcmp(path, "-"));
    FILE* fp = stdin;
    if (!useStdin && (nullptr == tolva_fopen(&fp, path, "r")))
    {
        return -1;
    }
    StreamCloser closer(fp, !useStdin);

    // Loaded bytes are appended after unread ones; packing first gives them as much room as
    // possible.
    buf_pack(my);
    // Mapped storage cannot grow: it takes what fits.
    if (!buf_mapped(my))
    {
        struct stat info;
        const bool regular = (0 == fstat(fileno(fp), &info)) && S_ISREG(info.st_mode);
        // The file size is just a first guess, since the loop grows the buffer until the stream
        // ends.
        buf_fit(my, regular ? static_cast<size_t>(info.st_size) : 4096);
    }

    for (;;)
    {
        if (0 == buf_left(my))
        {
            if (buf_mapped(my))
            {
                // A full mapped buffer is fine when the stream has nothing more.
                const int next = getc(fp);
                if (EOF == next)
                {
                    break;
                }
                // More data is waiting, so the byte goes back to the stream and buf_fit below
                // throws for the mapped buffer.
                ungetc(next, fp);
            }
            // Files of /proc report size 0; an empty buffer still needs room.
            buf_fit(my, (0 != my->size) ? my->size : 4096);
        }
        const size_t got = fread(buf_tail(my), 1, buf_left(my), fp);
        // Zero means end of file or a read error; feof tells them apart below, before the stream
        // is closed.
        if (0 == got)
        {
            break;
        }
        buf_gain(my, got);
    }

    const bool atEnd = 0 != feof(fp);
    const int err = errno;
    if (!buf_mapped(my))
    {
        // Trims the spare room from growing: a 4096-byte file fills its first block exactly, grows
        // it to 8192 to find the end, and is cut back to 4096.
        buf_fix(my);
    }
    closer.Close();
    errno = err;
    return atEnd ? 0 : -1;
}

void buf_dump(const BUF* my, FILE* fp)
{
    if (nullptr == fp)
    {
        fp = stderr;
    }
    fprintf(fp, "BUF %p { data=%p%s size=%zu get=%zu put=%zu ", static_cast<const void*>(my),
            static_cast<const void*>(my->data), buf_mapped(my) ? " mapped" : "", my->size, my->get, my->put);
    const size_t length = buf_len(my);
    if (0 != length)
    {
        fputc('\n', fp);
        hexdumpf(fp, buf_head(my), (length < buf_dump_max) ? length : buf_dump_max, "");
    }
    fputs("}\n", fp);
}

// ---------------------------------------------------------------------------
// Buffer
// ---------------------------------------------------------------------------

void Buffer::Append(const void* in_data, uint32_t in_byteCount)
{
    // in_data must not point into this buffer, as growing may move its bytes; the overload for a
    // Buffer handles appending to itself.
    Allow(in_byteCount);
    tolva_memcpy(WritePtr(), AvailableForWrite(), in_data, in_byteCount);
    m_putMark += in_byteCount;
}

void Buffer::Append(const Buffer& in_other)
{
    const uint32_t count = in_other.AvailableForRead();
    if (&in_other == this)
    {
        // Growing may move our own bytes; take their address afterwards.
        Allow(count);
        tolva_memcpy(WritePtr(), AvailableForWrite(), ReadPtr(), count);
        m_putMark += count;
        return;
    }
    Append(in_other.ReadPtr(), count);
}

void Buffer::AdvanceReadPtr(uint32_t in_byteCount)
{
    TASSERT(in_byteCount <= AvailableForRead());
    m_getMark += in_byteCount;
}

// Completes a direct write: call Allow, fill the memory at WritePtr, then advance by the bytes
// written.
void Buffer::AdvanceWritePtr(uint32_t in_byteCount)
{
    TASSERT(in_byteCount <= AvailableForWrite());
    m_putMark += in_byteCount;
}

void Buffer::RetractWritePtr(uint32_t in_byteCount)
{
    // Only unread bytes can be taken back, so the write mark never falls behind the read mark.
    TASSERT(in_byteCount <= AvailableForRead());
    m_putMark -= in_byteCount;
}

void Buffer::AllowHelper(uint32_t in_byteCount)
{
    TR4CE(4, "Allowing %u on buffer %p%s", in_byteCount, static_cast<void*>(this),
          ((0 != m_getMark) || (AvailableForWrite() < in_byteCount)) ? "; requires REALLOC or move" : "");

    if ((0 != m_getMark) && (m_getMark < m_putMark))
    {
        tolva_memmove(m_data, m_capacity, m_data + m_getMark, m_putMark - m_getMark);
        m_putMark -= m_getMark;
        m_getMark = 0;
    }
    // Moving the unread bytes to the front may already have made enough room.
    if (AvailableForWrite() >= in_byteCount)
    {
        return;
    }

    // Past 2^31 there is no larger 32-bit power of two.
    const uint64_t needed = uint64_t(m_putMark) + in_byteCount;
    // Zero stands for a request that is too large; it fails the comparison below and ends in
    // bad_alloc.
    uint32_t newCapacity = 0;
    if (needed <= (uint64_t(1) << 31))
    {
        // Allow calls this only when room is short, so needed is at least 1 and the subtraction
        // cannot wrap. 100 bytes give 128, and exactly 2^31 gives 2^31.
        newCapacity = uint32_t(1) << BitLength((needed - 1) | 7);
    }
    if (newCapacity > m_capacity)
    {
        REALLOC(m_data, newCapacity, false);
        m_capacity = newCapacity;
        return;
    }
    TR4CE(1, "newCapacity= %u in_byteCount=%u m_capacity=%u m_putMark=%u", newCapacity, in_byteCount, m_capacity,
          m_putMark);
    TTHROW(std::bad_alloc());
}

} // namespace Tolva
