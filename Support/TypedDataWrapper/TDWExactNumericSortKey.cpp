// Byte-comparable keys, canonical text and hashes of exact numerics.
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWHash.h"

#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// Gives equal numbers one common form: a sort key whose bytes compare in numeric order, and a
// short text that feeds the hash. Both deal with zero first, then take the digits without trailing
// zeros and the matching exponent from CanonicalDigits, so 1.5 and 1.50 come out alike. A non-zero
// key holds a sign byte, the position of the decimal point, the digits two to a byte and an end
// byte. One constructor reads such a key back into a number, which then has no trailing zeros in
// its magnitude.
const size_t ZERO_KEY_LENGTH = 6;

// Digits map to 1 through 10, never 0, so a packed digit byte is always greater than the 0x00 that
// ends a positive key.
tolva_byte MapDigit(char in_digit)
{
    TOLVA_ASSERT(in_digit >= '0' && in_digit <= '9');
    return static_cast<tolva_byte>(in_digit - '0' + 1);
}

char UnMapDigit(tolva_byte in_nibble)
{
    TOLVA_ASSERT(in_nibble >= 1 && in_nibble <= 10);
    return static_cast<char>('0' + in_nibble - 1);
}

} // namespace

void TDWExactNumericType::CanonicalDigits(std::string& out_digits, tolva_int32& out_exponent) const
{
    char buffer[160];
    const size_t length = m_value.ToString(buffer, 0);
    size_t kept = length;
    while (kept > 1 && '0' == buffer[kept - 1])
    {
        --kept;
    }
    out_digits.assign(buffer, kept);
    // Each dropped zero raises the exponent by one: 150 with m_scale -2 becomes "15" with exponent
    // -1.
    out_exponent = m_scale + static_cast<tolva_int32>(length - kept);
}

size_t TDWExactNumericType::GetSortKey(tolva_byte* out_sortKeyBuffer, size_t in_lengthSorthKeyBuffer) const
{
    TOLVA_ASSERT(out_sortKeyBuffer);
    const size_t keySizeNeeded = SORTKEY_LENGTH;
    TOLVA_ASSERT(in_lengthSorthKeyBuffer >= keySizeNeeded);
    // Zero has a six-byte key of its own. Any other number needs at least seven bytes, which is
    // how the reading constructor tells them apart.
    if (IsZero())
    {
        const tolva_byte zero[ZERO_KEY_LENGTH] = {1, 0, 0, 0, 0, 0};
        std::memcpy(out_sortKeyBuffer, zero, ZERO_KEY_LENGTH);
        return ZERO_KEY_LENGTH;
    }
    const bool negative = m_sign < 0;
    const tolva_byte flip = negative ? 0xFF : 0x00;
    std::string digits;
    tolva_int32 exponent = 0;
    CanonicalDigits(digits, exponent);
    const size_t digitCount = digits.size();
    TOLVA_ASSERT(MAX_NUMERIC_DIGITS + 1 >= digitCount);
    // Where the point falls after the first digit decides the order before the digits do: 1.5
    // gives -1 + 2 = 1 and 15 gives 0 + 2 = 2.
    const tolva_int32 pointPosition = exponent + static_cast<tolva_int32>(digitCount);

    out_sortKeyBuffer[0] = negative ? 0 : 1;
    IntegerSortKeyGetter::GetSortKeyFromTolvaInt32(pointPosition, out_sortKeyBuffer + 1, 4);
    size_t pos = 5;
    for (size_t i = 0; i < digitCount; i += 2)
    {
        const tolva_byte high = MapDigit(digits[i]);
        // An odd last digit is paired with a filler 0, so the digits 157 pack as 0x26 0x81.
        const tolva_byte low = MapDigit((i + 1 < digitCount) ? digits[i + 1] : '0');
        out_sortKeyBuffer[pos++] = static_cast<tolva_byte>(high * 16 + low);
    }
    // Among negative numbers the larger magnitude must sort first, so all bytes after the sign
    // byte are inverted.
    for (size_t i = 1; i < pos; ++i)
    {
        out_sortKeyBuffer[i] ^= flip;
    }
    // The end byte makes a shorter number sort correctly against a longer one: 0x00 puts 1.5
    // before 1.57, and 0xFF puts -1.5 after -1.57.
    out_sortKeyBuffer[pos++] = flip;
    return pos;
}

TDWExactNumericType::TDWExactNumericType(const tolva_byte* in_sortKey, size_t in_sortKeyLength, bool)
    : TDWExactNumericType()
{
    TOLVA_ASSERT_AS(nullptr != in_sortKey, "in_sortKeyBuff");
    TOLVA_ASSERT(in_sortKeyLength >= ZERO_KEY_LENGTH);
    const bool positive = 1 == in_sortKey[0];
    const tolva_byte flip = (0 == in_sortKey[0]) ? 0xFF : 0x00;
    tolva_byte key[SORTKEY_LENGTH];
    TOLVA_ASSERT(in_sortKeyLength <= SORTKEY_LENGTH);
    for (size_t i = 0; i < in_sortKeyLength; ++i)
    {
        // The sign byte was stored as it is, so it is the one byte not inverted back.
        key[i] = static_cast<tolva_byte>(in_sortKey[i] ^ ((0 == i) ? 0 : flip));
    }
    tolva_int32 pointPosition = 0;
    if (ZERO_KEY_LENGTH == in_sortKeyLength)
    {
        const tolva_uint32 sortKeyScale = (static_cast<tolva_uint32>(key[1]) << 24) | (key[2] << 16) | (key[3] << 8) | key[4];
        TOLVA_ASSERT(sortKeyScale == 0);
        return;
    }
    IntegerSortKeyGetter::GetTolvaInt32FromSortKey(pointPosition, key + 1, 4);
    char digits[2 * SORTKEY_LENGTH];
    size_t count = 0;
    for (size_t i = 5; i + 1 < in_sortKeyLength; ++i)
    {
        digits[count++] = UnMapDigit(static_cast<tolva_byte>(key[i] >> 4));
        digits[count++] = UnMapDigit(static_cast<tolva_byte>(key[i] & 0x0F));
    }
    // Canonical digits never end in 0, so a final 0 can only be the filler of an odd digit count.
    if (count > 0 && '0' == digits[count - 1])
    {
        --count;
    }
    m_value.FromString(digits, static_cast<tolva_int32>(count));
    m_scale = pointPosition - static_cast<tolva_int32>(count);
    m_sign = positive ? 1 : -1;
}

size_t TDWExactNumericType::ToCharKey(char* io_char) const
{
    TOLVA_ASSERT(io_char);
    if (IsZero())
    {
        io_char[0] = '0';
        return 1;
    }
    // Trailing zeros of the magnitude go first, so that equal values share one text.
    std::string digits;
    tolva_int32 exponent = 0;
    CanonicalDigits(digits, exponent);
    const tolva_int64 absExponent = (exponent < 0) ? -static_cast<tolva_int64>(exponent) : exponent;
    // A number too long for the text becomes "X", whatever its sign and digits. Such numbers share
    // one hash, but equal numbers still agree, which is what hashing needs.
    if (absExponent + static_cast<tolva_int64>(digits.size()) + 2 > MAX_NUMERIC_DIGITS)
    {
        io_char[0] = 'X';
        return 1;
    }
    char* p = io_char;
    if (m_sign < 0)
    {
        *p++ = '-';
    }
    if (exponent >= 0)
    {
        std::memcpy(p, digits.data(), digits.size());
        p += digits.size();
        std::memset(p, '0', static_cast<size_t>(exponent));
        p += exponent;
    }
    else
    {
        const size_t f = static_cast<size_t>(-exponent);
        if (digits.size() > f)
        {
            std::memcpy(p, digits.data(), digits.size() - f);
            p += digits.size() - f;
            *p++ = '.';
            std::memcpy(p, digits.data() + digits.size() - f, f);
            p += f;
        }
        else
        {
            *p++ = '.';
            // The digits do not reach the point, so zeros fill the gap: "5" with exponent -2
            // becomes ".05".
            std::memset(p, '0', f - digits.size());
            p += f - digits.size();
            std::memcpy(p, digits.data(), digits.size());
            p += digits.size();
        }
    }
    return static_cast<size_t>(p - io_char);
}

tolva_uint64 TDWExactNumericType::Hash(tolva_uint32 in_seed) const
{
    char key[MAX_NUMERIC_DIGITS + 8];
    // The text has no terminator, so its length goes along with it to the hash.
    const size_t length = ToCharKey(key);
    return TDWHashBytes(key, length, in_seed);
}

} // namespace Support
} // namespace Tolva
