// The C utility library's common header: internal trace, fatal reports, traced throws.
#include "tools/tools.h"

#include "tools/Buffer.h"
#include "tools/CRTFunctions.h"
#include "tools/enum.h"
#include "tools/plat.h"

#include <pthread.h>
#include <stdexcept>
#include <strings.h>
#include <sys/time.h>
#include <time.h>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#include <shellapi.h>
#else
#include <dlfcn.h>
#include <execinfo.h>
#include <ftw.h>
#include <signal.h>
#include <stdio_ext.h>
#include <unistd.h>
#endif

namespace Tolva {

// Writes trace lines to a file or stderr, and prints stack traces, hex dumps and fatal reports,
// with a few process helpers beside them. The mode starts at INT_MAX, which means not read yet; a
// static object then has _tolva_trace_check parse the variable while the library loads and choose
// flags and stream. The trace entry points test their level, format text in memory and pass it to
// tolva_trace_write. Mode, stream, file name and start time are shared globals, which the fork
// handlers put back to their unread state in the child.
int tolva_trace_mode = INT_MAX;
// Null until a configuration is accepted, and TraceStream falls back to stderr meanwhile. Once set
// it is kept: a later _tolva_trace_check changes the mode but not the stream.
FILE* tolva_trace_file = nullptr;
std::string tolva_trace_filename;
// Base of the seconds shown after '@'. Zero means not started, so a second configuration keeps the
// first start time.
double trace_start = 0;
#if !defined(_WIN32)
// A child inherits both the registered handlers and this control, so reading the configuration
// again after a fork does not register them twice.
pthread_once_t fork_handlers_once = PTHREAD_ONCE_INIT;
#endif
// The mode that the next SIGPROF swaps in. It starts at 0, so the first signal silences the trace
// and the second brings the old mode back.
int save_mode = 0;

namespace {

const char* const s_traceVariable = "TR4CE";

// Bits that put a tab between the message and its trailer.
constexpr int s_tabBits = TRACE_SECONDS | TRACE_THREAD | TRACE_LOCKED | TRACE_TAB | TRACE_TIME;

struct FlagLetter
{
    char letter;
    int bit;
};

// The match is case-sensitive: 't' adds the thread and 'T' the time of day. Characters not listed
// here, digits included, are passed over.
const FlagLetter s_flagLetters[] = {
    {'f', TRACE_FLUSH},  {'s', TRACE_SECONDS}, {'t', TRACE_THREAD}, {'n', TRACE_NOFILE},
    {'p', TRACE_PID},    {'l', TRACE_LOCKED},  {'T', TRACE_TIME},   {'m', TRACE_MODULE},
};

// GetThreadID and GetModuleName return null on failure, and a null must not reach a %s.
const char* OrUnknown(const char* in_text)
{
    return (nullptr == in_text) ? "<UNKNOWN>" : in_text;
}

// Returns a pointer into in_path, not a copy, so the result lives only as long as the argument.
// "tools/tools.cpp" gives "tools.cpp", and a path that ends in a slash gives an empty string.
const char* BaseName(const char* in_path)
{
    if (nullptr == in_path)
    {
        return "?";
    }
    const char* slash = strrchr(in_path, '/');
#if defined(_WIN32)
    const char* backslash = strrchr(in_path, '\\');
    // Both separators may occur in one path, and the later one wins: "a/b\c.cpp" gives "c.cpp".
    if ((nullptr != backslash) && ((nullptr == slash) || (backslash > slash)))
    {
        slash = backslash;
    }
#endif
    return (nullptr == slash) ? in_path : slash + 1;
}

// "`anonymous namespace'::f" is shown as "::f".
const char* ShownFunction(const char* in_func)
{
    if (nullptr == in_func)
    {
        return "?";
    }
    if ('`' == in_func[0])
    {
        const char* close = strstr(in_func, "':");
        if (nullptr != close)
        {
            // close points at the quote, so one step on drops it and keeps both colons.
            return close + 1;
        }
    }
    return in_func;
}

// Wall-clock time with microseconds as the fraction; setting the system clock therefore shifts the
// '@' values of a running trace.
double NowSeconds()
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6;
}

FILE* TraceStream()
{
    return (nullptr == tolva_trace_file) ? stderr : tolva_trace_file;
}

// Also false when stderr itself was stored as the trace stream. The fork handlers depend on this,
// or the child would close stderr.
bool TracingToFile()
{
    return (nullptr != tolva_trace_file) && (stderr != tolva_trace_file);
}

// ---------------------------------------------------------------------------
// Output
// ---------------------------------------------------------------------------

[[noreturn]] void tolva_trace_abort(const char* caller, const char* failedOp)
{
    // Taken before any output, since the calls below may change errno. The report goes to stderr
    // because the trace stream is what has just failed.
    const int err = errno;
    const bool toFile = TracingToFile();
    fprintf(stderr, "%s: Failed to %s with errno=%d(%s) to %s%s%s, aborting...\n", caller, failedOp, err,
            errname(err), toFile ? "tracefile '" : "", toFile ? tolva_trace_filename.c_str() : "stderr",
            toFile ? "'" : "");
    fflush(nullptr);
    abort();
}

void tolva_trace_flush(FILE* in_stream)
{
    if (0 != fflush(in_stream))
    {
        tolva_trace_abort("tolva_trace_flush", "fflush");
    }
}

// The stream lock and the unlocked stream calls, and the whole-file lock of a
// descriptor, in each platform's spelling.
#if defined(_WIN32)
void TraceLockStream(FILE* in_stream) { _lock_file(in_stream); }
void TraceUnlockStream(FILE* in_stream) { _unlock_file(in_stream); }
size_t TraceWriteUnlocked(const void* in_data, size_t in_length, FILE* in_stream)
{
    // The stream lock of the C run time is recursive: the locking calls nest in it.
    return fwrite(in_data, 1, in_length, in_stream);
}
int TraceFlushUnlocked(FILE* in_stream) { return fflush(in_stream); }
void TraceLockFile(int in_fd) { LockEntireFile(GetHandleFromFileDescriptor(in_fd, true, true), true, true); }
void TraceUnlockFile(int in_fd) { UnlockEntireFile(GetHandleFromFileDescriptor(in_fd, true, true), true); }
#else
void TraceLockStream(FILE* in_stream) { flockfile(in_stream); }
void TraceUnlockStream(FILE* in_stream) { funlockfile(in_stream); }
// The caller must hold the stream lock. The element size is 1, so the result counts bytes and can
// be compared with in_length.
size_t TraceWriteUnlocked(const void* in_data, size_t in_length, FILE* in_stream)
{
    return fwrite_unlocked(in_data, 1, in_length, in_stream);
}
int TraceFlushUnlocked(FILE* in_stream) { return fflush_unlocked(in_stream); }
void TraceLockFile(int in_fd) { LockEntireFile(in_fd, true, true); }
void TraceUnlockFile(int in_fd) { UnlockEntireFile(in_fd, true); }
#endif

// Sends one piece of finished text to the trace stream; a failure ends the process instead of
// being returned. With TRACE_LOCKED the text is flushed whatever in_flush says; otherwise fwrite
// takes the stream lock by itself for this one call.
void tolva_trace_write(const void* in_data, size_t in_length, bool in_flush)
{
    FILE* stream = TraceStream();
    if (0 != (tolva_trace_mode & TRACE_LOCKED))
    {
        const int fd = fileno(stream);
        if (fd < 0)
        {
            tolva_trace_abort("tolva_trace_get_fd", "fileno");
        }
        // The file lock keeps other processes out; threads of this one share
        // the open file description, so the stream lock keeps them apart.
        TraceLockStream(stream);
        // Taken inside the stream lock and released before it, so one thread at a time works with
        // the file lock that the whole process shares.
        TraceLockFile(fd);
        if (TraceWriteUnlocked(in_data, in_length, stream) != in_length)
        {
            tolva_trace_abort("tolva_trace_write", "tolva_trace_fwrite(true)");
        }
        // The bytes must leave the buffer while the file lock is held. Flushed later, they could
        // land in the middle of another process's line.
        if (0 != TraceFlushUnlocked(stream))
        {
            tolva_trace_abort("tolva_trace_flush", "fflush_unlocked");
        }
        TraceUnlockFile(fd);
        TraceUnlockStream(stream);
        return;
    }
    if (fwrite(in_data, 1, in_length, stream) != in_length)
    {
        tolva_trace_abort("tolva_trace_write", "tolva_trace_fwrite(false)");
    }
    if (in_flush)
    {
        tolva_trace_flush(stream);
    }
}

void do_tolva_trace_va(const char* in_func, const char* in_file, int in_line, int in_err, bool in_flush,
                       const char* in_fmt, va_list in_args) TOLVA_PRINTF(6, 0);

void do_tolva_trace_va(const char* in_func, const char* in_file, int in_line, int in_err, bool in_flush,
                       const char* in_fmt, va_list in_args)
{
    // One copy serves the whole formatting, so a SIGPROF that swaps the mode halfway cannot give a
    // line half of each set of trailers.
    const int mode = tolva_trace_mode;
    BUF_LOCAL(line);
    try
    {
        line.printf("%s:%d\t", ShownFunction(in_func), in_line);
        line.vprintf(in_fmt, in_args);

        const size_t fmtLength = strlen(in_fmt);
        const char last = (0 == fmtLength) ? '\0' : in_fmt[fmtLength - 1];
        // A format that ends in a blank or a colon asks for the error name after the message. The
        // format itself is tested, not the expanded text, so an argument that ends in a colon adds
        // nothing.
        if ((' ' == last) || (':' == last))
        {
            line.puts(errname(in_err));
        }
        if (0 != (mode & s_tabBits))
        {
            line.puts("\t");
        }
        if (0 != (mode & TRACE_TIME))
        {
            const time_t now = time(nullptr);
            struct tm local;
            localtime_r(&now, &local);
            line.printf(" %02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        }
        if (0 != (mode & TRACE_SECONDS))
        {
            line.printf(" @%.5f", NowSeconds() - trace_start);
        }
        if (0 != (mode & TRACE_THREAD))
        {
            line.printf(" tid:%s", OrUnknown(GetThreadID()));
        }
        if (0 != (mode & TRACE_PID))
        {
            line.printf(" pid:%u", static_cast<unsigned>(getpid()));
        }
        if (0 != (mode & TRACE_MODULE))
        {
            line.printf(" module:%s", OrUnknown(GetModuleName()));
        }
        // This bit works the other way round from the others: the file name is shown unless it is
        // set.
        if (0 == (mode & TRACE_NOFILE))
        {
            line.printf(" %s", BaseName(in_file));
        }
        // An empty format leaves the line open, without a line feed.
        if (0 != fmtLength)
        {
            line.puts("\n");
        }
    }
    catch (...)
    {
        // A line that cannot be formatted is dropped; tracing never throws.
        return;
    }
    tolva_trace_write(line.head(), line.len(), in_flush);
}

void do_tolva_trace(const char* in_func, const char* in_file, int in_line, int in_err, bool in_flush,
                    const char* in_fmt, ...) TOLVA_PRINTF(6, 7);

// Takes the arguments as a list and does no level test of its own; tolva_tstack and tolva_tdump
// have made that test before they call it.
void do_tolva_trace(const char* in_func, const char* in_file, int in_line, int in_err, bool in_flush,
                    const char* in_fmt, ...)
{
    va_list args;
    va_start(args, in_fmt);
    do_tolva_trace_va(in_func, in_file, in_line, in_err, in_flush, in_fmt, args);
    va_end(args);
}

// ---------------------------------------------------------------------------
// Stack traces
// ---------------------------------------------------------------------------

typedef void (*WriteStackLine)(void* context, bool isLast, const char* fmt, ...);

void WriteStackLineToStream(void* context, bool isLast, const char* fmt, ...) TOLVA_PRINTF(3, 4);
// The context is the FILE to print to. Lines go out directly, without a line buffer, and isLast
// has no effect here.
void WriteStackLineToStream(void* context, bool isLast, const char* fmt, ...)
{
    FILE* stream = static_cast<FILE*>(context);
    va_list args;
    va_start(args, fmt);
    vfprintf(stream, fmt, args);
    va_end(args);
    fputc('\n', stream);
}

void WriteStackLineToTrace(void* context, bool isLast, const char* fmt, ...) TOLVA_PRINTF(3, 4);
// The context is not used, since the text goes to the trace stream. isLast becomes the flush
// request, so a long stack is flushed once, at its last frame.
void WriteStackLineToTrace(void* context, bool isLast, const char* fmt, ...)
{
    BUF_LOCAL(line);
    va_list args;
    va_start(args, fmt);
    try
    {
        line.vprintf(fmt, args);
        line.printf(" tid:%s\n", OrUnknown(GetThreadID()));
    }
    catch (...)
    {
        // va_end is due on both ways out, including the one where formatting threw and the line is
        // dropped.
        va_end(args);
        return;
    }
    va_end(args);
    tolva_trace_write(line.head(), line.len(), isLast);
}

// Walks the calling thread's stack and hands the writer one line per frame, with isLast true for
// the final one. Frames beyond the size of the array are left out.
void do_tolva_stack(void* context, WriteStackLine writer)
{
#if defined(_WIN32)
    // No symbols without a debugger's help: the return addresses only.
    void* frames[62];
    const int count = CaptureStackBackTrace(0, 62, frames, nullptr);
    for (int i = 0; i < count; ++i)
    {
        writer(context, i + 1 == count, "\tat %p", frames[i]);
    }
#else
    void* frames[1024];
    const int count = backtrace(frames, 1024);
    char** symbols = backtrace_symbols(frames, count);
    // backtrace_symbols allocates and can fail, for instance when memory is short; the bare
    // addresses are printed then. The notice counts as the last line only if no frame follows it.
    if (nullptr == symbols)
    {
        writer(context, 0 == count, "do_tolva_stack: backtrace_symbols() failed.");
        for (int i = 0; i < count; ++i)
        {
            writer(context, i + 1 == count, "\tat %p", frames[i]);
        }
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        writer(context, i + 1 == count, "\tat %s", symbols[i]);
    }
    // One free is enough: the strings lie in the same block as the array of pointers.
    free(symbols);
#endif
}

// ---------------------------------------------------------------------------
// Dumps
// ---------------------------------------------------------------------------

constexpr size_t s_dumpRowBytes = 32;
// "  " + 33 cells + '|' + 32 pairs + 1 extra blank, with room to spare.
constexpr size_t s_dumpRowText = 160;

// One dump row of up to 32 bytes, without a line feed; returns its length.
size_t FormatDumpRow(char* out_row, const unsigned char* in_bytes, size_t in_count)
{
    static const char hex[] = "0123456789ABCDEF";
    char* out = out_row;
    *out++ = ' ';
    *out++ = ' ';
    // The text column is always filled to 32 cells, so the '|' stands in the same place in a short
    // last row. The hex column below stops at in_count.
    for (size_t i = 0; i < s_dumpRowBytes; ++i)
    {
        if (16 == i)
        {
            *out++ = ' ';
        }
        const unsigned char byte = (i < in_count) ? in_bytes[i] : ' ';
        *out++ = ((byte >= 0x20) && (byte < 0x7F)) ? static_cast<char>(byte) : '.';
    }
    *out++ = '|';
    for (size_t i = 0; i < in_count; ++i)
    {
        if (16 == i)
        {
            *out++ = ' ';
        }
        *out++ = ' ';
        *out++ = hex[in_bytes[i] >> 4];
        *out++ = hex[in_bytes[i] & 0xF];
    }
    // No terminator is written, so callers must use this length. A full row is 2 + 33 + 1 + 97 =
    // 133 characters, and a row of 3 bytes is 2 + 33 + 1 + 9 = 45.
    return static_cast<size_t>(out - out_row);
}

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------

#if !defined(_WIN32)
void tolva_trace_prepare_fork()
{
    if (TracingToFile())
    {
        // Held across the fork, so that no other thread is halfway through changing the stream's
        // buffer when the child's copy is made. The parent and child handlers each release it.
        flockfile(tolva_trace_file);
    }
}

void tolva_trace_parent_after_fork()
{
    if (TracingToFile())
    {
        // The unlocked call is allowed here because this thread still holds the lock taken before
        // the fork.
        if (0 != fflush_unlocked(tolva_trace_file))
        {
            tolva_trace_abort("tolva_trace_flush", "fflush_unlocked");
        }
        funlockfile(tolva_trace_file);
    }
}

void tolva_trace_child_after_fork()
{
    if (TracingToFile())
    {
        // Buffered bytes belong to the parent, which writes them; closing
        // must not write them a second time.
        __fpurge(tolva_trace_file);
        funlockfile(tolva_trace_file);
        if (0 != fclose(tolva_trace_file))
        {
            // After a failed fclose the stream may no longer be used, so the pointer is dropped
            // before the report is printed.
            tolva_trace_file = nullptr;
            tolva_trace_abort("tolva_trace_child_after_fork", "fclose");
        }
    }
    tolva_trace_file = nullptr;
    tolva_trace_filename.clear();
    trace_start = 0;
    // Back to not read yet, the same state as at program start. The parent keeps its own file open
    // and its own mode.
    tolva_trace_mode = INT_MAX;
}

void register_fork_handlers()
{
    if (0 != pthread_atfork(tolva_trace_prepare_fork, tolva_trace_parent_after_fork, tolva_trace_child_after_fork))
    {
        tolva_trace_abort("register_fork_handlers", "pthread_atfork");
    }
}
#endif

#if !defined(_WIN32)
// Swaps the active and the saved mode: 2 and 0 become 0 and 2, and the next signal turns them
// back. An unread configuration is left alone, or INT_MAX would be saved as though it were a real
// mode.
void ToggleTraceOnSignal(int)
{
    if (INT_MAX != tolva_trace_mode)
    {
        const int word = tolva_trace_mode;
        tolva_trace_mode = save_mode;
        save_mode = word;
    }
}
#endif

// Only a default disposition is replaced; someone else's handler is put back.
// Windows has no profiling signal: the trace is switched by TR4CE only.
void InstallProfilingToggle()
{
#if !defined(_WIN32)
    struct sigaction toggle;
    memset(&toggle, 0, sizeof(toggle));
    toggle.sa_handler = ToggleTraceOnSignal;
    sigemptyset(&toggle.sa_mask);
    // System calls that the signal interrupts are restarted where possible, so switching the trace
    // does not make them fail with EINTR.
    toggle.sa_flags = SA_RESTART;
    struct sigaction previous;
    if (0 != sigaction(SIGPROF, &toggle, &previous))
    {
        return;
    }
    // sa_handler holds a meaningful value only without SA_SIGINFO, because the two kinds of
    // handler may share storage. An ignored signal is not the default either, so SIG_IGN is put
    // back too.
    const bool wasDefault = (0 == (previous.sa_flags & SA_SIGINFO)) && (SIG_DFL == previous.sa_handler);
    const bool wasOurs = (0 == (previous.sa_flags & SA_SIGINFO)) && (ToggleTraceOnSignal == previous.sa_handler);
    if (!wasDefault && !wasOurs)
    {
        sigaction(SIGPROF, &previous, nullptr);
    }
#endif
}

// The trace file name: ".log" appended unless already there.
bool ComputeTraceFileName(const char* in_name, std::string& out_name)
{
    try
    {
        out_name = in_name;
        const size_t length = out_name.size();
        // Four characters are needed before the ending can be compared. Case does not matter:
        // "run" becomes "run.log", "run.LOG" stays, and "log" becomes "log.log".
        if (!((length > 3) && (0 == strcasecmp(out_name.c_str() + length - 4, ".log"))))
        {
            out_name += ".log";
        }
        return true;
    }
    catch (...)
    {
        fprintf(stderr, "Failed to compute filename for %s, reverting to stderr: %s\n", s_traceVariable,
                errname(errno));
        return false;
    }
}

// Reads the trace configuration while the library loads.
struct EnsureTraceEnabledDuringStaticInitialization
{
    EnsureTraceEnabledDuringStaticInitialization()
    {
        // Another static initializer may have caused the configuration to be read already; it is
        // not read a second time then.
        if (INT_MAX == tolva_trace_mode)
        {
            _tolva_trace_check();
        }
    }
};

} // namespace

// Reads the variable and passes its text to the overload below. If it is unset or reading it
// throws, the mode stays 0 and the trace is off. The text returned by tolva_getenv is freed here.
void _tolva_trace_check()
{
    SaveAndRestoreError keepErrno;
    // Off while reading, so a traced failure in here cannot recurse.
    tolva_trace_mode = 0;
    char* value = nullptr;
    try
    {
        value = tolva_getenv(s_traceVariable);
    }
    catch (...)
    {
        return;
    }
    if (nullptr != value)
    {
        _tolva_trace_check(value);
        free(value);
    }
}

// Parses a number, flag letters and an optional file name after a colon: "2ft:run" gives the
// number 2 with flush and thread bits and appends to run.log. The stream is chosen on the first
// successful call only; later calls just change the mode.
void _tolva_trace_check(const char* in_value)
{
    SaveAndRestoreError keepErrno;
    char* numberEnd = nullptr;
    const long number = (nullptr == in_value) ? 0 : strtol(in_value, &numberEnd, 10);
    // Keeps the low 32 bits. With a 64-bit long, 4294967297 becomes 1, and 4294967296 becomes 0
    // and turns the trace off.
    int word = static_cast<int>(static_cast<uint32_t>(number));
    // Letters count only after a nonzero number: "ft" alone has no digits and leaves the trace
    // off.
    if ((nullptr == in_value) || (numberEnd == in_value) || (0 == word))
    {
        tolva_trace_mode = 0;
        return;
    }
    if (0 == trace_start)
    {
        trace_start = NowSeconds();
    }

    // Stops at the colon, so that letters of the file name are not taken for flags.
    const size_t lettersLength = strcspn(in_value, ":");
    for (size_t i = 0; i < lettersLength; ++i)
    {
        for (const FlagLetter& flag : s_flagLetters)
        {
            if (flag.letter == in_value[i])
            {
                word |= flag.bit;
            }
        }
    }
    InstallProfilingToggle();

    // The stream is already chosen, so a file name in this value is ignored.
    if (nullptr != tolva_trace_file)
    {
        tolva_trace_mode = word;
        return;
    }
#if !defined(_WIN32)
    if (0 != pthread_once(&fork_handlers_once, register_fork_handlers))
    {
        tolva_trace_abort("_tolva_trace_check", "pthread_once");
    }
#endif

    // An empty name after the ':' is no name.
    const bool fileWanted = (':' == in_value[lettersLength]) && ('\0' != in_value[lettersLength + 1]);
    FILE* stream = nullptr;
    std::string name;
    if (fileWanted && ComputeTraceFileName(in_value + lettersLength + 1, name))
    {
        // Append mode keeps earlier contents and puts writes at the end of the file, also when
        // several processes share it. The 'e' closes the descriptor on exec, so started programs
        // do not inherit it.
        stream = fopen(name.c_str(), "ae");
        if (nullptr == stream)
        {
            fprintf(stderr, "Failed to open \"%s\" for %s, reverting to stderr: %s\n", name.c_str(), s_traceVariable,
                    errname(errno));
        }
        else
        {
            tolva_trace_filename = name;
        }
    }

    if (nullptr == stream)
    {
        // File locking is for the trace file only, so the bit is dropped when the trace goes to
        // stderr.
        word &= ~TRACE_LOCKED;
        stream = stderr;
        if (0 != (word & TRACE_FLUSH))
        {
            setvbuf(stream, nullptr, _IOLBF, 4096);
        }
    }
    else if (0 != (word & TRACE_LOCKED))
    {
        // Without a buffer the text goes out during the write itself. Buffering has to be set
        // before the first output to the stream, so this comes ahead of the start line.
        setvbuf(stream, nullptr, _IONBF, 0);
    }
    else if (0 != (word & TRACE_FLUSH))
    {
        setvbuf(stream, nullptr, _IOLBF, 4096);
    }
    // Stored only once buffering is set up, and before the start line, which is written through
    // it.
    tolva_trace_file = stream;

    // The start lines always carry time, thread and no file name.
    tolva_trace_mode = (word | TRACE_TIME | TRACE_NOFILE | TRACE_THREAD) & ~(TRACE_SECONDS | TRACE_PID | TRACE_MODULE);
    tolva_trace(1, __func__, __FILE__, __LINE__, "Starting to trace with %s=\"%s\" from PID=%d and Module=%s",
                s_traceVariable, in_value, static_cast<int>(getpid()), OrUnknown(GetModuleName()));
    // Covers both a name that could not be built and a file that could not be opened; the fallback
    // is recorded in the trace as well.
    if (fileWanted && (stderr == stream))
    {
        tolva_trace(1, __func__, __FILE__, __LINE__, "Failed to open trace file, reverted to stderr");
    }
    // The requested flags take effect only now, after the start lines have used their own set.
    tolva_trace_mode = word;
}

// After the trace state above, so that it is constructed first.
static EnsureTraceEnabledDuringStaticInitialization s_ensureTraceEnabled;

// ---------------------------------------------------------------------------
// Trace entry points
// ---------------------------------------------------------------------------

void tolva_trace(int in_level, const char* in_func, const char* in_file, int in_line, const char* in_fmt, ...)
{
    // Comes before anything that could change errno, since the message may end with the name of
    // the caller's error.
    SaveAndRestoreError keepErrno;
    if (!tolva_trace_enabled(in_level))
    {
        return;
    }
    va_list args;
    va_start(args, in_fmt);
    do_tolva_trace_va(in_func, in_file, in_line, keepErrno.GetErrno(), true, in_fmt, args);
    va_end(args);
}

// Uses up in_args. A caller that needs the arguments again must pass a copy, as OutputAbortMessage
// does.
void tolva_trace_va(int in_level, const char* in_func, const char* in_file, int in_line, const char* in_fmt,
                    va_list in_args)
{
    SaveAndRestoreError keepErrno;
    if (!tolva_trace_enabled(in_level))
    {
        return;
    }
    do_tolva_trace_va(in_func, in_file, in_line, keepErrno.GetErrno(), true, in_fmt, in_args);
}

// The heading is written without a flush, and the last frame flushes it together with the rest.
void tolva_tstack(int in_level, const char* in_func, const char* in_file, int in_line)
{
    SaveAndRestoreError keepErrno;
    if (!tolva_trace_enabled(in_level))
    {
        return;
    }
    do_tolva_trace(in_func, in_file, in_line, 0, false, "Current stack trace:");
    do_tolva_stack(nullptr, WriteStackLineToTrace);
}

// Not tied to the trace mode: it prints whenever it is called, and leaves flushing to the caller.
void tolva_stack(FILE* in_stream)
{
    fputs("Current stack trace:\n", in_stream);
    do_tolva_stack(in_stream, WriteStackLineToStream);
}

// Writes a heading with the label and the length, then one line for every 32 bytes: a length of 70
// gives rows of 32, 32 and 6. The heading's format ends in ']', so no error name is added to it.
void tolva_tdump(int in_level, const char* in_func, const char* in_file, int in_line, const void* in_data,
                 size_t in_length, const char* in_label)
{
    SaveAndRestoreError keepErrno;
    if (!tolva_trace_enabled(in_level))
    {
        return;
    }
    const bool labelled = (nullptr != in_label) && ('\0' != in_label[0]);
    char* label = nullptr;
    if (labelled)
    {
        // Four more characters: two parentheses, the blank and the terminator.
        const size_t size = strlen(in_label) + 4;
        try
        {
            label = static_cast<char*>(_malloca(size));
        }
        catch (...)
        {
            tolva_trace_abort("tolva_tdump", "_malloca");
        }
        tolva_sprintf(label, size, "(%s) ", in_label);
    }
    do_tolva_trace(in_func, in_file, in_line, 0, false, "%s[%zu]", labelled ? label : "", in_length);
    _freea(label);

    const unsigned char* bytes = static_cast<const unsigned char*>(in_data);
    // Fetched once for the whole dump; null means that the rows carry no thread trailer.
    const char* threadId = (0 != (tolva_trace_mode & TRACE_THREAD)) ? OrUnknown(GetThreadID()) : nullptr;
    for (size_t offset = 0; offset < in_length; offset += s_dumpRowBytes)
    {
        const size_t count = (in_length - offset < s_dumpRowBytes) ? in_length - offset : s_dumpRowBytes;
        std::string row(s_dumpRowText, '\0');
        row.resize(FormatDumpRow(&row[0], bytes + offset, count));
        if (nullptr != threadId)
        {
            row += " tid:";
            row += threadId;
        }
        row += '\n';
        tolva_trace_write(row.data(), row.size(), false);
    }
    // The rows are written without a flush and pushed out together here, which spares a flush per
    // row.
    if ((0 != in_length) && (0 != (tolva_trace_mode & TRACE_FLUSH)))
    {
        tolva_trace_flush(TraceStream());
    }
}

// Prints the values 16 to a line in columns of equal width, derived from the largest number of
// bits in use.
void tolva_prvec(int in_level, const char* in_func, const char* in_file, int in_line, const int* in_values,
                 int in_count)
{
    SaveAndRestoreError keepErrno;
    if (!tolva_trace_enabled(in_level))
    {
        return;
    }
    // The OR of all values has the same highest bit as the largest one, which is all the width
    // needs. A negative value sets the top bit and so gives the widest column.
    uint32_t bits = 0;
    for (int i = 0; i < in_count; ++i)
    {
        bits |= static_cast<uint32_t>(in_values[i]);
    }
    // __builtin_clz is undefined for 0, so a list of zeros, or an empty one, is handled apart.
    const int bitLength = (0 == bits) ? 0 : 32 - __builtin_clz(bits);
    // A bit is worth about 0.3 decimal digits: 1000 has 10 bits and gets width 4, and 255 has 8
    // bits and gets 24 / 10 + 1 = 3. The width is a minimum, so a longer number is still printed
    // in full.
    const int width = (3 * bitLength) / 10 + 1;
    const char* threadId = (0 != (tolva_trace_mode & TRACE_THREAD)) ? OrUnknown(GetThreadID()) : nullptr;

    std::string line;
    char cell[32];
    for (int first = 0; first < in_count; first += 16)
    {
        line = "\t";
        for (int i = first; (i < in_count) && (i < first + 16); ++i)
        {
            snprintf(cell, sizeof(cell), " %*d", width, in_values[i]);
            line += cell;
        }
        if (nullptr != threadId)
        {
            line += " tid:";
            line += threadId;
        }
        line += '\n';
        tolva_trace_write(line.data(), line.size(), false);
    }
    if (0 != (tolva_trace_mode & TRACE_FLUSH))
    {
        tolva_trace_flush(TraceStream());
    }
}

// ---------------------------------------------------------------------------
// Fatal reports
// ---------------------------------------------------------------------------

tabort_helper::tabort_helper(const char* in_function, const char* in_file, int in_line,
                             const char* in_unevaluatedExpr, bool in_tr4ce)
    : m_function(in_function),
      m_file(in_file),
      m_line(in_line),
      m_unevaluatedExpr(in_unevaluatedExpr),
      m_tr4ce(in_tr4ce),
      m_abortMessageSuccessfullyEvaluated(false)
{
    // Printed before the message is formatted, so the place of the failure is on stderr even if
    // producing the message throws.
    fprintf(stderr, "TABORT called at %s:%d in %s: ", (nullptr == m_function) ? "?" : m_function, m_line,
            (nullptr == m_file) ? "?" : m_file);
}

void tabort_helper::OutputAbortMessage(const char* in_fmt, ...)
{
    fputs("\n\n", stderr);
    va_list args;
    va_start(args, in_fmt);
    if (m_tr4ce)
    {
        va_list traced;
        // The arguments are walked twice, once for the trace and once for stderr. A va_list cannot
        // be reused after the first walk, so the trace gets a copy.
        va_copy(traced, args);
        tolva_trace_va(1, m_function, m_file, m_line, in_fmt, traced);
        va_end(traced);
    }
    vfprintf(stderr, in_fmt, args);
    va_end(args);
    fputc('\n', stderr);
    // Set last: if anything above throws, the destructor still sees false and prints the
    // unevaluated expression instead.
    m_abortMessageSuccessfullyEvaluated = true;
}

// Ends the process, so nothing after the helper's lifetime runs. It also does so while an
// exception from the message is unwinding, which therefore does not reach a handler further out.
tabort_helper::~tabort_helper()
{
    if (!m_abortMessageSuccessfullyEvaluated)
    {
        fprintf(stderr, "Exception occurred while attempting to print/trace [%s]\n",
                (nullptr == m_unevaluatedExpr) ? "" : m_unevaluatedExpr);
    }
    if (m_tr4ce)
    {
        tolva_tstack(1, m_function, m_file, m_line);
    }
    tolva_stack(stderr);
    fflush(nullptr);
    abort();
}

// ---------------------------------------------------------------------------
// Identity and process helpers
// ---------------------------------------------------------------------------

void die(const char* in_fmt, ...)
{
    // Saved at once, since finding the program name and printing may overwrite the error that the
    // caller wants reported.
    const int err = errno;
    // A colon at the start asks for the program name in front, and one at the end for the error
    // name behind: ": cannot open %s:" prints the program, the message and the error.
    if (':' == in_fmt[0])
    {
        const char* program = nullptr;
        try
        {
            program = getprogname();
        }
        catch (...)
        {
        }
        fputs(OrUnknown(program), stderr);
    }
    va_list args;
    va_start(args, in_fmt);
    vfprintf(stderr, in_fmt, args);
    va_end(args);
    const size_t length = strlen(in_fmt);
    if ((0 != length) && (':' == in_fmt[length - 1]))
    {
        fprintf(stderr, " %s", errname(err));
    }
    fputc('\n', stderr);
    // A normal exit with status 1, unlike the abort of the fatal reports: exit handlers run and
    // open streams are flushed.
    exit(1);
}

// The text is built once per thread and belongs to that thread: callers must not free it or keep
// it after the thread ends. Returns null if it cannot be built, and the next call tries again.
const char* GetThreadID()
{
    try
    {
        thread_local std::string threadId;
        if (threadId.empty())
        {
#if defined(_WIN32)
            threadId = std::to_string(static_cast<unsigned long>(GetCurrentThreadId()));
#else
            threadId = std::to_string(static_cast<unsigned long>(pthread_self()));
#endif
        }
        return threadId.c_str();
    }
    catch (const std::bad_alloc&)
    {
        // Reported on stderr directly: a trace line with the thread trailer would call this
        // function again.
        fputs("GetThreadID: Ran out of memory\n", stderr);
    }
    catch (const std::exception& e)
    {
        fprintf(stderr, "GetThreadID: Unrecoverable exception, %s\n", e.what());
    }
    catch (...)
    {
        fputs("GetThreadID: Unknown exception occured\n", stderr);
    }
    return nullptr;
}

// Finds the library or program that contains this very function by looking up its address. The
// lookup is made once and its result kept, failure included; a failure is an empty string inside
// and null to the caller.
const char* GetModuleName()
{
    static const std::string moduleName = [] {
#if defined(_WIN32)
        HMODULE module = nullptr;
        char path[MAX_PATH] = {};
        // The module's reference count is left unchanged, so the handle needs no release.
        if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCSTR>(&GetModuleName), &module) ||
            (0 == GetModuleFileNameA(module, path, MAX_PATH)))
        {
            fprintf(stderr, "GetModuleFileName failed with error %lu\n", GetLastError());
            return std::string();
        }
        return std::string(BaseName(path));
#else
        Dl_info info;
        if ((0 == dladdr(reinterpret_cast<void*>(&GetModuleName), &info)) || (nullptr == info.dli_fname))
        {
            fprintf(stderr, "dladdr failed with error %d\n", errno);
            return std::string();
        }
        return std::string(BaseName(info.dli_fname));
#endif
    }();
    return moduleName.empty() ? nullptr : moduleName.c_str();
}

namespace {

std::string ReadProgramName()
{
#if defined(_WIN32)
    std::vector<char> path(MAX_PATH);
    for (;;)
    {
        const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (0 == length)
        {
            const DWORD error = GetLastError();
            TR4CE(1, "GetModuleFileNameA failed with error: %lu", error);
            throw std::runtime_error("Failed to retrieve the program name. Error: " + std::to_string(error));
        }
        // A name that does not fit fills the whole buffer, so only a shorter length proves it
        // complete; otherwise the buffer doubles and the call is repeated.
        if (length < path.size())
        {
            return std::string(BaseName(std::string(path.data(), length).c_str()));
        }
        path.resize(path.size() * 2);
    }
#else
    char link[64];
    snprintf(link, sizeof(link), "/proc/%d/exe", static_cast<int>(getpid()));
    std::vector<char> target(4096);
    for (;;)
    {
        const ssize_t length = readlink(link, target.data(), target.size());
        if (length < 0)
        {
            // errno is turned into text before the trace call and the building of the exception
            // can change it.
            const std::string reason = tolva_strerror(errno);
            TR4CE(1, "readlink failed for '%s' with error: %s", link, reason.c_str());
            throw std::runtime_error(std::string("Failed to retrieve the program name using readlink. Path: ") +
                                     link + ". Error: " + reason);
        }
        // A full buffer may hold a cut name.
        if (static_cast<size_t>(length) < target.size())
        {
            // readlink adds no terminator, so the string is built from the length. That temporary
            // lives to the end of the statement, long enough for the base name inside it to be
            // copied.
            return std::string(BaseName(std::string(target.data(), static_cast<size_t>(length)).c_str()));
        }
        target.resize(target.size() * 2);
    }
#endif
}

} // namespace

// The first call can throw; the static stays unset then, and the next call tries again. After a
// success the pointer stays valid until static objects are destroyed at exit.
const char* getprogname()
{
    static const std::string progname = ReadProgramName();
    return progname.c_str();
}

// Prints the same rows as tolva_tdump, but to a given stream and whatever the trace mode is. A
// null stream means stderr, a tag is repeated before each row, and a length of 0 prints nothing.
void hexdumpf(FILE* fp, const void* _buf, size_t len, const char* tag)
{
    if (nullptr == fp)
    {
        fp = stderr;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(_buf);
    const bool tagged = (nullptr != tag) && ('\0' != tag[0]);
    char row[s_dumpRowText];
    for (size_t offset = 0; offset < len; offset += s_dumpRowBytes)
    {
        const size_t count = (len - offset < s_dumpRowBytes) ? len - offset : s_dumpRowBytes;
        const size_t length = FormatDumpRow(row, bytes + offset, count);
        if (tagged)
        {
            fprintf(fp, "%s\t", tag);
        }
        fwrite(row, 1, length, fp);
        fputc('\n', fp);
    }
}

#if defined(_WIN32)
int rmpath(const char* path)
{
    // The shell deletes a list of names: a pattern in the one name would
    // delete every file it matches, and a relative name would depend on
    // the process's current folder while the deletion runs.
    char full[MAX_PATH] = "";
    const DWORD length =
        ((nullptr == path) || ('\0' == path[0]) || (nullptr != strpbrk(path, "*?")))
            ? 0
            : GetFullPathNameA(path, MAX_PATH, full, nullptr);
    // A length of MAX_PATH or more means that the full name did not fit, so the buffer must not be
    // used as a path.
    if ((0 == length) || (length >= MAX_PATH))
    {
        TR4CE(1, "rmpath(\"%s\"): not one removable path", (nullptr == path) ? "" : path);
        return ERROR_INVALID_NAME;
    }
    // The list ends with an empty name: a second terminator.
    std::string names(full, length);
    names.push_back('\0');
    SHFILEOPSTRUCTA operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.pTo = nullptr;
    // No window of any kind, and no undo: the items do not go to the
    // recycle bin.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
    const int result = SHFileOperationA(&operation);
    if (0 != result)
    {
        TR4CE(1, "SHFileOperation(FO_DELETE, \"%s\", FOF_NO_UI) returned %d (fAnyOperationsAborted=%s)", path, result,
              operation.fAnyOperationsAborted ? "True" : "False");
    }
    return result;
}
#else
namespace {

// A nonzero result stops the walk and becomes the result of rmpath, so entries not yet visited
// remain. The format ends in a blank, which makes the trace add the error name.
int RemoveEntry(const char* in_path, const struct stat*, int, struct FTW*)
{
    if (0 != remove(in_path))
    {
        TR4CE(1, "Failed to remove \"%s\": ", in_path);
        return -1;
    }
    return 0;
}

} // namespace

// FTW_DEPTH visits the contents before their directory, which remove can delete only when it is
// empty. FTW_PHYS does not follow symbolic links, so a link is removed and its target stays. The
// walk holds at most 64 descriptors open.
int rmpath(const char* path)
{
    return nftw(path, RemoveEntry, 64, FTW_DEPTH | FTW_PHYS);
}
#endif

} // namespace Tolva
