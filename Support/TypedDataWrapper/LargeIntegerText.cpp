// Decimal scaling and text of large integers, nine digits to a 32-bit chunk.
#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/LargeIntegerErrors.h"

#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// Scales a LargeInteger by powers of ten and converts it to and from decimal text, working in
// steps of at most nine digits because 10^9 is the largest power of ten that fits in a 32-bit
// word. Scaling up reports overflow through its return value, while scaling down drops digits and
// can hand them back as a remainder. ToString peels chunks off a copy from the low end, and
// FromString builds the value up from the high end.
const tolva_uint32 ONE_BILLION = 1000000000u;
const tolva_uint32 s_pow10[10] = {1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u,
                                  1000000000u};

// At most nine characters may be passed: 999999999 fits in 32 bits, while ten digits could wrap.
// Signs, blanks and points are rejected like any other non-digit.
tolva_uint32 FastStringToInt(const char* in_string, tolva_int32 in_numCharacters)
{
    tolva_uint32 value = 0;
    for (tolva_int32 i = 0; i < in_numCharacters; ++i)
    {
        const char c = in_string[i];
        if (c < '0' || c > '9')
        {
            LargeIntegerErrors::ThrowInvalidArgument("FromString", __LINE__);
        }
        value = value * 10 + static_cast<tolva_uint32>(c - '0');
    }
    return value;
}

} // namespace

// Returns true only when a multiplication overflows; scaling down returns false. Dropped digits
// are added to out_remainder, which is not cleared first, so the caller passes in a zero.
bool LargeInteger::ScaleByPow10(tolva_int32 in_exponent, LargeInteger* out_remainder)
{
    if (0 == in_exponent || IsZero())
    {
        return false;
    }
    if (in_exponent > 0)
    {
        tolva_int32 e = in_exponent;
        while (e > 8)
        {
            if (!MultiplyByWord(ONE_BILLION))
            {
                return true;
            }
            e -= 9;
        }
        return (e > 0) && !MultiplyByWord(s_pow10[e]);
    }

    // Widened before negation, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    tolva_int64 k = -static_cast<tolva_int64>(in_exponent);
    tolva_uint32 chunks = 0;
    while (k > 0)
    {
        const tolva_uint32 step = (k > 8) ? 9u : static_cast<tolva_uint32>(k);
        const tolva_uint32 r = DivideByWord(s_pow10[step]);
        if (nullptr != out_remainder && 0 != r)
        {
            LargeInteger part(r);
            if (chunks > 0)
            {
                // Each earlier pass removed nine digits, so this remainder weighs 10^(9 * chunks).
                // 12345678901 scaled by -10 first gives 345678901, then 2, which add up to
                // 2345678901 and leave 1.
                part *= PowerOfTen(9 * chunks);
            }
            *out_remainder += part;
        }
        ++chunks;
        k -= step;
        if (IsZero())
        {
            break;
        }
    }
    return false;
}

bool LargeInteger::ScaleByPow10AndRound(tolva_int32 in_exponent)
{
    if (in_exponent >= 0)
    {
        return ScaleByPow10(in_exponent, nullptr);
    }
    // Stops one digit short so that the first dropped digit can be looked at alone; a half rounds
    // up. 12355 by -2 becomes 1235, then 123 with last digit 5, and ends as 124.
    ScaleByPow10(in_exponent + 1, nullptr);
    LargeInteger lastDigit;
    ScaleByPow10(-1, &lastDigit);
    if (lastDigit >= static_cast<tolva_uint32>(5))
    {
        *this += static_cast<tolva_uint32>(1);
    }
    return false;
}

// Returns the length without the terminator. The caller must supply room for the digits, any
// padding zeros, the point and the terminator. Zero is written as "0" whatever the fraction count.
tolva_size_t LargeInteger::ToString(char* out_string, tolva_int32 in_fracDigitCount) const
{
    if (IsZero())
    {
        out_string[0] = '0';
        out_string[1] = '\0';
        return 1;
    }
    // Chunks of nine digits, least significant first.
    tolva_uint32 chunks[16];
    tolva_uint32 chunkCount = 0;
    LargeInteger copy(*this);
    while (!copy.IsZero())
    {
        chunks[chunkCount++] = copy.DivideByWord(ONE_BILLION);
    }
    char digits[16 * 9 + 1];
    char* p = digits;
    for (int i = static_cast<int>(chunkCount) - 1; i >= 0; --i)
    {
        char chunk[9];
        tolva_uint32 v = chunks[i];
        for (int d = 8; d >= 0; --d)
        {
            chunk[d] = static_cast<char>('0' + v % 10);
            v /= 10;
        }
        int start = 0;
        if (i == static_cast<int>(chunkCount) - 1)
        {
            // Only the top chunk loses its leading zeros; lower ones keep all nine digits, so
            // 1000000005 prints as "1" and "000000005".
            while (start < 8 && '0' == chunk[start])
            {
                ++start;
            }
        }
        std::memcpy(p, chunk + start, static_cast<size_t>(9 - start));
        p += 9 - start;
    }
    const tolva_int32 len = static_cast<tolva_int32>(p - digits);
    char* out = out_string;
    if (in_fracDigitCount <= 0)
    {
        std::memcpy(out, digits, static_cast<size_t>(len));
        out += len;
    }
    else if (len > in_fracDigitCount)
    {
        const tolva_int32 whole = len - in_fracDigitCount;
        std::memcpy(out, digits, static_cast<size_t>(whole));
        out += whole;
        *out++ = '.';
        std::memcpy(out, digits + whole, static_cast<size_t>(in_fracDigitCount));
        out += in_fracDigitCount;
    }
    else
    {
        *out++ = '.';
        // No zero is written before the point: 5 with three fraction digits gives ".005".
        std::memset(out, '0', static_cast<size_t>(in_fracDigitCount - len));
        out += in_fracDigitCount - len;
        std::memcpy(out, digits, static_cast<size_t>(len));
        out += len;
    }
    *out = '\0';
    return static_cast<tolva_size_t>(out - out_string);
}

void LargeInteger::FromString(const char* in_str, tolva_int32 in_length)
{
    if (0 == in_length)
    {
        LargeIntegerErrors::ThrowInvalidArgument("FromString", __LINE__);
    }
    if (in_length < 0)
    {
        Clear();
        return;
    }
    // Built aside, so a failure leaves the old value.
    LargeInteger result;
    // The odd-sized piece comes first so that every later one has exactly nine digits and 10^9 is
    // the right multiplier. "12345678901" is read as 12, then as 12 * 10^9 + 345678901.
    tolva_int32 head = in_length % 9;
    if (0 == head)
    {
        head = 9;
    }
    tolva_int32 pos = 0;
    for (tolva_int32 size = head; pos < in_length; pos += size, size = 9)
    {
        const tolva_uint32 chunk = FastStringToInt(in_str + pos, size);
        if (!result.MultiplyByWord(ONE_BILLION))
        {
            LargeIntegerErrors::ThrowArithmetic("RadixTwoConversion");
        }
        if (!result.AddWord(chunk))
        {
            LargeIntegerErrors::ThrowArithmetic("RadixTwoConversion");
        }
    }
    Copy(result);
}

} // namespace Support
} // namespace Tolva
