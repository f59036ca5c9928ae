// Decimal text to numbers for the value types and the log settings: a sign
// and digits only for integers, the whole text for doubles. Failures throw
// the number-conversion exceptions with the text as parameter.
#pragma once

#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/TolvaTypes.h"

#include <limits>
#include <type_traits>

namespace Tolva {
namespace Support {
namespace Impl {

[[noreturn]] void ThrowNumberTextError(bool in_outOfRange, const char* in_key, const tolva_string& in_text);

// The whole text must be the number.
template <typename T>
T ParseIntegerText(const tolva_string& in_text)
{
    static_assert(std::is_integral<T>::value, "integers only");
    size_t i = 0;
    bool negative = false;
    if ((i < in_text.size()) && ('-' == in_text[i]))
    {
        if (std::is_unsigned<T>::value)
        {
            ThrowNumberTextError(true, "StrToNumConvFailedUnsigned", in_text);
        }
        negative = true;
        ++i;
    }
    else if ((i < in_text.size()) && ('+' == in_text[i]))
    {
        ++i;
    }
    if ((i == in_text.size()) || (in_text[i] < '0') || (in_text[i] > '9'))
    {
        ThrowNumberTextError(false, "StrToNumConvFailed", in_text);
    }
    T value = 0;
    bool outOfRange = false;
    for (; i < in_text.size(); ++i)
    {
        const char c = in_text[i];
        if ((c < '0') || (c > '9'))
        {
            ThrowNumberTextError(false, "StrToNumConvFailed", in_text);
        }
        const T digit = static_cast<T>(c - '0');
        if (negative)
        {
            if ((value < std::numeric_limits<T>::min() / 10) ||
                (value * 10 < std::numeric_limits<T>::min() + digit))
            {
                outOfRange = true;
            }
            else
            {
                value = static_cast<T>(value * 10 - digit);
            }
        }
        else if ((value > std::numeric_limits<T>::max() / 10) ||
                 (value * 10 > std::numeric_limits<T>::max() - digit))
        {
            outOfRange = true;
        }
        else
        {
            value = static_cast<T>(value * 10 + digit);
        }
    }
    if (outOfRange)
    {
        ThrowNumberTextError(true, negative ? "StrToNumConvFailedUnderflow" : "StrToNumConvFailedOverflow", in_text);
    }
    return value;
}

// The whole text must be a decimal floating-point number (leading blanks
// and one "+" allowed); too large a magnitude gives an infinity.
tolva_double64 ParseDoubleText(const tolva_string& in_text);

} // namespace Impl
} // namespace Support
} // namespace Tolva
