// Tests of ctosql char value: CToSqlCharValueTest.
#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>

using namespace SupportTest;

namespace {

// Checks how text becomes SQL dates, times, timestamps and intervals, and which SQLSTATE comes
// back when it can't. DateOf, TimeOf and IntervalOf build the target's metadata, pass the text
// through RunText and fold result and value into one string, so a single comparison covers both.
// Timestamps and wide text call the runners directly. Refusals split by state: 22018 for text that
// can't be read as the target, 22008 for date and time parts the target can't hold, 22015 for
// interval fields it can't hold.
class CToSqlCharValueTest : public CToSqlTest
{
protected:
    // "result Y-M-D" of text into DATE.
    std::string DateOf(const std::string& in_text)
    {
        const CToSqlOutcome outcome = RunText(in_text, Sql(TDW_SQL_TYPE_DATE));
        // RunInto presets the converted length to -12345, so this proves the converter set it, for
        // refused text as well as for accepted text.
        EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(TDWDate)), outcome.m_converted) << in_text;
        const TDWDate date = outcome.Value<TDWDate>();
        // With 22008 the date part is still stored, so its fields are shown; other failures are
        // compared by state alone.
        return outcome.m_result +
               (("ok" == outcome.m_result) || ("22008" == outcome.m_result) ? " " + date.FieldsText() : "");
    }

    // "result H:M:S.fraction" of text into TIME or TIMESTAMP at a precision.
    std::string TimeOf(const std::string& in_text, tolva_int16 in_precision)
    {
        const CToSqlOutcome outcome = RunText(in_text, Sql(TDW_SQL_TYPE_TIME, OWN_LENGTH, in_precision));
        const TDWTime time = outcome.Value<TDWTime>();
        // Fields are printed whatever the result, without zero padding and with the fraction in
        // nanoseconds. Unreadable text is therefore expected to leave zeros: "22018 0:0:0.0".
        return outcome.m_result + " " + std::to_string(time.Hour) + ":" + std::to_string(time.Minute) + ":" +
               std::to_string(time.Second) + "." + std::to_string(time.Fraction);
    }

    // "result [-]fields" of text into an interval type.
    std::string IntervalOf(const std::string& in_text, TDWType in_type, tolva_unsigned_native in_leading,
                           tolva_int16 in_precision = 0)
    {
        const CToSqlOutcome outcome = RunText(in_text, Sql(in_type, in_leading, in_precision));
        EXPECT_EQ(static_cast<tolva_signed_native>(outcome.m_bytes.size()), outcome.m_converted) << in_text;
        return outcome.m_result + ("ok" == outcome.m_result ? " " + SqlIntervalText(in_type, outcome.m_bytes) : "");
    }
};

} // namespace

TEST_F(CToSqlCharValueTest, TextIntoDates)
{
    EXPECT_EQ("ok 2024-02-29", DateOf("2024-02-29"));
    EXPECT_EQ("ok 2024-02-29", DateOf("  2024-02-29 "));
    EXPECT_EQ("ok 2024-02-29", DateOf("{d '2024-02-29'}"));
    EXPECT_EQ("ok 2024-02-29", DateOf("{ts '2024-02-29 00:00:00'}"));
    // A time of day has no place in a date.
    EXPECT_EQ("22008 2024-02-29", DateOf("{ts '2024-02-29 10:00:00'}"));
    EXPECT_EQ("22008 2024-02-29", DateOf("2024-02-29 00:00:01"));
    // A year before the common era.
    EXPECT_EQ("ok -0044-03-15", DateOf("-0044-03-15"));
    // Blanks are accepted around a plain date but not before a {d escape. The TIME target differs:
    // it takes blanks before {t.
    EXPECT_EQ("22018", DateOf(" {d '2024-02-29'}"));
    EXPECT_EQ("22018", DateOf("2024-02-30"));
    EXPECT_EQ("22018", DateOf("24-02-29"));
    // There is no year 0, although negative years are valid.
    EXPECT_EQ("22018", DateOf("0000-01-01"));
    EXPECT_EQ("22018", DateOf("10:20:30"));
    // An empty string is a value of length 0, not NULL, so it is refused as unreadable.
    EXPECT_EQ("22018", DateOf(""));
    EXPECT_EQ("22018", DateOf("{"));
    // Wide text, and a character beyond one byte.
    EXPECT_EQ("1999-12-31", RunWideText(u"1999-12-31", Sql(TDW_SQL_TYPE_DATE)).Value<TDWDate>().FieldsText());
    // U+0131 has the low byte 0x31, which is '1'. Cutting units to one byte would turn this text
    // into the valid date 1999-12-31.
    EXPECT_EQ("22018", RunWideText(u"1999-12-3\u0131", Sql(TDW_SQL_TYPE_DATE)).m_result);
}

TEST_F(CToSqlCharValueTest, TextIntoTimesAndTimestamps)
{
    EXPECT_EQ("ok 10:20:30.0", TimeOf("10:20:30", 0));
    EXPECT_EQ("ok 10:20:30.0", TimeOf("  {t '10:20:30'}", 0));
    // Only non-zero digits count against the precision, so .000 fits precision 0.
    EXPECT_EQ("ok 10:20:30.0", TimeOf("10:20:30.000", 0));
    EXPECT_EQ("ok 0:0:0.0", TimeOf("00:00:00", 0));
    // A timestamp's date part is dropped without a warning, while a date alone has no time to give
    // and is refused.
    EXPECT_EQ("ok 10:20:30.0", TimeOf("2024-01-01 10:20:30", 0));
    EXPECT_EQ("ok 10:20:30.500000000", TimeOf("10:20:30.5", 1));
    // Fraction digits beyond the precision are not cut here: refused.
    EXPECT_EQ("22008 10:20:30.500000000", TimeOf("10:20:30.5", 0));
    EXPECT_EQ("22018 0:0:0.0", TimeOf("2024-01-01", 0));
    EXPECT_EQ("22018 0:0:0.0", TimeOf("24:00:00", 0));
    EXPECT_EQ("22018 0:0:0.0", TimeOf("", 0));

    SqlTypeMetadata& timestamp = Sql(TDW_SQL_TYPE_TIMESTAMP, OWN_LENGTH, 3);
    struct Case
    {
        std::string m_text;
        std::string m_result;
        // Fields without padding, fraction in nanoseconds: .123 reads 123000000. Empty skips the
        // field check, as for unreadable text.
        std::string m_value;
    };
    // At precision 3, .1230 passes because its fourth digit is zero. .1234 gives 22008, yet the
    // value keeps all of 123400000.
    const Case cases[] = {
        {"2024-01-01 10:20:30.123", "ok", "2024-1-1 10:20:30 123000000"},
        {"2024-01-01 10:20:30.1230", "ok", "2024-1-1 10:20:30 123000000"},
        {"{ts '2024-01-01 10:20:30.123'}", "ok", "2024-1-1 10:20:30 123000000"},
        {"2024-01-01 10:20:30.1234", "22008", "2024-1-1 10:20:30 123400000"},
        {"-0044-03-15 12:00:00", "ok", "-44-3-15 12:0:0 0"},
        {"2024-13-01 10:20:30", "22018", ""},
        {"", "22018", ""},
    };
    for (const Case& c : cases)
    {
        const CToSqlOutcome outcome = RunText(c.m_text, timestamp);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_text;
        EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(TDWTimestamp)), outcome.m_converted);
        if (!c.m_value.empty())
        {
            const TDWTimestamp ts = outcome.Value<TDWTimestamp>();
            EXPECT_EQ(c.m_value, std::to_string(ts.Year) + "-" + std::to_string(ts.Month) + "-" + std::to_string(ts.Day) +
                                     " " + std::to_string(ts.Hour) + ":" + std::to_string(ts.Minute) + ":" +
                                     std::to_string(ts.Second) + " " + std::to_string(ts.Fraction))
                << c.m_text;
        }
    }
    // A time alone takes today's date.
    const TDWTimestamp today = RunText("10:20:30", timestamp).Value<TDWTimestamp>();
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_year counts from 1900. The comparison uses local time, not UTC.
    EXPECT_EQ(local.tm_year + 1900, today.Year);
    EXPECT_EQ(10, today.Hour);
}

TEST_F(CToSqlCharValueTest, TextIntoDayTimeIntervals)
{
    // DAY TO SECOND with leading precision 2 and six fraction digits.
    EXPECT_EQ("ok 5 10 20 30.500000", IntervalOf("5 10:20:30.5", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    // One sign covers the whole interval, so it is printed once, before the first field.
    EXPECT_EQ("ok -5 10 20 30.0", IntervalOf(" -5 10:20:30", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    EXPECT_EQ("ok 5 10 20 30.0",
              IntervalOf("INTERVAL '5 10:20:30' DAY TO SECOND", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    // Inside an INTERVAL literal each field must be in its range, so 25 hours are refused. The
    // plain text "0 25:00:00" below is carried over instead: 25 hours become 1 day and 1 hour.
    EXPECT_EQ("22018", IntervalOf("INTERVAL '5 25:00:00' DAY TO SECOND", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    // A literal's qualifier has to suit the target; a DAY literal isn't widened to DAY TO SECOND.
    EXPECT_EQ("22018", IntervalOf("INTERVAL '5' DAY", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    EXPECT_EQ("ok 1 1 0 0.0", IntervalOf("0 25:00:00", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    // At the leading precision and beyond it.
    EXPECT_EQ("ok 99 0 0 0.0", IntervalOf("99 00:00:00", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    EXPECT_EQ("22015 large", IntervalOf("123 00:00:00", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    // The sign picks the message: a value with too many leading digits is "large" when positive
    // and "small" when negative.
    EXPECT_EQ("22015 small", IntervalOf("-123 00:00:00", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    // Dropped digits are errors in this direction.
    EXPECT_EQ("22015 large", IntervalOf("5 10:20:30.1234567", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));
    // Seven fraction digits against a precision of 6 report "large", but ten digits report
    // "invalid".
    EXPECT_EQ("22015 invalid", IntervalOf("5 10:20:30.1234567890", TDW_SQL_INTERVAL_DAY_TO_SECOND, 2, 6));

    // HOUR: the day folds in, minutes may not be dropped.
    EXPECT_EQ("ok 12", IntervalOf("12", TDW_SQL_INTERVAL_HOUR, 2));
    // 1 day and 2 hours fold to 24 + 2 = 26 hours, and zero minutes and seconds may be dropped.
    EXPECT_EQ("ok 26", IntervalOf("1 02:00:00", TDW_SQL_INTERVAL_HOUR, 2));
    EXPECT_EQ("22015 large", IntervalOf("1:30", TDW_SQL_INTERVAL_HOUR, 2));
    EXPECT_EQ("ok -5", IntervalOf("-5", TDW_SQL_INTERVAL_HOUR, 2));
    // SECOND takes minutes (and hours) written before it.
    EXPECT_EQ("ok 620.0", IntervalOf("10:20", TDW_SQL_INTERVAL_SECOND, 3, 0));
    // 1 * 3600 + 2 * 60 + 3 = 3723, which needs all four leading digits.
    EXPECT_EQ("ok 3723.0", IntervalOf("1:02:03", TDW_SQL_INTERVAL_SECOND, 4, 0));
    // The stored fraction counts units of the seconds precision: .5 is 5 at precision 1, but
    // 500000 at precision 6.
    EXPECT_EQ("ok 1.5", IntervalOf("1.5", TDW_SQL_INTERVAL_SECOND, 2, 1));
    // A lone number fills the leading field, so 7 means minutes here, not seconds.
    EXPECT_EQ("ok 7 0.0", IntervalOf("7", TDW_SQL_INTERVAL_MINUTE_TO_SECOND, 2, 0));
    EXPECT_EQ("ok 7 30.0", IntervalOf("7:30", TDW_SQL_INTERVAL_MINUTE_TO_SECOND, 2, 0));
    // Folding never wraps: 49,711 days are more seconds than 32 bits hold.
    EXPECT_EQ("22015 large", IntervalOf("49711 00:00:00", TDW_SQL_INTERVAL_SECOND, 9, 0));
    // 49711 * 86400 is 4,295,030,400; wrapped at 32 bits it would be 63104 and pass a precision of
    // 9. Here 1000000000 fits 32 bits, but its ten digits exceed the precision.
    EXPECT_EQ("22015 large", IntervalOf("1000000000", TDW_SQL_INTERVAL_DAY, 9));
    EXPECT_EQ("22015 small", IntervalOf("-1000000000", TDW_SQL_INTERVAL_DAY, 9));
    EXPECT_EQ("22018", IntervalOf("5x", TDW_SQL_INTERVAL_DAY, 2));
    EXPECT_EQ("22018", IntervalOf("", TDW_SQL_INTERVAL_DAY, 2));
    // U+0100 has a zero low byte, so cutting it to one byte would leave "5" and a terminator.
    EXPECT_EQ("22018", RunWideText(u"5\u0100", Sql(TDW_SQL_INTERVAL_DAY, 2)).m_result);
    EXPECT_EQ("ok 5", RunWideText(u"5", Sql(TDW_SQL_INTERVAL_DAY, 2)).m_result + " " +
                          SqlIntervalText(TDW_SQL_INTERVAL_DAY, RunWideText(u"5", Sql(TDW_SQL_INTERVAL_DAY, 2)).m_bytes));
}

TEST_F(CToSqlCharValueTest, TextIntoYearMonthIntervals)
{
    EXPECT_EQ("ok 3 6", IntervalOf("3-6", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 2));
    EXPECT_EQ("ok 3 0", IntervalOf("3", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 2));
    // Months after a year run from 0 to 11; 12 isn't carried into the year.
    EXPECT_EQ("22018", IntervalOf("3-12", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 2));
    EXPECT_EQ("22018", IntervalOf("INTERVAL '3' MONTH", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 2));
    EXPECT_EQ("ok -3 6", IntervalOf("INTERVAL -'3-6' YEAR TO MONTH", TDW_SQL_INTERVAL_YEAR_TO_MONTH, 2));
    // 3 * 12 + 6 = 42 months.
    EXPECT_EQ("ok 42", IntervalOf("3-6", TDW_SQL_INTERVAL_MONTH, 2));
    EXPECT_EQ("ok 14", IntervalOf("14", TDW_SQL_INTERVAL_MONTH, 2));
    // The 6 months have no place in a YEAR value and may not be dropped.
    EXPECT_EQ("22015 large", IntervalOf("3-6", TDW_SQL_INTERVAL_YEAR, 2));
    EXPECT_EQ("22015 large", IntervalOf("100", TDW_SQL_INTERVAL_YEAR, 2));
    EXPECT_EQ("ok 99", IntervalOf("99", TDW_SQL_INTERVAL_YEAR, 2));
}
