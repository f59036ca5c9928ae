// Tests of sqltosql number: SqlToSqlNumberTest.
#include "sqltosql_helpers.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace SupportTest;

namespace {

// Checks conversions between numeric SQL types by running one source value through a converter and
// comparing the outcome with a short expected text. The run helpers of the base fixture return an
// outcome holding the target's bytes, its null state, the converted length and a result such as
// "ok", "01S07 down" or "22003 large". The fixture's own helpers turn the target's bytes back into
// text, so that one string covers both the value and the result. After a 22003 the tests compare
// the result alone, because the target then holds no value worth reading.
class SqlToSqlNumberTest : public SqlToSqlTest
{
protected:
    // The integer a value of an integer type holds, as text.
    static std::string IntegerText(TDWType in_type, const std::string& in_bytes)
    {
        // Starting from zero keeps the high bytes clear when the type is narrower than eight
        // bytes. The copy puts the first byte into the low bits, so it relies on a little-endian
        // host.
        tolva_uint64 raw = 0;
        memcpy(&raw, in_bytes.data(), std::min<size_t>(8, in_bytes.size()));
        const size_t bits = 8 * in_bytes.size();
        // The 64-bit case has to leave here: for a negative value the subtraction at the end would
        // overflow a signed 64-bit integer.
        if (IsUnsignedSqlType(in_type) || (64 == bits))
        {
            return IsUnsignedSqlType(in_type) ? std::to_string(raw) : std::to_string(static_cast<tolva_int64>(raw));
        }
        // Extends the sign of a narrower value. For the byte 0x80, raw and sign are both 128, the
        // xor gives 0, and 0 - 128 is -128; for 0x7F the xor gives 255, and 255 - 128 is 127. A
        // signed type needs at least one byte here, as the shift count would otherwise be out of
        // range.
        const tolva_uint64 sign = 1ull << (bits - 1);
        raw &= (sign << 1) - 1;
        return std::to_string(static_cast<tolva_int64>(raw ^ sign) - static_cast<tolva_int64>(sign));
    }

    // "<value> <result>" of a conversion into an integer type.
    template <typename T>
    std::string IntegerOutcome(const CToSqlOutcome& in_outcome)
    {
        // The value is read whatever the result was, so callers drop this text after a 22003. T
        // must match the width of the target type.
        return std::to_string(in_outcome.Value<T>()) + " " + in_outcome.m_result;
    }

    // Gives the value with its result if a number was stored, and otherwise the bare result,
    // without reading the value. Comparing prefixes lets "01S07" match with either direction
    // behind it.
    std::string ExactOutcome(const CToSqlOutcome& in_outcome)
    {
        if ("ok" != in_outcome.m_result.substr(0, 2) && "01S07" != in_outcome.m_result.substr(0, 5))
        {
            return in_outcome.m_result;
        }
        return in_outcome.Value<TDWExactNumericType>().ToString(true) + " " + in_outcome.m_result;
    }
};

} // namespace

// The word after 22003 names the bound that was crossed: "large" for the upper one, "small" for
// the lower one. The rows sit mostly on a bound or one step past it, such as -128 and -129 for a
// signed byte.
TEST_F(SqlToSqlNumberTest, IntegersCheckExactlyTheBoundsTheSourceCrosses)
{
    struct Case
    {
        TDWType m_source;
        tolva_int64 m_value;
        TDWType m_target;
        const char* m_expected;
    };
    const Case cases[] = {
        {TDW_SQL_UTINYINT, 200, TDW_SQL_STINYINT, "22003 large"},
        {TDW_SQL_UTINYINT, 127, TDW_SQL_STINYINT, "127 ok"},
        {TDW_SQL_STINYINT, -1, TDW_SQL_UBIGINT, "22003 small"},
        {TDW_SQL_STINYINT, 0, TDW_SQL_UBIGINT, "0 ok"},
        {TDW_SQL_SINTEGER, -129, TDW_SQL_STINYINT, "22003 small"},
        {TDW_SQL_SINTEGER, 128, TDW_SQL_STINYINT, "22003 large"},
        {TDW_SQL_SINTEGER, -128, TDW_SQL_STINYINT, "-128 ok"},
        {TDW_SQL_SBIGINT, 65536, TDW_SQL_USMALLINT, "22003 large"},
        {TDW_SQL_SBIGINT, -1, TDW_SQL_USMALLINT, "22003 small"},
        {TDW_SQL_SINTEGER, -5, TDW_SQL_SBIGINT, "-5 ok"},
        {TDW_SQL_UINTEGER, 4294967295, TDW_SQL_SINTEGER, "22003 large"},
        {TDW_SQL_SSMALLINT, -300, TDW_SQL_SSMALLINT, "-300 ok"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_source) + " " + std::to_string(c.m_value) + " " + std::to_string(c.m_target));
        std::string value(8, '\0');
        // Eight bytes are passed whatever the source type is. On a little-endian host a narrower
        // source finds its value in the first bytes: -1 as a signed byte is the leading 0xFF.
        memcpy(&value[0], &c.m_value, 8);
        const CToSqlOutcome out = RunSql(Sql(c.m_source), value.data(), 8, Sql(c.m_target));
        // The value is joined to the result after an "ok" alone, so a refused row expects just its
        // 22003 text.
        const std::string got = ("ok" == out.m_result) ? IntegerText(c.m_target, out.m_bytes) + " ok" : out.m_result;
        EXPECT_EQ(c.m_expected, got);
        // A refused conversion must not turn the target into a null either.
        EXPECT_FALSE(out.m_isNull);
    }
}

TEST_F(SqlToSqlNumberTest, FloatingValuesIntoIntegers)
{
    struct Case
    {
        double m_value;
        TDWType m_target;
        const char* m_expected;
    };
    // A fraction is cut towards zero, and the word after 01S07 tells which way the value moved:
    // 1.5 goes down to 1, -1.5 goes up to -1. The range is judged on the uncut value: 32767.9 and
    // -0.5 are refused although 32767 and 0 would fit. For SBIGINT, 2^63 is one past the largest
    // value, while -2^63 is exactly the smallest.
    const Case cases[] = {
        {1.5, TDW_SQL_SINTEGER, "1 01S07 down"},
        {-1.5, TDW_SQL_SINTEGER, "-1 01S07 up"},
        {-0.5, TDW_SQL_UINTEGER, "22003 small"},
        {32767.9, TDW_SQL_SSMALLINT, "22003 large"},
        {9223372036854775808.0, TDW_SQL_SBIGINT, "22003 large"},
        {-9223372036854775808.0, TDW_SQL_SBIGINT, "-9223372036854775808 ok"},
        {std::nan(""), TDW_SQL_SINTEGER, "22003 invalid"},
        {std::numeric_limits<double>::infinity(), TDW_SQL_SINTEGER, "22003 large"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        const CToSqlOutcome out = RunSqlValue(TDW_SQL_DOUBLE, c.m_value, Sql(c.m_target));
        // The smallint and unsigned rows expect a 22003, so the 32-bit value read for them is
        // discarded. A row that succeeds with another width needs its own type here.
        const std::string got = (c.m_target == TDW_SQL_SBIGINT) ? IntegerOutcome<tolva_int64>(out)
                                                                : IntegerOutcome<tolva_int32>(out);
        EXPECT_EQ(c.m_expected, (out.m_result.substr(0, 5) == "22003") ? out.m_result : got);
    }
    // As a float, 2^31 is the first value too large for the target. The next lower float is 2^31 -
    // 128 = 2147483520, since floats of this size are 128 apart, and it must still convert.
    EXPECT_EQ("22003 large", RunSqlValue(TDW_SQL_REAL, 2147483648.0f, Sql(TDW_SQL_SINTEGER)).m_result);
    EXPECT_EQ(2147483520, RunSqlValue(TDW_SQL_REAL, 2147483520.0f, Sql(TDW_SQL_SINTEGER)).Value<tolva_int32>());
}

TEST_F(SqlToSqlNumberTest, FloatingWideningsAndNarrowings)
{
    // 2^64 - 1 has no exact float and rounds to 2^64. Losing digits this way counts as "ok", not
    // as a truncation.
    const CToSqlOutcome big = RunSqlValue(TDW_SQL_UBIGINT, tolva_uint64(18446744073709551615ull), Sql(TDW_SQL_REAL));
    EXPECT_EQ("ok", big.m_result);
    EXPECT_EQ(18446744073709551616.0f, big.Value<float>());
    // A float ends near 3.4e38, so 1e39 is refused rather than turned into infinity. An infinity
    // in the source is refused in the same way.
    EXPECT_EQ("22003 large", RunSqlValue(TDW_SQL_DOUBLE, 1e39, Sql(TDW_SQL_REAL)).m_result);
    EXPECT_EQ("22003 small", RunSqlValue(TDW_SQL_DOUBLE, -1e39, Sql(TDW_SQL_REAL)).m_result);
    EXPECT_EQ("22003 large",
              RunSqlValue(TDW_SQL_DOUBLE, std::numeric_limits<double>::infinity(), Sql(TDW_SQL_REAL)).m_result);
    // A value too small for a float becomes zero without a warning, unlike one that is too large.
    const CToSqlOutcome tiny = RunSqlValue(TDW_SQL_DOUBLE, 1e-50, Sql(TDW_SQL_REAL));
    EXPECT_EQ("ok", tiny.m_result);
    EXPECT_EQ(0.0f, tiny.Value<float>());
    EXPECT_TRUE(std::isnan(RunSqlValue(TDW_SQL_DOUBLE, std::nan(""), Sql(TDW_SQL_REAL)).Value<float>()));
    // Same value type: a plain copy, a NaN's bits too.
    const double nan = std::nan("7");
    const CToSqlOutcome copy = RunSqlValue(TDW_SQL_FLOAT, nan, Sql(TDW_SQL_DOUBLE));
    // A NaN is unequal to itself, so the bytes are compared. The payload given to std::nan shows
    // whether its bits survive.
    EXPECT_EQ(0, memcmp(&nan, copy.m_bytes.data(), 8));
    EXPECT_EQ(8, copy.m_converted);
}

TEST_F(SqlToSqlNumberTest, ExactNumbersIntoNumbers)
{
    struct Case
    {
        const char* m_value;
        TDWType m_target;
        const char* m_expected;
    };
    // Here the fraction is cut before the range is judged, unlike for floating sources: -0.25
    // becomes 0 with a warning even for an unsigned target, while -1.5 becomes -1 and is refused.
    const Case cases[] = {
        {"12.75", TDW_SQL_SINTEGER, "12 01S07 down"},
        {"-12.75", TDW_SQL_SINTEGER, "-12 01S07 up"},
        {"300", TDW_SQL_UTINYINT, "22003 large"},
        {"-0.25", TDW_SQL_UTINYINT, "0 01S07 up"},
        {"-1.5", TDW_SQL_UTINYINT, "22003 small"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_value);
        const CToSqlOutcome out = RunSqlExact(c.m_value, Sql(c.m_target));
        // An unsigned tinyint fills one byte, so it is read as one; the other rows have a 32-bit
        // target.
        const std::string got = (TDW_SQL_UTINYINT == c.m_target) ? IntegerOutcome<tolva_uint8>(out)
                                                                 : IntegerOutcome<tolva_int32>(out);
        EXPECT_EQ(c.m_expected, (out.m_result.substr(0, 5) == "22003") ? out.m_result : got);
    }
    const CToSqlOutcome dbl = RunSqlExact("1.5", Sql(TDW_SQL_DOUBLE));
    EXPECT_EQ("ok", dbl.m_result);
    EXPECT_EQ(1.5, dbl.Value<double>());
}

TEST_F(SqlToSqlNumberTest, IntoExactNumbersAtTheTargetsPrecisionAndScale)
{
    struct Case
    {
        // Lets a row pick its kind of source, while the loop builds the target metadata from the
        // row's precision and scale.
        std::function<CToSqlOutcome(SqlTypeMetadata&)> m_run;
        TDWType m_target;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        const char* m_expected;
    };
    // A NUMERIC leaves precision minus scale digits before the point: with 5 and 2, 123 becomes
    // 123.00, but 12345.678 is refused. Extra decimals are cut, not rounded, with a 01S07. For
    // 1234.56 at precision 4 and scale 1 the two types differ: NUMERIC refuses it and DECIMAL
    // keeps 1234.5, so those rows can't stand in for each other.
    const Case cases[] = {
        // An integer too wide for the target is refused, as any other number.
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(123456), t); }, TDW_SQL_NUMERIC, 3, 0, "22003 large"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(-123456), t); }, TDW_SQL_DECIMAL, 3, 0, "22003 small"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(123), t); }, TDW_SQL_NUMERIC, 5, 2, "123.00 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, 1.2345, t); }, TDW_SQL_NUMERIC, 5, 2, "1.23 01S07 down"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, 12345.678, t); }, TDW_SQL_NUMERIC, 5, 2, "22003 large"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, std::nan(""), t); }, TDW_SQL_NUMERIC, 10, 2, "22003 invalid"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, -std::numeric_limits<double>::infinity(), t); }, TDW_SQL_NUMERIC, 10, 2, "22003 small"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("1234.56", t); }, TDW_SQL_NUMERIC, 4, 1, "22003 large"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("1234.56", t); }, TDW_SQL_DECIMAL, 4, 1, "1234.5 01S07 down"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("123.456", t); }, TDW_SQL_NUMERIC, 4, 1, "123.4 01S07 down"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("-0.05", t); }, TDW_SQL_NUMERIC, 5, 1, "0.0 01S07 down"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("-12.5", t); }, TDW_SQL_NUMERIC, 1, 0, "22003 small"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // The callbacks have no printable form, so the row's position identifies a failure.
        SCOPED_TRACE(index++);
        EXPECT_EQ(c.m_expected, ExactOutcome(c.m_run(Sql(c.m_target, OWN_LENGTH, c.m_precision, c.m_scale))));
    }
}

TEST_F(SqlToSqlNumberTest, NullSourcesLeaveTheTargetAlone)
{
    const TDWType pairs[][2] = {{TDW_SQL_SINTEGER, TDW_SQL_STINYINT}, {TDW_SQL_DOUBLE, TDW_SQL_SINTEGER},
                                {TDW_SQL_NUMERIC, TDW_SQL_NUMERIC},   {TDW_SQL_SINTEGER, TDW_SQL_NUMERIC},
                                {TDW_SQL_DOUBLE, TDW_SQL_REAL},       {TDW_SQL_REAL, TDW_SQL_DOUBLE}};
    for (const auto& pair : pairs)
    {
        // A null pointer makes the source null. Precision and scale go to both sides so that the
        // pairs with NUMERIC can share the loop.
        const CToSqlOutcome out = RunSql(Sql(pair[0], OWN_LENGTH, 10, 2), nullptr, 0, Sql(pair[1], OWN_LENGTH, 10, 2));
        EXPECT_TRUE(out.m_isNull);
        EXPECT_EQ("ok", out.m_result);
        // -12345 is the value that stays in the converted length when a converter doesn't write
        // it.
        EXPECT_EQ(-12345, out.m_converted);
    }
}
