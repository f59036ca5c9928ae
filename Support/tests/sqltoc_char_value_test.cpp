// Tests of sqltoc char value: SqlToCCharValueTest.
#include "sqltoc_helpers.h"

#include <cmath>
#include <limits>

using namespace SupportTest;

namespace {

// Converts text into C values that are not text: integers, bits, floats, numerics, GUIDs, dates,
// times and intervals. The fixture sends a literal through a narrow or a wide source into a target
// descriptor, and the tests compare the stored bytes, the reported length and the result string.
// Precision, scale and leading digits are set on the descriptor before the conversion, since they
// decide what is cut or refused. The result string pairs a state with a direction or cause, and
// bytes still holding 0xEE show that nothing was written.
class SqlToCCharValueTest : public SqlToCTest
{
protected:
    SqlToCOutcome Parse(const std::string& in_text, SqlCTypeMetadata& in_target, bool in_withBuffer = true)
    {
        SqlTypeMetadata& sql = Sql(TDW_SQL_VARCHAR, ENC_UTF8);
        return Run(sql, in_text.data(), in_text.size(), in_target, in_withBuffer);
    }

    SqlToCOutcome Parse(const std::string& in_text, TDWType in_target) { return Parse(in_text, C(in_target)); }

    // The same text as UTF-16 through the wide cells.
    SqlToCOutcome ParseWide(const std::u16string& in_text, SqlCTypeMetadata& in_target)
    {
        SqlTypeMetadata& sql = Sql(TDW_SQL_WVARCHAR, ENC_UTF16_LE);
        // The size is passed in bytes, two for each UTF-16 unit.
        return Run(sql, in_text.data(), 2 * in_text.size(), in_target);
    }

    SqlCTypeMetadata& Interval(TDWType in_type, tolva_unsigned_native in_leading, tolva_int16 in_precision = 6)
    {
        SqlCTypeMetadata& target = C(in_type);
        // For intervals this is the number of digits allowed in the leading field; the precision
        // below counts the digits of fractional seconds.
        target.SetLengthOrIntervalPrecision(in_leading);
        target.SetPrecision(in_precision);
        return target;
    }
};

} // namespace

TEST_F(SqlToCCharValueTest, IntegersBitsAndFloats)
{
    struct Case
    {
        const char* m_text;
        TDWType m_target;
        const char* m_result;
        long long m_stored; // -999: nothing written
    };
    // Chosen outside the values the rows store, so that it cannot be mistaken for a result.
    const long long NONE = -999;
    // Must outlive the table, which keeps only its c_str() pointer.
    const std::string manyDigits(200, '9');
    // Spaces around a number are dropped, a tab is not. Fractions are cut toward zero and the
    // result tells which way the value moved: 3.9 becomes 3, "down", and -3.9 becomes -3, "up". So
    // -0.5 fits an unsigned target as 0, while -1 is out of range. Empty text is a bad literal
    // (22018) for an integer but an invalid value (22003) for a bit.
    const Case cases[] = {
        {"  42  ", TDW_C_SLONG, "ok", 42}, {"4 2", TDW_C_SLONG, "22018", NONE}, {"\t42", TDW_C_SLONG, "22018", NONE},
        {"", TDW_C_SLONG, "22018", NONE}, {"   ", TDW_C_SLONG, "22018", NONE},
        {"3.9", TDW_C_SSHORT, "01S07 down", 3}, {"-3.9", TDW_C_SSHORT, "01S07 up", -3},
        {"-0.5", TDW_C_UTINYINT, "01S07 up", 0}, {"-1", TDW_C_UTINYINT, "22003 small", NONE},
        {"1e2", TDW_C_SLONG, "ok", 100}, {manyDigits.c_str(), TDW_C_SBIGINT, "22018", NONE},
        {"inf", TDW_C_SBIGINT, "22003 large", NONE}, {"-InFin", TDW_C_SBIGINT, "22003 small", NONE},
        {"nan", TDW_C_SLONG, "22003 invalid", NONE}, {"2147483648", TDW_C_SLONG, "22003 large", NONE},
        {"1", TDW_C_BIT, "ok", 1}, {"1.0", TDW_C_BIT, "ok", 1}, {"1e0", TDW_C_BIT, "ok", 1},
        {"0.4", TDW_C_BIT, "01S07 up", 0}, {"1.5", TDW_C_BIT, "01S07 down", 1}, {"2", TDW_C_BIT, "22003 large", NONE},
        {"", TDW_C_BIT, "22003 invalid", NONE}, {"-1", TDW_C_BIT, "22003 small", NONE},
        {"abc", TDW_C_BIT, "22018", NONE},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Parse(c.m_text, c.m_target);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_text << " " << c.m_target;
        // The length is the size of the C type even if the conversion failed.
        EXPECT_EQ(static_cast<tolva_signed_native>(outcome.m_bytes.size()), outcome.m_length) << c.m_text;
        if (NONE == c.m_stored)
        {
            EXPECT_EQ(std::string(outcome.m_bytes.size(), '\xEE'), outcome.m_bytes) << c.m_text;
            continue;
        }
        // The width of the target selects how the bytes are read. The 64-bit rows all expect
        // nothing stored and have left the loop by now, so one, two and four bytes are enough.
        long long stored = ValueFromBytes<tolva_uint8>(outcome.m_bytes);
        if (4 == outcome.m_bytes.size())
        {
            stored = ValueFromBytes<tolva_int32>(outcome.m_bytes);
        }
        else if (2 == outcome.m_bytes.size())
        {
            stored = ValueFromBytes<tolva_int16>(outcome.m_bytes);
        }
        EXPECT_EQ(c.m_stored, stored) << c.m_text;
    }
    // Infinity is a value for a double, though the integer rows above refuse it as out of range.
    EXPECT_TRUE(std::isinf(ValueFromBytes<double>(Parse("inf", TDW_C_DOUBLE).m_bytes)));
    EXPECT_EQ("22018", Parse("in", TDW_C_DOUBLE).m_result);
    // Too small for a float, the value becomes zero, whereas 1e39, above the float maximum of
    // about 3.4e38, is an error.
    EXPECT_EQ(0.0f, ValueFromBytes<float>(Parse("1e-50", TDW_C_FLOAT).m_bytes));
    EXPECT_EQ("22003 large", Parse("1e39", TDW_C_FLOAT).m_result);
    EXPECT_EQ("22003 large", Parse("1e400", TDW_C_DOUBLE).m_result);
    EXPECT_EQ("22003 small", Parse("-1e400", TDW_C_DOUBLE).m_result);
    EXPECT_EQ(2.5, ValueFromBytes<double>(Parse(" 2.5 ", TDW_C_DOUBLE).m_bytes));

    // Wide text narrows first; a character above U+00FF is not a number.
    SqlCTypeMetadata& slong = C(TDW_C_SLONG);
    EXPECT_EQ(-7, ValueFromBytes<tolva_int32>(ParseWide(u" -7", slong).m_bytes));
    const SqlToCOutcome wide = ParseWide(u"4\u20AC", slong);
    EXPECT_EQ("22018", wide.m_result);
    // The length is the capacity the converter passed in.
    EXPECT_EQ(4, wide.m_length);
}

TEST_F(SqlToCCharValueTest, NumericsAndGuids)
{
    SqlCTypeMetadata& numeric = C(TDW_C_NUMERIC);
    numeric.SetPrecision(5);
    numeric.SetScale(2);
    SqlToCOutcome outcome = Parse("123.456", numeric);
    // The text reads precision, scale, sign and scaled value, with sign 1 for positive. At scale
    // 2, 123.456 is cut to 12345, which just fits five digits.
    EXPECT_EQ("5/2/1/12345", NumericStructText(outcome.m_bytes));
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ(19, outcome.m_length);
    SqlCTypeMetadata& narrow = C(TDW_C_NUMERIC);
    narrow.SetPrecision(4);
    narrow.SetScale(2);
    outcome = Parse("123.456", narrow);
    // The same 12345 does not fit four digits. Losing whole digits is an error, and the buffer
    // stays as it was.
    EXPECT_EQ("22003 large", outcome.m_result);
    EXPECT_EQ(std::string(19, '\xEE'), outcome.m_bytes);
    // For a numeric, 200 digits give 22003, where the integer target above gives 22018.
    EXPECT_EQ("22003 invalid", Parse(std::string(200, '9'), numeric).m_result);
    EXPECT_EQ("22003 invalid", Parse("NaN", numeric).m_result);
    EXPECT_EQ("22018", Parse("12x", numeric).m_result);
    // -12.5 at scale 2 is stored as the magnitude 1250 with sign 0.
    EXPECT_EQ("5/2/0/1250", NumericStructText(ParseWide(u"-12.5", numeric).m_bytes));

    const std::string bare = "00000001-0ABC-0012-0a0b-010203040506";
    // The accepted forms: bare, in braces, in the escape clause with or without inner braces, and
    // padded with spaces.
    for (const std::string& text : {bare, "{" + bare + "}", "{guid '" + bare + "'}", "{guid '{" + bare + "}'}",
                                    "  " + bare + "  "})
    {
        outcome = Parse(text, TDW_C_GUID);
        EXPECT_EQ("ok", outcome.m_result) << text;
        EXPECT_EQ(16, outcome.m_length);
        const SQLGUID guid = ValueFromBytes<SQLGUID>(outcome.m_bytes);
        EXPECT_EQ(1u, guid.Data1);
        EXPECT_EQ(0xABC, guid.Data2);
        EXPECT_EQ(0x0A, guid.Data4[0]);
    }
    // The escape keyword is matched by case: "guid" is accepted above, "GUID" is not.
    EXPECT_EQ("22003 invalid", Parse("{GUID '" + bare + "'}", TDW_C_GUID).m_result);
    EXPECT_EQ("22003 invalid", Parse("", TDW_C_GUID).m_result);
    EXPECT_EQ("22003 invalid", Parse("0000", TDW_C_GUID).m_result);
}

TEST_F(SqlToCCharValueTest, DatesAndTimes)
{
    SqlToCOutcome outcome = Parse("2024-02-29 10:00:00", TDW_C_TYPE_DATE);
    // The date is stored, and the time of day that had to be dropped is reported as a truncation.
    EXPECT_EQ("01S07 down", outcome.m_result);
    SQL_DATE_STRUCT date = ValueFromBytes<SQL_DATE_STRUCT>(outcome.m_bytes);
    EXPECT_EQ(2024, date.year);
    EXPECT_EQ(29, date.day);
    EXPECT_EQ(6, outcome.m_length);
    // 2023 is not a leap year. A day that does not exist gives 22018, while empty text or an
    // unknown escape letter gives 22003.
    EXPECT_EQ("22018", Parse("2023-02-29", TDW_C_TYPE_DATE).m_result);
    outcome = Parse("{d '2024-02-29'}", TDW_C_TYPE_DATE);
    EXPECT_EQ("ok", outcome.m_result);
    EXPECT_EQ(2, ValueFromBytes<SQL_DATE_STRUCT>(outcome.m_bytes).month);
    EXPECT_EQ("22003 invalid", Parse("", TDW_C_TYPE_DATE).m_result);
    EXPECT_EQ("22003 invalid", Parse("{x '2024-02-29'}", TDW_C_TYPE_DATE).m_result);

    outcome = Parse("10:11:12.5", TDW_C_TYPE_TIME);
    // The C time struct has no field for fractions, so the half second is cut and reported.
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ(11, ValueFromBytes<SQL_TIME_STRUCT>(outcome.m_bytes).minute);
    // A date alone holds no time to extract, and midnight is not assumed.
    EXPECT_EQ("22018", Parse("2024-01-01", TDW_C_TYPE_TIME).m_result);
    EXPECT_EQ("ok", Parse("  {t '10:11:12'}", TDW_C_TYPE_TIME).m_result);

    SqlCTypeMetadata& milliseconds = C(TDW_C_TYPE_TIMESTAMP);
    milliseconds.SetPrecision(3);
    outcome = Parse("2024-01-02 03:04:05.123456", milliseconds);
    EXPECT_EQ("01S07 down", outcome.m_result);
    // The fraction counts billionths of a second: three digits keep .123 of .123456, which is
    // 123000000.
    EXPECT_EQ(123000000u, ValueFromBytes<SQL_TIMESTAMP_STRUCT>(outcome.m_bytes).fraction);
    EXPECT_EQ(16, outcome.m_length);
    SqlCTypeMetadata& microseconds = C(TDW_C_TYPE_TIMESTAMP);
    microseconds.SetPrecision(6);
    // Six digits hold the whole fraction, so the same text now converts without a truncation.
    EXPECT_EQ("ok", Parse("2024-01-02 03:04:05.123456", microseconds).m_result);
    EXPECT_EQ("ok", Parse("{ts '2024-01-02 03:04:05.123456'}", microseconds).m_result);
    EXPECT_EQ("22003 invalid", Parse("{xx '2024-01-02 03:04:05.123456'}", microseconds).m_result);
    EXPECT_EQ("22018", ParseWide(u"2024-01-02 \u0130", microseconds).m_result);
    // Nothing written without a buffer, the same results all the same.
    outcome = Parse("2024-02-29 10:00:00", C(TDW_C_TYPE_DATE), false);
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ(std::string(6, '\xEE'), outcome.m_bytes);
}

TEST_F(SqlToCCharValueTest, Intervals)
{
    struct Case
    {
        const char* m_text;
        TDWType m_target;
        tolva_unsigned_native m_leading;
        tolva_int16 m_precision;
        const char* m_interval;
        const char* m_result;
    };
    // The expected text holds type, sign, then year and month or day, hour, minute, second and
    // fraction. Bare text is fitted to the target: "1 12" is 24 + 12 = 36 hours, "2-5" is 29
    // months, and "1:75" carries into 2:15. An INTERVAL literal is stricter: its qualifier must
    // match the target, 75 minutes are refused, and its own precision applies, so DAY(2) rejects
    // 123 although the target allows nine digits. The two signs of a literal multiply, making
    // -'-2' positive.
    const Case cases[] = {
        {"5", TDW_C_INTERVAL_HOUR, 2, 6, "4 0 0 5 0 0 0", "ok"},
        {"INTERVAL '5' HOUR", TDW_C_INTERVAL_HOUR, 2, 6, "4 0 0 5 0 0 0", "ok"},
        {"INTERVAL '5' DAY", TDW_C_INTERVAL_HOUR, 2, 6, "0 0 0 0 0 0 0", "22018"},
        {"1 12", TDW_C_INTERVAL_DAY, 2, 6, "3 0 1 0 0 0 0", "01S07 down"},
        {"1 12", TDW_C_INTERVAL_HOUR, 2, 6, "4 0 0 36 0 0 0", "ok"},
        {"-1 12", TDW_C_INTERVAL_DAY, 2, 6, "3 1 1 0 0 0 0", "01S07 up"},
        {"123", TDW_C_INTERVAL_DAY, 2, 6, "0 0 0 0 0 0 0", "22015 large"},
        {"-123", TDW_C_INTERVAL_DAY, 2, 6, "0 0 0 0 0 0 0", "22015 small"},
        {"1234 12", TDW_C_INTERVAL_DAY, 2, 6, "0 0 0 0 0 0 0", "22015 large"},
        {"INTERVAL '123' DAY(2)", TDW_C_INTERVAL_DAY, 9, 6, "0 0 0 0 0 0 0", "22015 large"},
        {"10:30:15.1234567", TDW_C_INTERVAL_HOUR_TO_SECOND, 2, 6, "12 0 0 10 30 15 123456", "01S07 down"},
        {"10:30:15.05", TDW_C_INTERVAL_HOUR_TO_SECOND, 2, 1, "12 0 0 10 30 15 0", "01S07 down"},
        {"10:30:15.5", TDW_C_INTERVAL_HOUR_TO_SECOND, 2, 6, "12 0 0 10 30 15 500000", "ok"},
        {"1:75", TDW_C_INTERVAL_HOUR_TO_MINUTE, 2, 6, "11 0 0 2 15 0 0", "ok"},
        {"INTERVAL '1:75' HOUR TO MINUTE", TDW_C_INTERVAL_HOUR_TO_MINUTE, 2, 6, "0 0 0 0 0 0 0", "22018"},
        {"2-5", TDW_C_INTERVAL_MONTH, 2, 6, "2 0 0 29 0 0 0", "ok"},
        {"2-5", TDW_C_INTERVAL_YEAR, 2, 6, "1 0 2 0 0 0 0", "01S07 down"},
        {"2-0", TDW_C_INTERVAL_YEAR, 2, 6, "1 0 2 0 0 0 0", "01S07 down"},
        {"2-12", TDW_C_INTERVAL_YEAR, 2, 6, "0 0 0 0 0 0 0", "22018"},
        {"3", TDW_C_INTERVAL_YEAR_TO_MONTH, 2, 6, "7 0 3 0 0 0 0", "ok"},
        {"99999999", TDW_C_INTERVAL_MINUTE_TO_SECOND, 9, 6, "13 0 0 0 99999999 0 0", "ok"},
        // The seconds of 99,999,999 days do not fit nine digits, nor 32 bits.
        {"99999999 00:00:00", TDW_C_INTERVAL_SECOND, 9, 6, "0 0 0 0 0 0 0", "22015 large"},
        {"99999999 00:00:00", TDW_C_INTERVAL_SECOND, 12, 6, "0 0 0 0 0 0 0", "22015 large"},
        {"1.1234567890", TDW_C_INTERVAL_SECOND, 2, 6, "0 0 0 0 0 0 0", "22015 invalid"},
        {"INTERVAL -'2' DAY", TDW_C_INTERVAL_DAY, 2, 6, "3 1 2 0 0 0 0", "ok"},
        {"INTERVAL -'-2' DAY", TDW_C_INTERVAL_DAY, 2, 6, "3 0 2 0 0 0 0", "ok"},
        {"{INTERVAL '1 02:03:04.5' DAY TO SECOND(1)}", TDW_C_INTERVAL_DAY_TO_SECOND, 2, 6, "10 0 1 2 3 4 500000", "ok"},
        {"INTERVAL '1 02:03:04.56' DAY TO SECOND(1)", TDW_C_INTERVAL_DAY_TO_SECOND, 2, 6, "10 0 1 2 3 4 500000", "01S07 down"},
        {"INTERVAL '1 24' DAY TO HOUR", TDW_C_INTERVAL_DAY_TO_HOUR, 2, 6, "0 0 0 0 0 0 0", "22018"},
        {"12:345", TDW_C_INTERVAL_HOUR_TO_MINUTE, 2, 6, "0 0 0 0 0 0 0", "22018"},
        {"x", TDW_C_INTERVAL_DAY, 2, 6, "0 0 0 0 0 0 0", "22018"},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Parse(c.m_text, Interval(c.m_target, c.m_leading, c.m_precision));
        // Rows that fail expect a struct of zeros, not the 0xEE fill: here the target is written
        // even on an error.
        EXPECT_EQ(c.m_interval, IntervalStructText(outcome.m_bytes)) << c.m_text;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_text;
        EXPECT_EQ(28, outcome.m_length);
    }
    // One parser per converter, over any number of literals.
    SqlTypeMetadata& sql = Sql(TDW_SQL_VARCHAR, ENC_UTF8);
    // Four leading digits leave ample room for the two-digit minutes below.
    SqlCTypeMetadata& minutes = Interval(TDW_C_INTERVAL_MINUTE, 4);
    AutoPtr<ISqlToCConverter> converter = Converter(sql, minutes);
    for (int i = 0; i < 3; ++i)
    {
        // The number changes on each pass, so a value left over from the previous literal would
        // show.
        const std::string literal = "INTERVAL '" + std::to_string(10 + i) + "' MINUTE";
        EXPECT_EQ("5 0 0 0 " + std::to_string(10 + i) + " 0 0",
                  IntervalStructText(RunWith(*converter, sql, literal.data(), literal.size(), minutes).m_bytes));
    }
    const SqlToCOutcome wide = ParseWide(u"1 \u0131", Interval(TDW_C_INTERVAL_DAY, 2));
    EXPECT_EQ("22018", wide.m_result);
    // Text that cannot be narrowed fails before the interval is touched, so here the fill
    // survives, unlike the zeros of the failing rows above.
    EXPECT_EQ(std::string(28, '\xEE'), wide.m_bytes);
    EXPECT_EQ(28, wide.m_length);
    // Spaces on both sides are dropped in wide text as well.
    EXPECT_EQ("3 0 7 0 0 0 0", IntervalStructText(ParseWide(u" 7 ", Interval(TDW_C_INTERVAL_DAY, 2)).m_bytes));
}
