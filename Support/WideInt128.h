// 128-bit integers, tolva_int128 and tolva_uint128: the compiler's own where
// it has them, else WideInt128, two 64-bit words with the same wrap-around
// arithmetic (32-bit targets have no __int128).
#pragma once

#include "Support/TolvaTypes.h"

#include <type_traits>

namespace Tolva {
namespace Support {

// A two's complement integer of 128 bits, signed or not, that behaves like
// the native type: arithmetic wraps modulo 2^128, division truncates toward
// zero, >> of a signed value is arithmetic. Division by zero is undefined,
// as for the native type.
template <bool Signed>
class WideInt128
{
public:
    constexpr WideInt128() : m_low(0), m_high(0) {}

    // Left implicit so that expressions such as *this + 1 work. A negative argument fills the high
    // word with ones: -1 becomes all ones in both words, while the largest unsigned 64-bit value
    // gets a high word of 0.
    template <typename T, typename = typename std::enable_if<std::is_integral<T>::value>::type>
    constexpr WideInt128(T in_value)
        : m_low(static_cast<tolva_uint64>(in_value)),
          m_high((std::is_signed<T>::value && (in_value < T(0))) ? ~tolva_uint64(0) : 0)
    {
    }

    // Keeps the bits and changes how they are read: an unsigned 2^127 becomes the most negative
    // signed value.
    explicit constexpr WideInt128(const WideInt128<!Signed>& in_other)
        : m_low(in_other.Low()), m_high(in_other.High())
    {
    }

    // The high word comes first, the reverse of the order in which the members are declared.
    static constexpr WideInt128 FromWords(tolva_uint64 in_high, tolva_uint64 in_low)
    {
        WideInt128 result;
        result.m_high = in_high;
        result.m_low = in_low;
        return result;
    }

    constexpr tolva_uint64 Low() const { return m_low; }
    constexpr tolva_uint64 High() const { return m_high; }
    // Constantly false for the unsigned form, even with the top bit set; shared code relies on
    // this to skip its sign handling.
    constexpr bool IsNegative() const { return Signed && (0 != (m_high >> 63)); }

    // Truncates to the low bits, as a native conversion does.
    template <typename T, typename = typename std::enable_if<std::is_integral<T>::value &&
                                                             !std::is_same<T, bool>::value>::type>
    explicit constexpr operator T() const
    {
        // The high word is dropped: 2^64 + 5 converts to 5.
        return static_cast<T>(m_low);
    }
    // Tests both words, since 2^64 has a low word of 0. The template above excludes bool for this
    // reason.
    explicit constexpr operator bool() const { return (0 != m_low) || (0 != m_high); }
    explicit operator double() const
    {
        if (IsNegative())
        {
            // The magnitude is unsigned and never reports negative, so this recursion ends after
            // one step.
            return -static_cast<double>(Magnitude(*this));
        }
        // The high word weighs 2^64. A double holds 53 significant bits, so larger values may be
        // rounded.
        return static_cast<double>(m_high) * 18446744073709551616.0 + static_cast<double>(m_low);
    }

    constexpr WideInt128 operator+() const { return *this; }
    // The most negative signed value negates to itself, because the subtraction wraps.
    constexpr WideInt128 operator-() const { return WideInt128() - *this; }
    constexpr WideInt128 operator~() const { return FromWords(~m_high, ~m_low); }

    friend constexpr WideInt128 operator+(const WideInt128& in_a, const WideInt128& in_b)
    {
        const tolva_uint64 low = in_a.m_low + in_b.m_low;
        // A low sum smaller than an operand has wrapped and carries 1 upward: 2^64 - 1 plus 1
        // gives low 0 and high 1.
        return FromWords(in_a.m_high + in_b.m_high + ((low < in_a.m_low) ? 1 : 0), low);
    }
    friend constexpr WideInt128 operator-(const WideInt128& in_a, const WideInt128& in_b)
    {
        // Borrows 1 when the low word is too small: 0 - 1 leaves all ones in both words, which is
        // -1 when signed.
        return FromWords(in_a.m_high - in_b.m_high - ((in_a.m_low < in_b.m_low) ? 1 : 0), in_a.m_low - in_b.m_low);
    }
    friend constexpr WideInt128 operator*(const WideInt128& in_a, const WideInt128& in_b)
    {
        WideInt128 low = MultiplyWords(in_a.m_low, in_b.m_low);
        // The cross products weigh 2^64, so just their low 64 bits can matter. The product of the
        // two high words weighs 2^128 and vanishes, which makes the same code right for signed
        // values.
        low.m_high += in_a.m_low * in_b.m_high + in_a.m_high * in_b.m_low;
        return low;
    }
    friend constexpr WideInt128 operator/(const WideInt128& in_a, const WideInt128& in_b)
    {
        WideInt128 quotient;
        WideInt128 remainder;
        DivideSigned(in_a, in_b, quotient, remainder);
        return quotient;
    }
    friend constexpr WideInt128 operator%(const WideInt128& in_a, const WideInt128& in_b)
    {
        WideInt128 quotient;
        WideInt128 remainder;
        // The remainder takes the sign of the dividend: -7 % 2 is -1.
        DivideSigned(in_a, in_b, quotient, remainder);
        return remainder;
    }
    friend constexpr WideInt128 operator&(const WideInt128& in_a, const WideInt128& in_b)
    {
        return FromWords(in_a.m_high & in_b.m_high, in_a.m_low & in_b.m_low);
    }
    friend constexpr WideInt128 operator|(const WideInt128& in_a, const WideInt128& in_b)
    {
        return FromWords(in_a.m_high | in_b.m_high, in_a.m_low | in_b.m_low);
    }
    // Shift counts outside 0..127 are undefined, as for the native type.
    friend constexpr WideInt128 operator<<(const WideInt128& in_a, int in_bits)
    {
        // A count of 0 must leave early, since the general case would shift a word by 64, which is
        // undefined.
        if (0 == in_bits)
        {
            return in_a;
        }
        if (in_bits >= 64)
        {
            // The low word moves up whole: a shift by 68 puts the low word, shifted by 4, in the
            // high word.
            return FromWords(in_a.m_low << (in_bits - 64), 0);
        }
        return FromWords((in_a.m_high << in_bits) | (in_a.m_low >> (64 - in_bits)), in_a.m_low << in_bits);
    }
    friend constexpr WideInt128 operator>>(const WideInt128& in_a, int in_bits)
    {
        // The fill supplies the bits that enter from the top: ones for a negative signed value,
        // otherwise zeros.
        const tolva_uint64 fill = in_a.IsNegative() ? ~tolva_uint64(0) : 0;
        if (0 == in_bits)
        {
            return in_a;
        }
        if (in_bits >= 64)
        {
            const int rest = in_bits - 64;
            // Exactly 64 needs its own case, because the fill would otherwise be shifted by 64.
            const tolva_uint64 low = (0 == rest) ? in_a.m_high : ((in_a.m_high >> rest) | (fill << (64 - rest)));
            return FromWords(fill, low);
        }
        return FromWords((in_a.m_high >> in_bits) | (fill << (64 - in_bits)),
                         (in_a.m_low >> in_bits) | (in_a.m_high << (64 - in_bits)));
    }

    friend constexpr bool operator==(const WideInt128& in_a, const WideInt128& in_b)
    {
        return (in_a.m_high == in_b.m_high) && (in_a.m_low == in_b.m_low);
    }
    friend constexpr bool operator!=(const WideInt128& in_a, const WideInt128& in_b) { return !(in_a == in_b); }
    friend constexpr bool operator<(const WideInt128& in_a, const WideInt128& in_b)
    {
        if (in_a.m_high != in_b.m_high)
        {
            // The sign lives in the high word, so that word alone is compared as signed: for -1
            // against 0 it is -1 < 0.
            return Signed ? (static_cast<tolva_int64>(in_a.m_high) < static_cast<tolva_int64>(in_b.m_high))
                          : (in_a.m_high < in_b.m_high);
        }
        // With equal high words the low words compare unsigned, for negative values too: -2 has
        // the smaller low word of -2 and -1.
        return in_a.m_low < in_b.m_low;
    }
    friend constexpr bool operator>(const WideInt128& in_a, const WideInt128& in_b) { return in_b < in_a; }
    friend constexpr bool operator<=(const WideInt128& in_a, const WideInt128& in_b) { return !(in_b < in_a); }
    friend constexpr bool operator>=(const WideInt128& in_a, const WideInt128& in_b) { return !(in_a < in_b); }

    // The compound forms compute a full result before assigning, so an operand may be the object
    // itself.
    constexpr WideInt128& operator+=(const WideInt128& in_b) { return *this = *this + in_b; }
    constexpr WideInt128& operator-=(const WideInt128& in_b) { return *this = *this - in_b; }
    constexpr WideInt128& operator*=(const WideInt128& in_b) { return *this = *this * in_b; }
    constexpr WideInt128& operator/=(const WideInt128& in_b) { return *this = *this / in_b; }
    constexpr WideInt128& operator%=(const WideInt128& in_b) { return *this = *this % in_b; }
    constexpr WideInt128& operator++() { return *this = *this + 1; }
    constexpr WideInt128& operator--() { return *this = *this - 1; }

    // True when the exact sum does not fit; out_sum gets the wrapped one.
    friend constexpr bool AddOverflows(const WideInt128& in_a, const WideInt128& in_b, WideInt128& out_sum)
    {
        // The sum must be a different object from the operands, which are read again after it is
        // written.
        out_sum = in_a + in_b;
        if (Signed)
        {
            // Signed overflow needs operands of equal sign and a sum of the other sign; operands
            // of opposite sign always fit.
            return (in_a.IsNegative() == in_b.IsNegative()) && (out_sum.IsNegative() != in_a.IsNegative());
        }
        // An unsigned sum that wrapped is smaller than either operand: 2^128 - 1 plus 1 gives 0.
        return out_sum < in_a;
    }

private:
    typedef WideInt128<false> Unsigned;

    static constexpr Unsigned Magnitude(const WideInt128& in_value)
    {
        const Unsigned bits(Unsigned::FromWords(in_value.m_high, in_value.m_low));
        // Unsigned, so that even -2^127 has a magnitude, 2^127, which the signed form cannot hold.
        return in_value.IsNegative() ? (Unsigned() - bits) : bits;
    }

    // The full 128-bit product of two words, from their 32-bit halves.
    static constexpr WideInt128 MultiplyWords(tolva_uint64 in_a, tolva_uint64 in_b)
    {
        const tolva_uint64 mask = 0xFFFFFFFFu;
        const tolva_uint64 ll = (in_a & mask) * (in_b & mask);
        const tolva_uint64 lh = (in_a & mask) * (in_b >> 32);
        const tolva_uint64 hl = (in_a >> 32) * (in_b & mask);
        const tolva_uint64 hh = (in_a >> 32) * (in_b >> 32);
        // Adds three values below 2^32, so it cannot overflow; what exceeds 32 bits is the carry
        // into the high word. For 2^64 - 1 times 2, ll and hl are 0x1FFFFFFFE and middle is
        // 0xFFFFFFFF, giving high 1 and low 0xFFFFFFFFFFFFFFFE, which is 2^65 - 2.
        const tolva_uint64 middle = (ll >> 32) + (lh & mask) + (hl & mask);
        return FromWords(hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & mask));
    }

    // Unsigned division: one word by one word natively, else shift and
    // subtract from the divisor's highest bit down.
    static constexpr void DivideUnsigned(const Unsigned& in_a, const Unsigned& in_b, Unsigned& out_quotient,
                                         Unsigned& out_remainder)
    {
        if ((0 == in_a.High()) && (0 == in_b.High()))
        {
            out_quotient = Unsigned(in_a.Low() / in_b.Low());
            out_remainder = Unsigned(in_a.Low() % in_b.Low());
            return;
        }
        out_quotient = Unsigned();
        out_remainder = Unsigned();
        if (in_a < in_b)
        {
            out_remainder = in_a;
            return;
        }
        for (int bit = 127; bit >= 0; --bit)
        {
            // Brings down the next dividend bit. Before the last round the remainder is at most
            // in_a >> 1, so the left shift loses no bit.
            out_remainder = (out_remainder << 1) | ((in_a >> bit) & Unsigned(1));
            // For 2^64 / 2^63 the remainder starts as 1 at bit 64 and doubles each round; at bit 1
            // it reaches 2^63, is reduced to 0, and sets quotient bit 1, giving 2.
            if (out_remainder >= in_b)
            {
                out_remainder -= in_b;
                out_quotient = out_quotient | (Unsigned(1) << bit);
            }
        }
    }

    static constexpr void DivideSigned(const WideInt128& in_a, const WideInt128& in_b, WideInt128& out_quotient,
                                       WideInt128& out_remainder)
    {
        Unsigned quotient;
        Unsigned remainder;
        DivideUnsigned(Magnitude(in_a), Magnitude(in_b), quotient, remainder);
        // A quotient of 2^127, from -2^127 / -1, wraps back to -2^127 here.
        out_quotient = WideInt128(quotient);
        out_remainder = WideInt128(remainder);
        // Differing signs negate the quotient, and the dividend's sign alone decides the
        // remainder. -7 / 2 gives -3 and -1, 7 / -2 gives -3 and 1; both satisfy dividend =
        // quotient * divisor + remainder.
        if (in_a.IsNegative() != in_b.IsNegative())
        {
            out_quotient = -out_quotient;
        }
        if (in_a.IsNegative())
        {
            out_remainder = -out_remainder;
        }
    }

    tolva_uint64 m_low;
    // Bit 63 of this word is the sign bit of the signed form.
    tolva_uint64 m_high;
};

} // namespace Support

#if defined(__SIZEOF_INT128__)
typedef __int128 tolva_int128;
typedef unsigned __int128 tolva_uint128;

// The native types have no class scope to hold a friend, so this signed overload lets callers
// write the same call with either representation.
inline bool AddOverflows(tolva_int128 in_a, tolva_int128 in_b, tolva_int128& out_sum)
{
    return __builtin_add_overflow(in_a, in_b, &out_sum);
}
#else
typedef Support::WideInt128<true> tolva_int128;
typedef Support::WideInt128<false> tolva_uint128;
#endif

} // namespace Tolva
