// Exact numerics to and from native integers, IEEE numbers and SQL_NUMERIC_STRUCT.
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TypeNames.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace Tolva {
namespace Support {

namespace {

// Enough digits to give the binary value back.
const tolva_int32 DOUBLE_DIGITS = 17;
const tolva_int32 SINGLE_DIGITS = 9;
// The digits the types hold, as their text shows them.
const tolva_int32 DOUBLE_SHOWN_DIGITS = 15;
// FromApproximate uses this pair, FromBinary the wider pair above: the single nearest to 0.1 gives
// 0.1 with seven digits, while nine digits keep 0.100000001.
const tolva_int32 SINGLE_SHOWN_DIGITS = 7;

} // namespace

void TDWExactNumericType::ThrowRange(const char* in_target) const
{
    std::vector<tolva_wstring> params;
    params.push_back(tolva_wstring(ToString(true)));
    params.push_back(tolva_wstring(in_target));
    TOLVA_THROW(SupportException(TL_ERR_TDW_NUMERIC_RANGE, params));
}

// Drops the fraction, so the integer getters built on it truncate toward zero: 12.7, 127 with
// exponent -1, gives 12. A positive exponent multiplies instead, and false means the product does
// not fit a LargeInteger.
bool TDWExactNumericType::IntegralMagnitude(LargeInteger& out_magnitude) const
{
    out_magnitude = m_value;
    return !out_magnitude.ScaleByPow10(m_scale);
}

// The throwing form of a getter, over its flag form.
#define TOLVA_THROWING_GETTER(Name, T, TargetName)                                                        \
    T TDWExactNumericType::Get##Name() const                                                              \
    {                                                                                                     \
        bool outOfRange = false;                                                                          \
        const T value = Get##Name(outOfRange);                                                            \
        if (outOfRange)                                                                                   \
        {                                                                                                 \
            ThrowRange(TargetName);                                                                       \
        }                                                                                                 \
        return value;                                                                                     \
    }

// A negative value fits no unsigned type unless it truncates to zero; the
// trailing arguments are those of the LargeInteger getter.
#define TOLVA_INTEGER_GETTER(Name, T, TargetName, ...)                                                    \
    T TDWExactNumericType::Get##Name(bool& out_outOfRange) const                                          \
    {                                                                                                     \
        out_outOfRange = false;                                                                           \
        if (IsZero())                                                                                     \
        {                                                                                                 \
            return 0;                                                                                     \
        }                                                                                                 \
        LargeInteger magnitude;                                                                           \
        const bool fits = IntegralMagnitude(magnitude);                                                   \
        if (!std::is_signed<T>::value && !IsPositive())                                                   \
        {                                                                                                 \
            out_outOfRange = !(fits && magnitude.IsZero());                                               \
            return 0;                                                                                     \
        }                                                                                                 \
        if (!fits)                                                                                        \
        {                                                                                                 \
            out_outOfRange = true;                                                                        \
            return 0;                                                                                     \
        }                                                                                                 \
        return magnitude.Get##Name(__VA_ARGS__);                                                          \
    }                                                                                                     \
    TOLVA_THROWING_GETTER(Name, T, TargetName)

// Each of these lines defines two methods, a flag form and a throwing form. Signed types pass the
// sign on because their range depends on it: -128 fits an int8, 128 does not. Unsigned types need
// no sign, as the macro has dealt with negative values by then: -0.5 gives 0, -1 is out of range.
TOLVA_INTEGER_GETTER(Int8, tolva_int8, "int8", !IsPositive(), out_outOfRange)
TOLVA_INTEGER_GETTER(Int16, tolva_int16, "int16", !IsPositive(), out_outOfRange)
TOLVA_INTEGER_GETTER(Int32, tolva_int32, "int32", !IsPositive(), out_outOfRange)
TOLVA_INTEGER_GETTER(Int64, tolva_int64, "int64", !IsPositive(), out_outOfRange)
TOLVA_INTEGER_GETTER(UInt8, tolva_uint8, "uint8", out_outOfRange)
TOLVA_INTEGER_GETTER(UInt16, tolva_uint16, "uint16", out_outOfRange)
TOLVA_INTEGER_GETTER(UInt32, tolva_uint32, "uint32", out_outOfRange)
TOLVA_INTEGER_GETTER(UInt64, tolva_uint64, "uint64", out_outOfRange)

#undef TOLVA_INTEGER_GETTER
#undef TOLVA_THROWING_GETTER

tolva_double64 TDWExactNumericType::ToDouble(bool& out_outOfRange) const
{
    out_outOfRange = false;
    char text[MAX_SIZE_SCIENTIFIC_NOTATION_CHARS];
    // The conversion goes through scientific text, which leaves the rounding to binary to
    // NumberConverter.
    const size_t length = ToCharArrayInScientific(text);
    try
    {
        return NumberConverter::ConvertStringToFloatingPoint<tolva_double64>(text, length, true, nullptr);
    }
    catch (const NumberConversionOutOfRangeException&)
    {
        // The reader refuses both ends; only a value beyond the largest double is out of range.
        const tolva_int64 pointPosition = static_cast<tolva_int64>(m_scale) + m_value.DigitCount();
        // A positive position means the refused value is at least 1, hence too large: 1 with
        // exponent 400 gives 401. With exponent -400 it gives -399, and the result is a zero that
        // keeps the sign.
        if (pointPosition > 0)
        {
            out_outOfRange = true;
            return 0.0;
        }
        return (m_sign < 0) ? -0.0 : 0.0;
    }
}

tolva_double64 TDWExactNumericType::GetDouble() const
{
    bool outOfRange = false;
    const tolva_double64 value = ToDouble(outOfRange);
    if (outOfRange)
    {
        ThrowRange("double");
    }
    return value;
}

tolva_double32 TDWExactNumericType::ToSingle(bool& out_outOfRange) const
{
    out_outOfRange = false;
    const tolva_uint32 signBit = (m_sign < 0) ? 0x80000000u : 0u;
    tolva_uint32 bits = 0;
    if (IsZero())
    {
        // Zero has no leading bit to take an exponent from, so it is encoded directly, sign
        // included.
        bits = signBit;
    }
    else
    {
        tolva_int16 e = 0;
        const tolva_uint32 m = m_value.GetTop24Bits(m_scale, e);
        if (e + 127 < 0 || e + 127 > 254)
        {
            out_outOfRange = true;
            return 0.0f;
        }
        // The mask removes the leading one, which the format implies: 1.5 is 0xC00000 with
        // exponent 0 and becomes 0x3FC00000.
        bits = (static_cast<tolva_uint32>(e + 127) << 23) | (m & 0x7FFFFFu);
        // All bits clear would read back as zero for a nonzero number. The sign is added after
        // this test, as it would hide that case.
        if (0 == bits)
        {
            out_outOfRange = true;
            return 0.0f;
        }
        bits |= signBit;
    }
    float result;
    std::memcpy(&result, &bits, sizeof(result));
    return result;
}

tolva_double32 TDWExactNumericType::GetSingle() const
{
    bool outOfRange = false;
    const tolva_double32 value = ToSingle(outOfRange);
    if (outOfRange)
    {
        ThrowRange("single");
    }
    return value;
}

namespace {

// NaN and the infinities have no exact value: an out-of-range error.
[[noreturn]] void ThrowNotFinite(bool in_nan, bool in_negative)
{
    std::vector<tolva_wstring> params;
    params.push_back(in_nan ? NAN_WSTR : (in_negative ? NEG_INF_WSTR : POS_INF_WSTR));
    TOLVA_THROW(SupportException(TL_ERR_NUMERIC_OUT_OF_RANGE, params));
}

// The exact value of a finite IEEE number: significand * 2^exponent.
struct BinaryParts
{
    tolva_uint64 significand;
    tolva_int16 exponent;
    bool negative;
};

// Takes the fields apart by width, so one routine serves both formats. For the double 1.5 the
// biased exponent is 1023 and the significand 2^52 + 2^51, so the exponent is 1023 - 1075 = -52
// and the product is 1.5 again.
BinaryParts SplitBinary(tolva_uint64 in_bits, tolva_int32 in_fractionBits, tolva_int32 in_exponentBits)
{
    const tolva_uint64 hiddenBit = tolva_uint64(1) << in_fractionBits;
    const tolva_uint64 fraction = in_bits & (hiddenBit - 1);
    const tolva_int32 biased = static_cast<tolva_int32>((in_bits >> in_fractionBits) & ((1u << in_exponentBits) - 1));
    // The bias plus the fraction width: 1075 for a double, 150 for a single.
    const tolva_int32 offset = (1 << (in_exponentBits - 1)) - 1 + in_fractionBits;
    BinaryParts parts;
    // A biased exponent of 0 marks a subnormal: it has no hidden bit and uses the exponent of
    // biased value 1, so the smallest double is 1 * 2^-1074.
    parts.significand = (0 == biased) ? fraction : (fraction | hiddenBit);
    parts.exponent = static_cast<tolva_int16>(((0 == biased) ? 1 : biased) - offset);
    parts.negative = 0 != ((in_bits >> (in_fractionBits + in_exponentBits)) & 1);
    return parts;
}

} // namespace

// Resets the object, then takes the exact binary value and rounds it to in_maxDigits decimal
// digits. A NaN or infinity throws and leaves a cleared magnitude with m_overflow set.
template <typename T>
void TDWExactNumericType::FromBinary(T in_value, tolva_int32 in_maxDigits)
{
    m_scale = 0;
    m_sign = 1;
    m_value.Clear();
    if (!std::isfinite(in_value))
    {
        m_overflow = 1;
        ThrowNotFinite(std::isnan(in_value), std::signbit(in_value));
    }
    m_overflow = 0;
    // Negative zero compares equal as well, so it becomes a zero with sign 1.
    if (T(0) == in_value)
    {
        return;
    }
    using Bits = typename std::conditional<sizeof(T) == 8, tolva_uint64, tolva_uint32>::type;
    Bits bits;
    std::memcpy(&bits, &in_value, sizeof(bits));
    // The digits constant counts the hidden bit, hence the minus one: 52 fraction and 11 exponent
    // bits for a double, 23 and 8 for a single.
    const tolva_int32 fractionBits = std::numeric_limits<T>::digits - 1;
    const BinaryParts parts = SplitBinary(bits, fractionBits, static_cast<tolva_int32>(8 * sizeof(T)) - 1 - fractionBits);
    m_scale = m_value.SetValueScaleByPow2(parts.significand, parts.exponent);
    const tolva_int32 digits = m_value.DigitCount();
    if (digits > in_maxDigits)
    {
        m_value.ScaleByPow10AndRound(in_maxDigits - digits);
        // The exponent grows by the digits removed, which keeps the size of the number: 20 digits
        // cut to 17 raise it by 3.
        m_scale += digits - in_maxDigits;
    }
    m_sign = parts.negative ? -1 : 1;
}

void TDWExactNumericType::FromDouble(tolva_double64 in_value)
{
    FromBinary(in_value, DOUBLE_DIGITS);
}

void TDWExactNumericType::FromSingle(tolva_double32 in_value)
{
    FromBinary(in_value, SINGLE_DIGITS);
}

void TDWExactNumericType::FromApproximate(tolva_double64 in_value, bool in_isSingle)
{
    if (!std::isfinite(in_value))
    {
        // Called for its exception: FromDouble throws for such values, so they never reach the
        // text conversion.
        FromDouble(in_value);
    }
    // Through the text the number prints as: the same rounding as its
    // character form, and no trailing zeros kept in the magnitude.
    tolva_char text[NumberConverter::DOUBLE_TEXT_BUFFER_LENGTH + 8];
    const tolva_size_t length = NumberConverter::ConvertDouble64ToCharArray(
        in_value, text, sizeof(text), static_cast<tolva_uint16>(in_isSingle ? SINGLE_SHOWN_DIGITS : DOUBLE_SHOWN_DIGITS));
    Set(text, length, true);
}

void TDWExactNumericType::ToSqlNumericStruct(SQL_NUMERIC_STRUCT& out_struct, bool& out_outOfRange,
                                             bool& out_fracTrunc) const
{
    out_outOfRange = false;
    out_fracTrunc = false;
    LargeInteger copy(m_value);
    tolva_int32 t = m_scale;
    if (t > 0)
    {
        // A positive exponent is written out as digits, so 5 with exponent 3 becomes 5000 with
        // scale 0.
        if (copy.ScaleByPow10(t))
        {
            out_outOfRange = true;
            return;
        }
        t = 0;
    }
    // Cuts the lowest digits and raises t by the same count, so copy and t stay in step; only
    // nonzero digits set out_fracTrunc.
    auto dropDigits = [&](tolva_int32 in_count) {
        LargeInteger dropped;
        copy.ScaleByPow10(-in_count, &dropped);
        if (!dropped.IsZero())
        {
            out_fracTrunc = true;
        }
        t += in_count;
    };
    if (t < 0)
    {
        // The structure's scale is a signed byte, so at most 127 fraction digits can stay: t =
        // -130 loses three.
        if (t < -127)
        {
            dropDigits(-127 - t);
        }
        const tolva_int32 digits = copy.DigitCount();
        // 38 digits always fit the 16 bytes of val, since 10^38 is below 2^128.
        if (digits > 38)
        {
            dropDigits(digits - 38);
        }
        // This loop stops at t = 0, so it removes fraction digits only.
        while (copy.GetWordCount() > 4 && t < 0)
        {
            dropDigits(1);
        }
    }
    tolva_uint8 precision = 0;
    copy.GetAsSqlStructArr(out_struct.val, precision, out_outOfRange);
    // With four words or fewer the code goes on even when the flag is set: the remaining fields
    // are filled and the caller still sees out_outOfRange.
    if (out_outOfRange && copy.GetWordCount() > 4)
    {
        return;
    }
    out_struct.sign = IsPositive() ? 1 : 0;
    TOLVA_ASSERT(-t >= -128 && -t <= 127);
    out_struct.scale = static_cast<SQLSCHAR>(-t);
    // Precision has to cover the scale: 0.001 has one digit but scale 3, so it gets precision 3.
    if (static_cast<tolva_int32>(precision) < -t)
    {
        precision = static_cast<tolva_uint8>(-t);
    }
    out_struct.precision = precision;
}

// The caller owns the returned object and must delete it; it is returned even when out_outOfRange
// is set.
SQL_NUMERIC_STRUCT* TDWExactNumericType::ToSqlNumericStruct(bool& out_outOfRange, bool& out_fracTrunc) const
{
    SQL_NUMERIC_STRUCT* result = new SQL_NUMERIC_STRUCT();
    ToSqlNumericStruct(*result, out_outOfRange, out_fracTrunc);
    return result;
}

void TDWExactNumericType::ToSqlNumericStruct(SQL_NUMERIC_STRUCT& out_struct, tolva_int16 in_precision,
                                             tolva_int16 in_scale, bool& out_outOfRange, bool& out_fracTrunc) const
{
    out_outOfRange = false;
    TDWExactNumericType copy(*this);
    const tolva_int16 scale = (in_scale < -128) ? -128 : ((in_scale > 127) ? 127 : in_scale);
    if (scale == copy.GetScale())
    {
        out_fracTrunc = false;
    }
    else
    {
        // Lost fraction digits only set out_fracTrunc, but lost integral digits are out of range
        // and end the call.
        out_fracTrunc = copy.SetScale(scale, out_outOfRange);
        if (out_outOfRange)
        {
            return;
        }
    }
    const tolva_int16 precision = (in_precision < 0) ? 0 : ((in_precision > 127) ? 127 : in_precision);
    // Compared after the scale change, since added or dropped fraction digits alter the precision.
    if (precision < copy.GetPrecision())
    {
        out_outOfRange = true;
        return;
    }
    tolva_uint8 digits = 0;
    copy.m_value.GetAsSqlStructArr(out_struct.val, digits, out_outOfRange);
    // Unlike the overload without precision and scale, any range failure returns before sign,
    // scale and precision are written.
    if (out_outOfRange)
    {
        return;
    }
    TOLVA_ASSERT(digits <= precision);
    TOLVA_ASSERT(copy.GetScale() == scale);
    out_struct.sign = copy.IsPositive() ? 1 : 0;
    out_struct.scale = static_cast<SQLSCHAR>(copy.GetScale());
    // Stores the requested precision, not the digits in use: 12.5 for precision 10, scale 2 is
    // 1250 with scale 2 and precision 10.
    out_struct.precision = static_cast<SQLCHAR>(precision);
}

} // namespace Support
} // namespace Tolva
