// Broken invariants: tolva_abort and TOLVA_ASSERT end the process after one line to the trace and standard error.
#include "Support/TolvaAbort.h"

#include "Support/Exceptions/ErrorException.h"
#include "tools/Buffer.h"
#include "tools/CRTFunctions.h"

#include <cstdlib>
#include <cstring>
#include <new>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Ends the process on a broken invariant, and turns the exception being handled into plain text.
// tolva_abort formats the caller's reason first and the line with the call site second, passes
// both to TraceAndStdErr, and leaves through Finish, which writes the stack and aborts. A failure
// while formatting is caught on the way, so Finish is reached in that case too. The message
// function is independent of that path: it returns either a heap copy or one of the two static
// texts below, and its flag tells the caller which.
const size_t ABORT_AREA_SIZE = 504;

const char* const s_outOfMemoryMessage = "Out-of-memory occurred in tolva_getCurrentExceptionMessageNoFail() while "
                                         "attempting to get exception message.";
const char* const s_nestedExceptionMessage = "Exception occurred in tolva_getCurrentExceptionMessageNoFail() "
                                             "while attempting to get exception message.";

// The same line to the trace and to standard error.
void TraceAndStdErr(const char* in_format, ...) TOLVA_PRINTF(1, 2);

// Reading a va_list uses it up, so the trace gets a copy and the original stays unread for
// standard error.
void TraceAndStdErr(const char* in_format, ...)
{
    va_list args;
    va_start(args, in_format);
    va_list traced;
    va_copy(traced, args);
    tolva_trace_va(1, __func__, __FILE__, __LINE__, in_format, traced);
    va_end(traced);
    tolva_vfprintf(stderr, in_format, args);
    va_end(args);
    // Only standard error gets the newline here; the trace call is given the text without one.
    fputc('\n', stderr);
}

[[noreturn]] void Finish()
{
    if (tolva_trace_enabled(1))
    {
        tolva_tstack(1, __func__, __FILE__, __LINE__);
    }
    tolva_stack(stderr);
    // abort() need not flush stdio buffers, so all output streams are flushed first or their last
    // lines could be lost.
    fflush(nullptr);
    abort();
}

} // namespace

void tolva_abort(const char* in_function, const char* in_file, int in_line, const char* in_reason, ...)
{
    try
    {
        void* reasonArea = _malloca(ABORT_AREA_SIZE);
        Buf reason(reasonArea, ABORT_AREA_SIZE, WasMallocaD());
        va_list args;
        va_start(args, in_reason);
        // A throw from vprintf would skip the va_end below, so the handler does it before passing
        // the exception to the outer catch.
        try
        {
            reason.vprintf(in_reason, args);
        }
        catch (...)
        {
            va_end(args);
            throw;
        }
        va_end(args);
        reason.put("", 1);

        void* lineArea = _malloca(ABORT_AREA_SIZE);
        Buf line(lineArea, ABORT_AREA_SIZE, WasMallocaD());
        const bool known = nullptr != in_function;
        // The %%s comes out as %s, which makes the result a format itself, such as "tolva_abort()
        // called from Load() at a.cpp:12 for reason: %s".
        line.printf("tolva_abort() called from %s%s at %s:%d for reason: %%s", known ? in_function : "<UNKNOWN>",
                    known ? "()" : "", (nullptr == in_file) ? "" : in_file, in_line);
        line.put("", 1);

        // The reason goes in as an argument: a '%' inside it must stay as written.
        TraceAndStdErr(reinterpret_cast<const char*>(line.head()), reinterpret_cast<const char*>(reason.head()));
    }
    catch (...)
    {
        // Formatting itself failed (out of memory): still say where, then stop.
        fprintf(stderr, "tolva_abort() called from %s at %s:%d; the reason could not be formatted.\n",
                (nullptr == in_function) ? "<UNKNOWN>" : in_function, (nullptr == in_file) ? "" : in_file,
                in_line);
    }
    Finish();
}

const char* tolva_getCurrentExceptionMessageNoFail(bool* out_returnedStaticMessageDueToNestedException) noexcept
{
    if (nullptr != out_returnedStaticMessageDueToNestedException)
    {
        *out_returnedStaticMessageDueToNestedException = false;
    }
    try
    {
        const std::string message = ErrorException::GetCurrentExceptionMessage().GetAsUTF8();
        // The std::string dies on return, so the caller gets its own malloc'ed copy. A null from
        // strdup falls through to the out-of-memory text at the end.
        char* copy = strdup(message.c_str());
        if (nullptr != copy)
        {
            return copy;
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (...)
    {
        if (tolva_trace_enabled(1))
        {
            // Describing the nested exception can throw as well, and anything leaving this
            // noexcept function would end the process.
            try
            {
                const ErrorException failure = ErrorException::GetCurrentExceptionAsErrorException(0);
                tolva_trace(1, __func__, __FILE__, __LINE__, "Exception: %s", failure.ToString().GetAsUTF8().c_str());
            }
            catch (...)
            {
                tolva_trace(1, __func__, __FILE__, __LINE__,
                            "TOLVA_ERROR_TRACE(ErrorException::GetCurrentExceptionAsErrorException()) threw!");
            }
        }
        if (nullptr != out_returnedStaticMessageDueToNestedException)
        {
            *out_returnedStaticMessageDueToNestedException = true;
        }
        return s_nestedExceptionMessage;
    }
    // Reached in two ways: std::bad_alloc was caught above, or strdup returned null.
    if (nullptr != out_returnedStaticMessageDueToNestedException)
    {
        *out_returnedStaticMessageDueToNestedException = true;
    }
    return s_outOfMemoryMessage;
}
