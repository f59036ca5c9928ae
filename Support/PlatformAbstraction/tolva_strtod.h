// Decimal text to double over fast_float; never consults the locale (the
// decimal point is always '.'). Leading white space and one '+' are skipped.
// errno tells the outcome: 0, EINVAL (no number) or ERANGE (the magnitude
// overflowed to an infinity or underflowed to zero).
#pragma once

#include "Support/TolvaTypes.h"

// Parses [in_start, in_end); where parsing stopped goes to *out_parseEnd
// (in_start when there was no number).
Tolva::tolva_double64 tolva_strtod(const Tolva::tolva_char* in_start, const Tolva::tolva_char* in_end,
                                   const Tolva::tolva_char** out_parseEnd);

// The same over terminated text.
Tolva::tolva_double64 tolva_strtod(const Tolva::tolva_char* in_start, Tolva::tolva_char** out_parseEnd);
