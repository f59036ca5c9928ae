// Tests of number converter: NumberConverter.
#include "helpers.h"

#include "Support/Exceptions/NumberConversionInvalidDataException.h"
#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;

namespace {

// The outcome of a call as text: its result, or "Invalid:"/"Range:" and the key.
template <typename F>
std::string Outcome(F in_call)
{
    // Only the two conversion exceptions become text. Any other exception leaves this function and
    // fails the test that called it.
    try
    {
        return in_call();
    }
    catch (const NumberConversionOutOfRangeException& e)
    {
        return "Range:" + U8(e.GetMessageKeyOrText());
    }
    catch (const NumberConversionInvalidDataException& e)
    {
        return "Invalid:" + U8(e.GetMessageKeyOrText());
    }
}

// The text written and its offset in the buffer, "@offset:text".
template <typename T>
std::string IntoBuffer(T in_value, size_t in_length, bool in_nullTerminate)
{
    return Outcome([&] {
        // 32 characters are more than the largest length passed by the tests, 21.
        char buffer[32];
        // The fill makes bytes the converter did not touch visible as # in the result.
        memset(buffer, '#', sizeof(buffer));
        // The text is placed at the end of the given length, so the returned pointer, not the
        // buffer's first byte, is where it starts.
        char* start = NumberConverter::ConvertToString<T>(in_value, in_length, buffer, in_nullTerminate);
        // Without a terminator the text must end exactly at buffer + in_length, so its size is the
        // distance from start to there. For 1000 in a length of 8, start is at offset 4 and 8 - 4
        // leaves 4 characters.
        const size_t end = in_nullTerminate ? strlen(start) : (buffer + in_length - start);
        return "@" + std::to_string(start - buffer) + ":" + std::string(start, end) + "|" +
               std::string(buffer, start - buffer);
    });
}

} // namespace

TEST(NumberConverter, IntegersIntoCallerBuffers)
{
    // The length must have room for the sign and, if asked for, the terminator. 255 needs 4 with a
    // terminator, so 3 is refused, and a length of 6 leaves two untouched bytes in front:
    // "@2:255|##". The smallest 64-bit value has a sign and 19 digits, so it needs 20 characters,
    // or 21 with the terminator. The conversions run while the table is built; the loop below only
    // compares.
    struct Case
    {
        std::string m_actual;
        const char* m_expected; // "@offset:text|untouched prefix"
    } const cases[] = {
        {IntoBuffer<tolva_uint8>(0, 2, true), "@0:0|"},
        {IntoBuffer<tolva_uint8>(255, 3, true), "Invalid:NumToStrConvFailed"},
        {IntoBuffer<tolva_uint8>(255, 4, true), "@0:255|"},
        {IntoBuffer<tolva_uint8>(255, 6, true), "@2:255|##"},
        {IntoBuffer<tolva_int8>(-5, 2, false), "@0:-5|"},
        {IntoBuffer<tolva_int8>(-5, 1, false), "Invalid:NumToStrConvFailed"},
        {IntoBuffer<tolva_int8>(-128, 5, true), "@0:-128|"},
        {IntoBuffer<tolva_int32>(7, 0, false), "Invalid:NumToStrConvFailed"},
        {IntoBuffer<tolva_int32>(7, 1, true), "Invalid:NumToStrConvFailed"},
        {IntoBuffer<tolva_int32>(7, 1, false), "@0:7|"},
        {IntoBuffer<tolva_int32>(1000, 8, false), "@4:1000|####"},
        {IntoBuffer<tolva_int32>(-100, 4, false), "@0:-100|"},
        {IntoBuffer<tolva_int32>(-100, 3, false), "Invalid:NumToStrConvFailed"},
        {IntoBuffer<tolva_int64>(TOLVA_INT64_MIN, 21, true), "@0:-9223372036854775808|"},
        {IntoBuffer<tolva_int64>(TOLVA_INT64_MIN, 20, true), "Invalid:NumToStrConvFailed"},
        {IntoBuffer<tolva_int64>(TOLVA_INT64_MIN, 20, false), "@0:-9223372036854775808|"},
        {IntoBuffer<tolva_int64>(TOLVA_INT64_MIN + 1, 20, false), "@0:-9223372036854775807|"},
        {IntoBuffer<tolva_uint64>(TOLVA_UINT64_MAX, 21, true), "@0:18446744073709551615|"},
        {IntoBuffer<tolva_uint64>(TOLVA_UINT64_MAX, 20, true), "Invalid:NumToStrConvFailed"},
        {IntoBuffer<tolva_uint64>(10000000000000000000ULL, 20, false), "@0:10000000000000000000|"},
        {IntoBuffer<tolva_uint16>(101, 3, false), "@0:101|"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_expected, c.m_actual);
    }
}

TEST(NumberConverter, OwnedTexts)
{
    // Doubles are written with up to 17 significant digits and floats with up to 9, which is why
    // 0.1f shows as 0.100000001. A number with more digits before the point than that gets an
    // exponent: 3000000000 is written out as a double but becomes 3e+009 as a float. Exponents
    // have at least three digits. Small doubles such as 1.5e-7 are still written without one,
    // negative zero loses its sign, and NaN and the infinities are written as words.
    struct Case
    {
        std::string m_actual;
        const char* m_expected;
    } const cases[] = {
        {U8(NumberConverter::ConvertIntNativeToWString(-42)), "-42"},
        {NumberConverter::ConvertUInt64ToString(TOLVA_UINT64_MAX), "18446744073709551615"},
        {NumberConverter::ConvertInt64ToString(TOLVA_INT64_MIN), "-9223372036854775808"},
        {NumberConverter::ConvertInt8ToString(-128), "-128"},
        {NumberConverter::ConvertUInt8ToString(0), "0"},
        {NumberConverter::ConvertToString<tolva_int16>(-32768), "-32768"},
        {U8(NumberConverter::ConvertToWString<tolva_uint32>(4294967295u)), "4294967295"},
        {NumberConverter::ConvertDouble64ToString(0.0), "0"},
        {NumberConverter::ConvertDouble64ToString(-0.0), "0"},
        {NumberConverter::ConvertDouble64ToString(0.5), "0.5"},
        {NumberConverter::ConvertDouble64ToString(3e9), "3000000000"},
        {NumberConverter::ConvertDouble64ToString(1e20), "1e+020"},
        {NumberConverter::ConvertDouble64ToString(1.5e-7), "0.00000015"},
        {NumberConverter::ConvertDouble64ToString(1e-18), "1.0000000000000001e-018"},
        {NumberConverter::ConvertDouble64ToString(-1.7976931348623157e308), "-1.7976931348623157e+308"},
        {NumberConverter::ConvertDouble64ToString(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {NumberConverter::ConvertDouble64ToString(std::numeric_limits<double>::infinity()), "INFINITY"},
        {NumberConverter::ConvertDouble64ToString(-std::numeric_limits<double>::infinity()), "-INFINITY"},
        {NumberConverter::ConvertDouble32ToString(0.1f), "0.100000001"},
        {NumberConverter::ConvertDouble32ToString(123.456f), "123.456001"},
        {NumberConverter::ConvertDouble32ToString(3e9f), "3e+009"},
        {NumberConverter::ConvertDouble32ToString(std::numeric_limits<float>::quiet_NaN()), "NaN"},
        {U8(NumberConverter::ConvertDouble64ToWString(-2.5)), "-2.5"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_expected, c.m_actual);
    }
}

TEST(NumberConverter, DoubleBufferNeeds25Characters)
{
    char buffer[32];
    EXPECT_EQ("Invalid:NumToStrConvFailed", Outcome([&] {
                  // The text for 1.0 would fit easily, yet 24 is refused: the requirement is fixed
                  // and does not depend on the value. The longest text has a sign, 17 digits, a
                  // point and five characters of exponent such as e-300, which is 24, and the
                  // terminator makes 25.
                  return std::to_string(NumberConverter::ConvertDouble64ToCharArray(1.0, buffer, 24));
              }));
    // The longest texts: sign, 17 digits, point and a widened exponent.
    for (const double value : {-1.2345678901234567e-300, -1.2345678901234567e+20, -2.2250738585072014e-308,
                               -4.9406564584124654e-324, -0.12345678901234567})
    {
        // Filled afresh for each value, so that the # expected at index 25 proves that nothing was
        // written past the 25 characters allowed.
        memset(buffer, '#', sizeof(buffer));
        const size_t length = NumberConverter::ConvertDouble64ToCharArray(value, buffer, 25);
        EXPECT_LT(length, 25u);
        // The returned length leaves out the terminator, as strlen does.
        EXPECT_EQ(length, strlen(buffer));
        EXPECT_EQ('#', buffer[25]);
        // Exact equality is intended: the text must hold enough digits for strtod to give back the
        // very same double.
        EXPECT_EQ(value, strtod(buffer, nullptr)) << buffer;
    }
}

TEST(NumberConverter, DigitsAndNan)
{
    // The sign is not counted, so -1000 has 4 digits.
    EXPECT_EQ(4, NumberConverter::GetNumberOfDigits<tolva_int32>(-1000));
    // Zero has one digit, a case that a loop dividing until nothing is left would count as none.
    EXPECT_EQ(1, NumberConverter::GetNumberOfDigits<tolva_uint64>(0));
    EXPECT_EQ(3, NumberConverter::GetNumberOfDigits<tolva_int8>(-128));
    // The smallest value has no positive counterpart in its own type, so the digits cannot be
    // counted by simply negating it.
    EXPECT_EQ(19, NumberConverter::GetNumberOfDigits<tolva_int64>(TOLVA_INT64_MIN));
    EXPECT_EQ(19, NumberConverter::GetNumberOfDigits<tolva_int64>(TOLVA_INT64_MAX));
    // The first number with 20 digits and, on the next line, the last one with 19. Both lie above
    // the signed maximum, so the count must be done in unsigned arithmetic.
    EXPECT_EQ(20, NumberConverter::GetNumberOfDigits<tolva_uint64>(10000000000000000000ULL));
    EXPECT_EQ(19, NumberConverter::GetNumberOfDigits<tolva_uint64>(9999999999999999999ULL));
    EXPECT_EQ(2, NumberConverter::GetNumberOfDigits<tolva_int16>(-10));
    EXPECT_EQ(1, NumberConverter::GetNumberOfDigits<tolva_int16>(-9));

    EXPECT_FALSE(NumberConverter::IsNan(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(NumberConverter::IsNan(-std::numeric_limits<float>::infinity()));
    // The bits are copied into the double because the sign and fraction of a NaN cannot be chosen
    // with an ordinary literal. A NaN has all exponent bits set and a fraction other than zero;
    // the infinities checked above have the same exponent but a zero fraction, so testing the
    // exponent alone would not be enough.
    for (const tolva_uint64 bits : {0x7FF0000000000001ULL, 0xFFF8000000000000ULL, 0x7FFFFFFFFFFFFFFFULL})
    {
        double value;
        memcpy(&value, &bits, sizeof(value));
        EXPECT_TRUE(NumberConverter::IsNan(value));
    }
    // The same check for the narrower float layout, with the sign bit clear and then set.
    for (const tolva_uint32 bits : {0x7F800001u, 0xFFC00000u})
    {
        float value;
        memcpy(&value, &bits, sizeof(value));
        EXPECT_TRUE(NumberConverter::IsNan(value));
    }
    EXPECT_TRUE(NumberConverter::IsDigit('0'));
    // The slash comes directly before 0 in ASCII, so this catches a lower limit that is off by
    // one.
    EXPECT_FALSE(NumberConverter::IsDigit('/'));
    // Where char is signed this value is negative, and it must still not be taken for a digit.
    EXPECT_FALSE(NumberConverter::IsDigit(static_cast<char>(0xB9)));
}

namespace {

// For the 8-bit types std::to_string receives a promoted integer, so the result is written as a
// number and not as a character.
template <typename T> std::string ParseNumber(const char* in_text, bool in_throwOnTruncate)
{
    return Outcome([&] { return std::to_string(NumberConverter::ConvertStringToType<T>(in_text, in_throwOnTruncate)); });
}

// Passes the size explicitly, so a NUL inside the text reaches the parser as an ordinary
// character. The terminated form above would end there.
template <typename T>
std::string ParseCounted(const std::string& in_text, bool in_throwOnTruncate)
{
    return Outcome([&] {
        return std::to_string(NumberConverter::ConvertStringToType<T>(in_text.data(), in_text.size(), in_throwOnTruncate));
    });
}

// Holds both outcomes of one text, with the flag on and off, next to what is expected of each.
// Rows are filled by position, and the BOTH macros supply the first two members, so the member
// order must stay in step with them.
struct ParseCase
{
    std::string m_actualStrict;
    std::string m_actualLenient;
    const char* m_strict;
    const char* m_lenient;
};

} // namespace

TEST(NumberConverter, TextToIntegers)
{
    // The part before the colon comes from Outcome and names the exception type; the rest is the
    // message key. Overflow, underflow and a sign on an unsigned type share one type and differ by
    // key.
    const char* over = "Range:StrToNumConvFailedOverflow";
    const char* under = "Range:StrToNumConvFailedUnderflow";
    const char* unsig = "Range:StrToNumConvFailedUnsigned";
    const char* invalid = "Invalid:StrToNumConvFailed";
// Expands to two initialisers, the strict call and then the lenient one. It is undefined after the
// table because the floating-point test defines its own macro of the same name.
#define BOTH(T, text) ParseNumber<T>(text, true), ParseNumber<T>(text, false)
    // Strict parsing wants an optional sign and then digits to the end. Lenient parsing stops at
    // the first other character and keeps what it has: "12a3" gives 12 and " 5" gives 0. Range is
    // checked in both modes, so "99999999999x" is invalid when strict, because of the x, but an
    // overflow when lenient. An unsigned type refuses a minus before looking further, even in "-0"
    // and "-x". Leading zeros do not count towards the size, so thirty characters ending in 1
    // still give 1.
    const ParseCase cases[] = {
        {BOTH(tolva_int32, "123"), "123", "123"},
        {BOTH(tolva_int32, "+123"), "123", "123"},
        {BOTH(tolva_int32, "0000123"), "123", "123"},
        {BOTH(tolva_int32, "-0"), "0", "0"},
        {BOTH(tolva_uint32, "-0"), unsig, unsig},
        {BOTH(tolva_uint8, "-x"), unsig, unsig},
        {BOTH(tolva_int8, "127"), "127", "127"},
        {BOTH(tolva_int8, "-128"), "-128", "-128"},
        {BOTH(tolva_int8, "128"), over, over},
        {BOTH(tolva_int8, "-129"), under, under},
        {BOTH(tolva_uint8, "255"), "255", "255"},
        {BOTH(tolva_uint8, "256"), over, over},
        {BOTH(tolva_int16, "32767"), "32767", "32767"},
        {BOTH(tolva_int16, "-32769"), under, under},
        {BOTH(tolva_uint16, "65536"), over, over},
        {BOTH(tolva_int32, "2147483647"), "2147483647", "2147483647"},
        {BOTH(tolva_int32, "2147483648"), over, over},
        {BOTH(tolva_int32, "-2147483648"), "-2147483648", "-2147483648"},
        {BOTH(tolva_int32, "-2147483649"), under, under},
        {BOTH(tolva_uint32, "4294967296"), over, over},
        {BOTH(tolva_int64, "9223372036854775807"), "9223372036854775807", "9223372036854775807"},
        {BOTH(tolva_int64, "9223372036854775808"), over, over},
        {BOTH(tolva_int64, "-9223372036854775808"), "-9223372036854775808", "-9223372036854775808"},
        {BOTH(tolva_int64, "-9223372036854775809"), under, under},
        {BOTH(tolva_uint64, "18446744073709551615"), "18446744073709551615", "18446744073709551615"},
        {BOTH(tolva_uint64, "18446744073709551616"), over, over},
        {BOTH(tolva_uint64, "99999999999999999999999"), over, over},
        {BOTH(tolva_uint64, "000000000000000000000000000001"), "1", "1"},
        {BOTH(tolva_int32, "12a3"), invalid, "12"},
        {BOTH(tolva_int32, "99999999999x"), invalid, over},
        {BOTH(tolva_int32, " 5"), invalid, "0"},
        {BOTH(tolva_int32, "5 "), invalid, "5"},
        {BOTH(tolva_int32, "0x1F"), invalid, "0"},
        {BOTH(tolva_int32, ""), invalid, "0"},
        {BOTH(tolva_int32, "-"), invalid, "0"},
        {BOTH(tolva_int32, "+-1"), invalid, "0"},
        {BOTH(tolva_int32, "--1"), invalid, "0"},
        {ParseCounted<tolva_int32>("", true), ParseCounted<tolva_int32>("", false), invalid, invalid},
        {ParseCounted<tolva_int32>(std::string("42\0", 3), true), ParseCounted<tolva_int32>(std::string("42\0", 3), false),
         invalid, "42"},
        {ParseCounted<tolva_int16>("12345678", true), ParseCounted<tolva_int16>("123456", false), over, over},
    };
#undef BOTH
    // The index goes into the failure message, because the row's input text is not stored and
    // could not be shown.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        EXPECT_EQ(cases[i].m_strict, cases[i].m_actualStrict) << "case " << i;
        EXPECT_EQ(cases[i].m_lenient, cases[i].m_actualLenient) << "case " << i;
    }
}

TEST(NumberConverter, NamedFormsAndTheirTextShapes)
{
    const tolva_wstring empty("");
    EXPECT_EQ(0, NumberConverter::ConvertWStringToInt32(empty, false));
    // With the same empty text and the flag off, the named form above gives 0 but this template
    // form throws, so the two cannot be exchanged where empty input may occur.
    EXPECT_EQ("Invalid:StrToNumConvFailed",
              Outcome([&] { return std::to_string(NumberConverter::ConvertWStringToType<tolva_int32>(empty, false)); }));
    // A tolva_string with a NUL inside: the named form stops there, the template counts it.
    const tolva_string embedded("42\0" "7", 4);
    EXPECT_EQ(42, NumberConverter::ConvertStringToInt32(embedded, true));
    EXPECT_EQ("Invalid:StrToNumConvFailed",
              Outcome([&] { return std::to_string(NumberConverter::ConvertStringToType<tolva_int32>(embedded, true)); }));
    EXPECT_EQ(-7, NumberConverter::ConvertWStringToIntNative(tolva_wstring("-7"), true));
    EXPECT_EQ(300u, NumberConverter::ConvertStringToUInt16("300", 3, true));
    // The given length wins over the terminator: two characters of "300" are read as 30.
    EXPECT_EQ(30u, NumberConverter::ConvertStringToUInt16("300", 2, true));
}

TEST(NumberConverter, ErrorsCarryTheWholeText)
{
    struct Case
    {
        // The calls are stored instead of being run while the table is built, so that each one
        // throws inside the try block of the loop.
        std::function<void()> m_call;
        const char* m_key;
        // The text expected in the exception is the part that was to be parsed. For "12345" with a
        // length of 4 that is "1234", without the character after it.
        const char* m_parameter;
    } const cases[] = {
        {[] { NumberConverter::ConvertStringToInt32("12a3", true); }, "StrToNumConvFailed", "12a3"},
        {[] { NumberConverter::ConvertStringToInt8("12345", 4, false); }, "StrToNumConvFailedOverflow", "1234"},
        {[] { NumberConverter::ConvertStringToType<tolva_double64>("abc", true); }, "StrToNumConvFailed", "abc"},
        {[] { NumberConverter::ConvertStringToType<tolva_double64>("1e999", false); }, "StrToNumConvFailedOverflow",
         "1e999"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.m_call();
            // Records the failure and lets the loop go on to the remaining cases.
            ADD_FAILURE() << "no exception for " << c.m_key;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(c.m_key, U8(e.GetMessageKeyOrText()));
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            // Exactly one parameter is expected; the assertion also keeps the next line from
            // indexing an empty list.
            ASSERT_EQ(1u, e.GetMessageParams()->size());
            EXPECT_EQ(c.m_parameter, U8((*e.GetMessageParams())[0]));
        }
    }
}

TEST(NumberConverter, UnvalidatedParseStillChecksRange)
{
    // This form takes no flag and does not report stray characters, so the caller has to make sure
    // that the text is a sign and digits.
    EXPECT_EQ(123, NumberConverter::ConvertStringToIntegerTypeUnsafe<tolva_int32>("+123", 4));
    EXPECT_EQ(-128, NumberConverter::ConvertStringToIntegerTypeUnsafe<tolva_int8>(tolva_string("-128")));
    // With no digits to add up, the result stays 0. The same holds for a lone minus below, where
    // the validated strict form would throw.
    EXPECT_EQ(0, NumberConverter::ConvertStringToIntegerTypeUnsafe<tolva_int8>("", 0));
    EXPECT_EQ(0, NumberConverter::ConvertStringToIntegerTypeUnsafe<tolva_int8>("-", 1));
    EXPECT_EQ(255u, NumberConverter::ConvertWStringToIntegerTypeUnsafe<tolva_uint8>(tolva_wstring("255")));
    // 256 is one above the largest 8-bit value, and it is still reported instead of being wrapped
    // to 0.
    EXPECT_EQ("Range:StrToNumConvFailedOverflow", Outcome([] {
                  return std::to_string(NumberConverter::ConvertStringToIntegerTypeUnsafe<tolva_uint8>("256", 3));
              }));
    EXPECT_EQ("Range:StrToNumConvFailedUnsigned", Outcome([] {
                  return std::to_string(NumberConverter::ConvertStringToIntegerTypeUnsafe<tolva_uint8>("-1", 2));
              }));
}

namespace {

// Puts the value and the truncation flag into one string, so that a single comparison covers both.
// A float is widened to double before printing, which is why 3.4e38 shows up as
// 3.3999999521443642e+38 in the float rows.
template <typename T>
std::string ParseFloat(const char* in_text, bool in_throwOnTruncate)
{
    return Outcome([&] {
        // Starts as false, so the mark appears only if the converter sets the flag.
        bool truncated = false;
        const T value =
            NumberConverter::ConvertStringToFloatingPoint<T>(in_text, strlen(in_text), in_throwOnTruncate, &truncated);
        char text[64];
        // 17 significant digits are enough to tell any two different doubles apart. The longest
        // number is 24 characters and the mark adds 10, so 64 leaves room to spare.
        snprintf(text, sizeof(text), "%.17g%s", static_cast<double>(value), truncated ? " truncated" : "");
        return std::string(text);
    });
}

} // namespace

TEST(NumberConverter, TextToFloatingPoint)
{
    // As with the integers, range errors and invalid text come as different exception types, and
    // Outcome puts the type in front of the key.
    const char* over = "Range:StrToNumConvFailedOverflow";
    const char* under = "Range:StrToNumConvFailedUnderflow";
    const char* invalid = "Invalid:StrToNumConvFailed";
#define BOTH(T, text) ParseFloat<T>(text, true), ParseFloat<T>(text, false)
    // Unlike the integer forms, a leading blank is accepted, and the lenient mode keeps no usable
    // prefix: "1.5 " gives 0 with the truncated mark, not 1.5. Infinity may be written in either
    // case and cut short, as in "Infin", but not with letters after it. A zero with a huge
    // exponent is still zero, and 4.9e-324 is accepted as the smallest double instead of being an
    // underflow. The limits follow the target type, so 1e-50 underflows as a float although a
    // double could hold it.
    const ParseCase cases[] = {
        {BOTH(double, "1.5"), "1.5", "1.5"},
        {BOTH(double, " 1.5"), "1.5", "1.5"},
        {BOTH(double, "+1.5"), "1.5", "1.5"},
        {BOTH(double, "1.5e3"), "1500", "1500"},
        {BOTH(double, "-.25"), "-0.25", "-0.25"},
        {BOTH(double, "1.5 "), invalid, "0 truncated"},
        {BOTH(double, "+-1.5"), invalid, "0 truncated"},
        {BOTH(double, "abc"), invalid, "0 truncated"},
        {BOTH(double, ""), invalid, "0 truncated"},
        {BOTH(double, "inf"), "inf", "inf"},
        {BOTH(double, "INF"), "inf", "inf"},
        {BOTH(double, "Infin"), "inf", "inf"},
        {BOTH(double, "infinity"), "inf", "inf"},
        {BOTH(double, "-Inf"), "-inf", "-inf"},
        {BOTH(double, "-INFINITY"), "-inf", "-inf"},
        {BOTH(double, "nan"), "nan", "nan"},
        {BOTH(double, "NAN"), "nan", "nan"},
        {BOTH(double, "infinityx"), invalid, "0 truncated"},
        {BOTH(double, "0"), "0", "0"},
        {BOTH(double, "-0.000"), "-0", "-0"},
        {BOTH(double, "0e999"), "0", "0"},
        {BOTH(double, "1.7976931348623157e308"), "1.7976931348623157e+308", "1.7976931348623157e+308"},
        {BOTH(double, "4.9e-324"), "4.9406564584124654e-324", "4.9406564584124654e-324"},
        // Out of range is reported whatever the flag.
        {BOTH(double, "1e999"), over, over},
        {BOTH(double, "-1e999"), over, over},
        {BOTH(double, "1e-999"), under, under},
        {BOTH(double, "-1e-999"), under, under},
        {BOTH(float, "3.4e38"), "3.3999999521443642e+38", "3.3999999521443642e+38"},
        {BOTH(float, "3.4e39"), over, over},
        {BOTH(float, "1e-50"), under, under},
        {BOTH(float, "inf"), "inf", "inf"},
        {BOTH(float, "0.5"), "0.5", "0.5"},
    };
#undef BOTH
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        EXPECT_EQ(cases[i].m_strict, cases[i].m_actualStrict) << "case " << i;
        EXPECT_EQ(cases[i].m_lenient, cases[i].m_actualLenient) << "case " << i;
    }
    EXPECT_EQ(2.5, NumberConverter::ConvertWStringToDouble(tolva_wstring("2.5"), true));
    EXPECT_EQ(2.5f, NumberConverter::ConvertWStringToSingle(tolva_wstring("2.5"), true));
    // This form has no truncation output, so with the flag off a text that is no number cannot be
    // told from a real zero.
    EXPECT_EQ(0.0, NumberConverter::ConvertStringToType<tolva_double64>("x", false));
}

// Every double written with 17 significant digits reads back as itself.
// Magnitudes between 1e-17 and 1 are written with 17 digits after the point
// instead, so fewer significant ones, and are left out.
TEST(NumberConverter, DoubleTextRoundTrips)
{
    // A fixed start value makes the run repeatable, so a failing number turns up again. It must
    // not be zero, because the steps below would then yield zero for ever.
    tolva_uint64 state = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 20000; ++i)
    {
        // Three steps of shift and exclusive-or turn one state into the next. The type is
        // unsigned, so the bits shifted out are simply dropped.
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double value;
        // The random bits are used directly as a double, which spreads the samples over signs and
        // exponents, very small and very large ones included. Random numbers from a plain range
        // would hardly reach those.
        memcpy(&value, &state, sizeof(value));
        // NaN is not equal to itself and would fail the comparison below. In the excluded band,
        // zeros after the point use up places: 0.0012345678901234567 cut to 17 places keeps only
        // 15 significant digits.
        if (!std::isfinite(value) || ((std::fabs(value) < 1.0) && (std::fabs(value) >= 1e-17)))
        {
            continue;
        }
        const tolva_string text = NumberConverter::ConvertDouble64ToString(value);
        // Parsed in strict mode, so the converter's own text must be read to its last character.
        const double back = NumberConverter::ConvertStringToType<tolva_double64>(text, true);
        // An assertion, so the first mismatch ends the test instead of being followed by thousands
        // more. It compares by value, so a negative zero written as 0 would still match.
        ASSERT_EQ(value, back) << text;
    }
}
