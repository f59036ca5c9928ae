// An unsigned integer of up to 448 bits in fourteen 32-bit words, least
// significant first, that never allocates. The magnitude of every exact
// numeric value; sign and decimal exponent live beside it.
#pragma once

#include "Support/TolvaTypes.h"

#include <string>
#include <vector>

namespace Tolva {
namespace Support {

const tolva_uint32 WORD_ARRAY_SIZE = 14;
const tolva_uint32 WORD_SIZE = 4;
const tolva_uint32 WORD_ARRAY_BYTE_COUNT = 56;
const tolva_uint32 MAX_NUMERIC_DIGITS = 134;

class LargeInteger
{
public:
    LargeInteger() { Clear(); }
    // Exactly fourteen words.
    explicit LargeInteger(const tolva_uint32* in_array);
    LargeInteger(const tolva_uint32* in_array, tolva_uint16 in_wordCount);
    LargeInteger(const tolva_uint8& in_value) { SetUInt64(in_value); }
    LargeInteger(const tolva_uint16& in_value) { SetUInt64(in_value); }
    LargeInteger(const tolva_uint32& in_value) { SetUInt64(in_value); }
    LargeInteger(const tolva_uint64& in_value) { SetUInt64(in_value); }
    // The count as given and the first in_wordCount words, for constant tables.
    LargeInteger(tolva_uint16 in_wordCount, tolva_uint32 in_w1, tolva_uint32 in_w2, tolva_uint32 in_w3,
                 tolva_uint32 in_w4, tolva_uint32 in_w5, tolva_uint32 in_w6, tolva_uint32 in_w7, tolva_uint32 in_w8,
                 tolva_uint32 in_w9, tolva_uint32 in_w10, tolva_uint32 in_w11, tolva_uint32 in_w12,
                 tolva_uint32 in_w13, tolva_uint32 in_w14);
    explicit LargeInteger(const std::string& in_str);
    LargeInteger(const char* in_str, tolva_int32 in_length);
    LargeInteger(const LargeInteger& in_other) = default;

    LargeInteger& operator=(const LargeInteger& in_other) = default;
    LargeInteger& operator=(const tolva_uint32& in_value);
    LargeInteger& operator=(const tolva_uint64& in_value);
    // The magnitude: the sign is dropped.
    LargeInteger& operator=(const tolva_int32& in_value);
    LargeInteger& operator=(const tolva_int64& in_value);

    LargeInteger& Copy(const LargeInteger& in_other);
    void Clear();

    tolva_uint16 GetWordCount() const { return m_wordCount; }
    const tolva_uint32* GetWords() const { return m_wordArray; }
    bool IsZero() const;
    std::vector<tolva_uint32> GetWordArray() const;
    // io_size in bytes; returns true when the buffer was too small.
    bool CopyTo(tolva_uint32* out_buffer, tolva_uint64& io_size) const;
    tolva_uint16 DigitCount() const;
    // Bits of the value; 0 for zero.
    tolva_uint32 BitLength() const;
    void Validate() const;
    void GetAsSqlStructArr(tolva_uint8 (&out_array)[16], tolva_uint8& out_precision, bool& out_outOfRange) const;

    tolva_int32 Compare(const LargeInteger& in_other) const;

    tolva_int8 GetInt8(bool in_negative, bool& out_outOfRange) const;
    tolva_int16 GetInt16(bool in_negative, bool& out_outOfRange) const;
    tolva_int32 GetInt32(bool in_negative, bool& out_outOfRange) const;
    tolva_int64 GetInt64(bool in_negative, bool& out_outOfRange) const;
    tolva_uint8 GetUInt8(bool& out_outOfRange) const;
    tolva_uint16 GetUInt16(bool& out_outOfRange) const;
    tolva_uint32 GetUInt32(bool& out_outOfRange) const;
    tolva_uint64 GetUInt64(bool& out_outOfRange) const;

    LargeInteger& operator+=(const LargeInteger& in_rhs);
    LargeInteger& operator+=(tolva_uint32 in_rhs);
    LargeInteger& operator+=(tolva_uint64 in_rhs);
    LargeInteger& operator-=(const LargeInteger& in_rhs);
    LargeInteger& operator-=(tolva_uint32 in_rhs);
    LargeInteger& operator-=(tolva_uint64 in_rhs);
    LargeInteger& operator*=(const LargeInteger& in_rhs);
    LargeInteger& operator*=(tolva_uint32 in_rhs);
    LargeInteger& operator*=(tolva_uint64 in_rhs);
    LargeInteger& operator/=(const LargeInteger& in_rhs);
    LargeInteger& operator/=(tolva_uint32 in_rhs);
    LargeInteger& operator/=(tolva_uint64 in_rhs);
    LargeInteger& operator%=(const LargeInteger& in_rhs);
    LargeInteger& operator%=(tolva_uint32 in_rhs);
    LargeInteger& operator%=(tolva_uint64 in_rhs);

    template <typename T>
    LargeInteger operator+(const T& in_rhs) const { LargeInteger r(*this); return r += in_rhs; }
    template <typename T>
    LargeInteger operator-(const T& in_rhs) const { LargeInteger r(*this); return r -= in_rhs; }
    template <typename T>
    LargeInteger operator*(const T& in_rhs) const { LargeInteger r(*this); return r *= in_rhs; }
    template <typename T>
    LargeInteger operator/(const T& in_rhs) const { LargeInteger r(*this); return r /= in_rhs; }
    template <typename T>
    LargeInteger operator%(const T& in_rhs) const { LargeInteger r(*this); return r %= in_rhs; }

    // Against LargeInteger, unsigned or signed 32 and 64 bits; a negative
    // native operand is smaller than every value.
    template <typename T> bool operator<(const T& in_rhs) const { return CompareTo(in_rhs) < 0; }
    template <typename T> bool operator>(const T& in_rhs) const { return CompareTo(in_rhs) > 0; }
    template <typename T> bool operator<=(const T& in_rhs) const { return CompareTo(in_rhs) <= 0; }
    template <typename T> bool operator>=(const T& in_rhs) const { return CompareTo(in_rhs) >= 0; }
    template <typename T> bool operator==(const T& in_rhs) const { return CompareTo(in_rhs) == 0; }
    template <typename T> bool operator!=(const T& in_rhs) const { return CompareTo(in_rhs) != 0; }

    // Decimal scaling: a positive exponent multiplies (true on overflow), a
    // negative one divides, truncating, with the dropped digits in
    // out_remainder (may be null; pass a zero value).
    bool ScaleByPow10(tolva_int32 in_exponent, LargeInteger* out_remainder = nullptr);
    // As ScaleByPow10; a division rounds the last dropped digit half up.
    bool ScaleByPow10AndRound(tolva_int32 in_exponent);
    // Decimal text with in_fracDigitCount digits after a point and no
    // leading zero before it; NUL-terminated, returns the length.
    tolva_size_t ToString(char* out_string, tolva_int32 in_fracDigitCount) const;
    // in_length decimal digits; a negative length gives zero.
    void FromString(const char* in_str, tolva_int32 in_length);

    // The value becomes V with V * 10^result == in_integer * 2^in_exponent,
    // exactly or to at least 19 significant digits.
    tolva_int16 SetValueScaleByPow2(tolva_uint64 in_integer, tolva_int16 in_exponent);
    // The rounded significand of value * 10^in_scale for a single (24 bits)
    // or a double (53 bits) and its binary exponent; below the normal range
    // the denormal fraction with -127 (-1023).
    tolva_uint32 GetTop24Bits(tolva_int32 in_scale, tolva_int16& out_shiftSize) const;
    tolva_uint64 GetTop53Bits(tolva_int32 in_scale, tolva_int16& out_shiftSize) const;

    // 10^n for n in 1..134.
    static const LargeInteger& PowerOfTen(tolva_uint32 in_n);
    // 5^n for n in 1..165.
    static const LargeInteger& PowerOfFive(tolva_uint32 in_n);

private:
    void SetUInt64(tolva_uint64 in_value);
    void Trim();
    tolva_int32 CompareTo(const LargeInteger& in_rhs) const { return Compare(in_rhs); }
    tolva_int32 CompareTo(tolva_uint64 in_rhs) const;
    tolva_int32 CompareTo(tolva_uint32 in_rhs) const { return CompareTo(static_cast<tolva_uint64>(in_rhs)); }
    tolva_int32 CompareTo(tolva_int64 in_rhs) const
    {
        return (in_rhs < 0) ? 1 : CompareTo(static_cast<tolva_uint64>(in_rhs));
    }
    tolva_int32 CompareTo(tolva_int32 in_rhs) const { return CompareTo(static_cast<tolva_int64>(in_rhs)); }
    // Multiplies in place by a word; false (value unchanged) when the product needs a fifteenth word.
    bool MultiplyByWord(tolva_uint32 in_factor);
    // Adds a word in place; false (value unchanged) on a carry out of the top word.
    bool AddWord(tolva_uint32 in_addend);
    // Divides in place by a word; returns the remainder.
    tolva_uint32 DivideByWord(tolva_uint32 in_divisor);
    // Shifts left; false (value unchanged) when bits would leave the top word.
    bool ShiftLeft(tolva_uint32 in_bits);
    void ShiftRight(tolva_uint32 in_bits);
    bool TestBit(tolva_uint32 in_bit) const;
    template <int N, typename R>
    R GetTopBits(tolva_int32 in_scale, tolva_int16& out_shiftSize) const;


    tolva_uint32 m_wordArray[WORD_ARRAY_SIZE];
    tolva_uint16 m_wordCount;
};

} // namespace Support
} // namespace Tolva
