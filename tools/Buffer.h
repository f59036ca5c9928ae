// Growable byte buffers (BUF, Buf, Buffer), allocation helpers that throw,
// and stack-or-heap scratch blocks (_malloca/_freea).
#pragma once

#include "tools/tools.h"

#if defined(_WIN32)
#include <malloc.h>
#else
#include <alloca.h>
#endif
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace Tolva {

// ---------------------------------------------------------------------------
// Allocation: failures of a non-zero size are traced throws of std::bad_alloc.
// ---------------------------------------------------------------------------

// MALLOC<T>(count): count elements of T (bytes by default).
template <typename T = unsigned char>
T* MALLOC(size_t in_count)
{
    if (in_count > SIZE_MAX / sizeof(T))
    {
        TTHROW(std::bad_alloc());
    }
    void* block = malloc(in_count * sizeof(T));
    if ((nullptr == block) && (0 != in_count))
    {
        TTHROW(std::bad_alloc());
    }
    return static_cast<T*>(block);
}

// CALLOC<T>(count, size): zeroed count elements of size bytes.
template <typename T = unsigned char>
T* CALLOC(size_t in_count, size_t in_size = sizeof(T))
{
    void* block = calloc(in_count, in_size);
    if ((nullptr == block) && (0 != in_count) && (0 != in_size))
    {
        TTHROW(std::bad_alloc());
    }
    return static_cast<T*>(block);
}

// REALLOC(io_ptr, size, freeOnError): resizes io_ptr to size bytes; on failure
// io_ptr is kept (or freed and nulled when in_freeOnError) and bad_alloc thrown.
template <typename T>
T* REALLOC(T*& io_ptr, size_t in_size, bool in_freeOnError)
{
    void* block = realloc(static_cast<void*>(io_ptr), in_size);
    if ((nullptr == block) && (0 != in_size))
    {
        if (in_freeOnError)
        {
            free(static_cast<void*>(io_ptr));
            io_ptr = nullptr;
        }
        TTHROW(std::bad_alloc());
    }
    io_ptr = static_cast<T*>(block);
    return io_ptr;
}

// STRDUP(str): heap copy of str; null for null.
inline char* STRDUP(const char* in_str)
{
    if (nullptr == in_str)
    {
        return nullptr;
    }
    char* copy = strdup(in_str);
    if (nullptr == copy)
    {
        TTHROW(std::bad_alloc());
    }
    return copy;
}

// ---------------------------------------------------------------------------
// Stack-or-heap scratch blocks
// ---------------------------------------------------------------------------

constexpr size_t _malloca_max_stack_alloc = 1024;
constexpr size_t _malloca_marker_size = 16;
constexpr char _malloca_stack_marker = 'A';
constexpr char _malloca_heap_marker = 'M';
constexpr char _malloca_freed_marker = 'Z';

// Writes the marker at the block start; returns the payload (null for null).
inline void* _malloca_mark(void* in_block, char in_marker)
{
    if (nullptr == in_block)
    {
        return nullptr;
    }
    *static_cast<char*>(in_block) = in_marker;
    return static_cast<char*>(in_block) + _malloca_marker_size;
}

// Heap path of _malloca; null when out of memory.
void* _malloca_heap(size_t in_size);

// Throws bad_alloc (traced) for a failed _malloca.
void* _handle_malloca_result(void* in_payload);

// Releases a _malloca block (stack or heap); a bad marker is fatal.
void _freea(void* in_payload);

} // namespace Tolva

// _malloca(size): scratch block of size bytes on the caller's stack (up to
// 1024) or the heap; release with _freea. Stack blocks live until the calling
// function returns, so do not use it in loops. size is evaluated twice.
// (The C run time of Windows has one of its own, replaced by this one.)
#undef _malloca
#define _malloca(size)                                                                                      \
    Tolva::_handle_malloca_result(                                                                          \
        ((size) <= Tolva::_malloca_max_stack_alloc)                                                         \
            ? Tolva::_malloca_mark(alloca((size) + Tolva::_malloca_marker_size), Tolva::_malloca_stack_marker) \
            : Tolva::_malloca_heap(size))

namespace Tolva {

// ---------------------------------------------------------------------------
// BUF
// ---------------------------------------------------------------------------

constexpr uint32_t BUF_MAPPED = 0x1;   // caller memory, fixed size
constexpr uint32_t BUF_MALLOCA = 0x2;  // _malloca block, moves to the heap on growth

// Usable bytes of a local buffer of 1024 stack bytes.
constexpr size_t buf_local_max = _malloca_max_stack_alloc - _malloca_marker_size;
// Most bytes buf_dump shows.
constexpr size_t buf_dump_max = 1024;

struct BUF
{
    unsigned char* data;
    size_t size;
    uint32_t flag;
    size_t get;
    size_t put;
};

// An empty heap buffer that allocates on first growth.
inline constexpr BUF BUF_INIT = {nullptr, 0, 0, 0, 0};

inline size_t buf_size(const BUF* my) { return my->size; }
inline size_t buf_len(const BUF* my) { return my->put - my->get; }
inline size_t buf_leng(const BUF* my) { return my->put - my->get; }
inline size_t buf_left(const BUF* my) { return my->size - my->put; }
inline unsigned char* buf_head(const BUF* my) { return my->data + my->get; }
inline unsigned char* buf_tail(const BUF* my) { return my->data + my->put; }
inline bool buf_mapped(const BUF* my) { return 0 != (my->flag & BUF_MAPPED); }
inline bool buf_malloced(const BUF* my) { return 0 != (my->flag & BUF_MALLOCA); }

void _buf_fit(BUF* my, size_t need);

inline void buf_fit(BUF* my, size_t need)
{
    if (buf_left(my) < need)
    {
        _buf_fit(my, need);
    }
}

inline void buf_gain(BUF* my, size_t n)
{
    // Written so that a huge n cannot wrap past the check.
    TASSERT_AS(n <= my->size - my->put, "my->put + n <= my->size");
    my->put += n;
}

inline void buf_lose(BUF* my, size_t n)
{
    TASSERT_AS(n <= my->put - my->get, "my->get + n <= my->put");
    my->get += n;
}

inline unsigned char buf_get(BUF* my)
{
    TASSERT(buf_leng(my));
    return my->data[my->get++];
}

void buf_put(BUF* my, const void* data, size_t leng);
// A negative leng puts the string up to its terminator.
void buf_puts(BUF* my, const char* data, ssize_t leng);
BUF* buf_pack(BUF* my);
BUF* buf_fix(BUF* my);
BUF* buf_fill(BUF* my, unsigned char val);
// Empties the buffer, keeping its storage.
BUF* buf_clear(BUF* my);
// Maps caller memory holding size bytes to read (put = size). Both map calls
// overwrite the record without releasing what it held.
BUF* buf_map(BUF* my, const void* data, size_t size);
// Maps caller memory of size bytes to write into (put = 0).
BUF* buf_map_write(BUF* my, void* data, size_t size);
void buf_swap(BUF* one, BUF* two);
BUF buf_own(const BUF* my);
void buf_exit(BUF* my);
void buf_vprintf(BUF* my, const char* fmt, va_list args) TOLVA_PRINTF(2, 0);
void buf_printf(BUF* my, const char* fmt, ...) TOLVA_PRINTF(2, 3);
int buf_save(BUF* my, const char* path);
int buf_load(BUF* my, const char* path);
void buf_dump(const BUF* my, FILE* fp);

// ---------------------------------------------------------------------------
// Buf: owning wrapper of one BUF
// ---------------------------------------------------------------------------

// Tag: the memory given to Buf came from _malloca.
struct WasMallocaD
{
};

class Buf
{
public:
    Buf() : _it(BUF_INIT) {}
    Buf(void* in_allocatedBuffer, size_t in_size, WasMallocaD);
    ~Buf() { buf_exit(&_it); }
    Buf(const Buf&) = delete;
    Buf& operator=(const Buf&) = delete;

    BUF* buf() { return &_it; }
    const BUF* buf() const { return &_it; }

    size_t size() const { return buf_size(&_it); }
    size_t left() const { return buf_left(&_it); }
    size_t len() const { return buf_len(&_it); }
    bool mapped() const { return buf_mapped(&_it); }
    unsigned char* head() const { return buf_head(&_it); }
    unsigned char* tail() const { return buf_tail(&_it); }
    void clear() { buf_clear(&_it); }
    void fit(size_t in_need) { buf_fit(&_it, in_need); }
    void fix() { buf_fix(&_it); }
    void gain(size_t in_n) { buf_gain(&_it, in_n); }
    unsigned char get() { return buf_get(&_it); }
    int load(const char* in_path) { return buf_load(&_it, in_path); }
    void lose(size_t in_n) { buf_lose(&_it, in_n); }
    void map(const void* in_data, size_t in_size) { buf_map(&_it, in_data, in_size); }
    void map_write(void* in_data, size_t in_size) { buf_map_write(&_it, in_data, in_size); }
    void pack() { buf_pack(&_it); }
    void put(const void* in_data, size_t in_leng) { buf_put(&_it, in_data, in_leng); }
    void puts(const char* in_data, ssize_t in_leng = -1) { buf_puts(&_it, in_data, in_leng); }
    int save(const char* in_path) { return buf_save(&_it, in_path); }
    void swap(Buf& io_other) { buf_swap(&_it, &io_other._it); }
    void printf(const char* in_fmt, ...) TOLVA_PRINTF(2, 3);
    void vprintf(const char* in_fmt, va_list in_args) { buf_vprintf(&_it, in_fmt, in_args); }

private:
    BUF _it;
};

} // namespace Tolva

// BUF_LOCAL(name): a Buf named name over 1008 bytes of the caller's stack
// (heap on growth). Not for loops: the stack block lives until return.
#define BUF_LOCAL(name)                                                                                     \
    void* name##_stackBlock_ = _malloca(Tolva::buf_local_max);                                              \
    Tolva::Buf name(name##_stackBlock_, Tolva::buf_local_max, Tolva::WasMallocaD())

namespace Tolva {

// ---------------------------------------------------------------------------
// Buffer: 32-bit growable buffer
// ---------------------------------------------------------------------------

class Buffer
{
public:
    Buffer() : m_data(nullptr), m_capacity(0), m_getMark(0), m_putMark(0) {}
    ~Buffer() { free(m_data); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    Buffer(Buffer&& io_other) noexcept : Buffer() { Swap(io_other); }
    Buffer& operator=(Buffer&& io_other) noexcept
    {
        Swap(io_other);
        return *this;
    }

    // Ensures room for in_byteCount more bytes after the write mark.
    void Allow(uint32_t in_byteCount)
    {
        if (AvailableForWrite() < in_byteCount)
        {
            AllowHelper(in_byteCount);
        }
    }
    void Append(const void* in_data, uint32_t in_byteCount);
    void Append(const Buffer& in_other);
    void Clear() { m_getMark = m_putMark = 0; }
    void AdvanceReadPtr(uint32_t in_byteCount);
    void AdvanceWritePtr(uint32_t in_byteCount);
    void RetractWritePtr(uint32_t in_byteCount);
    unsigned char* WritePtr() { return m_data + m_putMark; }
    unsigned char* ReadPtr() { return m_data + m_getMark; }
    const unsigned char* ReadPtr() const { return m_data + m_getMark; }
    uint32_t AvailableForWrite() const { return m_capacity - m_putMark; }
    uint32_t AvailableForRead() const { return m_putMark - m_getMark; }
    bool Empty() const { return m_putMark == m_getMark; }
    uint32_t Capacity() const { return m_capacity; }
    void Swap(Buffer& io_other) noexcept
    {
        std::swap(m_data, io_other.m_data);
        std::swap(m_capacity, io_other.m_capacity);
        std::swap(m_getMark, io_other.m_getMark);
        std::swap(m_putMark, io_other.m_putMark);
    }

private:
    void AllowHelper(uint32_t in_byteCount);

    unsigned char* m_data;
    uint32_t m_capacity;
    uint32_t m_getMark;
    uint32_t m_putMark;
};

} // namespace Tolva
