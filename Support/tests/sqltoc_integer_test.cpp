// Tests of sqltoc integer: SqlToCIntegerTest.
#include "sqltoc_helpers.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <limits>

using namespace SupportTest;

namespace {

// Checks conversions from SQL integer types to C text, integers, bits, floats, numeric structures
// and single-field intervals, then plain copies between matching types and pairs that are refused.
// The fixture adds nothing to SqlToCTest. Values go in by two routes: RunValue stores a typed
// value straight into the SQL buffer, while the table tests hand Run the low bytes of a 64-bit
// value, with WidthOf giving their count. Targets get their precisions before the call, because
// the converter is built inside it.
class SqlToCIntegerTest : public SqlToCTest
{
};

// The bytes of a SQL integer type; the values are little-endian.
size_t WidthOf(TDWType in_type)
{
    // Relies on TDWType listing the integer types in pairs of equal width from TDW_SQL_STINYINT
    // up: offsets 0 and 1 give 1 byte, 2 and 3 give 2, 4 and 5 give 4, 6 and 7 give 8. Do not call
    // it for other types.
    return size_t(1) << ((in_type - TDW_SQL_STINYINT) / 2);
}

} // namespace

// An integer has no fraction to give up, so its text fits with the terminator or is refused; there
// is no shortened text with 01004 here.
TEST_F(SqlToCIntegerTest, DecimalTextIsWholeOrRefused)
{
    // RunValue writes through a pointer to the argument's type, so the casts in these calls must
    // match the width of the SQL type.
    SqlToCOutcome outcome = RunValue(TDW_SQL_SINTEGER, tolva_int32(0), C(TDW_C_CHAR, 2));
    EXPECT_EQ(ByteString({'0', 0}), outcome.m_bytes);
    EXPECT_EQ(1, outcome.m_length);
    outcome = RunValue(TDW_SQL_SINTEGER, tolva_int32(0), C(TDW_C_CHAR, 1));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    // A refusal can still touch the buffer: the digit is there, without a terminator.
    EXPECT_EQ("0", outcome.m_bytes);
    EXPECT_EQ(1, outcome.m_length);
    // The smallest 64-bit value takes 20 characters and the terminator. Its magnitude,
    // 9223372036854775808, does not fit the signed type, so simply negating it would overflow.
    outcome = RunValue(TDW_SQL_SBIGINT, std::numeric_limits<tolva_int64>::min(), C(TDW_C_CHAR, 21));
    EXPECT_EQ("-9223372036854775808", outcome.Text());
    EXPECT_EQ(20, outcome.m_length);
    EXPECT_EQ("ok", outcome.m_result);
    outcome = RunValue(TDW_SQL_SBIGINT, std::numeric_limits<tolva_int64>::min(), C(TDW_C_CHAR, 20));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(20, outcome.m_length);
    EXPECT_TRUE(outcome.m_guardIntact);
    // When only the length is asked for, a capacity of 4 does not matter: all 20 digits are
    // counted and the result is ok.
    outcome = RunValue(TDW_SQL_UBIGINT, std::numeric_limits<tolva_uint64>::max(), C(TDW_C_CHAR, 4), false);
    EXPECT_EQ(20, outcome.m_length);
    EXPECT_EQ("ok", outcome.m_result);
    // Zero is a real capacity here, as only a negative one keeps the type's own. The reported
    // length is then 0, not the 1 of the text.
    outcome = RunValue(TDW_SQL_SINTEGER, tolva_int32(5), C(TDW_C_CHAR, 0));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(0, outcome.m_length);

    outcome = RunValue(TDW_SQL_SINTEGER, tolva_int32(-42), C(TDW_C_WCHAR, 8, ENC_UTF16_LE));
    EXPECT_EQ(ByteString({'-', 0, '4', 0, '2', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ(6, outcome.m_length);
    // One byte short of three UTF-16 units and a terminator. The refusal leaves zero bytes instead
    // of the fill, and the length is still that of the whole text.
    outcome = RunValue(TDW_SQL_SINTEGER, tolva_int32(-42), C(TDW_C_WCHAR, 7, ENC_UTF16_LE));
    EXPECT_EQ(std::string(7, '\0'), outcome.m_bytes);
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(6, outcome.m_length);
    outcome = RunValue(TDW_SQL_SSMALLINT, tolva_int16(-42), C(TDW_C_WCHAR, 16, ENC_UTF32_BE));
    EXPECT_EQ(ByteString({0, 0, 0, '-', 0, 0, 0, '4', 0, 0, 0, '2', 0, 0, 0, 0}), outcome.m_bytes);
}

TEST_F(SqlToCIntegerTest, RangesAreCheckedAsIntegers)
{
    struct Case
    {
        TDWType m_source;
        long long m_value;
        TDWType m_target;
        const char* m_result;
    };
    // Rows sit on the edges of the ranges: 2147483648 is one above the signed 32-bit maximum, and
    // -129 is refused where -128 passes. C TINYINT is treated as signed here, and a bit takes 0 or
    // 1 only.
    const Case cases[] = {
        {TDW_SQL_UTINYINT, 200, TDW_C_STINYINT, "22003 large"}, {TDW_SQL_USMALLINT, 40000, TDW_C_SHORT, "22003 large"},
        {TDW_SQL_UINTEGER, 2147483648LL, TDW_C_LONG, "22003 large"}, {TDW_SQL_SINTEGER, -1, TDW_C_ULONG, "22003 small"},
        {TDW_SQL_SINTEGER, -1, TDW_C_UBIGINT, "22003 small"}, {TDW_SQL_SINTEGER, -1, TDW_C_UTINYINT, "22003 small"},
        {TDW_SQL_SSMALLINT, -129, TDW_C_TINYINT, "22003 small"}, {TDW_SQL_SSMALLINT, -128, TDW_C_TINYINT, "ok"},
        {TDW_SQL_STINYINT, -5, TDW_C_SLONG, "ok"}, {TDW_SQL_UTINYINT, 255, TDW_C_SSHORT, "ok"},
        {TDW_SQL_SINTEGER, 2, TDW_C_BIT, "22003 large"}, {TDW_SQL_SINTEGER, -1, TDW_C_BIT, "22003 small"},
        {TDW_SQL_SINTEGER, 1, TDW_C_BIT, "ok"},
    };
    for (const Case& c : cases)
    {
        SqlTypeMetadata& sql = Sql(c.m_source);
        SqlCTypeMetadata& target = C(c.m_target);
        // Run copies just the low bytes, which keep the value in two's complement: -129 as a
        // SMALLINT is the bytes 7F FF.
        const tolva_int64 value = c.m_value;
        // The value in the source's own width, little-endian.
        const SqlToCOutcome outcome = Run(sql, &value, WidthOf(c.m_source), target);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_source << " " << c.m_value << " " << c.m_target;
        // Wrapped in a std::string because comparing two char pointers would compare addresses.
        if ("ok" != std::string(c.m_result))
        {
            EXPECT_EQ(std::string(outcome.m_bytes.size(), '\xEE'), outcome.m_bytes);
        }
        else
        {
            // The width comes from the buffer size and the reading is signed, which suits the rows
            // that succeed. A new row with an 8-byte or a large unsigned target needs its own
            // branch.
            long long stored = ValueFromBytes<tolva_int8>(outcome.m_bytes);
            if (4 == outcome.m_bytes.size())
            {
                stored = ValueFromBytes<tolva_int32>(outcome.m_bytes);
            }
            else if (2 == outcome.m_bytes.size())
            {
                stored = ValueFromBytes<tolva_int16>(outcome.m_bytes);
            }
            EXPECT_EQ(c.m_value, stored);
        }
    }
    // UBIGINT 2^63 is too large for SBIGINT; big integers round to floats.
    EXPECT_EQ("22003 large", RunValue(TDW_SQL_UBIGINT, tolva_uint64(9223372036854775808ull), C(TDW_C_SBIGINT)).m_result);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it rounds to the even neighbour
    // 2^53. In the same way 2^64 - 1 rounds up to 2^64.
    EXPECT_EQ(9007199254740992.0, ValueFromBytes<double>(RunValue(TDW_SQL_SBIGINT, tolva_int64(9007199254740993LL), C(TDW_C_DOUBLE)).m_bytes));
    EXPECT_EQ(18446744073709551616.0, ValueFromBytes<double>(RunValue(TDW_SQL_UBIGINT, std::numeric_limits<tolva_uint64>::max(), C(TDW_C_DOUBLE)).m_bytes));

    struct NumericCase
    {
        tolva_int32 m_value;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        const char* m_numeric;
        const char* m_result;
    };
    // The magnitude is the value times ten to the scale: 123 at scale 2 is 12300 and fits five
    // digits, 1234 would need six. At scale -2 the last two digits must be zero, so 12300 gives
    // 123 but 12345 is refused rather than cut. Even 0 is refused when the scale exceeds the
    // precision.
    const NumericCase numerics[] = {
        {12345, 5, 0, "5/0/1/12345", "ok"}, {123456, 5, 0, "", "22003 large"}, {-123456, 5, 0, "", "22003 small"},
        {123, 5, 2, "5/2/1/12300", "ok"}, {1234, 5, 2, "", "22003 large"}, {12300, 10, -2, "10/-2/1/123", "ok"},
        {12345, 10, -2, "", "22003 large"}, {-12345, 10, -2, "", "22003 small"}, {12300, 4, -2, "", "22003 large"},
        {0, 2, 3, "", "22003 large"},
    };
    for (const NumericCase& c : numerics)
    {
        SqlCTypeMetadata& numeric = C(TDW_C_NUMERIC);
        numeric.SetPrecision(c.m_precision);
        numeric.SetScale(c.m_scale);
        const SqlToCOutcome outcome = RunValue(TDW_SQL_SINTEGER, c.m_value, numeric);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value << " " << c.m_precision << " " << c.m_scale;
        EXPECT_EQ(19, outcome.m_length);
        if ('\0' != c.m_numeric[0])
        {
            EXPECT_EQ(c.m_numeric, NumericStructText(outcome.m_bytes));
        }
    }
}

TEST_F(SqlToCIntegerTest, SingleFieldIntervals)
{
    struct Case
    {
        TDWType m_source;
        long long m_value;
        TDWType m_target;
        tolva_unsigned_native m_leading;
        const char* m_interval;
        const char* m_result;
    };
    // The sign is kept apart from the field, so -32768 is stored as 32768 with sign 1. A leading
    // precision of 0 refuses even the value 0. 5000000000 exceeds the 32-bit field, whatever the
    // precision. The -1 for UBIGINT sets all 64 bits and so means the largest unsigned value.
    const Case cases[] = {
        {TDW_SQL_SINTEGER, -5, TDW_C_INTERVAL_DAY, 2, "3 1 5 0 0 0 0", "ok"},
        {TDW_SQL_UTINYINT, 200, TDW_C_INTERVAL_HOUR, 2, "4 0 0 0 0 0 0", "22015 large"},
        {TDW_SQL_UTINYINT, 200, TDW_C_INTERVAL_HOUR, 3, "4 0 0 200 0 0 0", "ok"},
        {TDW_SQL_SINTEGER, 0, TDW_C_INTERVAL_MINUTE, 0, "5 0 0 0 0 0 0", "22015 small"},
        {TDW_SQL_SINTEGER, 0, TDW_C_INTERVAL_MINUTE, 1, "5 0 0 0 0 0 0", "ok"},
        {TDW_SQL_SSMALLINT, -32768, TDW_C_INTERVAL_MINUTE, 5, "5 1 0 0 32768 0 0", "ok"},
        {TDW_SQL_UINTEGER, 1000000000, TDW_C_INTERVAL_SECOND, 10, "6 0 0 0 0 0 0", "22015 large"},
        {TDW_SQL_UINTEGER, 999999999, TDW_C_INTERVAL_SECOND, 9, "6 0 0 0 0 999999999 0", "ok"},
        {TDW_SQL_SINTEGER, -2147483648LL, TDW_C_INTERVAL_DAY, 10, "3 1 2147483648 0 0 0 0", "22015 small"},
        {TDW_SQL_SBIGINT, 5000000000LL, TDW_C_INTERVAL_DAY, 10, "3 0 0 0 0 0 0", "22015 large"},
        {TDW_SQL_SBIGINT, 5000000000LL, TDW_C_INTERVAL_DAY, 9, "3 0 0 0 0 0 0", "22015 large"},
        {TDW_SQL_UBIGINT, -1, TDW_C_INTERVAL_DAY, 20, "3 0 0 0 0 0 0", "22015 large"},
        {TDW_SQL_SINTEGER, 7, TDW_C_INTERVAL_YEAR, 2, "1 0 7 0 0 0 0", "ok"},
        {TDW_SQL_SINTEGER, 7, TDW_C_INTERVAL_MONTH, 2, "2 0 0 7 0 0 0", "ok"},
    };
    for (const Case& c : cases)
    {
        SqlTypeMetadata& sql = Sql(c.m_source);
        SqlCTypeMetadata& target = C(c.m_target);
        target.SetLengthOrIntervalPrecision(c.m_leading);
        const tolva_int64 value = c.m_value;
        SqlToCOutcome outcome = Run(sql, &value, WidthOf(c.m_source), target);
        EXPECT_EQ(c.m_interval, IntervalStructText(outcome.m_bytes)) << c.m_value;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        EXPECT_EQ(28, outcome.m_length);
        // Without a buffer the same checks run and give the same result, but the fill stays in
        // place.
        outcome = Run(sql, &value, WidthOf(c.m_source), target, false);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value;
        EXPECT_EQ(std::string(28, '\xEE'), outcome.m_bytes);
    }
}

TEST_F(SqlToCIntegerTest, IdentityCopiesAndRefusals)
{
    EXPECT_EQ(ImageBytes(tolva_int32(-5)), RunValue(TDW_SQL_SINTEGER, tolva_int32(-5), C(TDW_C_LONG)).m_bytes);
    // Types that match are copied without a range check: 200 goes through to C TINYINT, and a bit
    // holding 7 stays 7.
    EXPECT_EQ(ByteString({200}), RunValue(TDW_SQL_UTINYINT, tolva_uint8(200), C(TDW_C_TINYINT)).m_bytes);
    EXPECT_EQ(ByteString({7}), RunValue(TDW_SQL_BIT, tolva_uint8(7), C(TDW_C_BIT)).m_bytes);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Compared as bytes, since a NaN is not equal to itself.
    EXPECT_EQ(ImageBytes(nan), RunValue(TDW_SQL_FLOAT, nan, C(TDW_C_DOUBLE)).m_bytes);
    TDWDate date;
    date.Year = 2024;
    date.Month = 2;
    // February 30 does not exist; it shows that a date is copied without being validated.
    date.Day = 30;
    const SqlToCOutcome copied = RunValue(TDW_SQL_TYPE_DATE, date, C(TDW_C_TYPE_DATE));
    EXPECT_EQ(ImageBytes(date), copied.m_bytes);
    EXPECT_EQ(6, copied.m_length);
    const SqlToCOutcome probe = RunValue(TDW_SQL_SINTEGER, tolva_int32(-5), C(TDW_C_SLONG), false);
    EXPECT_EQ(4, probe.m_length);
    EXPECT_EQ(std::string(4, '\xEE'), probe.m_bytes);

    for (TDWType source : {TDW_SQL_NUMERIC, TDW_SQL_BIT, TDW_SQL_DOUBLE, TDW_SQL_UBIGINT})
    {
        SqlCTypeMetadata& target = C(TDW_C_INTERVAL_DAY_TO_SECOND);
        // All-zero bytes are a valid zero as a bit, a double and an integer, so the refusal is due
        // to the pair of types and not to the value.
        const tolva_int64 zero = 0;
        SqlTypeMetadata& sql = Sql(source);
        // An exact numeric is an object and must be assigned through RunValue. The others are
        // copied as raw bytes, with their sizes given here because WidthOf covers integers only.
        const SqlToCOutcome refused = (TDW_SQL_NUMERIC == source)
                                    ? RunValue(source, TDWExactNumericType("1.5", true), target)
                                    : Run(sql, &zero, (TDW_SQL_BIT == source) ? 1 : 8, target);
        EXPECT_EQ("22015 invalid", refused.m_result) << source;
        EXPECT_EQ(std::string(28, '\xEE'), refused.m_bytes);
        EXPECT_EQ(target.GetCapacity(), refused.m_length);
    }
}
