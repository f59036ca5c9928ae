// Tests of sqltosql interval: SqlToSqlIntervalTest.
#include "sqltosql_helpers.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace SupportTest;

namespace {

// Checks interval conversions in five directions: to text, to numbers, from numbers, from text,
// and between interval kinds. IntervalBytes lays out a source value, RunInterval converts it
// through the inherited RunSql, and IntervalOutcome turns the target back into text followed by
// the result code. Most tests walk a table of cases whose expected strings have that form. Two
// precisions steer the outcomes: the leading one limits the digits of the first field, and the
// seconds one sets the unit in which the fraction is counted, so a fraction of 5 means 0.5 at one
// digit and 0.005 at three.
class SqlToSqlIntervalTest : public SqlToSqlTest
{
protected:
    // Interval metadata with its leading and seconds digits.
    SqlTypeMetadata& Interval(TDWType in_type, tolva_unsigned_native in_leading = 9, tolva_int16 in_precision = 6)
    {
        // The leading digits go in the argument where the NUMERIC cases pass OWN_LENGTH, and the
        // seconds digits in the one after it.
        return Sql(in_type, in_leading, in_precision);
    }

    // The holder bytes of an interval of in_type: its fields from the
    // leading one on, then the fraction.
    static std::string IntervalBytes(TDWType in_type, bool in_isNegative, std::vector<tolva_uint32> in_fields,
                                     tolva_uint32 in_fraction = 0)
    {
        IntervalValueFields value = {IntervalShapeOf(in_type)};
        for (size_t i = 0; i < in_fields.size(); ++i)
        {
            // m_lead is the place of the kind's first field among all the fields, so the caller
            // lists only the fields the kind has: {3, 4} for a year to month is 3 years and 4
            // months. The count is not checked against the kind.
            value.m_fields[value.m_shape.m_lead + static_cast<int>(i)] = in_fields[i];
        }
        value.m_fraction = in_fraction;
        value.m_isNegative = in_isNegative;
        // The buffer must be at least as large as the holder that WriteSqlIntervalOf fills.
        // Surplus bytes do no harm, since SourceValue copies no more than the length the source
        // data reports.
        std::string bytes(32, '\0');
        WriteSqlIntervalOf(in_type, value, &bytes[0]);
        return bytes;
    }

    CToSqlOutcome RunInterval(SqlTypeMetadata& in_source, const std::string& in_bytes, SqlTypeMetadata& in_target)
    {
        return RunSql(in_source, in_bytes.data(), static_cast<tolva_uint32>(in_bytes.size()), in_target);
    }

    // The value of an interval outcome and its result: "-1 2 3.25 ok".
    static std::string IntervalOutcome(TDWType in_type, const CToSqlOutcome& in_outcome)
    {
        // Bytes are decoded only after "ok" or a truncation warning. After other codes the code is
        // returned alone, even if the converter left something in the target.
        const bool hasValue = ("ok" == in_outcome.m_result) || ("01S07" == in_outcome.m_result.substr(0, 5));
        return hasValue ? SqlIntervalText(in_type, in_outcome.m_bytes) + " " + in_outcome.m_result : in_outcome.m_result;
    }
};

} // namespace

TEST_F(SqlToSqlIntervalTest, IntervalsAsText)
{
    FixedFlagsSource flags;
    m_factory.AssociateConversionFlagsSource(flags);
    SqlTypeMetadata& daySecond = Interval(TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 3);
    SqlTypeMetadata& varchar = Text(TDW_SQL_VARCHAR, 2);
    AutoPtr<ISqlToSqlConverter> plain = SqlConverter(daySecond, varchar);
    // The flag changes between the two builds while both converters stay in use. That plain keeps
    // writing "3" in the loop below, after the change, shows that a converter takes the flag when
    // it is built and not when it runs.
    flags.m_pad = true;
    AutoPtr<ISqlToSqlConverter> padded = SqlConverter(daySecond, varchar);
    for (const bool negative : {false, true})
    {
        // The fraction is a count in units of the seconds precision: 70 at three digits is 70
        // thousandths and has to appear as .070, not .70.
        const std::string bytes = IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_SECOND, negative, {3, 4, 5, 6}, 70);
        AutoPtr<SqlData> source = SourceValue(daySecond, bytes.data(), static_cast<tolva_uint32>(bytes.size()));
        // Both converters write into this one target. RunSqlInto first sets the converted length
        // to -12345, so a length left by the previous run cannot pass for a new one.
        AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(varchar);
        const std::string sign = negative ? "-" : "";
        const CToSqlOutcome text = RunSqlInto(*plain, *source, *target);
        EXPECT_EQ(sign + "3 04:05:06.070", text.m_bytes);
        // The length is compared with the text's own size because the sign adds one byte in the
        // second pass.
        EXPECT_EQ(static_cast<tolva_signed_native>(text.m_bytes.size()), text.m_converted);
        // Padding widens the leading field to its precision of 2, so 3 becomes 03. The later
        // fields have two digits with or without the flag.
        EXPECT_EQ(sign + "03 04:05:06.070", RunSqlInto(*padded, *source, *target).m_bytes);
    }
    // The table below builds a new converter for each row, and these would pick up the padding:
    // 0:00 would no longer match.
    flags.m_pad = false;
    struct Case
    {
        TDWType m_type;
        std::string m_bytes;
        tolva_unsigned_native m_leading;
        tolva_int16 m_precision;
        const char* m_expected;
    };
    // Later fields are checked against their range, so hour 24 is refused. A leading 123 under a
    // precision of 2 is refused in a kind of several fields, though not in a single-field one. The
    // precision alone decides whether a fraction is written: zero gives 5 at precision 0 and 5.00
    // at precision 2. A negative zero day keeps its sign, as in -0 05.
    const Case cases[] = {
        {TDW_SQL_INTERVAL_YEAR_TO_MONTH, IntervalBytes(TDW_SQL_INTERVAL_YEAR_TO_MONTH, false, {12, 3}), 2, 0, "12-03 ok"},
        {TDW_SQL_INTERVAL_HOUR_TO_MINUTE, IntervalBytes(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, false, {0, 0}), 2, 0, "0:00 ok"},
        {TDW_SQL_INTERVAL_DAY_TO_HOUR, IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_HOUR, true, {0, 5}), 2, 0, "-0 05 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {5}, 0), 2, 0, "5 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {5}, 0), 2, 2, "5.00 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {0}, 5), 2, 3, "0.005 ok"},
        {TDW_SQL_INTERVAL_DAY_TO_HOUR, IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_HOUR, false, {1, 24}), 2, 0, " 22015 invalid"},
        {TDW_SQL_INTERVAL_DAY_TO_MINUTE, IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_MINUTE, false, {123, 1, 1}), 2, 0, " 22015 invalid"},
        // A single field wider than its precision is written whole.
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, true, {12345}), 2, 0, "-12345 ok"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_expected);
        const CToSqlOutcome out = RunInterval(Interval(c.m_type, c.m_leading, c.m_precision), c.m_bytes, varchar);
        // A failed row contributes no text, which is why its expected string starts with the blank
        // that joins the two parts.
        const std::string text = ("ok" == out.m_result) ? out.m_bytes : "";
        EXPECT_EQ(c.m_expected, text + " " + out.m_result);
    }
    // The too-wide leading field has a message of its own.
    EXPECT_EQ("InvalidLeadingPrecision",
              RunInterval(Interval(TDW_SQL_INTERVAL_DAY_TO_MINUTE, 2), IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_MINUTE, false, {123, 1, 1}), varchar)
                  .m_key);
    const CToSqlOutcome wide = RunInterval(Interval(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, 2),
                                           IntervalBytes(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, false, {1, 2}),
                                           Text(TDW_SQL_WVARCHAR, 2, ENC_UTF32_LE));
    // The text is 1:02, four characters at four bytes each. This exceeds the column length of 2,
    // which again does not cut the text.
    EXPECT_EQ(16, wide.m_converted);
    EXPECT_EQ(16u, wide.m_length);
}

TEST_F(SqlToSqlIntervalTest, IntervalsAsNumbers)
{
    struct Case
    {
        TDWType m_source;
        std::string m_bytes;
        tolva_int16 m_precision;
        TDWType m_target;
        const char* m_expected;
    };
    // "large" means above the target's maximum and "small" below its minimum. A negative interval
    // into an unsigned type is "small" even if its magnitude is zero, while a signed target takes
    // the same value as 0. Fractions are cut toward zero, so 5.25 becomes 5 with "down" and -5.25
    // becomes -5 with "up". The bounds are tried from both sides: -128 fits a signed byte, -129
    // does not. Kinds of several fields have no numeric value and give 07006.
    const Case cases[] = {
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, false, {200}), 0, TDW_SQL_UTINYINT, "200 ok"},
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, false, {200}), 0, TDW_SQL_STINYINT, "22003 large"},
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, true, {128}), 0, TDW_SQL_STINYINT, "-128 ok"},
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, true, {129}), 0, TDW_SQL_STINYINT, "22003 small"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, true, {0}), 0, TDW_SQL_UINTEGER, "22003 small"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, true, {0}), 0, TDW_SQL_SINTEGER, "0 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {5}, 25), 2, TDW_SQL_SINTEGER, "5 01S07 down"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, true, {5}, 25), 2, TDW_SQL_SINTEGER, "-5 01S07 up"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, true, {0}, 5), 1, TDW_SQL_UBIGINT, "22003 small"},
        {TDW_SQL_INTERVAL_YEAR_TO_MONTH, IntervalBytes(TDW_SQL_INTERVAL_YEAR_TO_MONTH, false, {1, 2}), 0, TDW_SQL_SBIGINT, "07006"},
        // Negative intervals into 64 bits: every 32-bit magnitude fits.
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, true, {5}), 0, TDW_SQL_SBIGINT, "-5 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, true, {1}), 0, TDW_SQL_SBIGINT, "-1 ok"},
        {TDW_SQL_INTERVAL_YEAR, IntervalBytes(TDW_SQL_INTERVAL_YEAR, true, {4294967295u}), 0, TDW_SQL_SBIGINT,
         "-4294967295 ok"},
        {TDW_SQL_INTERVAL_YEAR, IntervalBytes(TDW_SQL_INTERVAL_YEAR, false, {4294967295u}), 0, TDW_SQL_SBIGINT,
         "4294967295 ok"},
        {TDW_SQL_INTERVAL_HOUR, IntervalBytes(TDW_SQL_INTERVAL_HOUR, true, {7}), 0, TDW_SQL_UBIGINT, "22003 small"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, true, {32768}), 0, TDW_SQL_SSMALLINT, "-32768 ok"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, true, {2147483648u}), 0, TDW_SQL_SINTEGER,
         "-2147483648 ok"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, true, {2147483649u}), 0, TDW_SQL_SINTEGER,
         "22003 small"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_expected);
        // The leading precision of 9 is not enforced on the way to an integer: the ten digits of
        // 4294967295 arrive whole in the 64-bit target.
        const CToSqlOutcome out = RunInterval(Interval(c.m_source, 9, c.m_precision), c.m_bytes, Sql(c.m_target));
        std::string got = out.m_result;
        if (("ok" == got) || ("01S07" == got.substr(0, 5)))
        {
            // The target bytes must be read at the width of the target type. The last branch
            // serves TDW_SQL_SINTEGER only, because the unsigned 32-bit and 64-bit rows all fail
            // and never get here. A passing row for one of those types needs a branch of its own.
            const tolva_int64 value = (TDW_SQL_UTINYINT == c.m_target)    ? out.Value<tolva_uint8>()
                                      : (TDW_SQL_STINYINT == c.m_target)  ? out.Value<tolva_int8>()
                                      : (TDW_SQL_SSMALLINT == c.m_target) ? out.Value<tolva_int16>()
                                      : (TDW_SQL_SBIGINT == c.m_target)   ? out.Value<tolva_int64>()
                                                                          : out.Value<tolva_int32>();
            got = std::to_string(value) + " " + got;
        }
        EXPECT_EQ(c.m_expected, got);
    }
    struct ExactCase
    {
        TDWType m_source;
        std::string m_bytes;
        // Sets the unit of the fraction in m_bytes; the two fields after it describe the NUMERIC
        // target.
        tolva_int16 m_sourcePrecision;
        tolva_int16 m_precision;
        tolva_int16 m_scale;
        const char* m_expected;
    };
    // The same fraction of 5 is 0.5 at source precision 1 but 0.000005 at 6, so the third row
    // loses it at scale 2 and warns. Room is counted in whole digits, precision less scale: 123
    // fails in (4, 2), which has two, and 99999 fits (5, 0) but not (6, 2), which has four. Unlike
    // the integer targets, a NUMERIC target does enforce the source's leading precision:
    // 1000000000 seconds has ten digits against 9 and gives 22015.
    const ExactCase exact[] = {
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1}, 5), 1, 10, 3, "1.500 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1}, 5), 1, 10, 0, "1 01S07 down"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1}, 5), 6, 10, 2, "1.00 01S07 down"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, true, {1}, 500000), 6, 10, 1, "-1.5 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {123}), 0, 4, 2, "22003 large"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, true, {123}), 0, 4, 2, "22003 small"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1000000000}), 0, 20, 0, "22015 invalid"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, false, {99999}), 0, 5, 0, "99999 ok"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, false, {99999}), 0, 6, 2, "22003 large"},
        {TDW_SQL_INTERVAL_HOUR_TO_SECOND, IntervalBytes(TDW_SQL_INTERVAL_HOUR_TO_SECOND, false, {1, 2, 3}), 0, 6, 2, "07006"},
    };
    for (const ExactCase& c : exact)
    {
        SCOPED_TRACE(c.m_expected);
        const CToSqlOutcome out = RunInterval(Interval(c.m_source, 9, c.m_sourcePrecision), c.m_bytes,
                                              Sql(TDW_SQL_NUMERIC, OWN_LENGTH, c.m_precision, c.m_scale));
        const bool hasValue = ("ok" == out.m_result) || ("01S07" == out.m_result.substr(0, 5));
        EXPECT_EQ(c.m_expected,
                  hasValue ? out.Value<TDWExactNumericType>().ToString(true) + " " + out.m_result : out.m_result);
    }
    // A multi-field interval keeps a NULL a NULL.
    EXPECT_TRUE(RunSql(Interval(TDW_SQL_INTERVAL_DAY_TO_HOUR), nullptr, 0, Sql(TDW_SQL_SBIGINT)).m_isNull);
}

TEST_F(SqlToSqlIntervalTest, NumbersIntoIntervals)
{
    struct Case
    {
        // The source type differs from row to row, so each row carries its own call and receives
        // only the target metadata. The lambdas capture the fixture and locals by reference and
        // must run inside this test.
        std::function<CToSqlOutcome(SqlTypeMetadata&)> m_run;
        TDWType m_target;
        tolva_unsigned_native m_leading;
        tolva_int16 m_precision;
        const char* m_expected;
    };
    // The leading precision bounds the result by digits: 100 into two digits is "large" and -100
    // "small". Truncation goes toward zero and keeps the sign, so -0.5 days is "-0". A zero
    // fraction is rendered as .0 whatever the precision. The REAL 999999999 is stored as
    // 1000000000, the nearest float, and so has a digit too many. Scaling the double 0.29 by 100
    // gives slightly less than 29, so plain truncation would yield 0.28. Digits of a double beyond
    // the seconds precision are dropped without a warning, as in -0.295.
    const Case cases[] = {
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SSMALLINT, tolva_int16(5), t); }, TDW_SQL_INTERVAL_DAY, 2, 0, "5 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SSMALLINT, tolva_int16(100), t); }, TDW_SQL_INTERVAL_DAY, 2, 0, "22015 large"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SSMALLINT, tolva_int16(-100), t); }, TDW_SQL_INTERVAL_DAY, 2, 0, "22015 small"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SSMALLINT, tolva_int16(-5), t); }, TDW_SQL_INTERVAL_DAY, 2, 0, "-5 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SBIGINT, tolva_int64(1000000000), t); }, TDW_SQL_INTERVAL_YEAR, 9, 0, "22015 large"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_BIT, tolva_uint8(1), t); }, TDW_SQL_INTERVAL_SECOND, 9, 6, "1.0 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("2.75", t); }, TDW_SQL_INTERVAL_HOUR, 9, 0, "2 01S07 down"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("-2.75", t); }, TDW_SQL_INTERVAL_HOUR, 9, 0, "-2 01S07 up"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("-0.5", t); }, TDW_SQL_INTERVAL_DAY, 9, 0, "-0 01S07 up"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("5.5", t); }, TDW_SQL_INTERVAL_SECOND, 9, 6, "5.500000 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("5", t); }, TDW_SQL_INTERVAL_SECOND, 9, 6, "5.0 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlExact("-3000000000", t); }, TDW_SQL_INTERVAL_DAY, 9, 0, "22015 small"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, 2.5, t); }, TDW_SQL_INTERVAL_MINUTE, 9, 0, "2 01S07 down"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, -1e10, t); }, TDW_SQL_INTERVAL_MINUTE, 9, 0, "22015 small"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, 1.5, t); }, TDW_SQL_INTERVAL_SECOND, 9, 6, "1.500000 ok"},
        // Decimal digits of the value, not of its binary fraction.
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, 0.29, t); }, TDW_SQL_INTERVAL_SECOND, 9, 2, "0.29 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, -0.295, t); }, TDW_SQL_INTERVAL_SECOND, 9, 2, "-0.29 ok"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_REAL, 999999999.0f, t); }, TDW_SQL_INTERVAL_DAY, 9, 0, "22015 large"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, std::nan(""), t); }, TDW_SQL_INTERVAL_SECOND, 9, 2, "22015 invalid"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_SINTEGER, tolva_int32(1), t); }, TDW_SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "22015 invalid"},
        {[&](SqlTypeMetadata& t) { return RunSqlValue(TDW_SQL_DOUBLE, 1.0, t); }, TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "22015 invalid"},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // Rows are named by their position, counted from zero, because a std::function has nothing
        // printable to identify it.
        SCOPED_TRACE(index++);
        EXPECT_EQ(c.m_expected, IntervalOutcome(c.m_target, c.m_run(Interval(c.m_target, c.m_leading, c.m_precision))));
    }
    // A fraction left by an earlier value is cleared.
    SqlTypeMetadata& second = Interval(TDW_SQL_INTERVAL_SECOND, 9, 3);
    AutoPtr<ISqlToSqlConverter> converter = SqlConverter(Sql(TDW_SQL_SINTEGER), second);
    AutoPtr<SqlData> target = m_dataFactory.CreateNewSqlData(second);
    // Fills the target with nonzero bytes, so a field or fraction the converter failed to write
    // would show up in the text instead of passing as zero.
    memset(target->GetBuffer(), 0x11, target->GetLength());
    const tolva_int32 seven = 7;
    // The 4 is the size of the int32 value.
    AutoPtr<SqlData> source = SourceValue(Sql(TDW_SQL_SINTEGER), &seven, 4);
    EXPECT_EQ("7.0 ok", IntervalOutcome(TDW_SQL_INTERVAL_SECOND, RunSqlInto(*converter, *source, *target)));
    // NULL into a kind of several fields is NULL too.
    const CToSqlOutcome null = RunSql(Sql(TDW_SQL_SINTEGER), nullptr, 0, Interval(TDW_SQL_INTERVAL_DAY_TO_HOUR));
    // A non-null number into this kind is refused with 22015 in the table above, so NULL has to be
    // handled before the kind is judged.
    EXPECT_TRUE(null.m_isNull);
    EXPECT_EQ("ok", null.m_result);
}

// The target kind decides how the same text is read: 12:30 is hours and minutes for an hour to
// minute, but minutes and seconds for a minute to second or a second, where it becomes 12 * 60 +
// 30 = 750. The fields are then regrouped into those of the target, so 25:30 into a day to minute
// is 1 day, 1 hour and 30 minutes.
TEST_F(SqlToSqlIntervalTest, TextIntoIntervals)
{
    struct Case
    {
        const char* m_text;
        TDWType m_target;
        tolva_unsigned_native m_leading;
        tolva_int16 m_precision;
        const char* m_expected;
    };
    // A part the target cannot hold must be zero after regrouping: "1 24" is exactly 2 days, while
    // "1 12" leaves 12 hours and fails. Years and months are stricter, as even "3-0" is refused
    // for a year. Malformed text gives 22018, including a dangling separator, a blank after the
    // sign, a month of 12 and a three-digit hour. Well-formed text that does not fit gives 22015:
    // 100000 days is 8640000000 seconds, beyond nine digits, and ten fraction digits are too many.
    // A trailing blank is not a separator, so "1 " is 1 day and 0 hours.
    const Case cases[] = {
        {"5", TDW_SQL_INTERVAL_DAY, 9, 0, "5 ok"},
        {"-5", TDW_SQL_INTERVAL_DAY, 9, 0, "-5 ok"},
        {"  +5  ", TDW_SQL_INTERVAL_DAY, 9, 0, "5 ok"},
        {"- 5", TDW_SQL_INTERVAL_DAY, 9, 0, "22018"},
        {"", TDW_SQL_INTERVAL_DAY, 9, 0, "22018"},
        {"   ", TDW_SQL_INTERVAL_HOUR, 9, 0, "22018"},
        {"INTERVAL '5' DAY", TDW_SQL_INTERVAL_DAY, 9, 0, "22018"},
        {"1 24", TDW_SQL_INTERVAL_DAY, 9, 0, "2 ok"},
        {"1 12", TDW_SQL_INTERVAL_DAY, 9, 0, "22015 invalid"},
        {"1 12", TDW_SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "1 12 ok"},
        {"25:30", TDW_SQL_INTERVAL_DAY_TO_MINUTE, 9, 0, "1 1 30 ok"},
        {"1:30", TDW_SQL_INTERVAL_MINUTE, 9, 0, "90 ok"},
        {"90", TDW_SQL_INTERVAL_MINUTE, 9, 0, "90 ok"},
        {"1.5", TDW_SQL_INTERVAL_MINUTE, 9, 0, "22015 invalid"},
        {"12:30", TDW_SQL_INTERVAL_HOUR_TO_MINUTE, 9, 0, "12 30 ok"},
        {"12:30", TDW_SQL_INTERVAL_MINUTE_TO_SECOND, 9, 0, "12 30.0 ok"},
        {"12:30", TDW_SQL_INTERVAL_SECOND, 9, 0, "750.0 ok"},
        {"0 5", TDW_SQL_INTERVAL_SECOND, 9, 0, "300.0 ok"},
        {"12:30.5", TDW_SQL_INTERVAL_MINUTE_TO_SECOND, 9, 3, "12 30.500 ok"},
        {"-1 02:03:04.25", TDW_SQL_INTERVAL_DAY_TO_SECOND, 9, 6, "-1 2 3 4.250000 ok"},
        {"-1 02:03:04.25", TDW_SQL_INTERVAL_DAY_TO_SECOND, 9, 1, "-1 2 3 4.2 01S07 up"},
        {"30.25", TDW_SQL_INTERVAL_SECOND, 9, 2, "30.25 ok"},
        {"30.25", TDW_SQL_INTERVAL_SECOND, 9, 1, "30.2 01S07 down"},
        {".05", TDW_SQL_INTERVAL_SECOND, 9, 1, "22018"},
        {"0.05", TDW_SQL_INTERVAL_SECOND, 9, 1, "0.0 01S07 down"},
        {"1.1234567890", TDW_SQL_INTERVAL_SECOND, 9, 6, "22015 invalid"},
        {"1.5x", TDW_SQL_INTERVAL_SECOND, 9, 6, "22018"},
        {"1234567890", TDW_SQL_INTERVAL_DAY, 9, 0, "22015 large"},
        {"-1234567890", TDW_SQL_INTERVAL_DAY, 9, 0, "22015 small"},
        {"100", TDW_SQL_INTERVAL_DAY, 2, 0, "22015 large"},
        {"100000 0:0:0", TDW_SQL_INTERVAL_SECOND, 9, 0, "22015 large"},
        {"5 123", TDW_SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "22018"},
        // A separator must be followed by its field.
        {"5.", TDW_SQL_INTERVAL_SECOND, 9, 2, "22018"},
        {"10:", TDW_SQL_INTERVAL_HOUR, 9, 0, "22018"},
        {"1 ", TDW_SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "1 0 ok"},
        {"3-6", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "3 6 ok"},
        {"3-6", TDW_SQL_INTERVAL_MONTH, 9, 0, "42 ok"},
        {"3-6", TDW_SQL_INTERVAL_YEAR, 9, 0, "22015 invalid"},
        {"3-0", TDW_SQL_INTERVAL_YEAR, 9, 0, "22015 invalid"},
        {"3", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "3 0 ok"},
        {"400000000-0", TDW_SQL_INTERVAL_MONTH, 9, 0, "22015 large"},
        {"3-12", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "22018"},
        {"3-", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "22018"},
        {"3-6-1", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "22018"},
        {"3 - 6", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "22018"},
    };
    for (const Case& c : cases)
    {
        // Texts such as 12:30 and 3-6 recur with different targets, so the trace names both the
        // text and the number of the target type.
        SCOPED_TRACE(std::string(c.m_text) + " into " + std::to_string(c.m_target));
        EXPECT_EQ(c.m_expected,
                  IntervalOutcome(c.m_target, RunSqlText(c.m_text, Interval(c.m_target, c.m_leading, c.m_precision))));
    }
    EXPECT_EQ("12 30 ok",
              IntervalOutcome(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, RunSqlWideText(u"12:30", Interval(TDW_SQL_INTERVAL_HOUR_TO_MINUTE))));
    // The literal also holds a terminating zero. The length of 20 passed below covers only its
    // five characters at four bytes each.
    const char32_t units[] = U"12:30";
    EXPECT_EQ("12 30 ok", IntervalOutcome(TDW_SQL_INTERVAL_HOUR_TO_MINUTE,
                                          RunSql(Text(TDW_SQL_WVARCHAR, 100, ENC_UTF32_LE), units, 20,
                                                 Interval(TDW_SQL_INTERVAL_HOUR_TO_MINUTE))));
    // The low byte of U+0100 is zero, so narrowing units to bytes before checking them would lose
    // the bad character. The whole unit has to be judged.
    EXPECT_EQ("22018", RunSqlWideText(u"12:3\u0100", Interval(TDW_SQL_INTERVAL_HOUR_TO_MINUTE)).m_result);
}

TEST_F(SqlToSqlIntervalTest, IntervalsIntoIntervalsByTheirUnits)
{
    struct Case
    {
        TDWType m_source;
        std::string m_bytes;
        // Gives the unit of the fraction in m_bytes, while m_precision is the number of seconds
        // digits in the target.
        tolva_int16 m_sourcePrecision;
        TDWType m_target;
        tolva_unsigned_native m_leading;
        tolva_int16 m_precision;
        const char* m_expected;
    };
    // Between different kinds the value goes through its units: 90061 seconds is 86400 + 3600 + 60
    // + 1, hence 1 1 1 1, and 1 day 25 hours is 49 hours. Within one kind the fields are kept as
    // they are, so 1 15 in years and months is not regrouped. A remainder the target has no field
    // for gives 22015 "invalid", even a millionth of a second into a day to minute, but a
    // shortened fraction only warns. A leading field that is too wide comes first: 1000 years and
    // 1 month into three digits is "large" despite the leftover month.
    const Case cases[] = {
        {TDW_SQL_INTERVAL_YEAR, IntervalBytes(TDW_SQL_INTERVAL_YEAR, false, {0}), 0, TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "0 0 ok"},
        {TDW_SQL_INTERVAL_YEAR, IntervalBytes(TDW_SQL_INTERVAL_YEAR, true, {0}), 0, TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "-0 0 ok"},
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, false, {24}), 0, TDW_SQL_INTERVAL_YEAR, 9, 0, "2 ok"},
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, false, {25}), 0, TDW_SQL_INTERVAL_YEAR, 9, 0, "22015 invalid"},
        {TDW_SQL_INTERVAL_MONTH, IntervalBytes(TDW_SQL_INTERVAL_MONTH, false, {25}), 0, TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "2 1 ok"},
        {TDW_SQL_INTERVAL_YEAR_TO_MONTH, IntervalBytes(TDW_SQL_INTERVAL_YEAR_TO_MONTH, false, {3, 1}), 0, TDW_SQL_INTERVAL_YEAR, 9, 0, "22015 invalid"},
        {TDW_SQL_INTERVAL_YEAR, IntervalBytes(TDW_SQL_INTERVAL_YEAR, true, {100}), 0, TDW_SQL_INTERVAL_MONTH, 3, 0, "22015 small"},
        {TDW_SQL_INTERVAL_YEAR_TO_MONTH, IntervalBytes(TDW_SQL_INTERVAL_YEAR_TO_MONTH, false, {1000, 1}), 0, TDW_SQL_INTERVAL_YEAR, 3, 0, "22015 large"},
        {TDW_SQL_INTERVAL_YEAR, IntervalBytes(TDW_SQL_INTERVAL_YEAR, false, {999999999}), 0, TDW_SQL_INTERVAL_MONTH, 9, 0, "22015 large"},
        {TDW_SQL_INTERVAL_YEAR_TO_MONTH, IntervalBytes(TDW_SQL_INTERVAL_YEAR_TO_MONTH, false, {1, 15}), 0, TDW_SQL_INTERVAL_YEAR_TO_MONTH, 9, 0, "1 15 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {90061}, 5), 1, TDW_SQL_INTERVAL_DAY_TO_SECOND, 9, 6, "1 1 1 1.500000 ok"},
        {TDW_SQL_INTERVAL_MINUTE, IntervalBytes(TDW_SQL_INTERVAL_MINUTE, true, {61}), 0, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, 9, 0, "-1 1 ok"},
        {TDW_SQL_INTERVAL_MINUTE, IntervalBytes(TDW_SQL_INTERVAL_MINUTE, false, {61}), 0, TDW_SQL_INTERVAL_HOUR, 9, 0, "22015 invalid"},
        {TDW_SQL_INTERVAL_MINUTE, IntervalBytes(TDW_SQL_INTERVAL_MINUTE, false, {1441}), 0, TDW_SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "22015 invalid"},
        {TDW_SQL_INTERVAL_MINUTE, IntervalBytes(TDW_SQL_INTERVAL_MINUTE, false, {1441}), 0, TDW_SQL_INTERVAL_DAY_TO_MINUTE, 9, 0, "1 0 1 ok"},
        {TDW_SQL_INTERVAL_DAY_TO_HOUR, IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_HOUR, false, {1, 25}), 0, TDW_SQL_INTERVAL_DAY_TO_HOUR, 9, 0, "1 25 ok"},
        {TDW_SQL_INTERVAL_DAY_TO_HOUR, IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_HOUR, false, {1, 25}), 0, TDW_SQL_INTERVAL_HOUR, 9, 0, "49 ok"},
        {TDW_SQL_INTERVAL_DAY_TO_SECOND, IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_SECOND, false, {1, 2, 3, 0}, 1), 6, TDW_SQL_INTERVAL_DAY_TO_MINUTE, 9, 0, "22015 invalid"},
        {TDW_SQL_INTERVAL_DAY_TO_SECOND, IntervalBytes(TDW_SQL_INTERVAL_DAY_TO_SECOND, true, {2, 3, 4, 5}), 6, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, 1, 0, "22015 small"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1}, 123456), 6, TDW_SQL_INTERVAL_SECOND, 9, 3, "1.123 01S07 down"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, true, {1}, 123456), 6, TDW_SQL_INTERVAL_SECOND, 9, 3, "-1.123 01S07 up"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1}, 123000), 6, TDW_SQL_INTERVAL_SECOND, 9, 3, "1.123 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1}, 12), 2, TDW_SQL_INTERVAL_SECOND, 9, 5, "1.12000 ok"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {1}, 123456), 3, TDW_SQL_INTERVAL_SECOND, 9, 6, "1.123456000 01S07 down"},
        {TDW_SQL_INTERVAL_SECOND, IntervalBytes(TDW_SQL_INTERVAL_SECOND, false, {123456}, 123456), 6, TDW_SQL_INTERVAL_SECOND, 2, 3, "22015 large"},
        {TDW_SQL_INTERVAL_DAY, IntervalBytes(TDW_SQL_INTERVAL_DAY, false, {50000}), 0, TDW_SQL_INTERVAL_SECOND, 9, 0, "22015 large"},
        {TDW_SQL_INTERVAL_HOUR, IntervalBytes(TDW_SQL_INTERVAL_HOUR, false, {2}), 0, TDW_SQL_INTERVAL_HOUR_TO_SECOND, 9, 0, "2 0 0.0 ok"},
        {TDW_SQL_INTERVAL_HOUR_TO_MINUTE, IntervalBytes(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, false, {26, 5}), 0, TDW_SQL_INTERVAL_DAY_TO_SECOND, 9, 3, "1 2 5 0.0 ok"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_source) + " into " + std::to_string(c.m_target) + ": " + c.m_expected);
        // The source's leading precision stays at 9, so the digit limits in this table come from
        // the target: 100 years is 1200 months, four digits against the three allowed.
        const CToSqlOutcome out = RunInterval(Interval(c.m_source, 9, c.m_sourcePrecision), c.m_bytes,
                                              Interval(c.m_target, c.m_leading, c.m_precision));
        EXPECT_EQ(c.m_expected, IntervalOutcome(c.m_target, out));
    }
    // The truncated value stays in the target after a dropped part.
    const CToSqlOutcome dropped = RunInterval(Interval(TDW_SQL_INTERVAL_MINUTE), IntervalBytes(TDW_SQL_INTERVAL_MINUTE, false, {61}),
                                              Interval(TDW_SQL_INTERVAL_HOUR));
    // 61 minutes into hours fails with 22015 because one minute is left over. IntervalOutcome
    // would return only that code, so the bytes are decoded directly to see the whole hour.
    EXPECT_EQ("1", SqlIntervalText(TDW_SQL_INTERVAL_HOUR, dropped.m_bytes));
    // NULL passes between two kinds without its fields being read; SourceValue copies no bytes for
    // it.
    EXPECT_TRUE(RunSql(Interval(TDW_SQL_INTERVAL_DAY), nullptr, 0, Interval(TDW_SQL_INTERVAL_HOUR)).m_isNull);
}
