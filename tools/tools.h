// The C utility library's common header: internal trace, fatal reports,
// traced throws, bounded copies and byte ranges.
#pragma once

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <type_traits>
#include <utility>

// TOLVA_PRINTF(fmt, first): printf-style argument checking of a declaration.
#if defined(_WIN32)
// The C99 printf of the mingw run time (__USE_MINGW_ANSI_STDIO), not Microsoft's.
#define TOLVA_PRINTF(fmtArg, firstArg) __attribute__((format(gnu_printf, fmtArg, firstArg)))
#else
#define TOLVA_PRINTF(fmtArg, firstArg) __attribute__((format(printf, fmtArg, firstArg)))
#endif

namespace Tolva {

// ---------------------------------------------------------------------------
// Trace state
// ---------------------------------------------------------------------------

// Configuration word: INT_MAX until "TR4CE" was read, 0 off, else level | flags.
extern int tolva_trace_mode;
// Output stream: null until tracing is enabled, then the trace file or stderr.
extern FILE* tolva_trace_file;
// Full name of the open trace file; empty when tracing to stderr.
extern std::string tolva_trace_filename;
// Epoch seconds at which tracing was first enabled; 0 when not set.
extern double trace_start;
// Word parked by the SIGPROF toggle.
extern int save_mode;

enum TraceModeBits : int
{
    TRACE_LEVEL_MASK = 0xFF,
    TRACE_FLUSH = 0x100,    // 'f'
    TRACE_SECONDS = 0x200,  // 's'
    TRACE_THREAD = 0x400,   // 't'
    TRACE_NOFILE = 0x800,   // 'n'
    TRACE_PID = 0x1000,     // 'p'
    TRACE_LOCKED = 0x2000,  // 'l'
    TRACE_TAB = 0x4000,     // numbers only
    TRACE_TIME = 0x8000,    // 'T'
    TRACE_MODULE = 0x10000  // 'm'
};

void _tolva_trace_check();
void _tolva_trace_check(const char* in_value);

// The trace level (low byte of the word), reading "TR4CE" first if needed.
inline int tolva_trace_check()
{
    if (INT_MAX == tolva_trace_mode)
    {
        _tolva_trace_check();
    }
    return tolva_trace_mode & TRACE_LEVEL_MASK;
}

// True when a call at in_level would be written.
inline bool tolva_trace_enabled(int in_level)
{
    if (INT_MAX == tolva_trace_mode)
    {
        _tolva_trace_check();
    }
    return (0 != tolva_trace_mode) && (in_level <= (tolva_trace_mode & TRACE_LEVEL_MASK));
}

void tolva_trace(int in_level, const char* in_func, const char* in_file, int in_line, const char* in_fmt, ...)
    TOLVA_PRINTF(5, 6);
void tolva_trace_va(int in_level, const char* in_func, const char* in_file, int in_line, const char* in_fmt,
                    va_list in_args) TOLVA_PRINTF(5, 0);
void tolva_tstack(int in_level, const char* in_func, const char* in_file, int in_line);
void tolva_tdump(int in_level, const char* in_func, const char* in_file, int in_line, const void* in_data,
                 size_t in_length, const char* in_label);
void tolva_prvec(int in_level, const char* in_func, const char* in_file, int in_line, const int* in_values,
                 int in_count);
void tolva_stack(FILE* in_stream);

// ---------------------------------------------------------------------------
// Identity and small process helpers
// ---------------------------------------------------------------------------

[[noreturn]] void die(const char* in_fmt, ...) TOLVA_PRINTF(1, 2);
const char* GetThreadID();
const char* GetModuleName();
const char* getprogname();

void hexdumpf(FILE* fp, const void* _buf, size_t len, const char* tag);
int rmpath(const char* path);

// ---------------------------------------------------------------------------
// errno guard and fatal reports
// ---------------------------------------------------------------------------

class SaveAndRestoreError
{
public:
    SaveAndRestoreError() : m_errno(errno) {}
    ~SaveAndRestoreError() { errno = m_errno; }
    SaveAndRestoreError(const SaveAndRestoreError&) = delete;
    SaveAndRestoreError& operator=(const SaveAndRestoreError&) = delete;
    int GetErrno() const { return m_errno; }

private:
    int m_errno;
};

// One fatal report: the header on construction, the message, then the
// destructor prints the stack and aborts. Build it as a temporary so the
// process ends at the end of the reporting statement.
class tabort_helper
{
public:
    tabort_helper(const char* in_function, const char* in_file, int in_line, const char* in_unevaluatedExpr,
                  bool in_tr4ce);
    tabort_helper(const tabort_helper&) = delete;
    tabort_helper& operator=(const tabort_helper&) = delete;
    void OutputAbortMessage(const char* in_fmt, ...) TOLVA_PRINTF(2, 3);
    // Never returns.
    ~tabort_helper();

private:
    const char* m_function;
    const char* m_file;
    int m_line;
    const char* m_unevaluatedExpr;
    bool m_tr4ce;
    bool m_abortMessageSuccessfullyEvaluated;
};

// Throws a copy of the object; the traced-throw macro below is the call site.
template <typename T>
[[noreturn]] void _tolva_dothrow(T&& in_exception)
{
    throw typename std::decay<T>::type(std::forward<T>(in_exception));
}

// ---------------------------------------------------------------------------
// Byte ranges
// ---------------------------------------------------------------------------

// A byte range; a negative leng is a null value.
struct val_s
{
    unsigned char* data;
    ssize_t leng;
};
typedef val_s VAL;

// 64-bit integers of the number utilities.
typedef int64_t big;
typedef uint64_t ubig;

} // namespace Tolva

// ---------------------------------------------------------------------------
// Call-site macros
// ---------------------------------------------------------------------------

// TR4CE(level, fmt, ...): one trace line tagged with function, file and line when level is enabled.
#define TR4CE(level, ...)                                                                                   \
    do                                                                                                      \
    {                                                                                                       \
        const int tr4ceLevel_ = (level);                                                                    \
        if (Tolva::tolva_trace_enabled(tr4ceLevel_))                                                        \
            Tolva::tolva_trace(tr4ceLevel_, __func__, __FILE__, __LINE__, __VA_ARGS__);                     \
    } while (0)

// TSTACK(level): the current call stack into the trace when level is enabled.
#define TSTACK(level) Tolva::tolva_tstack((level), __func__, __FILE__, __LINE__)

// TDUMP(level, data, length, label): hex dump of length bytes into the trace when level is enabled.
#define TDUMP(level, data, length, label) \
    Tolva::tolva_tdump((level), __func__, __FILE__, __LINE__, (data), (length), (label))

// TPRVEC(level, values, count): the ints as right-aligned columns into the trace when level is enabled.
#define TPRVEC(level, values, count) Tolva::tolva_prvec((level), __func__, __FILE__, __LINE__, (values), (count))

// TTHROW(expr): traces "Throwing: <expr>" and the stack when tracing is on, then throws a copy of expr.
#define TTHROW(...) TTHROW_AS(#__VA_ARGS__, __VA_ARGS__)

// TTHROW_AS(text, expr): TTHROW with the traced text given, for macros that
// throw on behalf of their caller and must show the expression as written there.
#define TTHROW_AS(text, ...)                                                                                \
    do                                                                                                      \
    {                                                                                                       \
        if (0 != Tolva::tolva_trace_mode)                                                                   \
        {                                                                                                   \
            Tolva::tolva_trace(1, __func__, __FILE__, __LINE__, "Throwing: %s", text);                      \
            if (0 != Tolva::tolva_trace_mode)                                                               \
                Tolva::tolva_tstack(1, __func__, __FILE__, __LINE__);                                       \
        }                                                                                                   \
        Tolva::_tolva_dothrow(__VA_ARGS__);                                                                 \
    } while (0)

// TABORT(fmt, ...): fatal report with an own message (also traced), stack, abort().
#define TABORT(...)                                                                                         \
    do                                                                                                      \
    {                                                                                                       \
        Tolva::tabort_helper(__func__, __FILE__, __LINE__, #__VA_ARGS__, true).OutputAbortMessage(__VA_ARGS__); \
        __builtin_unreachable();                                                                            \
    } while (0)

// TABORT_NOTR4CE(fmt, ...): as TABORT but never touches the trace (for the trace's own failures).
#define TABORT_NOTR4CE(...)                                                                                 \
    do                                                                                                      \
    {                                                                                                       \
        Tolva::tabort_helper(__func__, __FILE__, __LINE__, #__VA_ARGS__, false).OutputAbortMessage(__VA_ARGS__); \
        __builtin_unreachable();                                                                            \
    } while (0)

// TASSERT(expr): fatal "Assertion failed: <expr>" when expr is false.
#define TASSERT(expr) TASSERT_AS((expr), #expr)

// TASSERT_AS(expr, text): fatal "Assertion failed: <text>" when expr is false.
#define TASSERT_AS(expr, text)                                                                              \
    do                                                                                                      \
    {                                                                                                       \
        if (!(expr))                                                                                        \
            TABORT("Assertion failed: %s", text);                                                           \
    } while (0)

namespace Tolva {

// ---------------------------------------------------------------------------
// Bounded copies: a copy that does not fit ends the process.
// ---------------------------------------------------------------------------

inline void* tolva_memcpy(void* out_dest, size_t in_destSize, const void* in_src, size_t in_sizeToCopy)
{
    if (in_sizeToCopy > in_destSize)
    {
        TABORT("in_destSize = %zu < %zu = in_size_toCopy", in_destSize, in_sizeToCopy);
    }
    // memcpy's pointers must be valid even for 0 bytes.
    if (0 != in_sizeToCopy)
    {
        memcpy(out_dest, in_src, in_sizeToCopy);
    }
    return out_dest;
}

inline void* tolva_memmove(void* out_dest, size_t in_destSize, const void* in_src, size_t in_sizeToCopy)
{
    if ((nullptr == out_dest) || (nullptr == in_src) || (in_sizeToCopy > in_destSize))
    {
        TABORT("out_dest=%p in_src=%p in_sizeToCopy=%zu in_destSize=%zu", out_dest, in_src, in_sizeToCopy,
               in_destSize);
    }
    memmove(out_dest, in_src, in_sizeToCopy);
    return out_dest;
}

inline void* tolva_memset(void* out_dest, int in_value, size_t in_size)
{
    if (0 != in_size)
    {
        memset(out_dest, in_value, in_size);
    }
    return out_dest;
}

inline void* bytecopy(void* dst, size_t dstsize, const void* src, size_t srclen)
{
    return tolva_memcpy(dst, dstsize, src, srclen);
}

// A negative srclen copies the string with its terminator.
inline void* tolvacopy(void* dst, size_t dstsize, const char* src, ssize_t srclen)
{
    const size_t count = (srclen < 0) ? strlen(src) + 1 : static_cast<size_t>(srclen);
    return tolva_memcpy(dst, dstsize, src, count);
}

// Appends src to the string in dst; null when dst holds no terminator within dstsize.
inline char* tolvacat(char* dst, size_t dstsize, const char* src)
{
    // strnlen: an unterminated destination must not be read past its end.
    const size_t used = strnlen(dst, dstsize);
    if (used >= dstsize)
    {
        return nullptr;
    }
    tolvacopy(dst + used, dstsize - used, src, -1);
    return dst + used;
}

} // namespace Tolva
