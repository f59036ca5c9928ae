// Arithmetic and scale changes of exact numerics.
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"

#include <cmath>

namespace Tolva {
namespace Support {

namespace {

// Does arithmetic and scale changes on decimals held as a sign of 1 or -1, a magnitude and a power
// of ten in m_scale, so 12.34 is 1234 with m_scale -2. Scale arguments count digits after the
// point, which makes them the negative of m_scale. Addition and remainder line the operands up on
// the smaller exponent in copies, while products and quotients combine the exponents directly. The
// two-argument SetScale, Round and Truncate store a new value only once it is known to fit, and
// Adjust builds on SetScale.
[[noreturn]] void Throw(SupportErrorType in_error, const std::string* in_text, const char* in_operation)
{
    std::vector<tolva_wstring> params;
    if (nullptr != in_text)
    {
        params.push_back(tolva_wstring(*in_text));
    }
    params.push_back(tolva_wstring(in_operation));
    TOLVA_THROW(SupportException(in_error, params));
}

// lhs + rhs of signed magnitudes into the result's magnitude and sign.
void DoAdd(LargeInteger& out_magnitude, tolva_int8& out_sign, const LargeInteger& in_lhs, tolva_int8 in_lhsSign,
           const LargeInteger& in_rhs, tolva_int8 in_rhsSign)
{
    if (in_lhsSign == in_rhsSign)
    {
        out_magnitude = in_lhs + in_rhs;
        out_sign = in_lhsSign;
    }
    else if (in_lhs.Compare(in_rhs) > 0)
    {
        out_magnitude = in_lhs - in_rhs;
        out_sign = in_lhsSign;
    }
    else
    {
        // Equal magnitudes of opposite sign also come here and give zero with the right operand's
        // sign.
        out_magnitude = in_rhs - in_lhs;
        out_sign = in_rhsSign;
    }
}

} // namespace

TDWExactNumericType TDWExactNumericType::operator+(const TDWExactNumericType& in_rhs) const
{
    LargeInteger lhs(m_value), rhs(in_rhs.m_value);
    // The smaller exponent keeps every digit: 1.5 + 0.25 is 15 with exponent -1 raised to 150,
    // plus 25, giving 175 with exponent -2.
    const tolva_int32 exponent = (m_scale < in_rhs.m_scale) ? m_scale : in_rhs.m_scale;
    LargeInteger& raised = (m_scale > exponent) ? lhs : rhs;
    const tolva_int64 difference =
        static_cast<tolva_int64>((m_scale > exponent) ? m_scale : in_rhs.m_scale) - exponent;
    // A zero needs no digits to line up.
    if (difference > 0 && !raised.IsZero())
    {
        if (raised.DigitCount() + difference > MAX_NUMERIC_DIGITS || raised.ScaleByPow10(static_cast<tolva_int32>(difference)))
        {
            Throw(TL_ERR_TDW_NUMERIC_ARITHMETIC, nullptr, "+");
        }
    }
    TDWExactNumericType result;
    DoAdd(result.m_value, result.m_sign, lhs, m_sign, rhs, in_rhs.m_sign);
    result.m_scale = exponent;
    return result;
}

TDWExactNumericType TDWExactNumericType::operator-(const TDWExactNumericType& in_rhs) const
{
    // Unary minus changes its operand in place, so it works on a copy and in_rhs keeps its sign.
    TDWExactNumericType negated(in_rhs);
    -negated;
    return *this + negated;
}

TDWExactNumericType& TDWExactNumericType::operator-()
{
    m_sign = static_cast<tolva_int8>(-m_sign);
    return *this;
}

TDWExactNumericType TDWExactNumericType::operator*(const TDWExactNumericType& in_rhs) const
{
    TDWExactNumericType result;
    result.m_value = m_value * in_rhs.m_value;
    // Exponents add: 1.5 * 0.25 is 15 * 25 = 375 with exponent -3, or 0.375.
    result.m_scale = m_scale + in_rhs.m_scale;
    result.m_sign = static_cast<tolva_int8>(m_sign * in_rhs.m_sign);
    return result;
}

TDWExactNumericType TDWExactNumericType::operator*(tolva_int64 in_rhs) const
{
    TDWExactNumericType result(*this);
    // Negating after the cast to unsigned gives the right magnitude for the lowest 64-bit value
    // too, where signed negation would overflow.
    const tolva_uint64 magnitude = (in_rhs < 0) ? 0 - static_cast<tolva_uint64>(in_rhs) : static_cast<tolva_uint64>(in_rhs);
    result.m_value *= magnitude;
    if (in_rhs < 0)
    {
        -result;
    }
    return result;
}

TDWExactNumericType TDWExactNumericType::operator*(tolva_uint64 in_rhs) const
{
    TDWExactNumericType result(*this);
    result.m_value *= in_rhs;
    return result;
}

TDWExactNumericType TDWExactNumericType::operator/(const TDWExactNumericType& in_rhs) const
{
    TDWExactNumericType result;
    if (IsZero())
    {
        return result;
    }
    result.m_sign = static_cast<tolva_int8>(m_sign * in_rhs.m_sign);
    // Equal digits divide to exactly 1, leaving only the exponents: 2.5 / 0.25 is 1 with exponent
    // -1 + 2 = 1, or 10.
    if (0 == m_value.Compare(in_rhs.m_value))
    {
        result.m_value = static_cast<tolva_uint32>(1);
        result.m_scale = m_scale - in_rhs.m_scale;
        return result;
    }
    // The dividend widened to full precision once, then one division.
    const tolva_int32 widen = static_cast<tolva_int32>(MAX_NUMERIC_DIGITS) - m_value.DigitCount();
    LargeInteger dividend(m_value);
    dividend.ScaleByPow10(widen);
    result.m_value = dividend / in_rhs.m_value;
    // Subtracting widen undoes the added zeros: 1 / 8 becomes 10^widen / 8 with exponent -widen,
    // or 0.125.
    result.m_scale = m_scale - widen - in_rhs.m_scale;
    return result;
}

TDWExactNumericType TDWExactNumericType::operator%(const TDWExactNumericType& in_rhs) const
{
    TDWExactNumericType result;
    if (IsZero() || (0 == m_value.Compare(in_rhs.m_value) && m_scale >= in_rhs.m_scale))
    {
        return result;
    }
    LargeInteger lhs(m_value), rhs(in_rhs.m_value);
    const tolva_int32 exponent = (m_scale < in_rhs.m_scale) ? m_scale : in_rhs.m_scale;
    LargeInteger& raised = (m_scale > exponent) ? lhs : rhs;
    const tolva_int64 difference = static_cast<tolva_int64>((m_scale > exponent) ? m_scale : in_rhs.m_scale) - exponent;
    if (difference > 0 && !raised.IsZero() &&
        (difference > static_cast<tolva_int64>(2 * MAX_NUMERIC_DIGITS) ||
         raised.ScaleByPow10(static_cast<tolva_int32>(difference))))
    {
        const std::string text = ToString(true);
        Throw(TL_ERR_TDW_NUMERIC_RANGE, &text, "%");
    }
    if (lhs.Compare(rhs) < 0)
    {
        return *this;
    }
    result.m_value = lhs % rhs;
    result.m_scale = exponent;
    // The remainder follows the dividend's sign, whatever the divisor's: -5.5 % 2 is 55 % 20 = 15
    // with exponent -1, or -1.5.
    result.m_sign = m_sign;
    return result;
}

// Counts the trailing zeros of a positive exponent and the leading zeros after the point: 12 with
// exponent 3 gives 5, and 0.0012, 12 with exponent -4, gives 4.
tolva_int16 TDWExactNumericType::GetPrecision() const
{
    const tolva_int32 digits = m_value.DigitCount();
    if (m_scale >= 0)
    {
        return static_cast<tolva_int16>(digits + m_scale);
    }
    return static_cast<tolva_int16>((digits > -m_scale) ? digits : -m_scale);
}

bool TDWExactNumericType::SetScale(tolva_int16 in_scale, bool& out_outOfRange)
{
    const tolva_int32 a = m_scale + in_scale;
    LargeInteger scaled(m_value);
    LargeInteger remainder;
    if (a > 0)
    {
        if (scaled.ScaleByPow10(a))
        {
            out_outOfRange = true;
            return false;
        }
    }
    else if (a < 0)
    {
        scaled.ScaleByPow10(a, &remainder);
        // Only a negative scale can cut above the point. 1234.5 to scale -2 drops 345, which is 34
        // in whole units, and fails; 1200.5 drops 5, which is 0 in whole units, and only counts as
        // truncation.
        if (in_scale < 0 && !remainder.IsZero())
        {
            // Dropped digits at or above the units place are integral digits lost.
            LargeInteger integral(remainder);
            const bool overflow = integral.ScaleByPow10(m_scale);
            if (overflow || !integral.IsZero())
            {
                out_outOfRange = true;
                return true;
            }
        }
    }
    m_value = scaled;
    m_scale = -in_scale;
    out_outOfRange = false;
    return !remainder.IsZero();
}

bool TDWExactNumericType::SetScale(tolva_int16 in_scale)
{
    bool outOfRange = false;
    const std::string before = ToString(true);
    const bool truncated = SetScale(in_scale, outOfRange);
    if (outOfRange)
    {
        Throw(TL_ERR_TDW_NUMERIC_ARITHMETIC, &before, "SetScale");
    }
    return truncated;
}

void TDWExactNumericType::Round(tolva_int16 in_scale)
{
    LargeInteger scaled(m_value);
    if (scaled.ScaleByPow10AndRound(m_scale + in_scale))
    {
        Throw(TL_ERR_TDW_NUMERIC_ARITHMETIC, nullptr, "Round");
    }
    m_value = scaled;
    m_scale = -in_scale;
}

// Unlike SetScale, this does not test for lost integral digits: 1234 to scale -2 becomes 12 with
// exponent 2, or 1200.
void TDWExactNumericType::Truncate(tolva_int16 in_scale)
{
    LargeInteger scaled(m_value);
    if (scaled.ScaleByPow10(m_scale + in_scale))
    {
        Throw(TL_ERR_TDW_NUMERIC_ARITHMETIC, nullptr, "Truncate");
    }
    m_value = scaled;
    m_scale = -in_scale;
}

TDWExactNumericType& TDWExactNumericType::Adjust(tolva_uint16 in_precision, tolva_int16 in_scale,
                                                 bool* out_truncation)
{
    if (static_cast<tolva_int32>(in_precision) < in_scale)
    {
        const std::string text = ToString(true);
        Throw(TL_ERR_TDW_NUMERIC_RANGE, &text, "Adjust");
    }
    const bool truncated = SetScale(in_scale);
    if (nullptr != out_truncation)
    {
        *out_truncation = truncated;
    }
    // Checked after the scale change, because cutting digits can make a value fit: 12.345 fits
    // precision 4, scale 2 as 12.34. A failure here therefore leaves the new scale in place.
    if (GetPrecision() > static_cast<tolva_int32>(in_precision))
    {
        const std::string text = ToString(true);
        Throw(TL_ERR_TDW_NUMERIC_RANGE, &text, "Adjust");
    }
    return *this;
}

void TDWExactNumericType::MultiplyByTenToThePowerOf(tolva_int16 in_n)
{
    // Digits before the point after the shift: 12.34 by 3 gives -2 + 4 + 3 = 5. Only the exponent
    // then moves.
    const tolva_int64 position = static_cast<tolva_int64>(m_scale) + m_value.DigitCount() + in_n;
    if (std::llabs(position) > static_cast<tolva_int64>(MAX_NUMERIC_DIGITS))
    {
        Throw(TL_ERR_TDW_NUMERIC_ARITHMETIC, nullptr, "MultiplyByTenToThePowerOf");
    }
    m_scale += in_n;
}

bool TDWExactNumericType::HasFraction() const
{
    if (m_scale >= 0 || IsZero())
    {
        return false;
    }
    // The exponent alone does not decide: 2.00 is 200 with exponent -2 and has no fraction.
    LargeInteger copy(m_value), remainder;
    copy.ScaleByPow10(m_scale, &remainder);
    return !remainder.IsZero();
}

tolva_uint32 TDWExactNumericType::GetFraction(bool& out_fracTrunc, bool& out_outOfRange,
                                              tolva_uint16 in_digitCount) const
{
    out_fracTrunc = false;
    out_outOfRange = false;
    if (m_scale >= 0)
    {
        return 0;
    }
    LargeInteger copy(m_value), dropped;
    // First cut or padded to in_digitCount fraction digits, then split from the integral part:
    // 12.345 with two digits becomes 1234, then 12 and a fraction of 34, with truncation reported.
    if (copy.ScaleByPow10(m_scale + in_digitCount, &dropped))
    {
        out_outOfRange = true;
        return 0;
    }
    out_fracTrunc = !dropped.IsZero();
    LargeInteger fraction;
    copy.ScaleByPow10(-static_cast<tolva_int32>(in_digitCount), &fraction);
    bool over = false;
    const tolva_uint32 result = fraction.GetUInt32(over);
    if (over)
    {
        out_outOfRange = true;
        return 0;
    }
    return result;
}

bool TDWExactNumericType::IsMagnitudeLessthan1() const
{
    bool over = false;
    // GetInt8 truncates, so 0 means no integral part; it also returns 0 on some out-of-range
    // values, which the flag rules out.
    return 0 == GetInt8(over) && !over;
}

tolva_int16 TDWExactNumericType::ComputeMaximumNumberBytesForPrecision(tolva_int16 in_precision)
{
    if (in_precision < 0 || in_precision > 135)
    {
        return -1;
    }
    // 10^p - 1 has the bit length of 10^p, p log2(10) rounded down plus one.
    const tolva_int32 bits = (0 == in_precision) ? 1 : static_cast<tolva_int32>(std::floor(in_precision * 3.32192809488736234787)) + 1;
    // Rounded up to whole bytes: precision 3 needs 10 bits, hence 2 bytes.
    return static_cast<tolva_int16>((bits + 7) / 8);
}

} // namespace Support
} // namespace Tolva
