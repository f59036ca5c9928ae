// Throw sites: TOLVA_THROW(expression) traces "Throwing: <expression>" and
// the stack when the trace is on, then throws a copy of the object;
// TOLVA_RETHROW; rethrows the exception being handled, traced likewise.
#pragma once

#include "tools/tools.h"

// Stringized here: passing the arguments on to TTHROW would expand their macros first.
#define TOLVA_THROW(...) TTHROW_AS(#__VA_ARGS__, __VA_ARGS__)

#define TOLVA_RETHROW                                                                                       \
    do                                                                                                      \
    {                                                                                                       \
        if (0 != Tolva::tolva_trace_mode)                                                                   \
            Tolva::tolva_trace(1, __func__, __FILE__, __LINE__, "Rethrowing current exception");            \
        throw;                                                                                              \
    } while (0)
