// Numbers to decimal text and decimal text to numbers; every operation is static and stateless.
#include "Support/PlatformAbstraction/NumberConverter.h"

#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/PlatformAbstraction/modp_numtoa.h"
#include "Support/SpecialNumberTexts.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <limits>
#include <type_traits>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// The two digits of n, from 0 to 99, start at index 2 * n: 42 is at index 84.
const tolva_char s_digitPairs[] = "00010203040506070809"
                                  "10111213141516171819"
                                  "20212223242526272829"
                                  "30313233343536373839"
                                  "40414243444546474849"
                                  "50515253545556575859"
                                  "60616263646566676869"
                                  "70717273747576777879"
                                  "80818283848586878889"
                                  "90919293949596979899";

// Kept as text because the magnitude of this value does not fit a tolva_int64, so it cannot be
// negated like the other negative numbers.
const tolva_char TOLVA_INT64_MIN_AS_STR[] = "-9223372036854775808";
// The sign and 19 digits, without the terminator.
const tolva_size_t INT64_MIN_TEXT_LENGTH = 20;

// Big enough for every integer text with its terminator.
const tolva_size_t INTEGER_TEXT_BUFFER_LENGTH = 21;

// Entry i is 10 to the power i + 1. The last one, 10 to the 19th, is the largest power of ten that
// fits 64 unsigned bits, and it does not fit a tolva_int64.
const tolva_uint64 s_powersOf10[] = {10ULL,
                                     100ULL,
                                     1000ULL,
                                     10000ULL,
                                     100000ULL,
                                     1000000ULL,
                                     10000000ULL,
                                     100000000ULL,
                                     1000000000ULL,
                                     10000000000ULL,
                                     100000000000ULL,
                                     1000000000000ULL,
                                     10000000000000ULL,
                                     100000000000000ULL,
                                     1000000000000000ULL,
                                     10000000000000000ULL,
                                     100000000000000000ULL,
                                     1000000000000000000ULL,
                                     10000000000000000000ULL};

// The one exception for a buffer that is too small, whether for an integer or a floating-point
// text.
[[noreturn]] void ThrowNumToStrFailed()
{
    TOLVA_THROW(NumberConversionInvalidDataException(tolva_wstring("NumToStrConvFailed")));
}

// Digits of in_value ending at io_buffer[in_last], never left of
// io_buffer[in_first]; returns the first digit's index.
tolva_size_t WriteDigits(tolva_uint64 in_value, tolva_char* io_buffer, tolva_size_t in_first, tolva_size_t in_last)
{
    // Positions left are (at + 1 - in_first); at may pass below in_first by one.
    tolva_size_t end = in_last + 1;
    // Takes two digits per step from the right, while two digits and two positions remain. With
    // in_last 19, 12345 puts 45 at 18 and 19, then 23 at 16 and 17; the loop below puts 1 at 15,
    // and 15 is returned. Stopping below 10 avoids a leading zero.
    while ((in_value >= 10) && (end >= in_first + 2))
    {
        memcpy(io_buffer + end - 2, s_digitPairs + 2 * (in_value % 100), 2);
        end -= 2;
        in_value /= 100;
    }
    // Writes the single leading digit, or uses up the last position when the space is running out.
    // A value of 0 writes nothing at all, so callers handle zero themselves.
    while ((0 != in_value) && (end > in_first))
    {
        io_buffer[--end] = static_cast<tolva_char>('0' + (in_value % 10));
        in_value /= 10;
    }
    // Digits are left but no room. The buffer already holds the lower digits by then, so its
    // content is of no use after the exception.
    if (0 != in_value)
    {
        ThrowNumToStrFailed();
    }
    return end;
}

// The last usable index, after the terminator when one is asked for.
tolva_size_t LastUsable(tolva_size_t in_length, tolva_char* io_buffer, bool in_nullTerminate)
{
    TOLVA_ASSERT_AS(nullptr != io_buffer, "io_buffer");
    // Must come before the subtraction below, which would wrap around for a length of 0.
    if (0 == in_length)
    {
        ThrowNumToStrFailed();
    }
    tolva_size_t last = in_length - 1;
    if (in_nullTerminate)
    {
        io_buffer[last] = '\0';
        // A buffer of one character holds the terminator and no digit; the terminator is already
        // written when this throws.
        if (0 == last)
        {
            ThrowNumToStrFailed();
        }
        --last;
    }
    return last;
}

// The text is set against the right end of the buffer, so it starts at the returned pointer and
// usually not at io_buffer. What lies before that pointer is left as it was.
tolva_char* UIntegerToString(tolva_uint64 in_num, tolva_size_t in_length, tolva_char* io_buffer,
                             bool in_nullTerminate)
{
    const tolva_size_t last = LastUsable(in_length, io_buffer, in_nullTerminate);
    if (0 == in_num)
    {
        io_buffer[last] = '0';
        return io_buffer + last;
    }
    return io_buffer + WriteDigits(in_num, io_buffer, 0, last);
}

tolva_char* HandleMinimumSignedIntValue(tolva_size_t in_last, tolva_char* io_buffer)
{
    // in_last + 1 is the number of usable characters. Testing it first keeps the start computed
    // below from falling before the buffer.
    if (in_last + 1 < INT64_MIN_TEXT_LENGTH)
    {
        ThrowNumToStrFailed();
    }
    tolva_char* start = io_buffer + in_last + 1 - INT64_MIN_TEXT_LENGTH;
    memcpy(start, TOLVA_INT64_MIN_AS_STR, INT64_MIN_TEXT_LENGTH);
    return start;
}

// Like UIntegerToString, sets the text against the right end. Zero, positive values and the
// minimum are dealt with first, so the negation further down only sees values it cannot overflow
// on.
tolva_char* IntegerToString(tolva_int64 in_num, tolva_size_t in_length, tolva_char* io_buffer, bool in_nullTerminate)
{
    const tolva_size_t last = LastUsable(in_length, io_buffer, in_nullTerminate);
    if (0 == in_num)
    {
        io_buffer[last] = '0';
        return io_buffer + last;
    }
    if (in_num >= 0)
    {
        return io_buffer + WriteDigits(static_cast<tolva_uint64>(in_num), io_buffer, 0, last);
    }
    if (TOLVA_INT64_MIN == in_num)
    {
        return HandleMinimumSignedIntValue(last, io_buffer);
    }
    // The first character is kept for the sign.
    const tolva_size_t first = WriteDigits(static_cast<tolva_uint64>(-in_num), io_buffer, 1, last);
    // WriteDigits was given 1 as its lower bound, so there is a position left for the sign. For
    // -42 in 21 characters with a terminator, the digits take 18 and 19, the sign goes to 17, and
    // the pointer to 17 is returned.
    io_buffer[first - 1] = '-';
    return io_buffer + first - 1;
}

// Widens every integer type to 64 bits and picks the path by signedness, so the narrow types need
// no code of their own.
template <typename T>
tolva_char* IntToString(T in_num, tolva_size_t in_length, tolva_char* io_buffer, bool in_nullTerminate)
{
    if constexpr (std::is_signed<T>::value)
    {
        return IntegerToString(in_num, in_length, io_buffer, in_nullTerminate);
    }
    else
    {
        return UIntegerToString(in_num, in_length, io_buffer, in_nullTerminate);
    }
}

// Unlike the integer functions, writes from the start of out_buffer and returns the length without
// the terminator. The buffer must have the full DOUBLE_TEXT_BUFFER_LENGTH even when the text would
// be short.
tolva_size_t DoubleToCharArrayHelper(tolva_double64 in_num, tolva_char* out_buffer, tolva_size_t in_bufferLen,
                                     tolva_uint16 in_precision)
{
    TOLVA_ASSERT_AS(nullptr != out_buffer, "out_buffer");
    if (in_bufferLen < NumberConverter::DOUBLE_TEXT_BUFFER_LENGTH)
    {
        TR4CE(1, "in_bufferLen=%zu", in_bufferLen);
        ThrowNumToStrFailed();
    }
    const tolva_char* special = nullptr;
    // NaN and the infinities get fixed texts and never reach modp_dtoa3. NaN needs its own test
    // because it compares unequal to everything.
    if (NumberConverter::IsNan(in_num))
    {
        special = NAN_TEXT;
    }
    else if (in_num == std::numeric_limits<tolva_double64>::infinity())
    {
        special = POS_INF_TEXT;
    }
    else if (in_num == -std::numeric_limits<tolva_double64>::infinity())
    {
        special = NEG_INF_TEXT;
    }
    if (nullptr != special)
    {
        const tolva_size_t length = strlen(special);
        // One more than the length, to take the terminator along.
        tolva_memcpy(out_buffer, in_bufferLen, special, length + 1);
        return length;
    }
    tolva_int32 numCharacters = modp_dtoa3(in_num, out_buffer, in_precision);
    TOLVA_ASSERT_AS((0 <= numCharacters) && (numCharacters <= 25), "numCharacters <= 25");
    // Exponents get at least three digits: "1e+20" becomes "1e+020".
    if ((numCharacters > 4) && ('e' == out_buffer[numCharacters - 4]))
    {
        // An 'e' four from the end means a sign and two exponent digits follow it. In "1e+20" the
        // 'e' is at 1 and the digits at 3 and 4; they move to 4 and 5, a '0' goes to 3, and the
        // length becomes 6. With three exponent digits the 'e' lies further left and the text
        // stays as it is.
        tolva_char* digits = out_buffer + numCharacters - 2;
        // The ranges overlap by one character, hence a move and not a copy. The size given is the
        // room from digits + 1 to the end of the buffer.
        tolva_memmove(digits + 1, in_bufferLen - (numCharacters - 1), digits, 2);
        *digits = '0';
        ++numCharacters;
        out_buffer[numCharacters] = '\0';
    }
    return static_cast<tolva_size_t>(numCharacters);
}

// Formats into a local buffer and returns a string of its own, so callers have no buffer to size
// or keep alive.
template <typename T>
tolva_string OwnedText(T in_num)
{
    tolva_char buffer[NumberConverter::DOUBLE_TEXT_BUFFER_LENGTH];
    if constexpr (std::is_floating_point<T>::value)
    {
        // The type has to be told apart here because each width has its own precision; sending a
        // tolva_double32 down the 64-bit path would show digits that come only from the widening.
        const tolva_size_t length = std::is_same<T, tolva_double32>::value
                                        ? NumberConverter::ConvertDouble32ToCharArray(in_num, buffer, sizeof(buffer))
                                        : NumberConverter::ConvertDouble64ToCharArray(in_num, buffer, sizeof(buffer));
        return tolva_string(buffer, length);
    }
    else
    {
        static_assert(sizeof(buffer) >= INTEGER_TEXT_BUFFER_LENGTH, "room for every integer");
        // The text starts somewhere inside the buffer, so the string is built from the returned
        // pointer up to the terminator.
        return tolva_string(IntToString(in_num, sizeof(buffer), buffer, true));
    }
}

} // namespace

// Indexed by character code: the fourth row begins at 48, the code of '0', so its first ten
// entries are the digits.
const bool NumberConverter::s_isDigitLookupTable[256] = {
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  false, false, false, false, false, false,
    // The rest are false.
};

// For each integer type, one version into the caller's buffer and two that return strings. The
// first returns a pointer into io_buffer, which is valid only as long as that buffer and may not
// be its start.
#define TOLVA_NUMBER_TO_TEXT(Name, Type)                                                                    \
    tolva_char* NumberConverter::Convert##Name##ToString(Type in_num, tolva_size_t in_length,                \
                                                         tolva_char* io_buffer)                             \
    {                                                                                                       \
        return IntToString(in_num, in_length, io_buffer, true);                                             \
    }                                                                                                       \
    tolva_string NumberConverter::Convert##Name##ToString(Type in_num) { return OwnedText(in_num); }       \
    tolva_wstring NumberConverter::Convert##Name##ToWString(Type in_num)                                    \
    {                                                                                                       \
        return tolva_wstring(OwnedText(in_num));                                                            \
    }
TOLVA_NUMBER_TO_TEXT(Int8, tolva_int8)
TOLVA_NUMBER_TO_TEXT(UInt8, tolva_uint8)
TOLVA_NUMBER_TO_TEXT(Int16, tolva_int16)
TOLVA_NUMBER_TO_TEXT(UInt16, tolva_uint16)
TOLVA_NUMBER_TO_TEXT(Int32, tolva_int32)
TOLVA_NUMBER_TO_TEXT(UInt32, tolva_uint32)
TOLVA_NUMBER_TO_TEXT(Int64, tolva_int64)
TOLVA_NUMBER_TO_TEXT(UInt64, tolva_uint64)
#undef TOLVA_NUMBER_TO_TEXT

tolva_string NumberConverter::ConvertIntNativeToString(tolva_signed_native in_num)
{
    return OwnedText(in_num);
}

tolva_string NumberConverter::ConvertUIntNativeToString(tolva_unsigned_native in_num)
{
    return OwnedText(in_num);
}

// Uses the 9-digit precision of the 32-bit path, not the 17 digits of the 64-bit one.
tolva_string NumberConverter::ConvertDouble32ToString(tolva_double32 in_num)
{
    return OwnedText(in_num);
}

tolva_string NumberConverter::ConvertDouble64ToString(tolva_double64 in_num)
{
    return OwnedText(in_num);
}

tolva_wstring NumberConverter::ConvertIntNativeToWString(tolva_signed_native in_num)
{
    return tolva_wstring(OwnedText(in_num));
}

tolva_wstring NumberConverter::ConvertUIntNativeToWString(tolva_unsigned_native in_num)
{
    return tolva_wstring(OwnedText(in_num));
}

tolva_wstring NumberConverter::ConvertDouble32ToWString(tolva_double32 in_num)
{
    return tolva_wstring(OwnedText(in_num));
}

tolva_wstring NumberConverter::ConvertDouble64ToWString(tolva_double64 in_num)
{
    return tolva_wstring(OwnedText(in_num));
}

// 17 significant digits are enough to tell any two 64-bit floating-point values apart.
tolva_size_t NumberConverter::ConvertDouble64ToCharArray(tolva_double64 in_num, tolva_char* out_buffer,
                                                         tolva_size_t in_bufferLength)
{
    return DoubleToCharArrayHelper(in_num, out_buffer, in_bufferLength, 17);
}

tolva_size_t NumberConverter::ConvertDouble64ToCharArray(tolva_double64 in_num, tolva_char* out_buffer,
                                                         tolva_size_t in_bufferLength,
                                                         tolva_uint16 in_significantDigits)
{
    return DoubleToCharArrayHelper(in_num, out_buffer, in_bufferLength, in_significantDigits);
}

// Widening to 64 bits is exact, and 9 significant digits are enough to tell any two 32-bit values
// apart.
tolva_size_t NumberConverter::ConvertDouble32ToCharArray(tolva_double32 in_num, tolva_char* out_buffer,
                                                         tolva_size_t in_bufferLength)
{
    return DoubleToCharArrayHelper(static_cast<tolva_double64>(in_num), out_buffer, in_bufferLength, 9);
}

// No length is passed, so the caller must provide DOUBLE_TEXT_BUFFER_LENGTH characters; a shorter
// array would not be noticed.
tolva_size_t NumberConverter::ConvertDouble64ToCharArray(tolva_double64 in_num, tolva_char* out_buffer)
{
    return ConvertDouble64ToCharArray(in_num, out_buffer, DOUBLE_TEXT_BUFFER_LENGTH);
}

tolva_size_t NumberConverter::ConvertDouble32ToCharArray(tolva_double32 in_num, tolva_char* out_buffer)
{
    return ConvertDouble32ToCharArray(in_num, out_buffer, DOUBLE_TEXT_BUFFER_LENGTH);
}

// Where the text lies depends on the type: floating-point text starts at io_buffer, integer text
// ends at the buffer's end. Callers should use only the returned pointer. Without a terminator,
// the end of an integer text is io_buffer + in_length.
template <typename T>
tolva_char* NumberConverter::ConvertToString(T in_num, tolva_size_t in_length, tolva_char* io_buffer,
                                             bool in_nullTerminate)
{
    if constexpr (std::is_floating_point<T>::value)
    {
        // The flag has no effect on the floating-point path, so asking for a terminator there is
        // treated as a caller's mistake.
        TOLVA_ASSERT(!in_nullTerminate);
        if constexpr (std::is_same<T, tolva_double32>::value)
        {
            ConvertDouble32ToCharArray(in_num, io_buffer, in_length);
        }
        else
        {
            ConvertDouble64ToCharArray(in_num, io_buffer, in_length);
        }
        return io_buffer;
    }
    else
    {
        return IntToString(in_num, in_length, io_buffer, in_nullTerminate);
    }
}

template <typename T>
tolva_string NumberConverter::ConvertToString(T in_num)
{
    return OwnedText(in_num);
}

template <typename T>
tolva_wstring NumberConverter::ConvertToWString(T in_num)
{
    return tolva_wstring(OwnedText(in_num));
}

// Counts decimal digits without the sign: 0 gives 1, 999 gives 3 and -100 gives 3.
template <typename T>
tolva_uint8 NumberConverter::GetNumberOfDigits(T in_value)
{
    // Starting at 1 covers zero and the other one-digit values, which reach none of the powers.
    tolva_uint8 digits = 1;
    if constexpr (std::is_signed<T>::value)
    {
        if (in_value < 0)
        {
            // Against the negated powers, so the most negative value needs no negation.
            const tolva_int64 value = in_value;
            // Stops after 18 entries because the 19th power does not fit a tolva_int64. That is
            // enough: the minimum passes all 18 and gives 19 digits. For -100 the tests against
            // -10 and -100 pass and the one against -1000 fails, which gives 3.
            for (size_t i = 0; (i < 18) && (value <= -static_cast<tolva_int64>(s_powersOf10[i])); ++i)
            {
                ++digits;
            }
            return digits;
        }
    }
    const tolva_uint64 value = static_cast<tolva_uint64>(in_value);
    // All 19 powers may be used here, so the largest tolva_uint64 values reach 20 digits. The
    // bound on i ends the loop for them.
    for (size_t i = 0; (i < sizeof(s_powersOf10) / sizeof(s_powersOf10[0])) && (value >= s_powersOf10[i]); ++i)
    {
        ++digits;
    }
    return digits;
}

bool NumberConverter::IsNan(const tolva_double64& in_value)
{
    tolva_uint64 bits = 0;
    memcpy(&bits, &in_value, sizeof(bits));
    // NaN has all exponent bits set and a fraction that is not zero; infinity has the same
    // exponent with a zero fraction, so the second test is needed. Working on the bits avoids any
    // floating-point comparison.
    return (0x7FF0000000000000ULL == (bits & 0x7FF0000000000000ULL)) && (0 != (bits & 0x000FFFFFFFFFFFFFULL));
}

bool NumberConverter::IsNan(const tolva_double32& in_value)
{
    tolva_uint32 bits = 0;
    memcpy(&bits, &in_value, sizeof(bits));
    // The same test with the 32-bit layout: 0x7F800000 is infinity and fails, 0x7FC00000 is a NaN
    // and passes.
    return (0x7F800000u == (bits & 0x7F800000u)) && (0 != (bits & 0x007FFFFFu));
}

bool NumberConverter::IsHexDigit(tolva_char in_char)
{
    return 0 <= HexDigitValue(in_char);
}

// Accepts both cases of the letters: 'c' gives 12 and 'F' gives 15. -1 means no hex digit, and
// IsHexDigit relies on that being the only negative result.
int NumberConverter::HexDigitValue(tolva_char in_char)
{
    if (IsDigit(in_char))
    {
        return in_char - '0';
    }
    if (('a' <= in_char) && ('f' >= in_char))
    {
        return in_char - 'a' + 10;
    }
    if (('A' <= in_char) && ('F' >= in_char))
    {
        return in_char - 'A' + 10;
    }
    return -1;
}

// The template bodies are in this source file, so other files can link only to the types
// instantiated here. A further type needs its own line below.
#define TOLVA_NUMBER_TEMPLATES(Type)                                                                        \
    template tolva_char* NumberConverter::ConvertToString<Type>(Type, tolva_size_t, tolva_char*, bool);     \
    template tolva_string NumberConverter::ConvertToString<Type>(Type);                                    \
    template tolva_wstring NumberConverter::ConvertToWString<Type>(Type);
TOLVA_NUMBER_TEMPLATES(tolva_int8)
TOLVA_NUMBER_TEMPLATES(tolva_uint8)
TOLVA_NUMBER_TEMPLATES(tolva_int16)
TOLVA_NUMBER_TEMPLATES(tolva_uint16)
TOLVA_NUMBER_TEMPLATES(tolva_int32)
TOLVA_NUMBER_TEMPLATES(tolva_uint32)
TOLVA_NUMBER_TEMPLATES(tolva_int64)
TOLVA_NUMBER_TEMPLATES(tolva_uint64)
TOLVA_NUMBER_TEMPLATES(tolva_double32)
TOLVA_NUMBER_TEMPLATES(tolva_double64)
#undef TOLVA_NUMBER_TEMPLATES

template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_int8>(tolva_int8);
// GetNumberOfDigits is instantiated for the integer types only, separately from the macro above,
// which also covers the two floating-point types.
template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_uint8>(tolva_uint8);
template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_int16>(tolva_int16);
template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_uint16>(tolva_uint16);
template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_int32>(tolva_int32);
template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_uint32>(tolva_uint32);
template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_int64>(tolva_int64);
template tolva_uint8 NumberConverter::GetNumberOfDigits<tolva_uint64>(tolva_uint64);
