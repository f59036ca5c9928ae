// An exact decimal number: a magnitude of up to 448 bits, a power-of-ten exponent and a sign.
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <limits>

namespace Tolva {
namespace Support {

namespace {

// The largest exponent a value may have either way: within it, the plain and
// the scientific texts of every value read back to an equal value.
const tolva_int32 MAX_TEXT_EXPONENT = 32767;

// Takes a length because the text need not end in a null character. The exception carries the
// whole number text as its first parameter.
[[noreturn]] void ThrowText(SupportErrorType in_error, const char* in_text, size_t in_length)
{
    std::vector<tolva_wstring> params;
    params.push_back(tolva_wstring(std::string(in_text, in_length)));
    params.push_back(tolva_wstring("ToString"));
    TOLVA_THROW(SupportException(in_error, params));
}

// The exponent after 'e': a signed 16-bit decimal integer filling the rest of the text.
bool ParseExponent(const char* in_text, size_t in_length, tolva_int32& out_value)
{
    // A failed conversion becomes false, so that FromString can report the whole number text and
    // not just its exponent part.
    try
    {
        out_value = NumberConverter::ConvertStringToInt16(in_text, in_length, true);
        return true;
    }
    catch (const ErrorException&)
    {
        return false;
    }
}

} // namespace

TDWExactNumericType::TDWExactNumericType() : m_scale(0), m_sign(1), m_overflow(0) {}

// Sets all four members, so the integer constructors can rely on it alone and an integer
// assignment makes an invalid object valid again. The scale is stored negated: -5 with in_scale 2
// becomes magnitude 5, m_scale -2 and m_sign -1, which is -0.05.
template <typename T>
void TDWExactNumericType::SetSigned(T in_value, tolva_int32 in_scale)
{
    m_overflow = 0;
    m_scale = -in_scale;
    const bool negative = in_value < 0;
    m_sign = negative ? -1 : 1;
    // Negating in unsigned arithmetic keeps the smallest 64-bit integer correct: -2^63 has no
    // positive signed counterpart, but here it gives 2^63.
    m_value = negative ? 0 - static_cast<tolva_uint64>(static_cast<tolva_int64>(in_value))
                       : static_cast<tolva_uint64>(in_value);
}

template <typename T>
TDWExactNumericType& TDWExactNumericType::AssignInteger(T in_value)
{
    SetSigned(in_value, 0);
    return *this;
}

TDWExactNumericType::TDWExactNumericType(tolva_int8 in_value) { SetSigned(in_value, 0); }
TDWExactNumericType::TDWExactNumericType(tolva_uint8 in_value) { SetSigned(in_value, 0); }
TDWExactNumericType::TDWExactNumericType(tolva_int16 in_value) { SetSigned(in_value, 0); }
TDWExactNumericType::TDWExactNumericType(tolva_uint16 in_value) { SetSigned(in_value, 0); }
TDWExactNumericType::TDWExactNumericType(tolva_int32 in_value) { SetSigned(in_value, 0); }
TDWExactNumericType::TDWExactNumericType(tolva_uint32 in_value) { SetSigned(in_value, 0); }
TDWExactNumericType::TDWExactNumericType(tolva_int64 in_value) { SetSigned(in_value, 0); }
TDWExactNumericType::TDWExactNumericType(tolva_uint64 in_value) { SetSigned(in_value, 0); }
// A positive scale moves the point left, so 150 with scale 2 is 1.50. A negative one adds zeros,
// so 15 with scale -2 is 1500.
TDWExactNumericType::TDWExactNumericType(tolva_int64 in_value, tolva_int32 in_scale) { SetSigned(in_value, in_scale); }
TDWExactNumericType::TDWExactNumericType(tolva_int32 in_value, tolva_int32 in_scale) { SetSigned(in_value, in_scale); }
TDWExactNumericType::TDWExactNumericType(tolva_int16 in_value, tolva_int32 in_scale) { SetSigned(in_value, in_scale); }
TDWExactNumericType::TDWExactNumericType(tolva_int8 in_value, tolva_int32 in_scale) { SetSigned(in_value, in_scale); }

// The sign comes apart from the magnitude, so negative numbers down to -(2^64 - 1) fit as well. A
// zero in_sign counts as positive.
TDWExactNumericType::TDWExactNumericType(tolva_uint64 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign)
    : m_scale(-in_scale), m_value(in_magnitude), m_sign(in_sign < 0 ? -1 : 1), m_overflow(0)
{
}

TDWExactNumericType::TDWExactNumericType(tolva_uint32 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign)
    : TDWExactNumericType(static_cast<tolva_uint64>(in_magnitude), in_scale, in_sign)
{
}

TDWExactNumericType::TDWExactNumericType(tolva_uint16 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign)
    : TDWExactNumericType(static_cast<tolva_uint64>(in_magnitude), in_scale, in_sign)
{
}

TDWExactNumericType::TDWExactNumericType(tolva_uint8 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign)
    : TDWExactNumericType(static_cast<tolva_uint64>(in_magnitude), in_scale, in_sign)
{
}

TDWExactNumericType::TDWExactNumericType(const tolva_uint32* in_words, tolva_uint16 in_wordCount,
                                         tolva_int32 in_scale, tolva_int16 in_sign)
    : m_scale(-in_scale), m_value(in_words, in_wordCount), m_sign(in_sign < 0 ? -1 : 1), m_overflow(0)
{
}

// The default constructor runs first, so FromDouble starts from members that are already set.
TDWExactNumericType::TDWExactNumericType(tolva_double64 in_value) : TDWExactNumericType() { FromDouble(in_value); }
TDWExactNumericType::TDWExactNumericType(tolva_double32 in_value) : TDWExactNumericType() { FromSingle(in_value); }

TDWExactNumericType::TDWExactNumericType(const tolva_byte* in_value, tolva_int16 in_valueLength, bool in_isPositive,
                                         tolva_int16 in_scale)
    : TDWExactNumericType()
{
    // A constructor of this kind has no flag for errors, so a length or scale out of range throws.
    Set(in_value, in_valueLength, in_isPositive, in_scale, true);
}

TDWExactNumericType::TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_struct) : TDWExactNumericType()
{
    Set(in_struct, true);
}

TDWExactNumericType::TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_struct, tolva_int16 in_scale)
    : TDWExactNumericType()
{
    Set(in_struct, in_scale, true);
}

// With in_throwOnError false, bad text still yields an object, and IsValid tells the caller that
// it holds no usable number.
TDWExactNumericType::TDWExactNumericType(const char* in_text, bool in_throwOnError) : TDWExactNumericType()
{
    Set(in_text, in_throwOnError);
}

TDWExactNumericType::TDWExactNumericType(const char* in_text, size_t in_length, bool in_throwOnError)
    : TDWExactNumericType()
{
    Set(in_text, in_length, in_throwOnError);
}

TDWExactNumericType::TDWExactNumericType(const std::string& in_text, bool in_throwOnError) : TDWExactNumericType()
{
    Set(in_text, in_throwOnError);
}

TDWExactNumericType::TDWExactNumericType(const tolva_wstring& in_text, bool in_throwOnError) : TDWExactNumericType()
{
    Set(in_text, in_throwOnError);
}

TDWExactNumericType::TDWExactNumericType(const TDWExactNumericType& in_other)
    : m_scale(in_other.m_scale), m_value(in_other.m_value), m_sign(in_other.m_sign), m_overflow(0)
{
}

TDWExactNumericType& TDWExactNumericType::operator=(tolva_double64 in_value)
{
    FromDouble(in_value);
    return *this;
}

TDWExactNumericType& TDWExactNumericType::operator=(tolva_double32 in_value)
{
    FromSingle(in_value);
    return *this;
}

// Reads a magnitude of bytes, least significant first. Length and scale are checked before any
// member is written, so a refused call leaves the number itself as it was.
void TDWExactNumericType::Set(const tolva_byte* in_value, tolva_int16 in_valueLength, bool in_isPositive,
                              tolva_int16 in_scale, bool in_throwOnError)
{
    const char* problem = nullptr;
    if (in_valueLength < 0)
    {
        problem = "Negative value length";
    }
    else if (in_valueLength > static_cast<tolva_int16>(WORD_ARRAY_BYTE_COUNT))
    {
        problem = "Value length out-of-range";
    }
    else if (-in_scale > MAX_TEXT_EXPONENT)
    {
        // The scale is widened to int before it is negated, so -32768 becomes 32768 without
        // overflow. It is the one 16-bit scale refused here.
        problem = "Scale out-of-range";
    }
    if (nullptr != problem)
    {
        // The quiet path records the failure in m_overflow. The throwing path leaves that flag
        // alone and reports through the exception.
        if (!in_throwOnError)
        {
            m_overflow = 1;
            return;
        }
        std::vector<tolva_wstring> params;
        params.push_back(tolva_wstring(problem));
        params.push_back(tolva_wstring("Set"));
        TOLVA_THROW(SupportException(TL_ERR_TDW_NUMERIC_RANGE, params));
    }
    // The words must start at zero, because the bytes are combined with OR and a last word may be
    // only partly filled.
    tolva_uint32 words[WORD_ARRAY_SIZE] = {};
    for (tolva_int16 i = 0; i < in_valueLength; ++i)
    {
        // Byte i goes to word i / 4 at bit 8 * (i % 4), so the bytes 0x39 0x30 give 0x3039, which
        // is 12345.
        words[i / 4] |= static_cast<tolva_uint32>(in_value[i]) << (8 * (i % 4));
    }
    // The word count is rounded up: 5 bytes need (5 + 3) / 4 = 2 words, and no bytes need none.
    m_value = LargeInteger(words, static_cast<tolva_uint16>((in_valueLength + 3) / 4));
    m_scale = -in_scale;
    m_sign = in_isPositive ? 1 : -1;
}

void TDWExactNumericType::Set(const SQL_NUMERIC_STRUCT& in_struct, tolva_int16 in_scale, bool in_throwOnError)
{
    // The caller's scale replaces the one in the structure. A sign of 1 means positive, and any
    // other value is taken as negative.
    Set(in_struct.val, 16, 1 == in_struct.sign, in_scale, in_throwOnError);
}

void TDWExactNumericType::Set(const SQL_NUMERIC_STRUCT& in_struct, bool in_throwOnError)
{
    Set(in_struct.val, 16, 1 == in_struct.sign, static_cast<tolva_int16>(in_struct.scale), in_throwOnError);
}

// Runs FromString and turns its exceptions into the m_overflow flag. With in_throwOnError true the
// flag is set as well, before the same exception goes on to the caller.
void TDWExactNumericType::Set(const char* in_text, size_t in_length, bool in_throwOnError)
{
    try
    {
        // A null pointer is refused inside the try block, so it takes the same path as bad text.
        // The empty string stands in for it, since the message cannot be built from null.
        if (nullptr == in_text)
        {
            ThrowText(TL_ERR_TDW_NUMERIC_STRING, "", 0);
        }
        FromString(in_text, in_length);
    }
    catch (...)
    {
        m_overflow = 1;
        if (in_throwOnError)
        {
            TOLVA_RETHROW;
        }
    }
}

void TDWExactNumericType::Set(const std::string& in_text, bool in_throwOnError)
{
    Set(in_text.data(), in_text.size(), in_throwOnError);
}

void TDWExactNumericType::Set(const char* in_text, bool in_throwOnError)
{
    // Calling strlen on null is undefined, so null is passed on with length 0 and refused by the
    // overload above.
    Set(in_text, (nullptr == in_text) ? 0 : std::strlen(in_text), in_throwOnError);
    if (nullptr == in_text)
    {
        m_overflow = 1;
    }
}

void TDWExactNumericType::Set(const tolva_wstring& in_text, bool in_throwOnError)
{
    Set(in_text.GetAsPlatformString(), in_throwOnError);
}

// Reads an optional sign, digits with at most one point, and an optional exponent. Digits collect
// in a local buffer and the magnitude is written last, so text refused by the checks leaves the
// old magnitude in place, with m_sign and m_scale already back at 1 and 0.
void TDWExactNumericType::FromString(const char* in_text, size_t in_length)
{
    m_sign = 1;
    m_scale = 0;
    if (0 == in_length)
    {
        ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
    }
    size_t i = 0;
    bool negative = false;
    if ('-' == in_text[0])
    {
        negative = true;
        ++i;
    }
    else if ('+' == in_text[0])
    {
        ++i;
    }
    if (i == in_length)
    {
        // A sign with nothing after it reads as zero, with the sign and scale set on entry.
        m_value.Clear();
        return;
    }
    bool leadingZero = false;
    while (i < in_length && '0' == in_text[i])
    {
        // Leading zeros are not stored, but they do count as digits, so "0" and "0." are accepted.
        leadingZero = true;
        ++i;
    }

    // Significant digits; zeros are held back until a non-zero digit (or a
    // point) shows they are inside the number.
    char digits[MAX_NUMERIC_DIGITS];
    size_t digitCount = 0;
    size_t pendingZeros = 0;
    bool point = false;
    size_t fractionDigits = 0;
    bool sawDigit = leadingZero;
    auto flushZeros = [&]() {
        // The room is checked before memset writes, since a long run of held zeros could otherwise
        // run past the buffer.
        if (digitCount + pendingZeros > MAX_NUMERIC_DIGITS)
        {
            m_overflow = 1;
            ThrowText(TL_ERR_TDW_NUMERIC_RANGE, in_text, in_length);
        }
        std::memset(digits + digitCount, '0', pendingZeros);
        digitCount += pendingZeros;
        pendingZeros = 0;
    };
    for (; i < in_length; ++i)
    {
        const char c = in_text[i];
        if ('.' == c)
        {
            if (point)
            {
                ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
            }
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
        {
            break;
        }
        sawDigit = true;
        if (point)
        {
            // Zeros after the point count here even when they are not stored: "0.05" stores just
            // the 5 but counts two fraction digits, which gives 5 with exponent -2.
            ++fractionDigits;
            if (fractionDigits > static_cast<size_t>(MAX_TEXT_EXPONENT))
            {
                ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
            }
        }
        if ('0' == c)
        {
            // Zeros before the first non-zero digit add nothing to the magnitude, so they are not
            // held back either.
            if (0 != digitCount)
            {
                ++pendingZeros;
            }
            continue;
        }
        // The held zeros turn out to lie inside the number: in "1003" the two zeros are written
        // before the 3.
        flushZeros();
        if (digitCount == MAX_NUMERIC_DIGITS)
        {
            m_overflow = 1;
            ThrowText(TL_ERR_TDW_NUMERIC_RANGE, in_text, in_length);
        }
        digits[digitCount++] = c;
    }
    // Refuses text such as "." or "e5", which has no digit before its end or its exponent.
    if (!sawDigit)
    {
        ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
    }
    // Trailing zeros of a number without a point, or minus the digits after
    // the point; then the written exponent. The sum must stay within
    // MAX_TEXT_EXPONENT, or the value could not be written and read back.
    tolva_int64 exponent = 0;
    if (point)
    {
        // With a point the trailing zeros stay in the digits, so the written scale survives:
        // "1.50" becomes 150 with exponent -2. Without one, "1500" becomes 15 with exponent 2.
        flushZeros();
        exponent = -static_cast<tolva_int64>(fractionDigits);
    }
    else if (pendingZeros > static_cast<size_t>(MAX_TEXT_EXPONENT))
    {
        ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
    }
    else
    {
        exponent = static_cast<tolva_int64>(pendingZeros);
    }
    // The digit loop stops at the first other character, so whatever remains must be an exponent
    // that fills the rest of the text.
    if (i < in_length)
    {
        if ('e' != in_text[i] && 'E' != in_text[i])
        {
            ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
        }
        tolva_int32 e = 0;
        // The sum is taken in 64 bits and cannot overflow. For "1.5e3" it is -1 + 3 = 2, so 15
        // stands for 1500. When the exponent fails to parse, e is not used.
        if (!ParseExponent(in_text + i + 1, in_length - i - 1, e) || (exponent + e > MAX_TEXT_EXPONENT) ||
            (exponent + e < -MAX_TEXT_EXPONENT))
        {
            ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
        }
        exponent += e;
    }
    // A positive exponent is written as zeros after the digits, and those
    // read back as the exponent together with the digits' own trailing
    // zeros ("70.e32767" prints as 7 and 32768 zeros): both must fit.
    if (0 < exponent)
    {
        size_t trailingZeros = 0;
        while ((trailingZeros < digitCount) && ('0' == digits[digitCount - 1 - trailingZeros]))
        {
            ++trailingZeros;
        }
        if (exponent + static_cast<tolva_int64>(trailingZeros) > MAX_TEXT_EXPONENT)
        {
            ThrowText(TL_ERR_TDW_NUMERIC_STRING, in_text, in_length);
        }
    }
    // No stored digit means that all digits were zeros. The exponent is still kept below, so
    // "0.00" prints again with two decimals.
    if (0 == digitCount)
    {
        m_value.Clear();
    }
    else
    {
        m_value.FromString(digits, static_cast<tolva_int32>(digitCount));
    }
    m_scale = static_cast<tolva_int32>(exponent);
    m_sign = negative ? -1 : 1;
}

// Gives an upper bound that includes the terminator. ToCharArray asserts that its buffer is at
// least this large.
size_t TDWExactNumericType::GetCharArraySize(bool) const
{
    if (IsZero())
    {
        // Zero with decimals needs its 0, the point, the terminator and one character for each
        // decimal. Plain zero needs two characters.
        return (m_scale < 0) ? 3 + static_cast<size_t>(-static_cast<tolva_int64>(m_scale)) : 2;
    }
    const tolva_int64 scale = m_scale;
    // The 4 covers a sign, a leading 0, the point and the terminator. For -0.05 that gives 2 + 1 +
    // 4 = 7, while the text takes 6 with its terminator.
    return static_cast<size_t>((scale < 0 ? -scale : scale) + m_value.DigitCount() + 4);
}

// Writes plain notation, without an exponent, and returns the length without the terminator. A
// negative m_scale puts a point among the digits, and a positive one adds zeros behind them.
size_t TDWExactNumericType::ToCharArray(char* out_buffer, size_t in_bufferSize, bool in_keepLeadingZero) const
{
    TOLVA_ASSERT_AS(nullptr != out_buffer, "out_buffer.data()");
    TOLVA_ASSERT_AS(in_bufferSize >= GetCharArraySize(in_keepLeadingZero),
                    "out_buffer.size() >= GetCharArraySize(in_keepLeadingZero)");
    char* p = out_buffer;
    if (IsZero())
    {
        *p++ = '0';
        // Zero shows its decimals too, so a zero with scale 2 prints as "0.00", with its leading 0
        // whatever in_keepLeadingZero says.
        if (m_scale < 0)
        {
            *p++ = '.';
            const size_t f = static_cast<size_t>(-static_cast<tolva_int64>(m_scale));
            std::memset(p, '0', f);
            p += f;
        }
        *p = '\0';
        return static_cast<size_t>(p - out_buffer);
    }
    if (m_sign < 0)
    {
        *p++ = '-';
    }
    if (m_scale < 0)
    {
        const tolva_int32 f = -m_scale;
        // With at least as many decimals as digits there is no integer part. For magnitude 5 and
        // two decimals the 0 is written here, ahead of the point.
        if (in_keepLeadingZero && f >= m_value.DigitCount())
        {
            *p++ = '0';
        }
        p += m_value.ToString(p, f);
    }
    else
    {
        p += m_value.ToString(p, 0);
        // The exponent becomes written zeros: 15 with m_scale 2 prints as "1500".
        std::memset(p, '0', static_cast<size_t>(m_scale));
        p += m_scale;
        *p = '\0';
    }
    TOLVA_ASSERT_AS(p < out_buffer + in_bufferSize, "currentPtr <= out_buffer.end()");
    return static_cast<size_t>(p - out_buffer);
}

char* TDWExactNumericType::ToCharArray(size_t& out_length, bool in_keepLeadingZero) const
{
    // The size is an upper bound, so the array may be longer than the text. The caller must use
    // out_length for the text.
    const size_t size = GetCharArraySize(in_keepLeadingZero);
    char* buffer = new char[size];
    out_length = ToCharArray(buffer, size, in_keepLeadingZero);
    return buffer;
}

std::string TDWExactNumericType::ToString(bool in_keepLeadingZero) const
{
    std::string text(GetCharArraySize(in_keepLeadingZero), '\0');
    // Shrinking to the returned length drops the terminator and any unused room.
    text.resize(ToCharArray(&text[0], text.size(), in_keepLeadingZero));
    return text;
}

// Writes the magnitude as an integer followed by the exponent, so 1.5 becomes "15e-1". No size is
// passed or checked, so the caller must supply enough room. Zero loses its scale and prints as
// "0".
size_t TDWExactNumericType::ToCharArrayInScientific(char* out_buffer) const
{
    char* p = out_buffer;
    if (IsZero())
    {
        *p++ = '0';
        *p = '\0';
        return 1;
    }
    if (m_sign < 0)
    {
        *p++ = '-';
    }
    p += m_value.ToString(p, 0);
    if (0 != m_scale)
    {
        *p++ = 'e';
        if (m_scale < 0)
        {
            *p++ = '-';
        }
        // Going through 64 bits allows any negative m_scale to be negated. The result is never 0
        // here, which matters because __builtin_clz is undefined for 0.
        const tolva_uint32 e = static_cast<tolva_uint32>(m_scale < 0 ? -static_cast<tolva_int64>(m_scale) : m_scale);
        // As many digits as the largest number of that bit length has.
        const tolva_uint32 bits = 32 - static_cast<tolva_uint32>(__builtin_clz(e));
        tolva_uint32 width = 1;
        // For exponent 8 the bit length is 4 and the largest such number is 15, so the width is 2
        // and the text ends in "08". For 64 it is 7 bits, 127 and "064".
        for (tolva_uint64 max = (tolva_uint64(1) << bits) - 1; max >= 10; max /= 10)
        {
            ++width;
        }
        char digits[12];
        int n = 0;
        // The digits come out lowest first, so they are kept in a small array and written
        // backwards after the padding.
        for (tolva_uint32 v = e; v > 0; v /= 10)
        {
            digits[n++] = static_cast<char>('0' + v % 10);
        }
        for (tolva_uint32 k = static_cast<tolva_uint32>(n); k < width; ++k)
        {
            *p++ = '0';
        }
        while (n > 0)
        {
            *p++ = digits[--n];
        }
    }
    *p = '\0';
    return static_cast<size_t>(p - out_buffer);
}

// Orders by value, not by form: zeros first, then signs, then magnitudes. Aligning the two
// magnitudes costs a multiplication, so it happens only when the cheaper tests do not decide.
tolva_int32 TDWExactNumericType::Compare(const TDWExactNumericType& in_other) const
{
    const bool thisZero = IsZero();
    const bool otherZero = in_other.IsZero();
    // Zero is settled before the signs are looked at, because text such as "-0" leaves m_sign at
    // -1. Zeros of any sign and scale are equal.
    if (thisZero)
    {
        return otherZero ? 0 : (in_other.m_sign < 0 ? 1 : -1);
    }
    if (otherZero)
    {
        return (m_sign > 0) ? 1 : -1;
    }
    if (m_sign != in_other.m_sign)
    {
        return (m_sign < 0) ? -1 : 1;
    }
    // The position of the point relative to the first digit orders the magnitudes first.
    const tolva_int64 e1 = static_cast<tolva_int64>(m_scale) + m_value.DigitCount();
    const tolva_int64 e2 = static_cast<tolva_int64>(in_other.m_scale) + in_other.m_value.DigitCount();
    tolva_int32 magnitude = 0;
    if (e1 != e2)
    {
        magnitude = (e1 > e2) ? 1 : -1;
    }
    else
    {
        // ScaleByPow10 changes its object, so copies are used. The number with the larger exponent
        // is scaled up to the other: for 1.5 and 1.50, 15 is multiplied by 10 and compared with
        // 150.
        LargeInteger a(m_value), b(in_other.m_value);
        if (m_scale > in_other.m_scale)
        {
            // True means that the scaled magnitude no longer fits. The other one does fit, so the
            // scaled one is the larger.
            magnitude = a.ScaleByPow10(m_scale - in_other.m_scale) ? 1 : a.Compare(b);
        }
        else if (m_scale < in_other.m_scale)
        {
            magnitude = b.ScaleByPow10(in_other.m_scale - m_scale) ? -1 : a.Compare(b);
        }
        else
        {
            magnitude = a.Compare(b);
        }
    }
    // For two negative numbers the larger magnitude is the smaller value, so the sign turns the
    // result round.
    return magnitude * m_sign;
}

// Checks the raw bytes of an object, for instance before they are used as one. The length must be
// exactly the size of this class.
void TDWExactNumericType::Validate(const void*, const void* in_data, tolva_uint32 in_length)
{
    TOLVA_ASSERT(in_data);
    TOLVA_ASSERT(sizeof(TDWExactNumericType) == in_length);
    TDWExactNumericType value;
    // Copying into a local object means that in_data need not be aligned for this class.
    std::memcpy(static_cast<void*>(&value), in_data, sizeof(value));
    value.m_value.Validate();
    // Compare multiplies by m_sign, so a value other than 1 or -1 would give wrong orderings.
    if (1 != value.m_sign && -1 != value.m_sign)
    {
        TOLVA_THROW(SupportException(TL_ERR_INVALID_NUMERIC));
    }
}

} // namespace Support
} // namespace Tolva
