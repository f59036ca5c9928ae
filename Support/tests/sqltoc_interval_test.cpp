// Tests of sqltoc interval: SqlToCIntervalTest.
#include "sqltoc_helpers.h"

#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "value_helpers.h"

using namespace SupportTest;

namespace {

// Checks conversions from SQL intervals to C text, integers, numeric structures and other
// intervals. Convert sets the padding flag, gives the SQL metadata its precisions and passes the
// raw bytes of the interval to Run, which creates the converter and converts; Target, Single and
// Seconds build the arguments. Results are compared as compact text, where an interval reads as
// type, sign and five fields. Flag and precisions have to be in place before Run, so new cases
// should go through Convert.
class SqlToCIntervalTest : public SqlToCTest
{
protected:
    // A SQL interval of in_type with its precisions.
    template <typename T>
    SqlToCOutcome Convert(TDWType in_type, const T& in_value, tolva_unsigned_native in_leading, tolva_int16 in_precision,
                    SqlCTypeMetadata& in_target, bool in_pad = false)
    {
        // Written on every call, so padding asked for by one conversion does not carry over to the
        // next.
        m_flags.m_pad = in_pad;
        m_factory.AssociateConversionFlagsSource(m_flags);
        SqlTypeMetadata& sql = Sql(in_type);
        sql.SetLengthOrIntervalPrecision(in_leading);
        // A negative precision leaves the one the metadata was created with; the tests pass -1 for
        // intervals without a seconds field.
        if (0 <= in_precision)
        {
            sql.SetPrecision(in_precision);
        }
        // The bytes of the structure are copied as they are, so T has to be the structure that
        // belongs to in_type.
        return Run(sql, &in_value, sizeof(T), in_target);
    }

    SqlCTypeMetadata& Target(TDWType in_type, tolva_unsigned_native in_leading)
    {
        SqlCTypeMetadata& target = C(in_type);
        // The highest number of digits for the first field of the target. The metadata belongs to
        // the fixture, so the reference stays valid through the test.
        target.SetLengthOrIntervalPrecision(in_leading);
        return target;
    }

    TDWSingleFieldInterval Single(tolva_uint32 in_value, bool in_negative)
    {
        TDWSingleFieldInterval value;
        value.Value = in_value;
        // The sign is a flag beside an unsigned value, which is how the tests can express a
        // negative zero.
        value.IsNegative = in_negative;
        return value;
    }

    TDWSecondInterval Seconds(tolva_uint32 in_second, tolva_uint32 in_fraction, bool in_negative)
    {
        TDWSecondInterval value;
        value.Second = in_second;
        // Counts units of the source precision, not digits after the point: 5 means .005 at
        // precision 3 and .05 at precision 2.
        value.Fraction = in_fraction;
        value.IsNegative = in_negative;
        return value;
    }

    FixedFlagsSource m_flags;
};

} // namespace

TEST_F(SqlToCIntervalTest, Text)
{
    TDWDaySecondInterval daySecond;
    daySecond.Day = 5;
    daySecond.Hour = 3;
    daySecond.Minute = 4;
    daySecond.Second = 5;
    daySecond.Fraction = 250000;
    daySecond.IsNegative = true;
    // Padding concerns the leading field only, "-05" against "-5"; hours, minutes and seconds have
    // two digits either way.
    SqlToCOutcome outcome = Convert(TDW_SQL_INTERVAL_DAY_TO_SECOND, daySecond, 2, 6, C(TDW_C_CHAR, 32), true);
    EXPECT_EQ("-05 03:04:05.250000", outcome.Text());
    EXPECT_EQ(19, outcome.m_length);
    EXPECT_EQ("-5 03:04:05.250000", Convert(TDW_SQL_INTERVAL_DAY_TO_SECOND, daySecond, 2, 6, C(TDW_C_CHAR, 32)).Text());
    // Cut in the fraction side only; the whole length is reported.
    outcome = Convert(TDW_SQL_INTERVAL_DAY_TO_SECOND, daySecond, 2, 6, C(TDW_C_CHAR, 10), true);
    // Ten bytes leave room for nine characters, which end right behind the minutes. Dropping the
    // rest of a negative value moves it towards zero, hence "up".
    EXPECT_EQ("-05 03:04", outcome.Text());
    EXPECT_EQ("01S07 up", outcome.m_result);
    EXPECT_EQ(19, outcome.m_length);
    // "-05" and the terminator need four bytes. The leading field must not be cut, so three are
    // refused.
    outcome = Convert(TDW_SQL_INTERVAL_DAY_TO_SECOND, daySecond, 2, 6, C(TDW_C_CHAR, 3), true);
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(19, outcome.m_length);

    TDWYearMonthInterval yearMonth;
    yearMonth.Year = 1;
    yearMonth.Month = 2;
    yearMonth.IsNegative = false;
    EXPECT_EQ("1-02", Convert(TDW_SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, 2, -1, C(TDW_C_CHAR, 8)).Text());
    EXPECT_EQ("01-02", Convert(TDW_SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, 2, -1, C(TDW_C_CHAR, 8), true).Text());
    // "1-02" needs five bytes. A year-month text is not shortened, although part of it would fit.
    outcome = Convert(TDW_SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, 2, -1, C(TDW_C_CHAR, 4));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(std::string(4, '\xEE'), outcome.m_bytes);
    EXPECT_EQ(4, outcome.m_length);
    EXPECT_EQ("0", Convert(TDW_SQL_INTERVAL_DAY, Single(0, false), 2, -1, C(TDW_C_CHAR, 8)).Text());
    EXPECT_EQ("00", Convert(TDW_SQL_INTERVAL_DAY, Single(0, false), 2, -1, C(TDW_C_CHAR, 8), true).Text());
    // The minus follows the flag, even for a zero.
    EXPECT_EQ("-0", Convert(TDW_SQL_INTERVAL_DAY, Single(0, true), 2, -1, C(TDW_C_CHAR, 8)).Text());
    EXPECT_EQ("-05", Convert(TDW_SQL_INTERVAL_MONTH, Single(5, true), 2, -1, C(TDW_C_CHAR, 8), true).Text());
    // Three digits pass at a leading precision of 2, where the room is three characters, sign
    // included. That is why 1234 and -123, both four characters long, fail further down.
    EXPECT_EQ("123", Convert(TDW_SQL_INTERVAL_DAY, Single(123, false), 2, -1, C(TDW_C_CHAR, 8)).Text());
    EXPECT_EQ("5.005", Convert(TDW_SQL_INTERVAL_SECOND, Seconds(5, 5, false), 2, 3, C(TDW_C_CHAR, 8)).Text());
    EXPECT_EQ("5", Convert(TDW_SQL_INTERVAL_SECOND, Seconds(5, 0, false), 2, 0, C(TDW_C_CHAR, 8)).Text());

    // A value too wide for its type is an error of the conversion, never an abort.
    SqlCTypeMetadata& text = C(TDW_C_CHAR, 16);
    EXPECT_EQ("NumToStrConvFailed", Catch([&] { Convert(TDW_SQL_INTERVAL_DAY, Single(1234, false), 2, -1, text); }).m_key);
    EXPECT_EQ("NumToStrConvFailed", Catch([&] { Convert(TDW_SQL_INTERVAL_DAY, Single(123, true), 2, -1, text); }).m_key);

    // Wide text in the driver manager's encoding.
    tolva_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
    outcome = Convert(TDW_SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, 2, -1, C(TDW_C_WCHAR, 10));
    EXPECT_EQ(ByteString({'1', 0, '-', 0, '0', 0, '2', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ(8, outcome.m_length);
    // The text takes 8 bytes and its terminator 2, so 9 are not enough.
    outcome = Convert(TDW_SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, 2, -1, C(TDW_C_WCHAR, 9));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(8, outcome.m_length);
    outcome = Convert(TDW_SQL_INTERVAL_SECOND, Seconds(5, 25, false), 2, 2, C(TDW_C_WCHAR, 10));
    EXPECT_EQ(ByteString({'5', 0, '.', 0, '2', 0, '5', 0, 0, 0}), outcome.m_bytes);
    // Eight bytes hold three units and the terminator, so the last digit of 5.25 is cut. The
    // length remains that of the whole text, four units of two bytes.
    outcome = Convert(TDW_SQL_INTERVAL_SECOND, Seconds(5, 25, false), 2, 2, C(TDW_C_WCHAR, 8));
    EXPECT_EQ(ByteString({'5', 0, '.', 0, '2', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ(8, outcome.m_length);
}

TEST_F(SqlToCIntervalTest, Numbers)
{
    struct Case
    {
        TDWSingleFieldInterval m_value;
        TDWType m_target;
        const char* m_result;
        long long m_stored;
    };
    // Marks rows that must leave the fill in the buffer; no row stores this value.
    const long long NONE = -999;
    // The range check looks at the sign flag as well as the value: a negative zero is too small
    // for an unsigned target but becomes a plain 0 in a signed one.
    const Case cases[] = {
        {Single(128, true), TDW_C_STINYINT, "ok", -128}, {Single(129, true), TDW_C_STINYINT, "22003 small", NONE},
        {Single(128, false), TDW_C_STINYINT, "22003 large", NONE}, {Single(0, true), TDW_C_UTINYINT, "22003 small", NONE},
        {Single(0, true), TDW_C_ULONG, "22003 small", NONE}, {Single(0, true), TDW_C_SSHORT, "ok", 0},
        {Single(4294967295u, false), TDW_C_ULONG, "ok", 4294967295LL},
        {Single(4294967295u, false), TDW_C_SBIGINT, "ok", 4294967295LL},
        {Single(4294967295u, false), TDW_C_SLONG, "22003 large", NONE},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Convert(TDW_SQL_INTERVAL_YEAR, c.m_value, 9, -1, C(c.m_target));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_value.Value << " " << c.m_target;
        if (NONE == c.m_stored)
        {
            EXPECT_EQ(std::string(outcome.m_bytes.size(), '\xEE'), outcome.m_bytes);
            continue;
        }
        // The width follows the buffer size. Four bytes are read as unsigned because the one such
        // row that succeeds stores 4294967295; a negative C SLONG row would need a signed reading.
        long long stored = ValueFromBytes<tolva_int64>(outcome.m_bytes);
        if (1 == outcome.m_bytes.size())
        {
            stored = ValueFromBytes<tolva_int8>(outcome.m_bytes);
        }
        else if (2 == outcome.m_bytes.size())
        {
            stored = ValueFromBytes<tolva_int16>(outcome.m_bytes);
        }
        else if (4 == outcome.m_bytes.size())
        {
            stored = ValueFromBytes<tolva_uint32>(outcome.m_bytes);
        }
        EXPECT_EQ(c.m_stored, stored);
    }
    // The capacity of 2 replaces the integer's own 4 bytes, so even a small value is refused, and
    // the reported length is that capacity.
    SqlToCOutcome outcome = Convert(TDW_SQL_INTERVAL_DAY, Single(5, false), 2, -1, C(TDW_C_SLONG, 2));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(2, outcome.m_length);
    outcome = Convert(TDW_SQL_INTERVAL_SECOND, Seconds(5, 25, true), 2, 2, C(TDW_C_SSHORT));
    EXPECT_EQ(-5, ValueFromBytes<tolva_int16>(outcome.m_bytes));
    EXPECT_EQ("01S07 up", outcome.m_result);

    SqlCTypeMetadata& tight = C(TDW_C_NUMERIC);
    // Precision less scale is the room for integer digits: 5 and 3 leave two, too few for 123,
    // while 5 and 2 leave three.
    tight.SetPrecision(5);
    tight.SetScale(3);
    EXPECT_EQ("22003 large", Convert(TDW_SQL_INTERVAL_HOUR, Single(123, false), 3, -1, tight).m_result);
    SqlCTypeMetadata& roomy = C(TDW_C_NUMERIC);
    roomy.SetPrecision(5);
    roomy.SetScale(2);
    // The structure carries precision 3 and scale 0 rather than the 5 and 2 of the target, so the
    // magnitude is 123 and not 12300.
    EXPECT_EQ("3/0/1/123", NumericStructText(Convert(TDW_SQL_INTERVAL_HOUR, Single(123, false), 3, -1, roomy).m_bytes));
    SqlCTypeMetadata& noDigits = C(TDW_C_NUMERIC);
    // No integer digits are left, and then even 0 is refused.
    noDigits.SetPrecision(2);
    noDigits.SetScale(2);
    EXPECT_EQ("22003 large", Convert(TDW_SQL_INTERVAL_DAY, Single(0, false), 2, -1, noDigits).m_result);

    struct SecondsCase
    {
        tolva_uint32 m_second;
        tolva_uint32 m_fraction;
        tolva_int16 m_sourcePrecision;
        tolva_int16 m_scale;
        const char* m_numeric;
        const char* m_result;
    };
    // 1.05 has the magnitude 1050 at scale 3, 105 at 2 and 10 at 1, where a digit is lost. 2.500
    // at scale 1 loses only zeros and stays ok. A fraction of 123 does not fit a source precision
    // of 2 and is refused as invalid.
    const SecondsCase seconds[] = {
        {1, 5, 2, 3, "10/3/1/1050", "ok"}, {1, 5, 2, 2, "10/2/1/105", "ok"}, {1, 5, 2, 1, "10/1/1/10", "01S07 down"},
        {1, 5, 2, 0, "10/0/1/1", "01S07 down"}, {2, 500, 3, 1, "10/1/1/25", "ok"}, {1, 123, 2, 2, "10/2/1/0", "22015 invalid"},
        // A whole number of seconds at a scale keeps its value.
        {5, 0, 2, 2, "10/2/1/500", "ok"},
    };
    for (const SecondsCase& c : seconds)
    {
        SqlCTypeMetadata& numeric = C(TDW_C_NUMERIC);
        numeric.SetPrecision(10);
        numeric.SetScale(c.m_scale);
        outcome = Convert(TDW_SQL_INTERVAL_SECOND, Seconds(c.m_second, c.m_fraction, false), 2, c.m_sourcePrecision,
                          numeric);
        EXPECT_EQ(c.m_numeric, NumericStructText(outcome.m_bytes)) << c.m_second << "." << c.m_fraction;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_second << "." << c.m_fraction;
    }
}

TEST_F(SqlToCIntervalTest, OtherIntervals)
{
    // 100 days are 100 * 86400 = 8640000 seconds, seven digits for a precision of 6. The field is
    // filled in although the result is an overflow.
    SqlToCOutcome outcome = Convert(TDW_SQL_INTERVAL_DAY, Single(100, false), 3, -1, Target(TDW_C_INTERVAL_SECOND, 6));
    EXPECT_EQ("6 0 0 0 0 8640000 0", IntervalStructText(outcome.m_bytes));
    EXPECT_EQ("22015 large", outcome.m_result);
    EXPECT_EQ(28, outcome.m_length);
    EXPECT_EQ("ok", Convert(TDW_SQL_INTERVAL_DAY, Single(100, false), 3, -1, Target(TDW_C_INTERVAL_SECOND, 7)).m_result);
    // Bound as C DEFAULT the target's leading precision is 2.
    SqlCTypeMetadata& byDefault = C(TDW_C_DEFAULT, 28);
    byDefault.SetLengthOrIntervalPrecision(9);
    EXPECT_EQ("22015 large", Convert(TDW_SQL_INTERVAL_SECOND, Seconds(100, 0, false), 3, 6, byDefault).m_result);
    EXPECT_EQ("ok", Convert(TDW_SQL_INTERVAL_SECOND, Seconds(100, 0, false), 3, 6, Target(TDW_C_INTERVAL_SECOND, 3)).m_result);

    TDWDayHourInterval dayHour;
    dayHour.Day = 123;
    dayHour.Hour = 5;
    dayHour.IsNegative = false;
    EXPECT_EQ("22015 large", Convert(TDW_SQL_INTERVAL_DAY_TO_HOUR, dayHour, 3, -1, Target(TDW_C_INTERVAL_DAY_TO_MINUTE, 2)).m_result);
    dayHour.Day = 12;
    dayHour.Hour = 23;
    // 12 days and 23 hours are 17280 + 1380 = 18660 minutes. These five digits pass a leading
    // precision of 2, unlike the 123 days above.
    outcome = Convert(TDW_SQL_INTERVAL_DAY_TO_HOUR, dayHour, 3, -1, Target(TDW_C_INTERVAL_MINUTE_TO_SECOND, 2));
    EXPECT_EQ("13 0 0 0 18660 0 0", IntervalStructText(outcome.m_bytes));
    EXPECT_EQ("ok", outcome.m_result);
    // Between equal interval types the target's leading precision is not applied: 123 passes at 2.
    EXPECT_EQ("ok", Convert(TDW_SQL_INTERVAL_DAY, Single(123, false), 3, -1, Target(TDW_C_INTERVAL_DAY, 2)).m_result);

    TDWHourMinuteInterval hourMinute;
    hourMinute.Hour = 25;
    hourMinute.Minute = 30;
    hourMinute.IsNegative = true;
    // 25:30 hours hold one whole day; the remaining 1:30 is dropped and reported.
    outcome = Convert(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, hourMinute, 2, -1, Target(TDW_C_INTERVAL_DAY, 2));
    EXPECT_EQ("3 1 1 0 0 0 0", IntervalStructText(outcome.m_bytes));
    EXPECT_EQ("01S07 up", outcome.m_result);
    // 1500 minutes are 1440 + 60, one day and one hour with nothing left over; 1530 leave 30
    // minutes that a day-to-hour target cannot hold.
    EXPECT_EQ("9 0 1 1 0 0 0",
              IntervalStructText(Convert(TDW_SQL_INTERVAL_MINUTE, Single(1500, false), 4, -1, Target(TDW_C_INTERVAL_DAY_TO_MINUTE, 2)).m_bytes));
    EXPECT_EQ("01S07 down", Convert(TDW_SQL_INTERVAL_MINUTE, Single(1530, false), 4, -1, Target(TDW_C_INTERVAL_DAY_TO_HOUR, 2)).m_result);
    outcome = Convert(TDW_SQL_INTERVAL_SECOND, Seconds(100, 500000, false), 3, 6, Target(TDW_C_INTERVAL_SECOND, 3));
    EXPECT_EQ("6 0 0 0 0 100 500000", IntervalStructText(outcome.m_bytes));
    // 90061 is 86400 + 3600 + 60 + 1, so each field of the target gets a 1.
    EXPECT_EQ("10 0 1 1 1 1 0", IntervalStructText(Convert(TDW_SQL_INTERVAL_SECOND, Seconds(90061, 0, false), 9, 6,
                                                     Target(TDW_C_INTERVAL_DAY_TO_SECOND, 2)).m_bytes));
    // 120 seconds are exactly two minutes, but a fraction of a single unit is enough to report a
    // loss.
    EXPECT_EQ("01S07 down", Convert(TDW_SQL_INTERVAL_SECOND, Seconds(120, 1, false), 3, 6, Target(TDW_C_INTERVAL_MINUTE, 2)).m_result);
    EXPECT_EQ("3 1 0 0 0 0 0", IntervalStructText(Convert(TDW_SQL_INTERVAL_DAY, Single(0, true), 2, -1, Target(TDW_C_INTERVAL_DAY, 2)).m_bytes));

    // Year-month kinds; the month field is the second word.
    TDWYearMonthInterval yearMonth;
    yearMonth.Year = 2;
    yearMonth.Month = 5;
    yearMonth.IsNegative = false;
    // Two years and five months are 2 * 12 + 5 = 29 months. IntervalStructText prints the fields
    // by their day-to-second places, so years appear in the day place and months in the hour
    // place.
    EXPECT_EQ("2 0 0 29 0 0 0",
              IntervalStructText(Convert(TDW_SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, 2, -1, Target(TDW_C_INTERVAL_MONTH, 2)).m_bytes));
    outcome = Convert(TDW_SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, 2, -1, Target(TDW_C_INTERVAL_YEAR, 2));
    EXPECT_EQ("1 0 2 0 0 0 0", IntervalStructText(outcome.m_bytes));
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ("7 0 2 5 0 0 0",
              IntervalStructText(Convert(TDW_SQL_INTERVAL_MONTH, Single(29, false), 2, -1, Target(TDW_C_INTERVAL_YEAR_TO_MONTH, 2)).m_bytes));
    // A field beyond 32 bits is refused, never wrapped.
    outcome = Convert(TDW_SQL_INTERVAL_YEAR, Single(999999999, false), 9, -1, Target(TDW_C_INTERVAL_MONTH, 9));
    EXPECT_EQ("2 0 0 0 0 0 0", IntervalStructText(outcome.m_bytes));
    EXPECT_EQ("22015 large", outcome.m_result);
    // 60000 * 86400 is 5184000000. Its ten digits are within the precision of 12, so it is the
    // 32-bit limit that refuses it; type and sign are still written, with the fields at zero.
    outcome = Convert(TDW_SQL_INTERVAL_DAY, Single(60000, true), 9, -1, Target(TDW_C_INTERVAL_SECOND, 12));
    EXPECT_EQ("22015 small", outcome.m_result);
    EXPECT_EQ("6 1 0 0 0 0 0", IntervalStructText(outcome.m_bytes));
}
