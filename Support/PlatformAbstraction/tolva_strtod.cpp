// Decimal text to double over fast_float; never consults the locale (the decimal point is always '.').
#include "Support/PlatformAbstraction/tolva_strtod.h"

#include "Support/TolvaAbort.h"
#include "tools/str.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fast_float/fast_float.h>

using namespace Tolva;

namespace {

// Whether the parsed number is written with digits (not an infinity or NaN)
// and has a digit other than zero before its exponent.
void Inspect(const char* in_begin, const char* in_end, bool& out_isNumeral, bool& out_hasNonZeroDigit)
{
    const char* at = in_begin;
    if ((at < in_end) && ('-' == *at))
    {
        ++at;
    }
    out_isNumeral = (at < in_end) && (('.' == *at) || (('0' <= *at) && ('9' >= *at)));
    out_hasNonZeroDigit = false;
    for (; out_isNumeral && (at < in_end) && ('e' != *at) && ('E' != *at); ++at)
    {
        if (('1' <= *at) && ('9' >= *at))
        {
            out_hasNonZeroDigit = true;
            break;
        }
    }
}

} // namespace

tolva_double64 tolva_strtod(const tolva_char* in_start, const tolva_char* in_end, const tolva_char** out_parseEnd)
{
    TOLVA_ASSERT(in_start);
    TOLVA_ASSERT(in_end);
    const char* at = in_start;
    while ((at < in_end) && str_isspace(*at))
    {
        ++at;
    }
    if ((at < in_end) && ('+' == *at))
    {
        ++at;
        if ((at < in_end) && ('-' == *at))
        {
            if (nullptr != out_parseEnd)
            {
                *out_parseEnd = at;
            }
            errno = EINVAL;
            return 0.0;
        }
    }
    double value = 0.0;
    const fast_float::from_chars_result result =
        fast_float::from_chars_advanced(at, in_end, value, fast_float::parse_options(fast_float::chars_format::general));
    if (std::errc() != result.ec)
    {
        if (nullptr != out_parseEnd)
        {
            *out_parseEnd = in_start;
        }
        errno = EINVAL;
        return 0.0;
    }
    if (nullptr != out_parseEnd)
    {
        *out_parseEnd = result.ptr;
    }
    errno = 0;
    // This fast_float gives an infinity or zero for a magnitude out of range
    // without saying so; a numeral that became either is out of range.
    if (std::isinf(value) || (0.0 == value))
    {
        bool isNumeral = false;
        bool hasNonZeroDigit = false;
        Inspect(at, result.ptr, isNumeral, hasNonZeroDigit);
        if (isNumeral && (std::isinf(value) || hasNonZeroDigit))
        {
            errno = ERANGE;
        }
    }
    return value;
}

tolva_double64 tolva_strtod(const tolva_char* in_start, tolva_char** out_parseEnd)
{
    TOLVA_ASSERT(in_start);
    const tolva_char* end = nullptr;
    const tolva_double64 value = tolva_strtod(in_start, in_start + strlen(in_start), &end);
    if (nullptr != out_parseEnd)
    {
        *out_parseEnd = const_cast<tolva_char*>(end);
    }
    return value;
}
