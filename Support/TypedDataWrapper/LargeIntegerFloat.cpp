// Between large integers with a decimal exponent and IEEE binary significands.
#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/TolvaAbort.h"

namespace Tolva {
namespace Support {

namespace {

// Bits kept while scaling by powers of ten for the significand getters:
// well beyond the 54 that a double's rounding needs.
const tolva_uint32 KEPT_BITS = 128;
// Largest power of ten applied in one step, so a 128-bit value times it
// stays inside fourteen words.
const tolva_uint32 STEP_DIGITS = 96;

} // namespace

tolva_int16 LargeInteger::SetValueScaleByPow2(tolva_uint64 in_integer, tolva_int16 in_exponent)
{
    SetUInt64(in_integer);
    if (0 == in_integer || 0 == in_exponent)
    {
        return 0;
    }
    tolva_int32 pow10 = 0;
    if (in_exponent < 0)
    {
        // m * 2^-n = m * 5^n * 10^-n.
        tolva_int32 n = -in_exponent;
        while (n > 165)
        {
            *this *= PowerOfFive(165);
            const tolva_int32 d = DigitCount();
            ScaleByPow10AndRound(19 - d);
            pow10 += d - 184;
            n -= 165;
        }
        *this *= PowerOfFive(static_cast<tolva_uint32>(n));
        pow10 -= n;
    }
    else
    {
        tolva_int32 bits = in_exponent;
        while (bits >= 384)
        {
            ShiftLeft(384);
            const tolva_int32 d = DigitCount();
            ScaleByPow10AndRound(19 - d);
            pow10 += d - 19;
            bits -= 384;
        }
        const bool shifted = ShiftLeft(static_cast<tolva_uint32>(bits));
        TOLVA_ASSERT(shifted);
    }
    return static_cast<tolva_int16>(pow10);
}

void LargeInteger::AdjustLargeIntegerToScale(LargeInteger& io_value, tolva_int32 in_scale, tolva_int16& out_wordsMoved)
{
    out_wordsMoved = 0;
    if (io_value.IsZero())
    {
        return;
    }
    tolva_int64 scale = in_scale;
    tolva_int32 digits = io_value.DigitCount();
    if (digits > 19)
    {
        io_value.ScaleByPow10(19 - digits);
        scale += digits - 19;
        digits = io_value.DigitCount();
    }
    if (0 == scale)
    {
        return;
    }
    tolva_int32 moved = 0;
    if (scale > 0)
    {
        while (scale + digits > static_cast<tolva_int64>(MAX_NUMERIC_DIGITS))
        {
            const bool overflow = io_value.ScaleByPow10(static_cast<tolva_int32>(MAX_NUMERIC_DIGITS) - digits);
            TOLVA_ASSERT(!overflow);
            const tolva_uint16 c = io_value.GetWordCount();
            moved += c - 2;
            // Only the top two words go on.
            const tolva_uint32 top[2] = {io_value.m_wordArray[c - 2], io_value.m_wordArray[c - 1]};
            io_value = LargeInteger(top, 2);
            scale = scale + digits - static_cast<tolva_int64>(MAX_NUMERIC_DIGITS);
            digits = io_value.DigitCount();
        }
        const bool overflow = io_value.ScaleByPow10(static_cast<tolva_int32>(scale));
        TOLVA_ASSERT(!overflow);
        moved += io_value.GetWordCount() - 2;
    }
    else
    {
        // Up into words 12 and 13, so the quotient keeps its digits.
        io_value.ShiftLeft(384);
        digits = io_value.DigitCount();
        while (scale + digits <= 18)
        {
            io_value.ScaleByPow10(19 - digits);
            moved += io_value.GetWordCount() - 14;
            scale += digits - 19;
            io_value.ShiftLeft(384);
            digits = io_value.DigitCount();
        }
        io_value.ScaleByPow10(static_cast<tolva_int32>(scale));
        moved += io_value.GetWordCount() - 14;
    }
    out_wordsMoved = static_cast<tolva_int16>(moved);
}

template <int N, typename R>
R LargeInteger::GetTopBits(tolva_int32 in_scale, tolva_int16& out_shiftSize) const
{
    const tolva_int32 eMin = (24 == N) ? -126 : -1022;
    const tolva_int16 eZero = static_cast<tolva_int16>(eMin - 1);
    if (IsZero())
    {
        out_shiftSize = eZero;
        return 0;
    }
    // value * 10^scale ~= v * 2^binary, v truncated to KEPT_BITS bits.
    LargeInteger v(*this);
    tolva_int64 binary = 0;
    auto keep = [&]() {
        const tolva_uint32 len = v.BitLength();
        if (len > KEPT_BITS)
        {
            v.ShiftRight(len - KEPT_BITS);
            binary += len - KEPT_BITS;
        }
    };
    keep();
    tolva_int64 scale = in_scale;
    // Far outside either format: the exponent alone decides.
    const tolva_int64 decimalPosition = static_cast<tolva_int64>(DigitCount()) + scale;
    if (decimalPosition > 400)
    {
        out_shiftSize = 0x7FFF;
        return 0;
    }
    if (decimalPosition < -400)
    {
        out_shiftSize = eZero;
        return 0;
    }
    while (scale > 0)
    {
        const tolva_uint32 step = (scale > STEP_DIGITS) ? STEP_DIGITS : static_cast<tolva_uint32>(scale);
        v *= PowerOfTen(step);
        keep();
        scale -= step;
    }
    while (scale < 0)
    {
        const tolva_uint32 step = (-scale > STEP_DIGITS) ? STEP_DIGITS : static_cast<tolva_uint32>(-scale);
        // Room for a quotient of at least KEPT_BITS bits.
        const tolva_uint32 room = 32 * WORD_ARRAY_SIZE - 1 - v.BitLength();
        v.ShiftLeft(room);
        binary -= room;
        v /= PowerOfTen(step);
        keep();
        scale += step;
    }
    const tolva_int64 len = v.BitLength();
    tolva_int64 e = len - 1 + binary;
    tolva_int64 shift = len - N;
    if (e < eMin)
    {
        // The denormal fraction: X / 2^(eMin - N + 1), rounded half up.
        shift = (eMin - N + 1) - binary;
        e = eZero;
    }
    R m = 0;
    if (shift <= 0)
    {
        bool over = false;
        m = static_cast<R>(v.GetUInt64(over)) << (-shift);
    }
    else if (shift <= len)
    {
        const bool roundUp = v.TestBit(static_cast<tolva_uint32>(shift - 1));
        LargeInteger top(v);
        top.ShiftRight(static_cast<tolva_uint32>(shift));
        bool over = false;
        m = static_cast<R>(top.GetUInt64(over));
        if (roundUp)
        {
            ++m;
        }
        if (e != eZero && m == (R(1) << N))
        {
            m >>= 1;
            ++e;
        }
        else if (e == eZero && m == (R(1) << (N - 1)))
        {
            // Rounded up into the smallest normal number.
            e = eMin;
        }
    }
    if (e > 0x7FFF)
    {
        e = 0x7FFF;
    }
    out_shiftSize = static_cast<tolva_int16>(e);
    return m;
}

tolva_uint32 LargeInteger::GetTop24Bits(tolva_int32 in_scale, tolva_int16& out_shiftSize) const
{
    return GetTopBits<24, tolva_uint32>(in_scale, out_shiftSize);
}

tolva_uint64 LargeInteger::GetTop53Bits(tolva_int32 in_scale, tolva_int16& out_shiftSize) const
{
    return GetTopBits<53, tolva_uint64>(in_scale, out_shiftSize);
}

} // namespace Support
} // namespace Tolva
