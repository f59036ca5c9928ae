// The text-to-number half of NumberConverter.
#include "Support/PlatformAbstraction/NumberConverter.h"

#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/NumberCast.h"
#include "Support/PlatformAbstraction/tolva_strtod.h"
#include "Support/SpecialNumberTexts.h"
#include "Support/TolvaAbort.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <strings.h>
#include <type_traits>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Terminated text: ends at the first NUL.
class TerminatedIterator
{
public:
    // StringToInteger reads this flag: an empty terminated text may yield 0, while an empty
    // counted text is an error in either mode.
    static const bool IS_COUNTED = false;
    explicit TerminatedIterator(const tolva_char* in_source) : m_orig(in_source), m_current(in_source) {}
    // May be called at the end of the text too, where it returns the NUL itself; Next must not be
    // called there.
    tolva_char Curr() const { return *m_current; }
    bool HasCurr() const { return '\0' != *m_current; }
    void Next() { ++m_current; }
    // The whole text from its first character, sign included, wherever the iterator stands, so
    // that an error shows the input as it was given.
    tolva_wstring Orig() const { return tolva_wstring(m_orig); }

private:
    const tolva_char* m_orig;
    const tolva_char* m_current;
};

// Counted text: a NUL inside it is an ordinary (non-digit) character.
class CountedIterator
{
public:
    static const bool IS_COUNTED = true;
    // Only stores the pointer and the length; no character is read here, so the null test in
    // StringToInteger still comes before the first access.
    CountedIterator(const tolva_char* in_source, tolva_size_t in_length)
        : m_current(in_source), m_orig(in_source), m_left(in_length), m_origSize(in_length)
    {
    }
    // Does not look at m_left, so callers test HasCurr first; at the end of a counted text this
    // would read beyond it.
    tolva_char Curr() const { return *m_current; }
    bool HasCurr() const { return 0 != m_left; }
    // The pointer and the remaining count must move together, since HasCurr goes by the count
    // alone.
    void Next()
    {
        ++m_current;
        --m_left;
    }
    // Needs the start and the full length, because m_current and m_left have moved on by the time
    // an error is reported.
    tolva_wstring Orig() const
    {
        return tolva_wstring(m_orig, tolva_number_cast_throw<tolva_int32>(m_origSize, __func__, __FILE__, __LINE__));
    }

private:
    const tolva_char* m_current;
    const tolva_char* m_orig;
    tolva_size_t m_left;
    tolva_size_t m_origSize;
};

// The exception type tells bad data from a value out of range; the key names the message, and the
// text becomes its single parameter.
template <typename ExceptionT>
[[noreturn]] void ThrowWithText(const char* in_key, const tolva_wstring& in_text)
{
    TOLVA_THROW(ExceptionT(tolva_wstring(in_key), std::vector<tolva_wstring>(1, in_text)));
}

template <typename Iterator>
[[noreturn]] void ThrowInvalid(const Iterator& in_iterator)
{
    ThrowWithText<NumberConversionInvalidDataException>("StrToNumConvFailed", in_iterator.Orig());
}

// Asks before multiplying, so the product is never formed when it would not fit. For tolva_int8
// the limit is 127 / 10 = 12: 12 passes (120), 13 does not.
template <typename T>
bool Check10MultiplyOverflow(T in_value)
{
    return in_value > std::numeric_limits<T>::max() / 10;
}

// The mirror of Check10MultiplyOverflow for values built downwards. Division truncates towards
// zero, so for tolva_int8 the limit is -128 / 10 = -12: -12 passes (-120), -13 does not.
template <typename T>
bool Check10MultiplyUnderflow(T in_value)
{
    return in_value < std::numeric_limits<T>::min() / 10;
}

// Compares with max - in_addValue so that the sum itself is not needed; in_addValue must not be
// negative. For tolva_int8 and 120, adding 7 passes (120 > 120 is false) and adding 8 overflows
// (120 > 119).
template <typename T>
bool CheckAdditionOverflow(T in_value, T in_addValue)
{
    return in_value > std::numeric_limits<T>::max() - in_addValue;
}

// in_subtractValue must not be negative. For tolva_int8 and -120, subtracting 8 passes (-120 <
// -120 is false) and subtracting 9 underflows (-120 < -119).
template <typename T>
bool CheckSubtractionUnderflow(T in_value, T in_subtractValue)
{
    return in_value < std::numeric_limits<T>::min() + in_subtractValue;
}

// The digits from the iterator's position on, as far as they go (or, not
// validating, to the end); the range flags are sticky and tested last.
template <typename T, bool ShouldValidateDigitsT, typename Iterator>
T ReadDigits(Iterator& io_iterator, bool in_isNegative, bool in_throwOnTruncate)
{
    bool hasOverflow = false;
    bool hasUnderflow = false;
    T returnValue = 0;
    for (; io_iterator.HasCurr(); io_iterator.Next())
    {
        const tolva_char c = io_iterator.Curr();
        // A stray character is either an error or the end of the number: "12x" throws with
        // in_throwOnTruncate and gives 12 without it.
        if (ShouldValidateDigitsT && !NumberConverter::IsDigit(c))
        {
            if (in_throwOnTruncate)
            {
                ThrowInvalid(io_iterator);
            }
            break;
        }
        // The cast to unsigned char keeps bytes from 0x80 up from turning negative where the
        // character type is signed. Without validation the result is a digit only if the caller
        // kept the promise that the text holds digits.
        const T digit = static_cast<T>(static_cast<unsigned char>(c) - '0');
        // Out of range already, but the rest is still walked so that a later stray character is
        // found. With in_throwOnTruncate "999x" as tolva_uint8 is therefore reported as invalid
        // data, not as an overflow.
        if (hasOverflow || hasUnderflow)
        {
            continue;
        }
        // A negative number is built downwards from 0 rather than negated at the end, because the
        // minimum has no positive counterpart: "-128" as tolva_int8 goes 0, -1, -12, -128, while
        // 128 would not fit.
        if (!in_isNegative)
        {
            // The order matters: the product in the second test is formed only after the first has
            // shown that it fits. "128" as tolva_int8 reaches 12, passes the first test, then
            // fails the second, as 120 > 127 - 8.
            hasOverflow = Check10MultiplyOverflow(returnValue) ||
                          CheckAdditionOverflow(static_cast<T>(returnValue * 10), digit);
            if (!hasOverflow)
            {
                returnValue = static_cast<T>(returnValue * 10 + digit);
            }
        }
        else
        {
            hasUnderflow = Check10MultiplyUnderflow(returnValue) ||
                           CheckSubtractionUnderflow(static_cast<T>(returnValue * 10), digit);
            if (!hasUnderflow)
            {
                returnValue = static_cast<T>(returnValue * 10 - digit);
            }
        }
    }
    // Thrown whatever in_throwOnTruncate says: that flag covers stray characters only, so "999x"
    // as tolva_uint8 ends here when it is false.
    if (hasOverflow)
    {
        ThrowWithText<NumberConversionOutOfRangeException>("StrToNumConvFailedOverflow", io_iterator.Orig());
    }
    if (hasUnderflow)
    {
        ThrowWithText<NumberConversionOutOfRangeException>("StrToNumConvFailedUnderflow", io_iterator.Orig());
    }
    return returnValue;
}

// Steps over one sign at the current character; true for '-', which an
// unsigned type refuses.
template <typename T, typename Iterator>
bool ReadSign(Iterator& io_iterator)
{
    // The caller must have tested HasCurr. One sign at most is taken: in "--5" the second '-' is
    // left where StringToInteger requires a digit.
    if ('-' == io_iterator.Curr())
    {
        // Decided on the sign alone, before any digit is read, so even "-0" is out of range for an
        // unsigned type, in both modes.
        if (!std::is_signed<T>::value)
        {
            ThrowWithText<NumberConversionOutOfRangeException>("StrToNumConvFailedUnsigned", io_iterator.Orig());
        }
        io_iterator.Next();
        return true;
    }
    if ('+' == io_iterator.Curr())
    {
        io_iterator.Next();
    }
    return false;
}

// Checks that there is text, takes one sign, requires at least one digit and leaves the rest to
// ReadDigits. The iterator is passed by value, and its type decides where the text ends; in_source
// serves only the null test.
template <typename T, typename Iterator>
T StringToInteger(const tolva_char* in_source, Iterator in_iterator, bool in_throwOnTruncate)
{
    TOLVA_ASSERT_AS(nullptr != in_source, "in_strValue");
    if (!in_iterator.HasCurr())
    {
        if (Iterator::IS_COUNTED || in_throwOnTruncate)
        {
            ThrowInvalid(in_iterator);
        }
        return 0;
    }
    const bool isNegative = ReadSign<T>(in_iterator);
    // Catches a lone sign and text that does not start with a digit; without in_throwOnTruncate
    // both give 0. HasCurr comes first because the sign may have been the last character of a
    // counted text.
    if (!in_iterator.HasCurr() || !NumberConverter::IsDigit(in_iterator.Curr()))
    {
        if (in_throwOnTruncate)
        {
            ThrowInvalid(in_iterator);
        }
        return 0;
    }
    return ReadDigits<T, true>(in_iterator, isNegative, in_throwOnTruncate);
}

// The lenient counterpart of StringToInteger: an empty text or a lone sign gives 0 without an
// error. A '-' for an unsigned type and a value out of range still throw.
template <typename T>
T StringToIntegerUnvalidated(const tolva_char* in_source, tolva_size_t in_length)
{
    TOLVA_ASSERT_AS(nullptr != in_source, "in_strValue");
    CountedIterator iterator(in_source, in_length);
    if (!iterator.HasCurr())
    {
        return 0;
    }
    const bool isNegative = ReadSign<T>(iterator);
    // The last argument has no effect here, since it is consulted only when digits are validated.
    return ReadDigits<T, false>(iterator, isNegative, false);
}

// The fixed-width integer type a named form parses with.
template <typename T>
struct FixedWidth
{
    // Picks by signedness and size, so a native integer is parsed as the fixed-width type of its
    // own width, and the cast back to T keeps the value.
    typedef typename std::conditional<std::is_signed<T>::value,
                                      typename std::conditional<8 == sizeof(T), tolva_int64, tolva_int32>::type,
                                      typename std::conditional<8 == sizeof(T), tolva_uint64, tolva_uint32>::type>::type
        Wide;
    // Types below four bytes parse as themselves. Widening them would move the range checks to
    // 32-bit limits, and the cast back would then cut "300" down to 44 for tolva_uint8 instead of
    // throwing.
    typedef typename std::conditional<(sizeof(T) >= 4), Wide, T>::type Type;
};

// Parses with FixedWidth<T>::Type up to the first NUL; the range has been checked in that type
// before the cast to T.
template <typename T>
T ParseTerminated(const tolva_char* in_source, bool in_throwOnTruncate)
{
    typedef typename FixedWidth<T>::Type F;
    return static_cast<T>(StringToInteger<F>(in_source, TerminatedIterator(in_source), in_throwOnTruncate));
}

// As ParseTerminated, but in_length sets the end: a NUL within it is a stray character, and a
// length of 0 throws in both modes.
template <typename T>
T ParseCounted(const tolva_char* in_source, tolva_size_t in_length, bool in_throwOnTruncate)
{
    typedef typename FixedWidth<T>::Type F;
    return static_cast<T>(StringToInteger<F>(in_source, CountedIterator(in_source, in_length), in_throwOnTruncate));
}

// A case-insensitive match of the first in_length characters of in_text.
bool MatchesPrefixOf(const tolva_char* in_source, tolva_size_t in_length, const tolva_char* in_text)
{
    // The length test is needed because strncasecmp stops at a NUL: a text followed by a counted
    // NUL would otherwise match. An in_length of 0 would match anything; ParseSpecialText rules
    // that out.
    return (in_length <= strlen(in_text)) && (0 == strncasecmp(in_source, in_text, in_length));
}

bool IsSpecialStart(tolva_char in_char)
{
    return ('i' == in_char) || ('I' == in_char) || ('n' == in_char) || ('N' == in_char);
}

// "inf" to "infinity", "NaN", "-inf" to "-infinity", whatever the case.
bool ParseSpecialText(const tolva_char* in_source, tolva_size_t in_length, tolva_double64& out_value)
{
    // Three characters is the shortest accepted word and nine the length of "-infinity". The lower
    // bound also makes the first two characters readable below.
    if ((in_length < 3) || (in_length > 9))
    {
        return false;
    }
    // Sends ordinary numbers away after a look at one or two characters, before any text
    // comparison.
    if (!IsSpecialStart(in_source[0]) && !(('-' == in_source[0]) && IsSpecialStart(in_source[1])))
    {
        return false;
    }
    if (MatchesPrefixOf(in_source, in_length, POS_INF_TEXT))
    {
        out_value = std::numeric_limits<tolva_double64>::infinity();
        return true;
    }
    // Unlike the infinities, this needs the exact length and has no signed form: "-nan" passes the
    // test of the first letters but matches nothing here.
    if ((3 == in_length) && (0 == strncasecmp(in_source, NAN_TEXT, 3)))
    {
        out_value = std::numeric_limits<tolva_double64>::quiet_NaN();
        return true;
    }
    // At least four characters, so that "-in" is not taken for a negative infinity.
    if ((in_length >= 4) && MatchesPrefixOf(in_source, in_length, NEG_INF_TEXT))
    {
        out_value = -std::numeric_limits<tolva_double64>::infinity();
        return true;
    }
    return false;
}

// Underflow here means a magnitude too close to zero, whereas for integers it means a value below
// the minimum. A huge negative number such as -1e999 is thus reported with the overflow key.
[[noreturn]] void ThrowFloatOutOfRange(bool in_tooLarge, const tolva_char* in_source, tolva_size_t in_length)
{
    const tolva_wstring text(in_source, tolva_number_cast_throw<tolva_int32>(in_length, __func__, __FILE__, __LINE__));
    ThrowWithText<NumberConversionOutOfRangeException>(
        in_tooLarge ? "StrToNumConvFailedOverflow" : "StrToNumConvFailedUnderflow", text);
}

} // namespace

// Tries the special words first, then parses as tolva_double64 for both types and narrows at the
// end. The text need not be terminated, as its end is passed along explicitly.
template <typename T>
T NumberConverter::ConvertStringToFloatingPoint(const tolva_char* in_source, tolva_size_t in_length,
                                                bool in_throwOnTruncate, bool* out_truncationOccurred)
{
    static_assert(std::is_floating_point<T>::value, "float or double");
    TOLVA_ASSERT(in_source);
    if (nullptr != out_truncationOccurred)
    {
        *out_truncationOccurred = false;
    }
    tolva_double64 value = 0.0;
    if (ParseSpecialText(in_source, in_length, value))
    {
        // Returns ahead of the range checks, so an infinity that was written out is a valid value
        // and not an overflow.
        return static_cast<T>(value);
    }
    // Cleared first because the outcome is read from errno, where a value left by an earlier call
    // would look like a failure of this one.
    errno = 0;
    const tolva_char* endPtr = nullptr;
    value = tolva_strtod(in_source, in_source + in_length, &endPtr);
    // Copied at once, before another call can change errno.
    const int outcome = errno;
    // The parse must have used up the whole text. "1.5x" stops at the 'x' and is handled as
    // invalid below, and so is an out-of-range number with a stray character behind it.
    if (((0 == outcome) || (ERANGE == outcome)) && (in_source + in_length == endPtr))
    {
        // Out of range is the caller's to report (22003), not an infinity
        // or a zero in place of the number that was written.
        if (ERANGE == outcome)
        {
            ThrowFloatOutOfRange(std::isinf(value), in_source, in_length);
        }
        if constexpr (std::is_same<T, tolva_double32>::value)
        {
            const tolva_double32 single = static_cast<tolva_double32>(value);
            // 1e39 fits a double but exceeds the largest float, about 3.4e38, and would become an
            // infinity.
            if (std::isinf(single) && !std::isinf(value))
            {
                ThrowFloatOutOfRange(true, in_source, in_length);
            }
            // 1e-50 is non-zero as a double but lies below the smallest float, about 1.4e-45. A
            // written zero passes, because value is then zero as well.
            if ((0.0f == single) && (0.0 != value))
            {
                ThrowFloatOutOfRange(false, in_source, in_length);
            }
            return single;
        }
        else
        {
            return value;
        }
    }
    if (tolva_trace_enabled(1))
    {
        // The copy supplies the terminator that "%s" needs and the counted source may lack.
        const tolva_string text(in_source, in_length);
        TR4CE(1, "Failed to convert \"%s\"", text.c_str());
    }
    // The leading part is not kept, unlike with integers: "1.5x" gives 0 here, while "12x" parsed
    // as an integer gives 12.
    if (!in_throwOnTruncate)
    {
        if (nullptr != out_truncationOccurred)
        {
            *out_truncationOccurred = true;
        }
        return 0;
    }
    ThrowWithText<NumberConversionInvalidDataException>(
        "StrToNumConvFailed",
        tolva_wstring(in_source, tolva_number_cast_throw<tolva_int32>(in_length, __func__, __FILE__, __LINE__)));
}

// Passes no truncation flag, so without in_throwOnTruncate the 0 for invalid text cannot be told
// from a written 0.
template <typename T>
T NumberConverter::ConvertStringToFloatingPoint(const tolva_char* in_source, bool in_throwOnTruncate)
{
    TOLVA_ASSERT(in_source);
    return ConvertStringToFloatingPoint<T>(in_source, strlen(in_source), in_throwOnTruncate, nullptr);
}

tolva_double64 NumberConverter::ConvertWStringToDouble(const tolva_wstring& in_source, bool in_throwOnTruncate)
{
    return ConvertWStringToType<tolva_double64>(in_source, in_throwOnTruncate);
}

tolva_double32 NumberConverter::ConvertWStringToSingle(const tolva_wstring& in_source, bool in_throwOnTruncate)
{
    return ConvertWStringToType<tolva_double32>(in_source, in_throwOnTruncate);
}

// The branch must be if constexpr: with both sides compiled, the static_assert in
// ConvertStringToFloatingPoint would reject the integer types.
template <typename T>
T NumberConverter::ConvertStringToType(const tolva_char* in_source, bool in_throwOnTruncate)
{
    if constexpr (std::is_floating_point<T>::value)
    {
        return ConvertStringToFloatingPoint<T>(in_source, in_throwOnTruncate);
    }
    else
    {
        return ParseTerminated<T>(in_source, in_throwOnTruncate);
    }
}

template <typename T>
T NumberConverter::ConvertStringToType(const tolva_char* in_source, tolva_size_t in_length, bool in_throwOnTruncate)
{
    if constexpr (std::is_floating_point<T>::value)
    {
        return ConvertStringToFloatingPoint<T>(in_source, in_length, in_throwOnTruncate, nullptr);
    }
    else
    {
        return ParseCounted<T>(in_source, in_length, in_throwOnTruncate);
    }
}

// Uses the counted form, so an embedded NUL is a stray character and an empty text throws for
// integers in both modes. The named forms such as ConvertStringToInt32 go by c_str() and differ in
// both points.
template <typename T>
T NumberConverter::ConvertStringToType(const tolva_string& in_source, bool in_throwOnTruncate)
{
    return ConvertStringToType<T>(in_source.data(), in_source.size(), in_throwOnTruncate);
}

// The converted text goes to the tolva_string overload, so the counted rules apply here too.
template <typename T>
T NumberConverter::ConvertWStringToType(const tolva_wstring& in_source, bool in_throwOnTruncate)
{
    return ConvertStringToType<T>(in_source.GetAsAnsiString(ENC_UTF8), in_throwOnTruncate);
}

// FixedWidth keeps the range check at the limits of T, as in ParseCounted; only the test of the
// characters is dropped.
template <typename T>
T NumberConverter::ConvertStringToIntegerTypeUnsafe(const tolva_char* in_source, tolva_size_t in_length)
{
    typedef typename FixedWidth<T>::Type F;
    return static_cast<T>(StringToIntegerUnvalidated<F>(in_source, in_length));
}

template <typename T>
T NumberConverter::ConvertStringToIntegerTypeUnsafe(const tolva_string& in_source)
{
    return ConvertStringToIntegerTypeUnsafe<T>(in_source.data(), in_source.size());
}

template <typename T>
T NumberConverter::ConvertWStringToIntegerTypeUnsafe(const tolva_wstring& in_source)
{
    return ConvertStringToIntegerTypeUnsafe<T>(in_source.GetAsAnsiString(ENC_UTF8));
}

// Defines the four forms of one name. Both string forms parse c_str(), so an empty string gives 0
// when in_throwOnTruncate is false. In the wide form, a temporary UTF-8 string lives until the
// return expression is complete, long enough for the parse.
#define TOLVA_TEXT_TO_INTEGER(Name, Type)                                                                   \
    Type NumberConverter::ConvertStringTo##Name(const tolva_char* in_source, bool in_throwOnTruncate)       \
    {                                                                                                       \
        return ParseTerminated<Type>(in_source, in_throwOnTruncate);                                        \
    }                                                                                                       \
    Type NumberConverter::ConvertStringTo##Name(const tolva_char* in_source, tolva_size_t in_length,        \
                                                bool in_throwOnTruncate)                                    \
    {                                                                                                       \
        return ParseCounted<Type>(in_source, in_length, in_throwOnTruncate);                                \
    }                                                                                                       \
    Type NumberConverter::ConvertStringTo##Name(const tolva_string& in_source, bool in_throwOnTruncate)     \
    {                                                                                                       \
        return ParseTerminated<Type>(in_source.c_str(), in_throwOnTruncate);                                \
    }                                                                                                       \
    Type NumberConverter::ConvertWStringTo##Name(const tolva_wstring& in_source, bool in_throwOnTruncate)   \
    {                                                                                                       \
        return ParseTerminated<Type>(in_source.GetAsAnsiString(ENC_UTF8).c_str(), in_throwOnTruncate);      \
    }
// The native types have only these named forms; the template lists below leave them out.
TOLVA_TEXT_TO_INTEGER(Int8, tolva_int8)
TOLVA_TEXT_TO_INTEGER(UInt8, tolva_uint8)
TOLVA_TEXT_TO_INTEGER(Int16, tolva_int16)
TOLVA_TEXT_TO_INTEGER(UInt16, tolva_uint16)
TOLVA_TEXT_TO_INTEGER(Int32, tolva_int32)
TOLVA_TEXT_TO_INTEGER(UInt32, tolva_uint32)
TOLVA_TEXT_TO_INTEGER(Int64, tolva_int64)
TOLVA_TEXT_TO_INTEGER(UInt64, tolva_uint64)
TOLVA_TEXT_TO_INTEGER(IntNative, tolva_signed_native)
TOLVA_TEXT_TO_INTEGER(UIntNative, tolva_unsigned_native)
#undef TOLVA_TEXT_TO_INTEGER

#define TOLVA_PARSE_TEMPLATES(Type)                                                                         \
    template Type NumberConverter::ConvertStringToType<Type>(const tolva_char*, bool);                     \
    template Type NumberConverter::ConvertStringToType<Type>(const tolva_char*, tolva_size_t, bool);       \
    template Type NumberConverter::ConvertStringToType<Type>(const tolva_string&, bool);                   \
    template Type NumberConverter::ConvertWStringToType<Type>(const tolva_wstring&, bool);
TOLVA_PARSE_TEMPLATES(tolva_int8)
TOLVA_PARSE_TEMPLATES(tolva_uint8)
TOLVA_PARSE_TEMPLATES(tolva_int16)
TOLVA_PARSE_TEMPLATES(tolva_uint16)
TOLVA_PARSE_TEMPLATES(tolva_int32)
TOLVA_PARSE_TEMPLATES(tolva_uint32)
TOLVA_PARSE_TEMPLATES(tolva_int64)
TOLVA_PARSE_TEMPLATES(tolva_uint64)
TOLVA_PARSE_TEMPLATES(tolva_double32)
TOLVA_PARSE_TEMPLATES(tolva_double64)
#undef TOLVA_PARSE_TEMPLATES

#define TOLVA_UNSAFE_TEMPLATES(Type)                                                                        \
    template Type NumberConverter::ConvertStringToIntegerTypeUnsafe<Type>(const tolva_char*, tolva_size_t); \
    template Type NumberConverter::ConvertStringToIntegerTypeUnsafe<Type>(const tolva_string&);            \
    template Type NumberConverter::ConvertWStringToIntegerTypeUnsafe<Type>(const tolva_wstring&);
TOLVA_UNSAFE_TEMPLATES(tolva_int8)
TOLVA_UNSAFE_TEMPLATES(tolva_uint8)
TOLVA_UNSAFE_TEMPLATES(tolva_int16)
TOLVA_UNSAFE_TEMPLATES(tolva_uint16)
TOLVA_UNSAFE_TEMPLATES(tolva_int32)
TOLVA_UNSAFE_TEMPLATES(tolva_uint32)
TOLVA_UNSAFE_TEMPLATES(tolva_int64)
TOLVA_UNSAFE_TEMPLATES(tolva_uint64)
#undef TOLVA_UNSAFE_TEMPLATES

template tolva_double64 NumberConverter::ConvertStringToFloatingPoint<tolva_double64>(const tolva_char*, tolva_size_t,
                                                                                     bool, bool*);
// The template bodies are in this source file, so other sources can link only against the types
// instantiated here; a further type needs its own entry.
template tolva_double32 NumberConverter::ConvertStringToFloatingPoint<tolva_double32>(const tolva_char*, tolva_size_t,
                                                                                     bool, bool*);
// The form without a length is a separate template and is instantiated on its own.
template tolva_double64 NumberConverter::ConvertStringToFloatingPoint<tolva_double64>(const tolva_char*, bool);
template tolva_double32 NumberConverter::ConvertStringToFloatingPoint<tolva_double32>(const tolva_char*, bool);
