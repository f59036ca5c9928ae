// Tests of sqltosql datetime: SqlToSqlDateTimeTest.
#include "sqltosql_helpers.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>

using namespace SupportTest;

namespace {

// Runs dates, times, timestamps and text through the SQL-to-SQL converter and checks both the
// value that arrives and the diagnostic that goes with it. The builders make plain structs,
// RunTemporal stores them under metadata carrying a count of fraction digits, and the inherited
// RunSql builds the converter and the source and target data. The text helpers then join the
// target's value and the result code into one string, so a single comparison covers both. A result
// is "ok", "01S07" with the direction of a truncation, or the code of a failed conversion, after
// which the value is not read.
class SqlToSqlDateTimeTest : public SqlToSqlTest
{
protected:
    static TDWDate Date(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
    {
        TDWDate date;
        date.Year = in_year;
        date.Month = in_month;
        date.Day = in_day;
        return date;
    }

    static TDWTime Time(tolva_uint16 in_hour, tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction)
    {
        TDWTime time;
        time.Hour = in_hour;
        time.Minute = in_minute;
        time.Second = in_second;
        time.Fraction = in_fraction;
        return time;
    }

    static TDWTimestamp Stamp(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day, tolva_uint16 in_hour,
                              tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction)
    {
        return TDWTimestamp(in_year, in_month, in_day, in_hour, in_minute, in_second, in_fraction);
    }

    // The value travels as raw bytes of length sizeof(T), so T has to be the struct that in_type
    // stores: TDWDate for a date, TDWTime for a time, TDWTimestamp for a timestamp. in_precision
    // belongs to the source; the target brings its own.
    template <typename T>
    CToSqlOutcome RunTemporal(TDWType in_type, tolva_int16 in_precision, const T& in_value, SqlTypeMetadata& in_target)
    {
        SqlTypeMetadata& source = Sql(in_type);
        source.SetPrecision(in_precision);
        return RunSql(source, &in_value, sizeof(T), in_target);
    }

    SqlTypeMetadata& Temporal(TDWType in_type, tolva_int16 in_precision)
    {
        SqlTypeMetadata& meta = Sql(in_type);
        meta.SetPrecision(in_precision);
        return meta;
    }

    // Joins the raw target bytes, so it suits narrow text targets only. Failing cases compare
    // m_result alone.
    static std::string Outcome(const CToSqlOutcome& in_outcome) { return in_outcome.m_bytes + " " + in_outcome.m_result; }

    // Reinterprets the target bytes as a TDWDate, so call it only when the conversion left a
    // value.
    static std::string DateText(const CToSqlOutcome& in_outcome)
    {
        const TDWDate date = in_outcome.Value<TDWDate>();
        char text[32];
        snprintf(text, sizeof(text), "%04d-%02u-%02u", date.Year, date.Month, date.Day);
        return std::string(text) + " " + in_outcome.m_result;
    }

    // Fraction counts billionths of a second whatever the precision, hence nine digits: 123
    // milliseconds is 123000000 and prints as .123000000.
    static std::string TimeText(const CToSqlOutcome& in_outcome)
    {
        const TDWTime time = in_outcome.Value<TDWTime>();
        char text[32];
        snprintf(text, sizeof(text), "%02u:%02u:%02u.%09u", time.Hour, time.Minute, time.Second, time.Fraction);
        return std::string(text) + " " + in_outcome.m_result;
    }
};

} // namespace

TEST_F(SqlToSqlDateTimeTest, ValuesAsText)
{
    // The column length of 5 is shorter than the texts expected below, such as the ten characters
    // of 2024-02-29, yet they arrive whole with "ok": this conversion does not cut to the column
    // length.
    SqlTypeMetadata& varchar = Text(TDW_SQL_VARCHAR, 5, ENC_UTF8);
    EXPECT_EQ("2024-02-29 ok", Outcome(RunTemporal(TDW_SQL_TYPE_DATE, 0, Date(2024, 2, 29), varchar)));
    EXPECT_EQ("-0044-03-15 ok", Outcome(RunTemporal(TDW_SQL_TYPE_DATE, 0, Date(-44, 3, 15), varchar)));
    EXPECT_EQ("22008", RunTemporal(TDW_SQL_TYPE_DATE, 0, Date(2024, 0, 1), varchar).m_result);
    // With precision 0 the stray fraction of 5 is ignored without a warning, unlike the next case,
    // where digits beyond a precision of 3 are reported as truncated.
    EXPECT_EQ("12:30:05 ok", Outcome(RunTemporal(TDW_SQL_TYPE_TIME, 0, Time(12, 30, 5, 5), varchar)));
    EXPECT_EQ("12:30:05.123 01S07 down", Outcome(RunTemporal(TDW_SQL_TYPE_TIME, 3, Time(12, 30, 5, 123456789), varchar)));
    EXPECT_EQ("12:30:05 ok", Outcome(RunTemporal(TDW_SQL_TYPE_TIME, 3, Time(12, 30, 5, 0), varchar)));
    // 500000 billionths is 0.0005 s, which leaves 000 at three digits. The digits are still
    // written and the loss reported, whereas the stored zero in the case before drops the fraction
    // altogether. The choice therefore rests on the stored fraction, not on the digits that
    // remain.
    EXPECT_EQ("12:30:05.000 01S07 down", Outcome(RunTemporal(TDW_SQL_TYPE_TIME, 3, Time(12, 30, 5, 500000), varchar)));
    EXPECT_EQ("2024-01-02 03:04:05.120000 ok",
              Outcome(RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 6, Stamp(2024, 1, 2, 3, 4, 5, 120000000), varchar)));
    EXPECT_EQ("2024-01-02 03:04:05 ok", Outcome(RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 6, Stamp(2024, 1, 2, 3, 4, 5, 0), varchar)));
    const CToSqlOutcome wide = RunTemporal(TDW_SQL_TYPE_DATE, 0, Date(2024, 2, 29), Text(TDW_SQL_WVARCHAR, 5, ENC_UTF16_LE));
    // Ten characters at two bytes each; m_converted counts bytes, not characters.
    EXPECT_EQ(20, wide.m_converted);
    EXPECT_EQ("2024-02-29", NarrowOfUtf16(wide.m_bytes));
}

TEST_F(SqlToSqlDateTimeTest, TheZeroFractionFlagsAreReadWhenBuilt)
{
    FixedFlagsSource flags(false, false, false, true, true);
    // Has to come before the runs below, because each of them builds its own converter from
    // m_factory. With the flags set, a zero fraction is written out to the source's precision:
    // .000 for 3 digits and .00 for 2.
    m_factory.AssociateConversionFlagsSource(flags);
    SqlTypeMetadata& varchar = Text(TDW_SQL_VARCHAR, 5, ENC_UTF8);
    EXPECT_EQ("12:30:05.000 ok", Outcome(RunTemporal(TDW_SQL_TYPE_TIME, 3, Time(12, 30, 5, 0), varchar)));
    EXPECT_EQ("2024-01-02 03:04:05.00 ok",
              Outcome(RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 2, Stamp(2024, 1, 2, 3, 4, 5, 0), varchar)));
    // A value target reads no flag.
    const CToSqlOutcome value = RunTemporal(TDW_SQL_TYPE_TIME, 3, Time(1, 2, 3, 0), Temporal(TDW_SQL_TYPE_TIME, 3));
    // The nine zeros come from the format in TimeText, not from the flags.
    EXPECT_EQ("01:02:03.000000000 ok", TimeText(value));
}

TEST_F(SqlToSqlDateTimeTest, ValuesIntoEachOther)
{
    // One billionth of a second past midnight is enough to count as a lost time part; the date
    // itself still arrives. An exact midnight, in the next check, loses nothing.
    EXPECT_EQ("2024-01-02 01S07 down",
              DateText(RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 9, Stamp(2024, 1, 2, 0, 0, 0, 1), Sql(TDW_SQL_TYPE_DATE))));
    EXPECT_EQ("2024-01-02 ok",
              DateText(RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 9, Stamp(2024, 1, 2, 0, 0, 0, 0), Sql(TDW_SQL_TYPE_DATE))));
    const CToSqlOutcome cut = RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 9, Stamp(2024, 1, 2, 3, 4, 5, 123456789),
                                          Temporal(TDW_SQL_TYPE_TIMESTAMP, 3));
    EXPECT_EQ("01S07 down", cut.m_result);
    // 123456789 is cut to three digits and stays in billionths, giving 123000000. The next check
    // starts from that value and gets "ok", so the warning depends on nonzero digits being lost,
    // not on the lower precision.
    EXPECT_EQ(123000000u, cut.Value<TDWTimestamp>().Fraction);
    EXPECT_EQ("ok", RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 9, Stamp(2024, 1, 2, 3, 4, 5, 123000000),
                                Temporal(TDW_SQL_TYPE_TIMESTAMP, 3))
                        .m_result);
    EXPECT_EQ("03:04:05.123000000 01S07 down", TimeText(RunTemporal(TDW_SQL_TYPE_TIMESTAMP, 9,
                                                                    Stamp(2024, 1, 2, 3, 4, 5, 123456789),
                                                                    Temporal(TDW_SQL_TYPE_TIME, 3))));
    const CToSqlOutcome midnight = RunTemporal(TDW_SQL_TYPE_DATE, 0, Date(2024, 3, 5), Temporal(TDW_SQL_TYPE_TIMESTAMP, 6));
    EXPECT_EQ("ok", midnight.m_result);
    EXPECT_EQ(Stamp(2024, 3, 5, 0, 0, 0, 0), midnight.Value<TDWTimestamp>());
    // A time on today's local date.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    const TDWTimestamp today = RunTemporal(TDW_SQL_TYPE_TIME, 0, Time(10, 11, 12, 0), Temporal(TDW_SQL_TYPE_TIMESTAMP, 0))
                                   .Value<TDWTimestamp>();
    // tm_year counts from 1900, so 2024 is held as 124.
    EXPECT_EQ(local.tm_year + 1900, today.Year);
    EXPECT_EQ(10, today.Hour);
    // Hours end at 23. Source and target have the same type and precision here, so the fields are
    // checked even when nothing needs converting.
    EXPECT_EQ("22008", RunTemporal(TDW_SQL_TYPE_TIME, 0, Time(24, 0, 0, 0), Temporal(TDW_SQL_TYPE_TIME, 0)).m_result);
}

TEST_F(SqlToSqlDateTimeTest, TextIntoDates)
{
    struct Case
    {
        const char* m_text;
        const char* m_expected;
    };
    // Blanks around plain text are skipped, but a blank before an escape brace gives 22018. Empty
    // text, a lone brace and an unknown escape keyword give 22003, while an impossible day or a
    // time without a date gives 22018. A timestamp escape is accepted and warns only if its time
    // part is not midnight.
    const Case cases[] = {
        {"  2024-01-02  ", "2024-01-02 ok"},
        {"{d '2024-01-02'}", "2024-01-02 ok"},
        {"{ts '2024-01-02 10:00:00'}", "2024-01-02 01S07 down"},
        {"{ts '2024-01-02 00:00:00'}", "2024-01-02 ok"},
        {" {d '2024-01-02'}", "22018"},
        {"{x '2024-01-02'}", "22003 invalid"},
        {"12:30:05", "22018"},
        {"2024-02-30", "22018"},
        {"", "22003 invalid"},
        {"{", "22003 invalid"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        const CToSqlOutcome out = RunSqlText(c.m_text, Sql(TDW_SQL_TYPE_DATE));
        // The direction follows the code, as in "01S07 down", so only the first five characters
        // are compared. Other results leave no date to format, and the code stands alone.
        const bool hasValue = ("ok" == out.m_result) || ("01S07" == out.m_result.substr(0, 5));
        EXPECT_EQ(c.m_expected, hasValue ? DateText(out) : out.m_result);
    }
}

TEST_F(SqlToSqlDateTimeTest, TextIntoTimesAndTimestamps)
{
    struct Case
    {
        const char* m_text;
        tolva_int16 m_precision;
        const char* m_expected;
    };
    // The rules differ from those for dates: a blank before the escape is accepted, and empty text
    // gives 22018 instead of 22003. A date in front of the time is dropped without a warning, and
    // so are trailing zeros of the fraction (.123000 at three digits), but .5 at precision 0 is
    // reported.
    const Case cases[] = {
        {"12:30:05", 0, "12:30:05.000000000 ok"},
        {" {t '12:00:00'}", 0, "12:00:00.000000000 ok"},
        {"2024-01-02", 0, "22018"},
        {"2024-01-02 00:00:00", 0, "00:00:00.000000000 ok"},
        {"12:30:05.123456", 3, "12:30:05.123000000 01S07 down"},
        {"12:30:05.123000", 3, "12:30:05.123000000 ok"},
        {"12:30:05.5", 0, "12:30:05.000000000 01S07 down"},
        {"", 0, "22018"},
        {"{x}", 0, "22018"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_text);
        const CToSqlOutcome out = RunSqlText(c.m_text, Temporal(TDW_SQL_TYPE_TIME, c.m_precision));
        const bool hasValue = ("ok" == out.m_result) || ("01S07" == out.m_result.substr(0, 5));
        EXPECT_EQ(c.m_expected, hasValue ? TimeText(out) : out.m_result);
    }
    const CToSqlOutcome ts = RunSqlText("{ts '2024-01-02 12:30:05.123456'}", Temporal(TDW_SQL_TYPE_TIMESTAMP, 3));
    EXPECT_EQ("01S07 down", ts.m_result);
    EXPECT_EQ(Stamp(2024, 1, 2, 12, 30, 5, 123000000), ts.Value<TDWTimestamp>());
    EXPECT_EQ(Stamp(2024, 1, 2, 0, 0, 0, 0),
              RunSqlText("2024-01-02", Temporal(TDW_SQL_TYPE_TIMESTAMP, 3)).Value<TDWTimestamp>());
    // Only the hour is compared, since the text names no date.
    EXPECT_EQ(12, RunSqlText("12:30:05", Temporal(TDW_SQL_TYPE_TIMESTAMP, 3)).Value<TDWTimestamp>().Hour);
    EXPECT_EQ("22003 invalid", RunSqlText("", Temporal(TDW_SQL_TYPE_TIMESTAMP, 3)).m_result);
    EXPECT_EQ("22003 invalid", RunSqlText("{xx '2024-01-02 12:30:05'}", Temporal(TDW_SQL_TYPE_TIMESTAMP, 3)).m_result);
    // The date escape is refused although the same date as plain text was accepted above and
    // became midnight.
    EXPECT_EQ("22018", RunSqlText("{d '2024-01-02'}", Temporal(TDW_SQL_TYPE_TIMESTAMP, 3)).m_result);
    // U+0663 is a decimal digit in Unicode but not an ASCII one, and only ASCII digits are
    // accepted here.
    EXPECT_EQ("22018", RunSqlWideText(u"2024-01-0\u0663", Sql(TDW_SQL_TYPE_DATE)).m_result);
    EXPECT_EQ("2024-01-02 ok", DateText(RunSqlWideText(u"2024-01-02", Sql(TDW_SQL_TYPE_DATE))));
}
