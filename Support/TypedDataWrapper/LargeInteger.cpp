// An unsigned integer of up to 448 bits in fourteen 32-bit words, least significant first, that never allocates.
#include "Support/TypedDataWrapper/LargeInteger.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/LargeIntegerErrors.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cmath>
#include <cstring>

namespace Tolva {
namespace Support {

namespace LargeIntegerErrors {

// Does unsigned big-number arithmetic on a fixed word array plus a count of the words in use. Two
// rules tie the methods together: words above the count are zero, so loops may read past a shorter
// operand, and the highest counted word is nonzero, so comparison can start from the counts.
// Operations that may leave high zero words therefore end in Trim. The word-sized helpers and
// ShiftLeft report overflow by returning false, while the operators throw. Signs are not stored;
// callers pass them in when reading a signed result.
void ThrowArithmetic(const char* in_operation)
{
    std::vector<tolva_wstring> params;
    params.push_back(tolva_wstring(in_operation));
    TOLVA_THROW(SupportException(TL_ERR_TDW_NUMERIC_ARITHMETIC, params));
}

void ThrowInvalidArgument(const char* in_operation, int in_line)
{
    TDWValueSupport::ThrowInvalidArgumentParam(in_operation, "TypedDataWrapper/LargeInteger", in_line);
}

} // namespace LargeIntegerErrors

using LargeIntegerErrors::ThrowArithmetic;
using LargeIntegerErrors::ThrowInvalidArgument;

namespace {

// Digits of 2^k - 1 by bit length k (1 for k = 0).
struct MaxDigits
{
    // 449 entries, because bit lengths run from 0 to 448 inclusive.
    tolva_uint8 m_digits[449];
    MaxDigits()
    {
        m_digits[0] = 1;
        for (int k = 1; k <= 448; ++k)
        {
            // 2^k is never a power of ten, so 2^k - 1 has floor(k log10 2) + 1 digits.
            m_digits[k] = static_cast<tolva_uint8>(std::floor(k * 0.30102999566398119521) + 1);
        }
    }
};

// Built on the first call and shared afterwards; DigitCount uses it as its first estimate.
const MaxDigits& Digits()
{
    static const MaxDigits s_table;
    return s_table;
}

tolva_uint32 BitLength32(tolva_uint32 in_word)
{
    // __builtin_clz is undefined for 0, hence the separate case.
    return (0 == in_word) ? 0 : 32 - static_cast<tolva_uint32>(__builtin_clz(in_word));
}

template <tolva_uint32 N, tolva_uint32 BASE>
struct PowerTable
{
    LargeInteger m_powers[N];
    PowerTable()
    {
        // The cast selects the 32-bit unsigned constructor among the integer overloads.
        LargeInteger value(static_cast<tolva_uint32>(1));
        for (tolva_uint32 i = 0; i < N; ++i)
        {
            value *= BASE;
            // Entry i holds BASE to the power i + 1, so the power 0 is not in the table. Building
            // it uses only word multiplication, which never asks for a power and so cannot
            // re-enter the table's own initialization.
            m_powers[i] = value;
        }
    }
};

} // namespace

// Reads all fourteen words, so the caller's array must be that long even for a small value.
LargeInteger::LargeInteger(const tolva_uint32* in_array)
{
    std::memcpy(m_wordArray, in_array, sizeof(m_wordArray));
    m_wordCount = WORD_ARRAY_SIZE;
    Trim();
}

LargeInteger::LargeInteger(const tolva_uint32* in_array, tolva_uint16 in_wordCount)
{
    TOLVA_ASSERT(in_wordCount <= WORD_ARRAY_SIZE);
    // Zeroes the whole array first, since the copy fills only in_wordCount words and the rest must
    // read as zero.
    Clear();
    std::memcpy(m_wordArray, in_array, in_wordCount * sizeof(tolva_uint32));
    m_wordCount = in_wordCount;
    Trim();
}

LargeInteger::LargeInteger(tolva_uint16 in_wordCount, tolva_uint32 in_w1, tolva_uint32 in_w2, tolva_uint32 in_w3,
                           tolva_uint32 in_w4, tolva_uint32 in_w5, tolva_uint32 in_w6, tolva_uint32 in_w7,
                           tolva_uint32 in_w8, tolva_uint32 in_w9, tolva_uint32 in_w10, tolva_uint32 in_w11,
                           tolva_uint32 in_w12, tolva_uint32 in_w13, tolva_uint32 in_w14)
{
    const tolva_uint32 words[WORD_ARRAY_SIZE] = {in_w1, in_w2, in_w3, in_w4, in_w5, in_w6, in_w7,
                                                 in_w8, in_w9, in_w10, in_w11, in_w12, in_w13, in_w14};
    TOLVA_ASSERT(in_wordCount <= WORD_ARRAY_SIZE);
    Clear();
    std::memcpy(m_wordArray, words, in_wordCount * sizeof(tolva_uint32));
    // The count is taken as given, without Trim, so the word at in_wordCount - 1 must be nonzero;
    // Compare would otherwise rank the value too high.
    m_wordCount = in_wordCount;
}

LargeInteger::LargeInteger(const std::string& in_str)
{
    Clear();
    FromString(in_str.data(), static_cast<tolva_int32>(in_str.size()));
}

LargeInteger::LargeInteger(const char* in_str, tolva_int32 in_length)
{
    Clear();
    FromString(in_str, in_length);
}

LargeInteger& LargeInteger::operator=(const tolva_uint32& in_value)
{
    SetUInt64(in_value);
    return *this;
}

LargeInteger& LargeInteger::operator=(const tolva_uint64& in_value)
{
    SetUInt64(in_value);
    return *this;
}

LargeInteger& LargeInteger::operator=(const tolva_int32& in_value)
{
    // Stores the magnitude and drops the sign. Widening to 64 bits first lets -2147483648 be
    // negated without overflow.
    SetUInt64((in_value < 0) ? static_cast<tolva_uint64>(-static_cast<tolva_int64>(in_value))
                             : static_cast<tolva_uint64>(in_value));
    return *this;
}

LargeInteger& LargeInteger::operator=(const tolva_int64& in_value)
{
    // Negating in unsigned arithmetic keeps the most negative value.
    SetUInt64((in_value < 0) ? 0 - static_cast<tolva_uint64>(in_value) : static_cast<tolva_uint64>(in_value));
    return *this;
}

LargeInteger& LargeInteger::Copy(const LargeInteger& in_other)
{
    std::memcpy(m_wordArray, in_other.m_wordArray, sizeof(m_wordArray));
    m_wordCount = in_other.m_wordCount;
    return *this;
}

void LargeInteger::Clear()
{
    std::memset(m_wordArray, 0, sizeof(m_wordArray));
    m_wordCount = 0;
}

void LargeInteger::SetUInt64(tolva_uint64 in_value)
{
    Clear();
    m_wordArray[0] = static_cast<tolva_uint32>(in_value);
    m_wordArray[1] = static_cast<tolva_uint32>(in_value >> 32);
    // Starts from two words and lets Trim find the real count: 5 ends with one word, 0 with none.
    m_wordCount = 2;
    Trim();
}

// Zero ends with a count of 0, the form that the tests for an empty count elsewhere expect.
void LargeInteger::Trim()
{
    while (m_wordCount > 0 && 0 == m_wordArray[m_wordCount - 1])
    {
        --m_wordCount;
    }
}

bool LargeInteger::IsZero() const
{
    // Checks the words rather than just the count, so a value whose count includes high zero words
    // is still recognized as zero.
    for (tolva_uint16 i = 0; i < m_wordCount; ++i)
    {
        if (0 != m_wordArray[i])
        {
            return false;
        }
    }
    return true;
}

std::vector<tolva_uint32> LargeInteger::GetWordArray() const
{
    return std::vector<tolva_uint32>(m_wordArray, m_wordArray + m_wordCount);
}

// io_size is the room in bytes on entry and the bytes copied on return. The result is true when
// the value was cut: with room for 4 bytes, a two-word value yields its lowest word, a size of 4
// and true.
bool LargeInteger::CopyTo(tolva_uint32* out_buffer, tolva_uint64& io_size) const
{
    const tolva_uint64 needed = static_cast<tolva_uint64>(WORD_SIZE) * m_wordCount;
    const tolva_uint64 copied = (io_size < needed) ? io_size : needed;
    std::memcpy(out_buffer, m_wordArray, static_cast<size_t>(copied));
    const bool truncated = io_size < needed;
    io_size = copied;
    return truncated;
}

tolva_uint32 LargeInteger::BitLength() const
{
    // Only the highest word needs its bits counted, which relies on it being nonzero: the words
    // {0, 1} give 32 + 1 = 33.
    return (0 == m_wordCount) ? 0 : 32 * (m_wordCount - 1u) + BitLength32(m_wordArray[m_wordCount - 1]);
}

tolva_uint16 LargeInteger::DigitCount() const
{
    if (0 == m_wordCount)
    {
        return 1;
    }
    // The table gives the most digits a value of this bit length can have; the true count is that
    // or one less, and one comparison decides. At 4 bits the table says 2: 9 is below 10, so it
    // has 1 digit, while 12 keeps 2.
    const tolva_uint16 c = Digits().m_digits[BitLength()];
    // The test for c > 1 keeps PowerOfTen from being asked for power 0. At 448 bits c is 135,
    // which needs the last entry, 10^134.
    if (c > 1 && Compare(PowerOfTen(c - 1u)) < 0)
    {
        return c - 1;
    }
    return c;
}

void LargeInteger::Validate() const
{
    if (m_wordCount > WORD_ARRAY_SIZE)
    {
        TOLVA_THROW(SupportException(TL_ERR_INVALID_NUMERIC));
    }
}

void LargeInteger::GetAsSqlStructArr(tolva_uint8 (&out_array)[16], tolva_uint8& out_precision,
                                     bool& out_outOfRange) const
{
    // More than 128 bits cannot fit; the array and precision are then left untouched.
    if (m_wordCount > 4)
    {
        out_outOfRange = true;
        return;
    }
    for (int i = 0; i < 16; ++i)
    {
        // Shifting writes the low byte first whatever the machine's byte order: a lowest word of
        // 0x01020304 becomes 04 03 02 01.
        out_array[i] = static_cast<tolva_uint8>(m_wordArray[i / 4] >> (8 * (i % 4)));
    }
    const tolva_uint16 digits = DigitCount();
    out_precision = static_cast<tolva_uint8>(digits);
    // 128 bits can reach 39 digits, so fitting the array is not enough. In this case the array and
    // precision have already been filled.
    out_outOfRange = digits > 38;
}

tolva_int32 LargeInteger::Compare(const LargeInteger& in_other) const
{
    // With no high zero words, more words means a larger value, so the words need comparing only
    // when the counts match.
    if (m_wordCount != in_other.m_wordCount)
    {
        return (m_wordCount > in_other.m_wordCount) ? 1 : -1;
    }
    for (int i = m_wordCount - 1; i >= 0; --i)
    {
        if (m_wordArray[i] != in_other.m_wordArray[i])
        {
            return (m_wordArray[i] > in_other.m_wordArray[i]) ? 1 : -1;
        }
    }
    return 0;
}

tolva_int32 LargeInteger::CompareTo(tolva_uint64 in_rhs) const
{
    if (m_wordCount > 2)
    {
        return 1;
    }
    // Both words can be read even when fewer are counted, because the unused ones are zero.
    const tolva_uint64 mine = (static_cast<tolva_uint64>(m_wordArray[1]) << 32) | m_wordArray[0];
    return (mine == in_rhs) ? 0 : ((mine > in_rhs) ? 1 : -1);
}

namespace {

template <typename T>
T SignedFrom(const LargeInteger& in_value, bool in_negative, bool& out_outOfRange)
{
    bool over = false;
    const tolva_uint64 magnitude = in_value.GetUInt64(over);
    // The negative side reaches one further: for 8 bits the limit is 127, or 128 with in_negative,
    // so a magnitude of 128 gives -128.
    const tolva_uint64 limit = static_cast<tolva_uint64>(std::numeric_limits<T>::max()) + (in_negative ? 1 : 0);
    if (over || magnitude > limit)
    {
        out_outOfRange = true;
        return 0;
    }
    out_outOfRange = false;
    if (in_negative)
    {
        // Negating as unsigned avoids signed overflow at the most negative 64-bit value.
        return static_cast<T>(0 - magnitude);
    }
    return static_cast<T>(magnitude);
}

} // namespace

tolva_int8 LargeInteger::GetInt8(bool in_negative, bool& out_outOfRange) const
{
    return SignedFrom<tolva_int8>(*this, in_negative, out_outOfRange);
}

tolva_int16 LargeInteger::GetInt16(bool in_negative, bool& out_outOfRange) const
{
    return SignedFrom<tolva_int16>(*this, in_negative, out_outOfRange);
}

tolva_int32 LargeInteger::GetInt32(bool in_negative, bool& out_outOfRange) const
{
    return SignedFrom<tolva_int32>(*this, in_negative, out_outOfRange);
}

tolva_int64 LargeInteger::GetInt64(bool in_negative, bool& out_outOfRange) const
{
    return SignedFrom<tolva_int64>(*this, in_negative, out_outOfRange);
}

tolva_uint8 LargeInteger::GetUInt8(bool& out_outOfRange) const
{
    // Unlike the signed getters, which return 0 when out of range, the unsigned ones still return
    // the low-order bits, so the flag must be checked.
    out_outOfRange = m_wordCount > 1 || m_wordArray[0] > 0xFF;
    return static_cast<tolva_uint8>(m_wordArray[0]);
}

tolva_uint16 LargeInteger::GetUInt16(bool& out_outOfRange) const
{
    out_outOfRange = m_wordCount > 1 || m_wordArray[0] > 0xFFFF;
    return static_cast<tolva_uint16>(m_wordArray[0]);
}

tolva_uint32 LargeInteger::GetUInt32(bool& out_outOfRange) const
{
    out_outOfRange = m_wordCount > 1;
    return m_wordArray[0];
}

tolva_uint64 LargeInteger::GetUInt64(bool& out_outOfRange) const
{
    out_outOfRange = m_wordCount > 2;
    return (static_cast<tolva_uint64>(m_wordArray[1]) << 32) | m_wordArray[0];
}

LargeInteger& LargeInteger::operator+=(const LargeInteger& in_rhs)
{
    const tolva_uint16 n = (m_wordCount > in_rhs.m_wordCount) ? m_wordCount : in_rhs.m_wordCount;
    tolva_uint64 carry = 0;
    for (tolva_uint16 i = 0; i < n; ++i)
    {
        // The shorter operand contributes zeros above its count. The sum of two words and a carry
        // fits 64 bits, and the carry out is at most 1.
        const tolva_uint64 sum = static_cast<tolva_uint64>(m_wordArray[i]) + in_rhs.m_wordArray[i] + carry;
        m_wordArray[i] = static_cast<tolva_uint32>(sum);
        carry = sum >> 32;
    }
    m_wordCount = n;
    if (0 != carry)
    {
        if (WORD_ARRAY_SIZE == n)
        {
            // Must not return, as the write below would land past the last word.
            ThrowArithmetic("Add");
        }
        m_wordArray[n] = 1;
        m_wordCount = n + 1;
    }
    return *this;
}

bool LargeInteger::AddWord(tolva_uint32 in_addend)
{
    // Works on a copy, so an overflow returns false with the value unchanged.
    tolva_uint32 sum[WORD_ARRAY_SIZE];
    std::memcpy(sum, m_wordArray, sizeof(sum));
    tolva_uint64 carry = in_addend;
    tolva_uint16 i = 0;
    // Stops once the carry is used up. For a value of zero the loop does not run and the addend
    // itself becomes the first word.
    for (; 0 != carry && i < m_wordCount; ++i)
    {
        const tolva_uint64 t = static_cast<tolva_uint64>(sum[i]) + carry;
        sum[i] = static_cast<tolva_uint32>(t);
        carry = t >> 32;
    }
    tolva_uint16 count = m_wordCount;
    if (0 != carry)
    {
        if (WORD_ARRAY_SIZE == count)
        {
            return false;
        }
        sum[count++] = static_cast<tolva_uint32>(carry);
    }
    std::memcpy(m_wordArray, sum, sizeof(sum));
    m_wordCount = count;
    return true;
}

LargeInteger& LargeInteger::operator+=(tolva_uint32 in_rhs)
{
    if (!AddWord(in_rhs))
    {
        ThrowArithmetic("Add");
    }
    return *this;
}

LargeInteger& LargeInteger::operator+=(tolva_uint64 in_rhs)
{
    return *this += LargeInteger(in_rhs);
}

LargeInteger& LargeInteger::operator-=(const LargeInteger& in_rhs)
{
    // An unsigned value cannot go below zero. This check also ensures that in_rhs has no more
    // words than this value, so the loop covers them all.
    if (Compare(in_rhs) < 0)
    {
        ThrowInvalidArgument("Subtract", __LINE__);
    }
    tolva_int64 borrow = 0;
    for (tolva_uint16 i = 0; i < m_wordCount; ++i)
    {
        const tolva_int64 diff = static_cast<tolva_int64>(m_wordArray[i]) - in_rhs.m_wordArray[i] - borrow;
        // A negative difference wraps to the right word and borrows 1 from the next: {0, 1} minus
        // 1 gives 0xFFFFFFFF, then 1 - 0 - 1 = 0, and Trim leaves one word.
        m_wordArray[i] = static_cast<tolva_uint32>(diff);
        borrow = (diff < 0) ? 1 : 0;
    }
    Trim();
    return *this;
}

LargeInteger& LargeInteger::operator-=(tolva_uint32 in_rhs)
{
    return *this -= LargeInteger(in_rhs);
}

LargeInteger& LargeInteger::operator-=(tolva_uint64 in_rhs)
{
    return *this -= LargeInteger(in_rhs);
}

LargeInteger& LargeInteger::operator*=(const LargeInteger& in_rhs)
{
    if (0 == m_wordCount || 0 == in_rhs.m_wordCount)
    {
        Clear();
        return *this;
    }
    // Schoolbook multiplication into a double-length buffer, which lets in_rhs be this same object
    // and leaves the value unchanged if the product is too large.
    tolva_uint32 product[2 * WORD_ARRAY_SIZE] = {};
    for (tolva_uint16 i = 0; i < m_wordCount; ++i)
    {
        if (0 == m_wordArray[i])
        {
            continue;
        }
        tolva_uint64 carry = 0;
        for (tolva_uint16 j = 0; j < in_rhs.m_wordCount; ++j)
        {
            // Cannot overflow: the largest product of two words plus two more full words is
            // exactly 2^64 - 1.
            const tolva_uint64 t =
                static_cast<tolva_uint64>(m_wordArray[i]) * in_rhs.m_wordArray[j] + product[i + j] + carry;
            product[i + j] = static_cast<tolva_uint32>(t);
            carry = t >> 32;
        }
        // Plain assignment is enough, because earlier rows ended one word lower and this slot is
        // still zero.
        product[i + in_rhs.m_wordCount] = static_cast<tolva_uint32>(carry);
    }
    for (tolva_uint32 k = WORD_ARRAY_SIZE; k < 2 * WORD_ARRAY_SIZE; ++k)
    {
        if (0 != product[k])
        {
            ThrowArithmetic("Multiply");
        }
    }
    std::memcpy(m_wordArray, product, sizeof(m_wordArray));
    m_wordCount = WORD_ARRAY_SIZE;
    Trim();
    return *this;
}

bool LargeInteger::MultiplyByWord(tolva_uint32 in_factor)
{
    if (0 == in_factor || 0 == m_wordCount)
    {
        Clear();
        return true;
    }
    tolva_uint32 product[WORD_ARRAY_SIZE];
    tolva_uint64 carry = 0;
    for (tolva_uint16 i = 0; i < m_wordCount; ++i)
    {
        const tolva_uint64 t = static_cast<tolva_uint64>(m_wordArray[i]) * in_factor + carry;
        product[i] = static_cast<tolva_uint32>(t);
        carry = t >> 32;
    }
    // Checked before the value is written, so a false return leaves it as it was.
    if (0 != carry && WORD_ARRAY_SIZE == m_wordCount)
    {
        return false;
    }
    std::memcpy(m_wordArray, product, m_wordCount * sizeof(tolva_uint32));
    if (0 != carry)
    {
        m_wordArray[m_wordCount++] = static_cast<tolva_uint32>(carry);
    }
    return true;
}

LargeInteger& LargeInteger::operator*=(tolva_uint32 in_rhs)
{
    if (!MultiplyByWord(in_rhs))
    {
        ThrowArithmetic("Multiply");
    }
    return *this;
}

LargeInteger& LargeInteger::operator*=(tolva_uint64 in_rhs)
{
    return *this *= LargeInteger(in_rhs);
}

// Long division from the top word down, leaving the quotient here and returning the remainder. The
// divisor must not be 0. For 2^32 divided by 10, the top word gives 0 remainder 1, the next
// 429496729 remainder 6; 6 is returned.
tolva_uint32 LargeInteger::DivideByWord(tolva_uint32 in_divisor)
{
    tolva_uint64 remainder = 0;
    for (int i = m_wordCount - 1; i >= 0; --i)
    {
        const tolva_uint64 cur = (remainder << 32) | m_wordArray[i];
        // The remainder is below the divisor, so each quotient fits in 32 bits.
        m_wordArray[i] = static_cast<tolva_uint32>(cur / in_divisor);
        remainder = cur % in_divisor;
    }
    Trim();
    return static_cast<tolva_uint32>(remainder);
}

bool LargeInteger::ShiftLeft(tolva_uint32 in_bits)
{
    if (0 == m_wordCount || 0 == in_bits)
    {
        return true;
    }
    // Refuses a shift that would lose high bits, leaving the value unchanged; zero was accepted
    // above for any shift.
    if (BitLength() + in_bits > 32 * WORD_ARRAY_SIZE)
    {
        return false;
    }
    const tolva_uint32 words = in_bits / 32;
    const tolva_uint32 bits = in_bits % 32;
    tolva_uint32 result[WORD_ARRAY_SIZE] = {};
    for (tolva_uint32 i = 0; i < m_wordCount; ++i)
    {
        const tolva_uint64 shifted = static_cast<tolva_uint64>(m_wordArray[i]) << bits;
        // Each word may straddle two slots, so neighbors are merged with OR. Shifting 0x80000001
        // by 36 moves it 1 word and 4 bits: 0x00000010 lands in word 1 and 0x8 in word 2.
        result[i + words] |= static_cast<tolva_uint32>(shifted);
        // Past the last slot the upper half is zero, as the length check has ensured.
        if (i + words + 1 < WORD_ARRAY_SIZE)
        {
            result[i + words + 1] |= static_cast<tolva_uint32>(shifted >> 32);
        }
    }
    std::memcpy(m_wordArray, result, sizeof(m_wordArray));
    m_wordCount = WORD_ARRAY_SIZE;
    Trim();
    return true;
}

void LargeInteger::ShiftRight(tolva_uint32 in_bits)
{
    const tolva_uint32 words = in_bits / 32;
    const tolva_uint32 bits = in_bits % 32;
    if (words >= m_wordCount)
    {
        Clear();
        return;
    }
    tolva_uint32 result[WORD_ARRAY_SIZE] = {};
    for (tolva_uint32 i = words; i < m_wordCount; ++i)
    {
        // Joins each word with the one above it so that the higher word's low bits move down: {0,
        // 1} shifted by 4 gives 0x10000000 in word 0.
        const tolva_uint64 pair = (i + 1 < m_wordCount)
                                      ? ((static_cast<tolva_uint64>(m_wordArray[i + 1]) << 32) | m_wordArray[i])
                                      : m_wordArray[i];
        result[i - words] = static_cast<tolva_uint32>(pair >> bits);
    }
    std::memcpy(m_wordArray, result, sizeof(m_wordArray));
    m_wordCount = WORD_ARRAY_SIZE;
    Trim();
}

bool LargeInteger::TestBit(tolva_uint32 in_bit) const
{
    const tolva_uint32 word = in_bit / 32;
    // Bits above the counted words read as 0, so a bit number of any size may be asked for.
    return word < m_wordCount && 0 != ((m_wordArray[word] >> (in_bit % 32)) & 1u);
}

const LargeInteger& LargeInteger::PowerOfTen(tolva_uint32 in_n)
{
    // Built on first use and kept for the program's life, so the returned reference stays valid.
    // 10^134 is the largest power of ten that fits in 448 bits.
    static const PowerTable<134, 10> s_powersOfTen;
    TOLVA_ASSERT(in_n >= 1 && in_n <= 134);
    return s_powersOfTen.m_powers[in_n - 1];
}

const LargeInteger& LargeInteger::PowerOfFive(tolva_uint32 in_n)
{
    // 5^165 takes 384 bits, so building this table cannot overflow.
    static const PowerTable<165, 5> s_powersOfFive;
    TOLVA_ASSERT(in_n >= 1 && in_n <= 165);
    return s_powersOfFive.m_powers[in_n - 1];
}

} // namespace Support
} // namespace Tolva
