// Numbers to decimal text without the C library's formatting on the common paths.
#include "Support/PlatformAbstraction/modp_numtoa.h"

#include "tools/CRTFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Tolva;

namespace {

const double powers10[] = {1.0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                           1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
const double inverse_powers10[] = {1.0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,
                                   1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17};
const double thresh_max = 2147483647.0;

const int MAX_PRECISION = 17;

void strreverse(char* in_begin, char* in_end)
{
    std::reverse(in_begin, in_end);
}

// Digits of in_value right to left from io_wstr; returns the new position.
char* WriteDigitsReversed(uint64_t in_value, char* io_wstr)
{
    do
    {
        *io_wstr++ = static_cast<char>('0' + (in_value % 10));
        in_value /= 10;
    } while (0 != in_value);
    return io_wstr;
}

int NumberOfDigits(uint64_t in_value)
{
    int digits = 1;
    while (in_value >= 10)
    {
        in_value /= 10;
        ++digits;
    }
    return digits;
}

enum class FractionStyle
{
    TRIMMED,     // modp_dtoa3 and modp_dtoa2: trailing zeros removed, no point for a zero fraction
    FIXED_WIDTH  // modp_dtoa: always exactly the fraction digits
};

// The fixed form of the magnitude with in_fractionDigits digits after the
// point; written reversed from io_wstr, returns the end. A fraction of
// exactly one half rounds up when the fraction digits are zero or odd; with
// no fraction digits and in_wholeHalfEven, only an odd whole part rounds up.
char* FormatFixedReversed(double in_magnitude, int in_fractionDigits, FractionStyle in_style, bool in_wholeHalfEven,
                          char* io_wstr)
{
    uint64_t whole = static_cast<uint64_t>(in_magnitude);
    int f = in_fractionDigits;
    const double tmp = (in_magnitude - static_cast<double>(whole)) * powers10[f];
    uint64_t fraction = static_cast<uint64_t>(tmp);
    const double difference = tmp - static_cast<double>(fraction);
    bool carried = false;
    if ((0 == f) && in_wholeHalfEven)
    {
        if ((difference > 0.5) || ((0.5 == difference) && (0 != (whole & 1))))
        {
            ++whole;
        }
        fraction = 0;
    }
    else
    {
        if ((difference > 0.5) || ((0.5 == difference) && ((0 == fraction) || (0 != (fraction & 1)))))
        {
            ++fraction;
        }
        // The product itself can round up to 10^f, not only the increment.
        if (static_cast<double>(fraction) >= powers10[f])
        {
            ++whole;
            fraction = 0;
            carried = true;
        }
    }
    if (0 == f)
    {
        // The whole part alone.
    }
    else if (FractionStyle::FIXED_WIDTH == in_style)
    {
        for (int i = 0; i < f; ++i)
        {
            *io_wstr++ = static_cast<char>('0' + (fraction % 10));
            fraction /= 10;
        }
        *io_wstr++ = '.';
    }
    else if (!carried && (0 != fraction))
    {
        while (0 == (fraction % 10))
        {
            fraction /= 10;
            --f;
        }
        for (int i = 0; i < f; ++i)
        {
            *io_wstr++ = static_cast<char>('0' + (fraction % 10));
            fraction /= 10;
        }
        *io_wstr++ = '.';
    }
    return WriteDigitsReversed(whole, io_wstr);
}

} // namespace

tolva_int32 modp_dtoa3(tolva_double64 in_value, tolva_char* io_buffer, tolva_uint16 in_precision)
{
    const int p = std::min<int>(in_precision, MAX_PRECISION);
    if (0.0 == in_value)
    {
        // The sign of a negative zero is dropped.
        return tolva_sprintf(io_buffer, 25, "%.*g", p, 0.0);
    }
    if (!((in_value >= -thresh_max) && (in_value <= thresh_max)) || (std::fabs(in_value) < inverse_powers10[p]))
    {
        return tolva_sprintf(io_buffer, 25, "%.*g", p, in_value);
    }
    const bool isNegative = in_value < 0;
    const double magnitude = isNegative ? -in_value : in_value;
    const uint64_t wholePart = static_cast<uint64_t>(magnitude);
    int fractionDigits = p;
    if (0 != wholePart)
    {
        const int numWholeDigits = NumberOfDigits(wholePart);
        fractionDigits = (numWholeDigits >= p) ? 0 : p - numWholeDigits;
    }
    char* wstr = FormatFixedReversed(magnitude, fractionDigits, FractionStyle::TRIMMED, false, io_buffer);
    if (isNegative)
    {
        *wstr++ = '-';
    }
    *wstr = '\0';
    strreverse(io_buffer, wstr);
    return static_cast<tolva_int32>(wstr - io_buffer);
}

namespace {

int FixedPrecision(double value, char* str, int prec, FractionStyle in_style)
{
    prec = std::max(0, std::min(prec, MAX_PRECISION));
    const double magnitude = std::fabs(value);
    if ((0.0 == value) || (magnitude > thresh_max) || (magnitude < inverse_powers10[prec]))
    {
        return (FractionStyle::FIXED_WIDTH == in_style) ? sprintf(str, "%e", value) : sprintf(str, "%.*g", prec, value);
    }
    char* wstr = FormatFixedReversed(magnitude, prec, in_style, true, str);
    if (value < 0)
    {
        *wstr++ = '-';
    }
    *wstr = '\0';
    strreverse(str, wstr);
    return static_cast<int>(wstr - str);
}

template <typename T>
void SignedToText(T value, char* str)
{
    typedef typename std::make_unsigned<T>::type U;
    // Negated as unsigned, so the most negative value is written as well.
    const U magnitude = (value < 0) ? static_cast<U>(0 - static_cast<U>(value)) : static_cast<U>(value);
    char* wstr = WriteDigitsReversed(magnitude, str);
    if (value < 0)
    {
        *wstr++ = '-';
    }
    *wstr = '\0';
    strreverse(str, wstr);
}

template <typename U>
void UnsignedToText(U value, char* str)
{
    char* wstr = WriteDigitsReversed(value, str);
    *wstr = '\0';
    strreverse(str, wstr);
}

} // namespace

int modp_dtoa(double value, char* str, int prec)
{
    return FixedPrecision(value, str, prec, FractionStyle::FIXED_WIDTH);
}

int modp_dtoa2(double value, char* str, int prec)
{
    return FixedPrecision(value, str, prec, FractionStyle::TRIMMED);
}

void modp_itoa10(int32_t value, char* str)
{
    SignedToText(value, str);
}

void modp_uitoa10(uint32_t value, char* str)
{
    UnsignedToText(value, str);
}

void modp_litoa10(int64_t value, char* str)
{
    SignedToText(value, str);
}

void modp_ulitoa10(uint64_t value, char* str)
{
    UnsignedToText(value, str);
}
