// Broken invariants: tolva_abort and TOLVA_ASSERT end the process after one
// line to the trace and standard error, with the stack.
#pragma once

#include "tools/tools.h"

// Never returns. in_function may be null; in_reason is a printf format.
[[noreturn]] void tolva_abort(const char* in_function, const char* in_file, int in_line, const char* in_reason,
                              ...) TOLVA_PRINTF(4, 5);

// The message of the exception being handled, as UTF-8 text to release with
// free(); or, when that is impossible, a static text that must not be
// released, and *out_returnedStaticMessageDueToNestedException is set.
// Call only inside a catch handler.
const char* tolva_getCurrentExceptionMessageNoFail(bool* out_returnedStaticMessageDueToNestedException) noexcept;

// TOLVA_ASSERT(condition): "Assertion Failed: <condition>" when it is false.
#define TOLVA_ASSERT(condition) TOLVA_ASSERT_AS((condition), #condition)

// TOLVA_ASSERT_AS(condition, text): "Assertion Failed: <text>" when it is false.
#define TOLVA_ASSERT_AS(condition, text)                                                                    \
    do                                                                                                      \
    {                                                                                                       \
        if (!(condition))                                                                                   \
            tolva_abort(__func__, __FILE__, __LINE__, "Assertion Failed: %s", text);                        \
    } while (0)

// TOLVA_ABORT(fmt, ...): tolva_abort at the call site.
#define TOLVA_ABORT(...) tolva_abort(__func__, __FILE__, __LINE__, __VA_ARGS__)
