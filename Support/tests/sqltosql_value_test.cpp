// Tests of sqltosql value: SqlToSqlValueTest.
#include "sqltosql_helpers.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <cmath>
#include <functional>

using namespace SupportTest;

namespace {

// Checks that one SQL value converted to another SQL type gives the right bytes, byte count and
// result text. The tests set up source and target types, run a conversion through the RunSql
// helpers and compare fields of the CToSqlOutcome that comes back. The result text tells success,
// lost digits and refusal apart, as in "ok", "01S07 up" and "22003 large". Hex and BitOutcome turn
// an outcome into one string that can be compared with a literal.
class SqlToSqlValueTest : public SqlToSqlTest
{
protected:
    static std::string Hex(const std::string& in_bytes)
    {
        std::string text;
        // Two digits, the space and the closing zero fill these four bytes exactly.
        char digits[4];
        // The unsigned type matters: a negative char would be widened with its sign, and 0xFF
        // would no longer print as FF.
        for (unsigned char c : in_bytes)
        {
            snprintf(digits, sizeof(digits), "%02X ", c);
            text += digits;
        }
        // Each byte leaves a space behind it, so the last one is cut: the bytes 0A and FF give "0A
        // FF".
        return text.empty() ? text : text.substr(0, text.size() - 1);
    }

    std::string BitOutcome(const CToSqlOutcome& in_outcome)
    {
        // A value is read on success or on the 01S07 warning. For other results the text stands
        // alone, so a refused 2 compares as "22003 large" with no digit before it.
        const bool hasValue = ("ok" == in_outcome.m_result) || ("01S07" == in_outcome.m_result.substr(0, 5));
        return hasValue ? std::to_string(in_outcome.Value<tolva_uint8>()) + " " + in_outcome.m_result
                        : in_outcome.m_result;
    }
};

} // namespace

TEST_F(SqlToSqlValueTest, BitIntoEveryKind)
{
    const tolva_uint8 one = 1;
    EXPECT_EQ(1.0, RunSqlValue(TDW_SQL_BIT, one, Sql(TDW_SQL_DOUBLE)).Value<double>());
    const CToSqlOutcome numeric = RunSqlValue(TDW_SQL_BIT, one, Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 5, 2));
    // The target has scale 2, but the expected text is "1", without trailing zeros.
    EXPECT_EQ("1", numeric.Value<TDWExactNumericType>().ToString(true));
    const CToSqlOutcome bytes = RunSqlValue(TDW_SQL_BIT, one, Sql(TDW_SQL_VARBINARY, 10));
    EXPECT_EQ("01", Hex(bytes.m_bytes));
    EXPECT_EQ(1, bytes.m_converted);
    // Text gets the digit character 0, not a zero byte.
    EXPECT_EQ("0", RunSqlValue(TDW_SQL_BIT, tolva_uint8(0), Text(TDW_SQL_VARCHAR, 5)).m_bytes);
    const CToSqlOutcome wide = RunSqlValue(TDW_SQL_BIT, one, Text(TDW_SQL_WVARCHAR, 5, ENC_UTF16_LE));
    // The length is given because the string constructor would otherwise stop at the zero byte of
    // the UTF-16 unit.
    EXPECT_EQ(std::string("1\0", 2), wide.m_bytes);
    // The converted length counts bytes: one character of UTF-16 makes 2.
    EXPECT_EQ(2, wide.m_converted);
    EXPECT_EQ(1, RunSqlValue(TDW_SQL_BIT, one, Sql(TDW_SQL_SBIGINT)).Value<tolva_int64>());
}

TEST_F(SqlToSqlValueTest, NumbersAndTextIntoBit)
{
    struct Case
    {
        // Held as a function so that the conversion runs inside the loop, under the trace of its
        // own case.
        std::function<CToSqlOutcome()> m_run;
        const char* m_expected;
    };
    SqlTypeMetadata& bit = Sql(TDW_SQL_BIT);
    // The word after 01S07 depends on the source type as well as the value: 0.25 as an exact
    // number gives "up" and 0.999 as a double gives "down", though both store 0. Values below 0 or
    // from 2 up are refused, not clamped, and -0.1 is not cut to 0.
    const Case cases[] = {
        {[&] { return RunSqlText(" 1 ", bit); }, "1 ok"},
        {[&] { return RunSqlText("0.5", bit); }, "0 01S07 up"},
        {[&] { return RunSqlText("1.5", bit); }, "1 01S07 down"},
        {[&] { return RunSqlText("2", bit); }, "22003 large"},
        {[&] { return RunSqlText("-0.1", bit); }, "22003 small"},
        {[&] { return RunSqlText("yes", bit); }, "22018"},
        {[&] { return RunSqlText("inf", bit); }, "22003 invalid"},
        {[&] { return RunSqlText("", bit); }, "22003 invalid"},
        {[&] { return RunSqlWideText(u"1", bit); }, "1 ok"},
        {[&] { return RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(5), bit); }, "22003 large"},
        {[&] { return RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(-1), bit); }, "22003 small"},
        {[&] { return RunSqlValue(TDW_SQL_UBIGINT, tolva_uint64(1), bit); }, "1 ok"},
        {[&] { return RunSqlExact("0.25", bit); }, "0 01S07 up"},
        {[&] { return RunSqlExact("1.75", bit); }, "1 01S07 down"},
        {[&] { return RunSqlValue(TDW_SQL_DOUBLE, 0.999, bit); }, "0 01S07 down"},
        {[&] { return RunSqlValue(TDW_SQL_DOUBLE, 1.0, bit); }, "1 ok"},
        {[&] { return RunSqlValue(TDW_SQL_DOUBLE, -0.0, bit); }, "0 ok"},
        // A NaN is no bit.
        {[&] { return RunSqlValue(TDW_SQL_DOUBLE, std::nan(""), bit); }, "22003 invalid"},
        {[&] { return RunSqlValue(TDW_SQL_REAL, 2.0f, bit); }, "22003 large"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(index++);
        EXPECT_EQ(c.m_expected, BitOutcome(c.m_run()));
    }
}

TEST_F(SqlToSqlValueTest, GuidsAndText)
{
    const std::string text = "12345678-9aBc-DEF0-0102-030405060708";
    const CToSqlOutcome parsed = RunSqlText(text, Sql(TDW_SQL_GUID));
    ASSERT_EQ("ok", parsed.m_result);
    const TDWGuid guid = parsed.Value<TDWGuid>();
    EXPECT_EQ(0x12345678u, guid.Data1);
    EXPECT_EQ(0x9ABC, guid.Data2);
    EXPECT_EQ(0xDEF0, guid.Data3);
    // Data4 takes the last two groups as eight bytes in text order, from 01 to 08.
    EXPECT_EQ(0x01, guid.Data4[0]);
    EXPECT_EQ(0x08, guid.Data4[7]);
    const CToSqlOutcome back = RunSqlValue(TDW_SQL_GUID, guid, Text(TDW_SQL_VARCHAR, 5));
    // The mixed case of the source comes back as capitals, and the declared length of 5 does not
    // shorten the 36 characters.
    EXPECT_EQ("12345678-9ABC-DEF0-0102-030405060708", back.m_bytes);
    EXPECT_EQ(36, back.m_converted);
    // 36 characters take 36 * 2 = 72 bytes in UTF-16 and 36 * 4 = 144 in UTF-32.
    EXPECT_EQ(72, RunSqlValue(TDW_SQL_GUID, guid, Text(TDW_SQL_WVARCHAR, 5, ENC_UTF16_LE)).m_converted);
    EXPECT_EQ(144, RunSqlValue(TDW_SQL_GUID, guid, Text(TDW_SQL_WVARCHAR, 5, ENC_UTF32_LE)).m_converted);
    struct Case
    {
        std::string m_text;
        const char* m_expected;
    };
    // Braces, outer blanks and the guid escape are accepted, also combined. The escape word must
    // be in small letters, and a hyphen in the wrong place is refused even when the number of
    // digits is right.
    const Case cases[] = {
        {"{" + text + "}", "ok"},
        {"  " + text + "  ", "ok"},
        {"{guid '" + text + "'}", "ok"},
        {" {guid '{" + text + "}'} ", "ok"},
        {"{GUID '" + text + "'}", "22003 invalid"},
        {"12345678-9aBc-DEF0-01020-30405060708", "22003 invalid"},
        {"12345678-9aBc-DEF0-0102-03040506070g", "22003 invalid"},
        {"   ", "22003 invalid"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_expected, RunSqlText(c.m_text, Sql(TDW_SQL_GUID)).m_result) << c.m_text;
    }
    // A wide character outside the narrow range gives 22018, unlike the plain wrong letter g
    // above, which gives 22003.
    EXPECT_EQ("22018", RunSqlWideText(u"12345678-9aBc-DEF0-0102-03040506070\u0100", Sql(TDW_SQL_GUID)).m_result);
    EXPECT_EQ("ok", RunSqlWideText(u"12345678-9aBc-DEF0-0102-030405060708", Sql(TDW_SQL_GUID)).m_result);
    EXPECT_TRUE(RunSql(Sql(TDW_SQL_GUID), nullptr, 0, Text(TDW_SQL_VARCHAR, 5)).m_isNull);
}

TEST_F(SqlToSqlValueTest, FixedSizeValuesAsBytes)
{
    EXPECT_EQ("01 00 00 00", Hex(RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(1), Sql(TDW_SQL_BINARY, 100)).m_bytes));
    // -2 is FFFE, stored low byte first. Both bytes arrive although the target declares 1, just as
    // the four bytes above are not padded to 100.
    EXPECT_EQ("FE FF", Hex(RunSqlValue(TDW_SQL_SSMALLINT, tolva_int16(-2), Sql(TDW_SQL_BINARY, 1)).m_bytes));
    EXPECT_EQ("00 00 00 00 00 00 F0 3F", Hex(RunSqlValue(TDW_SQL_DOUBLE, 1.0, Sql(TDW_SQL_VARBINARY, 10)).m_bytes));
    TDWDate date;
    date.Year = 2024;
    date.Month = 3;
    date.Day = 5;
    // 2024 is 0x07E8, so the year reads E8 07; month and day follow as two bytes each.
    EXPECT_EQ("E8 07 03 00 05 00", Hex(RunSqlValue(TDW_SQL_TYPE_DATE, date, Sql(TDW_SQL_VARBINARY, 10)).m_bytes));
    TDWTime time;
    // Filled before the fields are set, so that any byte copied from outside the fields would show
    // up as AB.
    memset(static_cast<void*>(&time), 0xAB, sizeof(time));
    time.Hour = 13;
    time.Minute = 45;
    time.Second = 30;
    time.Fraction = 500;
    const CToSqlOutcome packed = RunSqlValue(TDW_SQL_TYPE_TIME, time, Sql(TDW_SQL_VARBINARY, 10));
    // Three fields of two bytes are followed at once by the four of the fraction, where 500 is
    // 0x01F4. No gap is left between them.
    EXPECT_EQ("0D 00 2D 00 1E 00 F4 01 00 00", Hex(packed.m_bytes));
    EXPECT_EQ(10, packed.m_converted);
    // The padding of a value is zero, whatever the holder had there.
    TDWSingleFieldInterval day;
    memset(static_cast<void*>(&day), 0xAB, sizeof(day));
    day.Value = 5;
    day.IsNegative = true;
    EXPECT_EQ("05 00 00 00 01 00 00 00",
              Hex(RunSqlValue(TDW_SQL_INTERVAL_DAY, day, Sql(TDW_SQL_VARBINARY, 10)).m_bytes));
    const CToSqlOutcome exact = RunSqlExact("-1.5", Sql(TDW_SQL_VARBINARY, 100));
    ASSERT_EQ(68u, exact.m_bytes.size());
    // These are the last six of the 68 bytes, which puts FF at offset 64.
    EXPECT_EQ("00 00 FF 00 00 00", Hex(exact.m_bytes.substr(62)));
}

TEST_F(SqlToSqlValueTest, HexadecimalTextAndBytes)
{
    SqlTypeMetadata& varbinary = Sql(TDW_SQL_VARBINARY, 10);
    EXPECT_EQ("0A FF", Hex(RunSqlText("0aFF", varbinary).m_bytes));
    // An odd last digit is dropped: "abc" gives the byte AB and nothing for c.
    EXPECT_EQ("AB", Hex(RunSqlText("abc", varbinary).m_bytes));
    EXPECT_EQ("22018", RunSqlText("0x1F", varbinary).m_result);
    const CToSqlOutcome empty = RunSqlText("", varbinary);
    EXPECT_EQ("ok", empty.m_result);
    EXPECT_EQ(0u, empty.m_length);
    // The text gives 00 FF; the first byte is skipped before the comparison.
    EXPECT_EQ("FF", Hex(RunSqlWideText(u"00ff", varbinary).m_bytes.substr(1)));
    // The escape takes exactly four digits, so this is 0, U+0100 and 0.
    EXPECT_EQ("22018", RunSqlWideText(u"0\u01000", varbinary).m_result);
    const std::string bytes("\x0A\xFF", 2);
    const CToSqlOutcome text = RunSql(varbinary, bytes.data(), 2, Text(TDW_SQL_VARCHAR, 10));
    EXPECT_EQ("0AFF ok", text.m_bytes + " " + text.m_result);
    // Each byte becomes two digits, so 2 bytes make 4 characters, or 8 bytes in UTF-16.
    EXPECT_EQ(4, text.m_converted);
    EXPECT_EQ(8, RunSql(varbinary, bytes.data(), 2, Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE)).m_converted);
    // Bytes to bytes: a copy, however long.
    const std::string large(100000, 'x');
    const CToSqlOutcome copy = RunSql(Sql(TDW_SQL_LONGVARBINARY, 200000), large.data(), 100000, Sql(TDW_SQL_VARBINARY, 10));
    EXPECT_EQ(100000u, copy.m_length);
    EXPECT_EQ("ok", copy.m_result);
}
