// Tests of ctosql char: CToSqlCharTest.
#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace SupportTest;

namespace {

// Each helper runs one conversion and folds its outcome and value into one string, so a failed
// comparison shows both at once.
class CToSqlCharTest : public CToSqlTest
{
protected:
    // "result value" of text into an integer SQL type.
    template <typename T>
    std::string IntegerOf(const std::string& in_text, TDWType in_type)
    {
        const CToSqlOutcome outcome = RunText(in_text, Sql(in_type));
        // The converted length of a fixed-size type is its size even when the value is refused:
        // "300" into a signed tiny integer still reports 1 byte.
        EXPECT_EQ(sizeof(T), outcome.m_converted) << in_text;
        // The value is read after a failure too, which shows what was left in the buffer: 0 for
        // most refusals, the whole part when only a fraction was lost. std::to_string promotes
        // 8-bit types to int, so they print as numbers and not as characters.
        return outcome.m_result + " " + std::to_string(outcome.Value<T>());
    }

    // "result value" of text into NUMERIC or DECIMAL.
    std::string ExactOf(const std::string& in_text, TDWType in_type, tolva_int16 in_precision, tolva_int16 in_scale)
    {
        const CToSqlOutcome outcome = RunText(in_text, Sql(in_type, 0, in_precision, in_scale));
        // The number is added only for "ok", so a refused value compares as its state alone.
        return outcome.m_result + ("ok" == outcome.m_result ? " " + outcome.Value<TDWExactNumericType>().ToString(true) : "");
    }

    // "result bytes-in-hex" of text into VARBINARY of a column size.
    std::string HexOf(const std::string& in_text, tolva_unsigned_native in_columnSize)
    {
        const CToSqlOutcome outcome = RunText(in_text, Sql(TDW_SQL_VARBINARY, in_columnSize));
        std::string hex;
        // Bytes are taken as unsigned so that the shift gives an index from 0 to 15: 0x1B becomes
        // '1' and 'B'. As a signed char, 0xAB would give a negative index.
        for (unsigned char b : outcome.m_bytes)
        {
            static const char digits[] = "0123456789ABCDEF";
            hex += digits[b >> 4];
            hex += digits[b & 15];
        }
        // The space is added even when there are no bytes, which is why an empty binary value
        // reads "ok " below.
        return outcome.m_result + " " + hex;
    }
};

} // namespace

TEST_F(CToSqlCharTest, TextIntoTextOfTheSameEncodingIsCopiedWholeOrRefused)
{
    // The column bounds the bytes; a column of 0 has no bound.
    struct Case
    {
        std::string m_text;
        tolva_unsigned_native m_column;
        std::string m_result;
        std::string m_bytes;
    };
    const Case cases[] = {
        {"0123456789", 10, "ok", "0123456789"},
        {"01234567890", 10, "22001", ""},
        {"abc", 0, "ok", "abc"},
        {"", 5, "ok", ""},
        {"  padded  ", 20, "ok", "  padded  "},
    };
    // Latin-1 has one byte a character, so the bytes are the characters.
    for (const Case& c : cases)
    {
        // The length is passed explicitly, so the text needs no terminator and an empty text is
        // simply length 0. Ten bytes fill the column of 10 exactly; the eleventh causes the
        // refusal.
        const CToSqlOutcome outcome = Run(C(TDW_C_CHAR, 100, ENC_LATIN1), c.m_text.data(),
                                          static_cast<tolva_signed_native>(c.m_text.size()),
                                          Text(TDW_SQL_VARCHAR, c.m_column, ENC_LATIN1));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_text;
        if ("ok" == c.m_result)
        {
            EXPECT_EQ(c.m_bytes, outcome.m_bytes) << c.m_text;
            EXPECT_EQ(c.m_text.size(), outcome.m_converted);
        }
        else
        {
            // Nothing of the text is taken: the value is empty.
            EXPECT_EQ(0u, outcome.m_length);
            EXPECT_EQ(0, outcome.m_converted);
        }
    }

    // A column of UTF-8 holds as many bytes as its characters can take.
    EXPECT_EQ("ok", RunText("abcdefgh", Text(TDW_SQL_VARCHAR, 2, ENC_UTF8)).m_result);
    // Two characters of up to four bytes each give a bound of 8 bytes: the eight letters above
    // fit, and the ninth is one too many.
    EXPECT_EQ("22001", RunText("abcdefghi", Text(TDW_SQL_VARCHAR, 2, ENC_UTF8)).m_result);

    // UTF-16 on both sides: the bytes as they are, whole code units only.
    const std::u16string wide = u"h\u00e9llo";
    const CToSqlOutcome same = RunWideText(wide, Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE));
    EXPECT_EQ("ok", same.m_result);
    // Five code units of two bytes make the 10 bytes compared, taken directly from memory, which
    // matches UTF-16LE on a little-endian machine.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wide.data()), 10), same.m_bytes);
    // Nine bytes are four and a half code units, so the text is refused as malformed and not cut
    // to four.
    const CToSqlOutcome odd = Run(C(TDW_C_WCHAR, 20, ENC_UTF16_LE), wide.data(), 9, Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE));
    EXPECT_EQ("22018", odd.m_result);
}

TEST_F(CToSqlCharTest, ARefusedValueLeavesNoLengthOverUnwrittenBytes)
{
    // Five bytes are not a whole number of units in UTF-16 or in UTF-32, and they are also too
    // many for the VARBINARY column of 2.
    const std::string five = "\x01\x02\x03\x04\x05";
    const struct
    {
        const char* m_name;
        TDWType m_cType;
        EncodingType m_cEncoding;
        TDWType m_sqlType;
        tolva_unsigned_native m_column;
        EncodingType m_sqlEncoding;
        std::string m_value;
        const char* m_result;
    } cases[] = {
        {"odd binary into UTF-16", TDW_C_BINARY, ENC_INVALID, TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE, five, "22018"},
        {"odd binary into UTF-32", TDW_C_BINARY, ENC_INVALID, TDW_SQL_WVARCHAR, 10, ENC_UTF32_LE, five, "22018"},
        {"odd wide text into UTF-16", TDW_C_WCHAR, ENC_UTF16_LE, TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE, five, "22018"},
        {"binary too long", TDW_C_BINARY, ENC_INVALID, TDW_SQL_VARBINARY, 2, ENC_INVALID, five, "22001"},
        {"text too long", TDW_C_CHAR, ENC_LATIN1, TDW_SQL_VARCHAR, 3, ENC_LATIN1, "abcdef", "22001"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const CToSqlOutcome outcome = Run(C(c.m_cType, 100, c.m_cEncoding), c.m_value.data(),
                                          static_cast<tolva_signed_native>(c.m_value.size()),
                                          Text(c.m_sqlType, c.m_column, c.m_sqlEncoding));
        EXPECT_EQ(c.m_result, outcome.m_result);
        // The length kept in the value and the length reported by the conversion must both be 0.
        // If either kept the source length, a reader would take unwritten buffer bytes for data.
        EXPECT_EQ(0u, outcome.m_length);
        EXPECT_EQ(0, outcome.m_converted);
        EXPECT_EQ("", outcome.m_bytes);
    }
}

// Numbers, dates and intervals refused as text: nothing is written, and
// neither length says otherwise.
TEST_F(CToSqlCharTest, OtherValuesRefusedAsTextLeaveItEmpty)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float minusInfinity = -std::numeric_limits<float>::infinity();
    const SQL_DATE_STRUCT date{2024, 2, 29};
    // The fraction 123 has three digits, while the C type used below is declared with a precision
    // of 2.
    const SQL_INTERVAL_STRUCT wideFraction = CIntervalOf(SQL_IS_HOUR_TO_SECOND, false, 1, 2, 3, 0, 123);
    const struct
    {
        const char* m_name;
        // Each row keeps its own call because the sources differ in C type. The lambdas capture by
        // reference, which works because the values above outlive the table.
        std::function<CToSqlOutcome()> m_run;
        // Null means that the outcome is recognised by its message key instead of its state.
        const char* m_result;
    } cases[] = {
        {"123.456 into VARCHAR(2)", [&] { return RunValue(TDW_C_DOUBLE, 123.456, Text(TDW_SQL_VARCHAR, 2)); },
         "22003 invalid"},
        {"NaN into VARCHAR(2)", [&] { return RunValue(TDW_C_DOUBLE, nan, Text(TDW_SQL_VARCHAR, 2)); }, "22003 invalid"},
        {"-infinity FLOAT into VARCHAR(8)",
         [&] { return RunValue(TDW_C_FLOAT, minusInfinity, Text(TDW_SQL_VARCHAR, 8)); }, "22003 invalid"},
        {"a date into CHAR(9)", [&] { return RunValue(TDW_C_TYPE_DATE, date, Text(TDW_SQL_CHAR, 9)); }, "22003 invalid"},
        {"an interval of too many fraction digits into VARCHAR(30)",
         [&] {
             return Run(CInterval(TDW_C_INTERVAL_HOUR_TO_SECOND, 2, 2), &wideFraction, sizeof(wideFraction),
                        Text(TDW_SQL_VARCHAR, 30));
         },
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const CToSqlOutcome outcome = c.m_run();
        if (nullptr != c.m_result)
        {
            EXPECT_EQ(c.m_result, outcome.m_result);
        }
        else
        {
            EXPECT_EQ("InvalidFractionalPrecision", outcome.m_key);
        }
        // A refused value is empty but not NULL, so the two cannot be confused.
        EXPECT_FALSE(outcome.m_isNull);
        EXPECT_EQ(0u, outcome.m_length);
        EXPECT_EQ(0, outcome.m_converted);
        EXPECT_EQ("", outcome.m_bytes);
    }
}

TEST_F(CToSqlCharTest, TextIntoAnotherEncodingIsConverted)
{
    // UTF-8 into UTF-16LE.
    const std::string utf8 = "h\xc3\xa9";
    // The source has three bytes for two characters; the target has two code units, so the
    // reported length is 4 bytes and not 2 characters.
    const CToSqlOutcome wide = RunText(utf8, Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE));
    EXPECT_EQ("ok", wide.m_result);
    EXPECT_EQ(ByteString({'h', 0, 0xe9, 0}), wide.m_bytes);
    EXPECT_EQ(4, wide.m_converted);
    // UTF-16LE into UTF-8.
    const CToSqlOutcome narrow = RunWideText(u"h\u00e9", Text(TDW_SQL_VARCHAR, 10, ENC_UTF8));
    EXPECT_EQ("ok", narrow.m_result);
    // The way back gives the same three bytes, with the accented letter taking two of them.
    EXPECT_EQ(utf8, narrow.m_bytes);
    // Text longer than the column: nothing, and an error.
    const CToSqlOutcome tooLong = RunText("abcdefghijkl", Text(TDW_SQL_WVARCHAR, 2, ENC_UTF16_LE));
    // Twelve letters are far beyond a column of 2, and no leading part of them is kept.
    EXPECT_EQ("22001", tooLong.m_result);
    EXPECT_EQ(0, tooLong.m_converted);
    EXPECT_EQ(0u, tooLong.m_length);
    // A broken last code unit is no text.
    const char16_t units[] = u"ab";
    // Three bytes are one and a half code units. The check applies when the encoding changes too,
    // not only when bytes are copied as they are.
    EXPECT_EQ("22018", Run(C(TDW_C_WCHAR, 20, ENC_UTF16_LE), units, 3, Text(TDW_SQL_VARCHAR, 10, ENC_UTF8)).m_result);
}

TEST_F(CToSqlCharTest, TextIntoIntegers)
{
    // Spaces around the number are ignored, but not between sign and digits or among the digits,
    // and a tab does not count as a space. Text with no digits is refused, not read as 0.
    EXPECT_EQ("ok 42", IntegerOf<tolva_int32>("  42  ", TDW_SQL_SINTEGER));
    EXPECT_EQ("ok -42", IntegerOf<tolva_int32>(" -42", TDW_SQL_SINTEGER));
    EXPECT_EQ("ok 42", IntegerOf<tolva_int32>("+42", TDW_SQL_SINTEGER));
    EXPECT_EQ("ok 1200", IntegerOf<tolva_int32>("1.2e3", TDW_SQL_SINTEGER));
    EXPECT_EQ("22018 0", IntegerOf<tolva_int32>("- 42", TDW_SQL_SINTEGER));
    EXPECT_EQ("22018 0", IntegerOf<tolva_int32>("4 2", TDW_SQL_SINTEGER));
    EXPECT_EQ("22018 0", IntegerOf<tolva_int32>("", TDW_SQL_SINTEGER));
    EXPECT_EQ("22018 0", IntegerOf<tolva_int32>("   ", TDW_SQL_SINTEGER));
    EXPECT_EQ("22018 0", IntegerOf<tolva_int32>("\t42", TDW_SQL_SINTEGER));
    // A fraction cannot go into an integer parameter.
    EXPECT_EQ("22001 12", IntegerOf<tolva_int32>("12.5", TDW_SQL_SINTEGER));
    // The state is an error, yet the whole part has already been written, cut towards zero: -12.5
    // leaves -12. A fraction of zeros loses nothing, so 12.000 is accepted.
    EXPECT_EQ("22001 -12", IntegerOf<tolva_int32>("-12.5", TDW_SQL_SINTEGER));
    EXPECT_EQ("ok 12", IntegerOf<tolva_int32>("12.000", TDW_SQL_SINTEGER));
    // Ranges and the special words.
    EXPECT_EQ("22003 large 0", IntegerOf<tolva_int8>("300", TDW_SQL_STINYINT));
    EXPECT_EQ("ok -128", IntegerOf<tolva_int8>("-128", TDW_SQL_STINYINT));
    // The direction of the overflow is reported: below the range is "small", above it "large". For
    // an unsigned target -1 is already below.
    EXPECT_EQ("22003 small 0", IntegerOf<tolva_uint8>("-1", TDW_SQL_UTINYINT));
    EXPECT_EQ("ok 18446744073709551615", IntegerOf<tolva_uint64>("18446744073709551615", TDW_SQL_UBIGINT));
    // One more than the largest unsigned 64-bit value, so the limit is tested from both sides
    // without going through a double, which could not tell the two apart.
    EXPECT_EQ("22003 large 0", IntegerOf<tolva_uint64>("18446744073709551616", TDW_SQL_UBIGINT));
    EXPECT_EQ("22003 large 0", IntegerOf<tolva_int64>("inf", TDW_SQL_SBIGINT));
    // NaN lies neither above nor below the range, so it is "invalid", while the infinities count
    // as too large or too small. The words are recognised in different letter cases.
    EXPECT_EQ("22003 invalid 0", IntegerOf<tolva_int64>(" NaN ", TDW_SQL_SBIGINT));
    EXPECT_EQ("22003 small 0", IntegerOf<tolva_int64>("-Infinity", TDW_SQL_SBIGINT));

    // Wide text narrows first; a character beyond U+00FF is no number.
    EXPECT_EQ(-7, RunWideText(u" -7 ", Sql(TDW_SQL_SSMALLINT)).Value<tolva_int16>());
    // The digit alone would be valid; it is the character after it, the first above U+00FF, that
    // makes the text no number.
    EXPECT_EQ("22018", RunWideText(u"7\u0100", Sql(TDW_SQL_SSMALLINT)).m_result);
}

TEST_F(CToSqlCharTest, TextIntoBitAndFloatingPoint)
{
    struct BitCase
    {
        std::string m_text;
        std::string m_result;
        // The value -1 marks a refused text, for which the bit itself is not checked.
        int m_bit;
    };
    // A bit takes values from 0 up to but not including 2. A fraction is dropped with a warning,
    // so 1.5 gives 1, while 2 and -0.5 are out of range. Empty text is a range error here, but
    // 22018 for the integers.
    const BitCase bits[] = {{"1", "ok", 1},     {" 0 ", "ok", 0},       {"0.5", "01S07 up", 0},
                            {"1.5", "01S07 down", 1}, {"2", "22003 large", -1}, {"-0.5", "22003 small", -1},
                            {"", "22003 invalid", -1}, {"x", "22018", -1},       {"1e0", "ok", 1}};
    for (const BitCase& c : bits)
    {
        const CToSqlOutcome outcome = RunText(c.m_text, Sql(TDW_SQL_BIT));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_text;
        // The length is 1 byte in every case, refused ones included.
        EXPECT_EQ(1, outcome.m_converted);
        if (0 <= c.m_bit)
        {
            EXPECT_EQ(c.m_bit, outcome.Value<tolva_uint8>()) << c.m_text;
        }
    }

    // REAL holds what a float holds: 1e39 is beyond it.
    EXPECT_EQ("22003 large", RunText("1e39", Sql(TDW_SQL_REAL)).m_result);
    EXPECT_EQ("22003 small", RunText("-1e39", Sql(TDW_SQL_REAL)).m_result);
    const CToSqlOutcome real = RunText(" 1.5 ", Sql(TDW_SQL_REAL));
    EXPECT_EQ(1.5f, real.Value<tolva_double32>());
    EXPECT_EQ(4, real.m_converted);
    // The smallest normal float is about 1.18e-38, so 1e-40 could only be held as a subnormal; it
    // becomes 0 instead. The double 1e-320 below is treated the same way.
    EXPECT_EQ(0.0f, RunText("1e-40", Sql(TDW_SQL_REAL)).Value<tolva_double32>());
    // Infinity is a value that a floating-point column can hold, so the word is accepted here,
    // whereas a finite number that is too large is refused.
    EXPECT_TRUE(std::isinf(RunText("Inf", Sql(TDW_SQL_REAL)).Value<tolva_double32>()));
    EXPECT_EQ("22003 large", RunText("1e400", Sql(TDW_SQL_DOUBLE)).m_result);
    EXPECT_EQ(0.0, RunText("1e-320", Sql(TDW_SQL_DOUBLE)).Value<tolva_double64>());
    // TDW_SQL_FLOAT is stored as an 8-byte double, unlike TDW_SQL_REAL with its 4 bytes.
    const CToSqlOutcome dbl = RunText("-2.5e10", Sql(TDW_SQL_FLOAT));
    EXPECT_EQ(-2.5e10, dbl.Value<tolva_double64>());
    EXPECT_EQ(8, dbl.m_converted);
    EXPECT_TRUE(std::isnan(RunText("nan", Sql(TDW_SQL_DOUBLE)).Value<tolva_double64>()));
    EXPECT_EQ("22018", RunText("1.5x", Sql(TDW_SQL_DOUBLE)).m_result);
}

TEST_F(CToSqlCharTest, TextIntoExactNumbers)
{
    // NUMERIC keeps its precision and scale; DECIMAL only its scale.
    EXPECT_EQ("ok 123.45", ExactOf("123.45", TDW_SQL_NUMERIC, 5, 2));
    // A trailing zero does not count against the scale, so 123.450 fits a scale of 2.
    EXPECT_EQ("ok 123.45", ExactOf("123.450", TDW_SQL_NUMERIC, 5, 2));
    EXPECT_EQ("ok 1.50", ExactOf(" 1.5 ", TDW_SQL_NUMERIC, 5, 2));
    // The third fraction digit does not fit a scale of 2, and the number is refused, not rounded.
    EXPECT_EQ("22003 large", ExactOf("123.456", TDW_SQL_NUMERIC, 5, 2));
    // With a scale of 2 this is 1234.50, six digits for a precision of 5. The same text into
    // DECIMAL below is accepted, as the precision is not enforced there.
    EXPECT_EQ("22003 large", ExactOf("1234.5", TDW_SQL_NUMERIC, 5, 2));
    EXPECT_EQ("22003 small", ExactOf("-1234.5", TDW_SQL_NUMERIC, 5, 2));
    EXPECT_EQ("ok 1234.50", ExactOf("1234.5", TDW_SQL_DECIMAL, 5, 2));
    EXPECT_EQ("ok 1200.00", ExactOf("1.2e3", TDW_SQL_DECIMAL, 5, 2));
    // A scale above the precision holds nothing.
    EXPECT_EQ("22003 large", ExactOf("0.01", TDW_SQL_NUMERIC, 2, 3));
    EXPECT_EQ("22018", ExactOf("1.2.3", TDW_SQL_NUMERIC, 5, 2));
    EXPECT_EQ("22018", ExactOf("", TDW_SQL_NUMERIC, 5, 2));
    EXPECT_EQ("22003 large", ExactOf("infinity", TDW_SQL_NUMERIC, 5, 2));
    const CToSqlOutcome length = RunText("1", Sql(TDW_SQL_NUMERIC, 0, 5, 2));
    // The length is the size of the structure and does not depend on the digits of the number.
    EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(TDWExactNumericType)), length.m_converted);
}

TEST_F(CToSqlCharTest, TextIntoGuidAndBinary)
{
    const std::string text = "12345678-9abc-DEF0-0123-456789ABCDEF";
    // A GUID is accepted bare, with blanks around it, or in the ODBC escape form, and the letter
    // case of its digits does not matter.
    for (const std::string& form : {text, "  " + text + " ", "{guid '" + text + "'}"})
    {
        const CToSqlOutcome guid = RunText(form, Sql(TDW_SQL_GUID));
        EXPECT_EQ("ok", guid.m_result) << form;
        const TDWGuid value = guid.Value<TDWGuid>();
        EXPECT_EQ(0x12345678u, value.Data1);
        EXPECT_EQ(0xDEF0u, value.Data3);
        EXPECT_TRUE(value.IsValid);
        EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(TDWGuid)), guid.m_converted);
    }
    // Text that is no GUID gives 22003, not the 22018 used for malformed numbers. The last of
    // these texts is one digit short.
    EXPECT_EQ("22003 invalid", RunText("{", Sql(TDW_SQL_GUID)).m_result);
    EXPECT_EQ("22003 invalid", RunText("", Sql(TDW_SQL_GUID)).m_result);
    EXPECT_EQ("22003 invalid", RunText(text.substr(1), Sql(TDW_SQL_GUID)).m_result);

    // Two hexadecimal digits a byte, after an optional 0x; the column bounds them.
    EXPECT_EQ("ok 0A1B", HexOf("0x0A1b", 0));
    // Digits are taken in pairs, and the unpaired last C is dropped without a warning.
    EXPECT_EQ("ok AB", HexOf("ABC", 0));
    // Blanks after the digits are ignored, but a blank before or among them is refused, as the
    // checks below show.
    EXPECT_EQ("ok ABCD", HexOf("ABCD  ", 0));
    EXPECT_EQ("ok ", HexOf("", 10));
    // Three bytes into a column of 2 keep the first two with a warning. This differs from a binary
    // source that is too long, which is refused with 22001 and leaves nothing.
    EXPECT_EQ("01004 AABB", HexOf("AABBCC", 2));
    // Anything else, a blank among the digits too, is no binary value: no
    // byte of the buffer is taken for data.
    EXPECT_EQ("22018", HexOf("AG", 0).substr(0, 5));
    EXPECT_EQ("22018", HexOf("AB CD", 0).substr(0, 5));
    EXPECT_EQ("22018", HexOf(" ABCD", 0).substr(0, 5));
    // Wide hexadecimal text.
    const CToSqlOutcome wide = RunWideText(u"0x0102", Sql(TDW_SQL_BINARY, 4));
    EXPECT_EQ(ByteString({1, 2}), wide.m_bytes);
    // The length counts the bytes written, 2, and not the digits read or the column size of 4.
    EXPECT_EQ(2, wide.m_converted);
}
