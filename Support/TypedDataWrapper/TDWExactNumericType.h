// An exact decimal number: a magnitude of up to 448 bits, a power-of-ten
// exponent and a sign, so up to 134 significant digits at any scale. Not
// normalised: 1.5 and 1.50 are different members with equal values.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/LargeInteger.h"

#include <sqltypes.h>
#include <string>

namespace Tolva {
namespace Support {

// Holds a decimal number as an unsigned magnitude, a power-of-ten exponent and a separate sign,
// with a flag for failed input. Constructors, assignments and Set bring in integers, bytes, ODBC
// structures, floating values and text. The value then goes out as text, numbers, structures, sort
// keys or hashes. Comparison, sort keys and hashes look at the value and not its form, so 1.5 and
// 1.50 are equal in all three. Where input may fail quietly, the caller asks IsValid before using
// the number.
class TDWExactNumericType
{
public:
    // The room that GetSortKey demands, and the longest key that the sort-key constructor accepts.
    // The keys themselves are usually shorter.
    static const size_t SORTKEY_LENGTH = 140;
    static const size_t MAX_SIZE_SCIENTIFIC_NOTATION_CHARS = 148;

    // Starts as a valid number with scale 0 and positive sign.
    TDWExactNumericType();
    // The integer constructors are not explicit, so an integer can stand where an exact numeric is
    // expected. The number is exact and has scale 0.
    TDWExactNumericType(tolva_int8 in_value);
    TDWExactNumericType(tolva_uint8 in_value);
    TDWExactNumericType(tolva_int16 in_value);
    TDWExactNumericType(tolva_uint16 in_value);
    TDWExactNumericType(tolva_int32 in_value);
    TDWExactNumericType(tolva_uint32 in_value);
    TDWExactNumericType(tolva_int64 in_value);
    TDWExactNumericType(tolva_uint64 in_value);
    // in_value * 10^-in_scale.
    TDWExactNumericType(tolva_int64 in_value, tolva_int32 in_scale);
    TDWExactNumericType(tolva_int32 in_value, tolva_int32 in_scale);
    TDWExactNumericType(tolva_int16 in_value, tolva_int32 in_scale);
    TDWExactNumericType(tolva_int8 in_value, tolva_int32 in_scale);
    // These take the magnitude apart from its sign. A negative in_sign makes the number negative,
    // while zero and positive ones make it positive.
    TDWExactNumericType(tolva_uint64 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign);
    TDWExactNumericType(tolva_uint32 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign);
    TDWExactNumericType(tolva_uint16 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign);
    TDWExactNumericType(tolva_uint8 in_magnitude, tolva_int32 in_scale, tolva_int16 in_sign);
    // in_scale counts decimals as in the other constructors, so the words for 150 with scale 2
    // give 1.50.
    TDWExactNumericType(const tolva_uint32* in_words, tolva_uint16 in_wordCount, tolva_int32 in_scale,
                        tolva_int16 in_sign);
    // NaN and infinities throw (state 22003).
    explicit TDWExactNumericType(tolva_double64 in_value);
    explicit TDWExactNumericType(tolva_double32 in_value);
    // The bytes run from least to most significant. A negative length, one beyond the magnitude's
    // capacity, or a scale of -32768 throws.
    TDWExactNumericType(const tolva_byte* in_value, tolva_int16 in_valueLength, bool in_isPositive,
                        tolva_int16 in_scale);
    // Uses the scale stored in the structure, while the next overload ignores that one and takes
    // its argument.
    explicit TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_struct);
    TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_struct, tolva_int16 in_scale);
    // The text must end in a null character. A null pointer is treated as bad text: it throws or
    // leaves an invalid object, as in_throwOnError says.
    TDWExactNumericType(const char* in_text, bool in_throwOnError);
    TDWExactNumericType(const char* in_text, size_t in_length, bool in_throwOnError);
    TDWExactNumericType(const std::string& in_text, bool in_throwOnError);
    TDWExactNumericType(const tolva_wstring& in_text, bool in_throwOnError);
    // The value whose sort key this is.
    TDWExactNumericType(const tolva_byte* in_sortKey, size_t in_sortKeyLength, bool in_throwOnError);
    // The copy is valid even when the source was not.
    TDWExactNumericType(const TDWExactNumericType& in_other);

    // Unlike the copy constructor, this copies m_overflow too, so assigning from an invalid number
    // makes the target invalid.
    TDWExactNumericType& operator=(const TDWExactNumericType& in_other) = default;
    // Assigning an integer replaces scale and sign as well as magnitude and clears m_overflow, so
    // nothing of the earlier number remains.
    TDWExactNumericType& operator=(tolva_int8 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_uint8 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_int16 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_uint16 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_int32 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_uint32 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_int64 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_uint64 in_value) { return AssignInteger(in_value); }
    TDWExactNumericType& operator=(tolva_double64 in_value);
    TDWExactNumericType& operator=(tolva_double32 in_value);

    // With in_throwOnError false, a refused length or scale leaves the old number in place and
    // sets m_overflow.
    void Set(const tolva_byte* in_value, tolva_int16 in_valueLength, bool in_isPositive, tolva_int16 in_scale,
             bool in_throwOnError);
    void Set(const SQL_NUMERIC_STRUCT& in_struct, tolva_int16 in_scale, bool in_throwOnError);
    void Set(const SQL_NUMERIC_STRUCT& in_struct, bool in_throwOnError);
    // Bad text sets m_overflow whether or not it also throws. The other text overloads end up
    // here.
    void Set(const char* in_text, size_t in_length, bool in_throwOnError);
    void Set(const std::string& in_text, bool in_throwOnError);
    void Set(const char* in_text, bool in_throwOnError);
    void Set(const tolva_wstring& in_text, bool in_throwOnError);
    // Always throws on bad text.
    void FromString(const char* in_text, size_t in_length);
    void FromString(const std::string& in_text) { FromString(in_text.data(), in_text.size()); }

    // Counts decimals, the opposite sign of m_scale: 1.50 gives 2. It can be negative, since the
    // text "1500" is held as 15 with two zeros to add and gives -2.
    tolva_int32 GetScale() const { return -m_scale; }
    bool IsValid() const { return 0 == m_overflow; }
    bool IsZero() const { return m_value.IsZero(); }
    // Zero counts as positive even when m_sign is -1, as it is after reading "-0".
    bool IsPositive() const { return m_sign > 0 || IsZero(); }
    // Counts whole words of the magnitude, so it is a multiple of WORD_SIZE and says nothing about
    // sign or scale.
    tolva_uint32 GetByteCount() const { return WORD_SIZE * m_value.GetWordCount(); }
    bool GetByteArray(tolva_uint32* out_buffer, tolva_uint64& io_size) const { return m_value.CopyTo(out_buffer, io_size); }
    // The buffer size to provide, not the length of this number's key, which GetSortKey returns.
    size_t GetSortKeyLength() const { return SORTKEY_LENGTH; }
    const LargeInteger& GetMagnitude() const { return m_value; }

    // An upper bound with room for the terminator, so it should not be used as the length of the
    // text.
    size_t GetCharArraySize(bool in_keepLeadingZero) const;
    // Returns the length without the terminator. The buffer needs at least GetCharArraySize bytes
    // for the same number.
    size_t ToCharArray(char* out_buffer, size_t in_bufferSize, bool in_keepLeadingZero) const;
    // A new array of GetCharArraySize bytes that the caller frees with delete[].
    char* ToCharArray(size_t& out_length, bool in_keepLeadingZero) const;
    // With in_keepLeadingZero true, a fraction such as 0.5 gets a 0 before its point. Zero itself
    // shows its 0 either way.
    std::string ToString(bool in_keepLeadingZero) const;
    // The buffer's size is not passed, so its room is the caller's responsibility. The text is
    // null-terminated.
    size_t ToCharArrayInScientific(char* out_buffer) const;

    // Below zero, zero or above zero as this number is less than, equal to or greater than the
    // other. The operators that follow all rest on it, so they agree with one another.
    tolva_int32 Compare(const TDWExactNumericType& in_other) const;
    // Equality is by value, so numbers that compare equal may still have different scales and
    // print differently.
    bool operator==(const TDWExactNumericType& in_other) const { return 0 == Compare(in_other); }
    bool operator!=(const TDWExactNumericType& in_other) const { return 0 != Compare(in_other); }
    bool operator<(const TDWExactNumericType& in_other) const { return Compare(in_other) < 0; }
    bool operator<=(const TDWExactNumericType& in_other) const { return Compare(in_other) <= 0; }
    bool operator>(const TDWExactNumericType& in_other) const { return Compare(in_other) > 0; }
    bool operator>=(const TDWExactNumericType& in_other) const { return Compare(in_other) >= 0; }
    // The integer is first turned into an exact numeric with scale 0, so no precision is lost in
    // the comparison.
    bool operator==(tolva_int32 in_other) const { return 0 == Compare(TDWExactNumericType(in_other)); }
    bool operator<(tolva_int32 in_other) const { return Compare(TDWExactNumericType(in_other)) < 0; }
    bool operator<=(tolva_int32 in_other) const { return Compare(TDWExactNumericType(in_other)) <= 0; }
    bool operator>(tolva_int32 in_other) const { return Compare(TDWExactNumericType(in_other)) > 0; }
    bool operator>=(tolva_int32 in_other) const { return Compare(TDWExactNumericType(in_other)) >= 0; }

    // Returns the number of bytes used, and just those belong to the key. The buffer must hold
    // SORTKEY_LENGTH bytes however short the key is.
    size_t GetSortKey(tolva_byte* out_sortKeyBuffer, size_t in_lengthSorthKeyBuffer) const;
    // Equal numbers hash alike for the same seed, whatever their scales. Numbers with very large
    // or very small exponents may share one hash.
    tolva_uint64 Hash(tolva_uint32 in_seed) const;
    // The text that Hash hashes: the same for equal values.
    size_t ToCharKey(char* io_char) const;

    // Throws when the sign is neither 1 nor -1. A null pointer or a wrong length fails an
    // assertion instead.
    static void Validate(const void* in_unused, const void* in_data, tolva_uint32 in_length);

    // Arithmetic.
    TDWExactNumericType operator+(const TDWExactNumericType& in_rhs) const;
    // The compound operators build a new number and assign it, so the validity flag of the result
    // is taken over too.
    TDWExactNumericType& operator+=(const TDWExactNumericType& in_rhs) { return *this = *this + in_rhs; }
    TDWExactNumericType operator-(const TDWExactNumericType& in_rhs) const;
    TDWExactNumericType& operator-=(const TDWExactNumericType& in_rhs) { return *this = *this - in_rhs; }
    TDWExactNumericType operator+(tolva_int32 in_rhs) const { return *this + TDWExactNumericType(in_rhs); }
    TDWExactNumericType& operator+=(tolva_int32 in_rhs) { return *this = *this + in_rhs; }
    TDWExactNumericType operator*(const TDWExactNumericType& in_rhs) const;
    TDWExactNumericType& operator*=(const TDWExactNumericType& in_rhs) { return *this = *this * in_rhs; }
    // Widening to a signed 64-bit integer keeps a negative factor negative. The unsigned overloads
    // widen to an unsigned one in the same way.
    TDWExactNumericType operator*(tolva_int32 in_rhs) const { return *this * static_cast<tolva_int64>(in_rhs); }
    TDWExactNumericType operator*(tolva_int64 in_rhs) const;
    TDWExactNumericType& operator*=(tolva_int32 in_rhs) { return *this = *this * in_rhs; }
    TDWExactNumericType operator*(tolva_uint32 in_rhs) const { return *this * static_cast<tolva_uint64>(in_rhs); }
    TDWExactNumericType operator*(tolva_uint64 in_rhs) const;
    TDWExactNumericType operator/(const TDWExactNumericType& in_rhs) const;
    TDWExactNumericType& operator/=(const TDWExactNumericType& in_rhs) { return *this = *this / in_rhs; }
    // The divisor becomes an exact numeric first, so the whole unsigned 64-bit range is usable.
    TDWExactNumericType operator/(const tolva_uint64& in_rhs) const { return *this / TDWExactNumericType(in_rhs); }
    TDWExactNumericType operator%(const TDWExactNumericType& in_rhs) const;
    TDWExactNumericType& operator%=(const TDWExactNumericType& in_rhs) { return *this = *this % in_rhs; }
    // Inverts the sign in place.
    TDWExactNumericType& operator-();

    // Scale and precision.
    tolva_int16 GetPrecision() const;
    // Truncating; true when non-zero digits were dropped.
    bool SetScale(tolva_int16 in_scale, bool& out_outOfRange);
    bool SetScale(tolva_int16 in_scale);
    void Round(tolva_int16 in_scale);
    void Truncate(tolva_int16 in_scale);
    TDWExactNumericType& Adjust(tolva_uint16 in_precision, tolva_int16 in_scale, bool* out_truncation);
    void MultiplyByTenToThePowerOf(tolva_int16 in_n);
    bool HasFraction() const;
    tolva_uint32 GetFraction(bool& out_fracTrunc, bool& out_outOfRange, tolva_uint16 in_digitCount) const;
    bool IsMagnitudeLessthan1() const;
    static tolva_int16 ComputeMaximumNumberBytesForPrecision(tolva_int16 in_precision);

    // Conversions.
    tolva_int8 GetInt8(bool& out_outOfRange) const;
    tolva_int16 GetInt16(bool& out_outOfRange) const;
    tolva_int32 GetInt32(bool& out_outOfRange) const;
    tolva_int64 GetInt64(bool& out_outOfRange) const;
    tolva_uint8 GetUInt8(bool& out_outOfRange) const;
    tolva_uint16 GetUInt16(bool& out_outOfRange) const;
    tolva_uint32 GetUInt32(bool& out_outOfRange) const;
    tolva_uint64 GetUInt64(bool& out_outOfRange) const;
    tolva_int8 GetInt8() const;
    tolva_int16 GetInt16() const;
    tolva_int32 GetInt32() const;
    tolva_int64 GetInt64() const;
    tolva_uint8 GetUInt8() const;
    tolva_uint16 GetUInt16() const;
    tolva_uint32 GetUInt32() const;
    tolva_uint64 GetUInt64() const;
    tolva_double32 GetSingle(bool& out_outOfRange) const { return ToSingle(out_outOfRange); }
    tolva_double32 ToSingle(bool& out_outOfRange) const;
    tolva_double32 GetSingle() const;
    tolva_double64 GetDouble(bool& out_outOfRange) const { return ToDouble(out_outOfRange); }
    tolva_double64 ToDouble(bool& out_outOfRange) const;
    tolva_double64 GetDouble() const;
    // A NaN or an infinity marks the value invalid and throws (state 22003).
    void FromDouble(tolva_double64 in_value);
    void FromSingle(tolva_double32 in_value);
    // The value a floating number stands for in an exact column: its binary
    // value rounded to the digits its type holds (15 for a double, 7 for a
    // single), the digits it prints as, so that 0.1 is 0.1 and 0.3 stays
    // 0.3. Every conversion of a floating value into NUMERIC or DECIMAL, in
    // every direction, uses it; FromDouble keeps 17 digits, enough to give
    // the double back. Throws as FromDouble.
    void FromApproximate(tolva_double64 in_value, bool in_isSingle);

    void ToSqlNumericStruct(SQL_NUMERIC_STRUCT& out_struct, bool& out_outOfRange, bool& out_fracTrunc) const;
    // A new structure that the caller frees with delete.
    SQL_NUMERIC_STRUCT* ToSqlNumericStruct(bool& out_outOfRange, bool& out_fracTrunc) const;
    void ToSqlNumericStruct(SQL_NUMERIC_STRUCT& out_struct, tolva_int16 in_precision, tolva_int16 in_scale,
                            bool& out_outOfRange, bool& out_fracTrunc) const;

private:
    // Serves the integer assignments by setting the value with scale 0.
    template <typename T>
    TDWExactNumericType& AssignInteger(T in_value);
    // The exact value of an IEEE number, rounded to in_maxDigits digits.
    template <typename T>
    void FromBinary(T in_value, tolva_int32 in_maxDigits);
    // in_scale counts decimals and is stored negated in m_scale. It also clears m_overflow.
    template <typename T>
    void SetSigned(T in_value, tolva_int32 in_scale);
    // The canonical digits (no trailing zeros) and exponent of a non-zero value.
    void CanonicalDigits(std::string& out_digits, tolva_int32& out_exponent) const;
    // The magnitude times 10^m_scale, truncated; false on overflow.
    bool IntegralMagnitude(LargeInteger& out_magnitude) const;
    [[noreturn]] void ThrowRange(const char* in_target) const;

    // The power of ten that multiplies the magnitude, so it is negative when there are decimals:
    // 1.50 is held as 150 and -2. Scales passed in or returned have the opposite sign.
    tolva_int32 m_scale;
    // The digits as an unsigned integer. It alone decides whether the number is zero, whatever the
    // other members hold.
    LargeInteger m_value;
    // Must be 1 or -1, since Compare uses it as a factor.
    tolva_int8 m_sign;
    // Set to 1 when input was refused without an exception or text could not be read. IsValid
    // reports it.
    tolva_int8 m_overflow;
};

} // namespace Support
} // namespace Tolva
