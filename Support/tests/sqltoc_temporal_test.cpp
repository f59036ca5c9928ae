// Tests of sqltoc temporal: SqlToCTemporalTest.
#include "sqltoc_helpers.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>

using namespace SupportTest;

namespace {

// Builds temporal values field by field without checking ranges, so that the tests can hand
// impossible dates and times to the converters.
class SqlToCTemporalTest : public SqlToCTest
{
protected:
    // The year is signed, so -44 survives the cast; month and day are unsigned.
    TDWDate Date(int in_year, int in_month, int in_day)
    {
        TDWDate date;
        date.Year = static_cast<tolva_int16>(in_year);
        date.Month = static_cast<tolva_uint16>(in_month);
        date.Day = static_cast<tolva_uint16>(in_day);
        return date;
    }

    // in_fraction counts nanoseconds: 5 is .000000005 and 123000000 is .123.
    TDWTime Time(int in_hour, int in_minute, int in_second, tolva_uint32 in_fraction)
    {
        TDWTime time;
        time.Hour = static_cast<tolva_uint16>(in_hour);
        time.Minute = static_cast<tolva_uint16>(in_minute);
        time.Second = static_cast<tolva_uint16>(in_second);
        time.Fraction = in_fraction;
        return time;
    }

    TDWTimestamp Stamp(int in_year, int in_month, int in_day, int in_hour, int in_minute, int in_second,
                       tolva_uint32 in_fraction)
    {
        TDWTimestamp stamp;
        stamp.Year = static_cast<tolva_int16>(in_year);
        stamp.Month = static_cast<tolva_uint16>(in_month);
        stamp.Day = static_cast<tolva_uint16>(in_day);
        stamp.Hour = static_cast<tolva_uint16>(in_hour);
        stamp.Minute = static_cast<tolva_uint16>(in_minute);
        stamp.Second = static_cast<tolva_uint16>(in_second);
        stamp.Fraction = in_fraction;
        return stamp;
    }

    // A value of a SQL type whose precision is in_precision.
    template <typename T>
    SqlToCOutcome Precise(TDWType in_type, const T& in_value, tolva_int16 in_precision, SqlCTypeMetadata& in_target,
                    bool in_keepZero = false)
    {
        // Both flags are written on each call, so a call without in_keepZero switches off what an
        // earlier one switched on. This has to come before Run(), since a converter reads its
        // flags when it is built.
        m_flags.m_keepTimeZero = in_keepZero;
        m_flags.m_keepTimestampZero = in_keepZero;
        m_factory.AssociateConversionFlagsSource(m_flags);
        SqlTypeMetadata& sql = Sql(in_type);
        sql.SetPrecision(in_precision);
        return Run(sql, &in_value, sizeof(T), in_target);
    }

    // A member and not a local of Precise(), because the factory goes back to its associated
    // source when it builds later converters.
    FixedFlagsSource m_flags;
};

} // namespace

// Date text is not cut: either the ten characters and the terminator fit, or the result is 22003.
TEST_F(SqlToCTemporalTest, DatesAsText)
{
    SqlToCOutcome outcome = RunValue(TDW_SQL_TYPE_DATE, Date(2024, 2, 29), C(TDW_C_CHAR, 11));
    EXPECT_EQ("2024-02-29", outcome.Text());
    EXPECT_EQ(10, outcome.m_length);
    // One byte short for the terminator. Nothing is written, so the buffer keeps its 0xEE filler.
    outcome = RunValue(TDW_SQL_TYPE_DATE, Date(2024, 2, 29), C(TDW_C_CHAR, 10));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(std::string(10, '\xEE'), outcome.m_bytes);
    EXPECT_EQ(10, outcome.m_length);
    // Ten UTF-16 characters are 20 bytes and the terminator takes 2 more, so 22 is enough and 21
    // is refused.
    EXPECT_EQ(20, RunValue(TDW_SQL_TYPE_DATE, Date(2024, 2, 29), C(TDW_C_WCHAR, 22, ENC_UTF16_LE)).m_length);
    EXPECT_EQ("22003 invalid", RunValue(TDW_SQL_TYPE_DATE, Date(2024, 2, 29), C(TDW_C_WCHAR, 21, ENC_UTF16_LE)).m_result);
    // In UTF-32 the same text takes 10 * 4 = 40 bytes, and 44 with its terminator.
    EXPECT_EQ(40, RunValue(TDW_SQL_TYPE_DATE, Date(2024, 2, 29), C(TDW_C_WCHAR, 44, ENC_UTF32_LE)).m_length);
    // The sign is an extra character before the four-digit year: 11 characters and a terminator
    // fill the 12 bytes.
    EXPECT_EQ("-0044-03-15", RunValue(TDW_SQL_TYPE_DATE, Date(-44, 3, 15), C(TDW_C_CHAR, 12)).Text());
    // Year 0, month 13 and February 30 are refused before anything is written. The length still
    // holds the capacity of 16, not a text length.
    for (const TDWDate& invalid : {Date(0, 1, 1), Date(2024, 13, 1), Date(2024, 2, 30)})
    {
        outcome = RunValue(TDW_SQL_TYPE_DATE, invalid, C(TDW_C_CHAR, 16));
        EXPECT_EQ("22008", outcome.m_result);
        EXPECT_EQ(16, outcome.m_length);
        EXPECT_EQ(std::string(16, '\xEE'), outcome.m_bytes);
    }
}

// The text up to the seconds has to fit, while the fraction may be cut from the right. Losing a
// digit other than zero gives 01004; losing only zeros is ok. The length stays that of the uncut
// text.
TEST_F(SqlToCTemporalTest, TimesAsText)
{
    struct Case
    {
        TDWTime m_time;
        tolva_int16 m_precision;
        bool m_keepZero;
        tolva_signed_native m_capacity;
        // Empty where the conversion is refused and there is no text to compare.
        const char* m_text;
        const char* m_result;
        tolva_signed_native m_length;
    };
    // At precision 6, .1234 becomes "10:20:30.123400", 15 characters. Capacity 14 leaves room for
    // 13 and drops "00", which is ok; capacity 13 also drops the 4 and reports it. With a fraction
    // the smallest capacity is 10, since 9 is refused; without one 9 is enough. Digits beyond the
    // column's precision count as lost too: 123456789 at precision 3 gives 01004.
    const Case cases[] = {
        {Time(10, 20, 30, 0), 3, false, 16, "10:20:30", "ok", 8},
        {Time(10, 20, 30, 0), 3, true, 16, "10:20:30.000", "ok", 12},
        {Time(10, 20, 30, 0), 0, true, 16, "10:20:30", "ok", 8},
        {Time(10, 20, 30, 123456789), 3, false, 16, "10:20:30.123", "01004", 12},
        {Time(10, 20, 30, 123000000), 3, false, 16, "10:20:30.123", "ok", 12},
        {Time(10, 20, 30, 123400000), 6, false, 16, "10:20:30.123400", "ok", 15},
        {Time(10, 20, 30, 123400000), 6, false, 13, "10:20:30.123", "01004", 15},
        {Time(10, 20, 30, 123400000), 6, false, 14, "10:20:30.1234", "ok", 15},
        // The seconds alone, the fraction all cut: reported.
        {Time(10, 20, 30, 123400000), 6, false, 10, "10:20:30", "01004", 15},
        {Time(10, 20, 30, 123400000), 6, false, 9, "", "22003 invalid", 15},
        {Time(10, 20, 30, 0), 6, false, 9, "10:20:30", "ok", 8},
        {Time(10, 20, 30, 0), 6, false, 8, "", "22003 invalid", 8},
        {Time(23, 59, 61, 0), 0, false, 16, "23:59:61", "ok", 8},
        {Time(1, 2, 3, 5), 9, false, 32, "01:02:03.000000005", "ok", 18},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Precise(TDW_SQL_TYPE_TIME, c.m_time, c.m_precision, C(TDW_C_CHAR, c.m_capacity),
                                        c.m_keepZero);
        // For a refused case the comparison is of two empty strings, so only the result and the
        // length are tested.
        EXPECT_EQ(c.m_text, ('\0' == c.m_text[0]) ? "" : outcome.Text()) << c.m_text << " " << c.m_capacity;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_text << " " << c.m_capacity;
        EXPECT_EQ(c.m_length, outcome.m_length) << c.m_text << " " << c.m_capacity;
    }
    // Hour 24 is out of range, although second 61 above is accepted. The length keeps the
    // capacity.
    SqlToCOutcome outcome = Precise(TDW_SQL_TYPE_TIME, Time(24, 0, 0, 0), 0, C(TDW_C_CHAR, 16));
    EXPECT_EQ("22008", outcome.m_result);
    EXPECT_EQ(16, outcome.m_length);
    // Wide: cut as the narrow text with as many characters.
    outcome = Precise(TDW_SQL_TYPE_TIME, Time(10, 20, 30, 123400000), 6, C(TDW_C_WCHAR, 26, ENC_UTF16_LE));
    // 26 bytes are 13 UTF-16 units, twelve characters and the terminator, as in the narrow case
    // with capacity 13. The length is the uncut 15 characters times 2.
    EXPECT_EQ(ByteString({'1', 0, '0', 0, ':', 0, '2', 0, '0', 0, ':', 0, '3', 0, '0', 0, '.', 0, '1', 0, '2', 0, '3', 0, 0, 0}),
              outcome.m_bytes);
    EXPECT_EQ(30, outcome.m_length);
    EXPECT_EQ("01004", outcome.m_result);
}

// The first 19 characters have to fit and the fraction may be cut. As with times, a text with a
// fraction needs one byte more than the seconds and the terminator: capacity 21 gives the seconds
// alone, while 20 is refused.
TEST_F(SqlToCTemporalTest, TimestampsAsText)
{
    // At precision 3 this is 23 characters, so 24 is the smallest capacity that holds it whole.
    const TDWTimestamp stamp = Stamp(2024, 1, 2, 3, 4, 5, 678000000);
    struct Case
    {
        tolva_signed_native m_capacity;
        const char* m_text;
        const char* m_result;
    };
    const Case cases[] = {
        {24, "2024-01-02 03:04:05.678", "ok"}, {23, "2024-01-02 03:04:05.67", "01004"},
        {22, "2024-01-02 03:04:05.6", "01004"}, {21, "2024-01-02 03:04:05", "01004"}, {20, "", "22003 invalid"},
    };
    for (const Case& c : cases)
    {
        const SqlToCOutcome outcome = Precise(TDW_SQL_TYPE_TIMESTAMP, stamp, 3, C(TDW_C_CHAR, c.m_capacity));
        EXPECT_EQ(c.m_text, ('\0' == c.m_text[0]) ? "" : outcome.Text()) << c.m_capacity;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_capacity;
        // The full length is reported whether the text was whole, cut or refused.
        EXPECT_EQ(23, outcome.m_length);
    }
    // Only zeros cut: nothing to report.
    EXPECT_EQ("ok", Precise(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 3, 4, 5, 600000000), 3, C(TDW_C_CHAR, 22)).m_result);
    // Digits beyond the column's precision were never shown.
    EXPECT_EQ("ok", Precise(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 3, 4, 5, 678900000), 3, C(TDW_C_CHAR, 24)).m_result);
    // Unlike a date, a timestamp with month 13 is written as it stands. Month 100, which does not
    // fit in two digits, gives 22008.
    EXPECT_EQ("2024-13-02 03:04:05", Precise(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 13, 2, 3, 4, 5, 0), 3, C(TDW_C_CHAR, 24)).Text());
    EXPECT_EQ("22008", Precise(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 100, 2, 3, 4, 5, 0), 3, C(TDW_C_CHAR, 24)).m_result);
    // The 23 characters and the terminator take 48 bytes. With 47 the wide text is refused, not
    // cut as the narrow one is, and the buffer comes back zeroed instead of keeping its filler;
    // the length still says 46.
    SqlToCOutcome wide = Precise(TDW_SQL_TYPE_TIMESTAMP, stamp, 3, C(TDW_C_WCHAR, 47, ENC_UTF16_LE));
    EXPECT_EQ("22003 invalid", wide.m_result);
    EXPECT_EQ(std::string(47, '\0'), wide.m_bytes);
    EXPECT_EQ(46, wide.m_length);
    wide = Precise(TDW_SQL_TYPE_TIMESTAMP, stamp, 3, C(TDW_C_WCHAR, 48, ENC_UTF16_LE));
    EXPECT_EQ("ok", wide.m_result);
}

// What a C structure has no room for is dropped, and 01S07 is posted if a dropped fraction or time
// of day was not zero.
TEST_F(SqlToCTemporalTest, Structures)
{
    // Precision 0 on the target removes the half second, which is reported; precision 9 further
    // down keeps it.
    SqlCTypeMetadata& timestamp0 = C(TDW_C_TYPE_TIMESTAMP);
    timestamp0.SetPrecision(0);
    SqlToCOutcome outcome = Precise(TDW_SQL_TYPE_TIME, Time(8, 30, 0, 500000000), 9, timestamp0);
    SQL_TIMESTAMP_STRUCT ts = ValueFromBytes<SQL_TIMESTAMP_STRUCT>(outcome.m_bytes);
    // A time carries no date, so the conversion fills in the current one. Only the year is
    // compared, against local time; tm_year counts from 1900.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    EXPECT_EQ(local.tm_year + 1900, ts.year);
    EXPECT_EQ(8, ts.hour);
    EXPECT_EQ(30, ts.minute);
    EXPECT_EQ(0u, ts.fraction);
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ(16, outcome.m_length);
    SqlCTypeMetadata& timestamp9 = C(TDW_C_TYPE_TIMESTAMP);
    timestamp9.SetPrecision(9);
    outcome = Precise(TDW_SQL_TYPE_TIME, Time(8, 30, 0, 500000000), 9, timestamp9);
    EXPECT_EQ(500000000u, ValueFromBytes<SQL_TIMESTAMP_STRUCT>(outcome.m_bytes).fraction);
    EXPECT_EQ("ok", outcome.m_result);

    // With source precision 3, 123456789 comes back as 123000000. The dropped digits are reported
    // here, whereas the text form of a timestamp passes over them.
    outcome = Precise(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 3, 4, 5, 123456789), 3, C(TDW_C_TYPE_TIMESTAMP));
    EXPECT_EQ(123000000u, ValueFromBytes<SQL_TIMESTAMP_STRUCT>(outcome.m_bytes).fraction);
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ("ok", RunValue(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 0, 0, 0, 0), C(TDW_C_TYPE_DATE)).m_result);
    // A single nanosecond is enough for the lost time of day to be reported.
    outcome = RunValue(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 0, 0, 0, 1), C(TDW_C_TYPE_DATE));
    EXPECT_EQ("01S07 down", outcome.m_result);
    EXPECT_EQ(2024, ValueFromBytes<SQL_DATE_STRUCT>(outcome.m_bytes).year);
    EXPECT_EQ(6, outcome.m_length);
    // Dropping the date is not reported, even though it is never zero.
    outcome = RunValue(TDW_SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 3, 4, 5, 0), C(TDW_C_TYPE_TIME));
    EXPECT_EQ("ok", outcome.m_result);
    EXPECT_EQ(4, ValueFromBytes<SQL_TIME_STRUCT>(outcome.m_bytes).minute);
    // Hour 25 is refused and the six bytes of the structure keep their filler.
    outcome = RunValue(TDW_SQL_TYPE_TIME, Time(25, 0, 0, 0), C(TDW_C_TYPE_TIME));
    EXPECT_EQ("22008", outcome.m_result);
    EXPECT_EQ(std::string(6, '\xEE'), outcome.m_bytes);
    // SQL_TIME_STRUCT has no fraction field, so four nanoseconds are lost and reported.
    EXPECT_EQ("01S07 down", RunValue(TDW_SQL_TYPE_TIME, Time(1, 2, 3, 4), C(TDW_C_TYPE_TIME)).m_result);
    // The time of day missing from a date becomes zero.
    outcome = RunValue(TDW_SQL_TYPE_DATE, Date(2024, 5, 6), C(TDW_C_TYPE_TIMESTAMP));
    ts = ValueFromBytes<SQL_TIMESTAMP_STRUCT>(outcome.m_bytes);
    EXPECT_EQ(6, ts.day);
    EXPECT_EQ(0, ts.hour);
    EXPECT_EQ(16, outcome.m_length);
    // An application's precision above 9 counts as 9 and keeps the whole fraction.
    SqlCTypeMetadata& timestamp15 = C(TDW_C_TYPE_TIMESTAMP);
    timestamp15.SetPrecision(15);
    outcome = Precise(TDW_SQL_TYPE_TIME, Time(8, 30, 0, 123456789), 9, timestamp15);
    EXPECT_EQ(123456789u, ValueFromBytes<SQL_TIMESTAMP_STRUCT>(outcome.m_bytes).fraction);
    EXPECT_EQ("ok", outcome.m_result);
}

TEST_F(SqlToCTemporalTest, BitAndBinaryAndGuid)
{
    const tolva_uint8 one = 1;
    SqlToCOutcome outcome = RunValue(TDW_SQL_BIT, one, C(TDW_C_CHAR, 2));
    EXPECT_EQ(ByteString({'1', 0}), outcome.m_bytes);
    EXPECT_EQ(1, outcome.m_length);
    // One byte would hold the digit but not its terminator, so the conversion is refused.
    outcome = RunValue(TDW_SQL_BIT, one, C(TDW_C_CHAR, 1));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(1, outcome.m_length);
    EXPECT_EQ("1/0/1/1", NumericStructText(RunValue(TDW_SQL_BIT, one, C(TDW_C_NUMERIC)).m_bytes));
    EXPECT_EQ(1.0, ValueFromBytes<double>(RunValue(TDW_SQL_BIT, one, C(TDW_C_DOUBLE)).m_bytes));
    EXPECT_EQ(ByteString({1}), RunValue(TDW_SQL_BIT, one, C(TDW_C_BINARY, 4)).m_bytes.substr(0, 1));
    // The encoding is a static setting, used for C WCHAR targets created without one of their own.
    // The wide sizes below count two bytes per character because of this call.
    tolva_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
    outcome = RunValue(TDW_SQL_BIT, one, C(TDW_C_WCHAR, 4));
    EXPECT_EQ(ByteString({'1', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ(2, outcome.m_length);
    // Three bytes hold the digit but only half of the terminator. The refused wide buffer is
    // zeroed.
    outcome = RunValue(TDW_SQL_BIT, one, C(TDW_C_WCHAR, 3));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(std::string(3, '\0'), outcome.m_bytes);
    SqlCTypeMetadata& second = C(TDW_C_INTERVAL_SECOND);
    second.SetLengthOrIntervalPrecision(2);
    EXPECT_EQ("6 0 0 0 0 1 0", IntervalStructText(RunValue(TDW_SQL_BIT, one, second).m_bytes));
    // A leading precision of 0 leaves no digit for the value 1: the seconds are written as 0 and
    // 22015 is posted.
    SqlCTypeMetadata& noDigits = C(TDW_C_INTERVAL_SECOND);
    noDigits.SetLengthOrIntervalPrecision(0);
    outcome = RunValue(TDW_SQL_BIT, one, noDigits);
    EXPECT_EQ("6 0 0 0 0 0 0", IntervalStructText(outcome.m_bytes));
    EXPECT_EQ("22015 large", outcome.m_result);

    // Binary data as hexadecimal, whole bytes only.
    const std::string binary = ByteString({0x01, 0xAB, 0xFF});
    SqlTypeMetadata& varbinary = Sql(TDW_SQL_VARBINARY);
    struct Case
    {
        tolva_signed_native m_capacity;
        std::string m_bytes;
        const char* m_result;
    };
    // One source byte becomes two digits, and the terminator is counted first. Capacity 6 has room
    // for five digits but takes only the two whole bytes "01AB", then the terminator, and leaves
    // its last byte as filler. Capacity 1 holds just the terminator and capacity 0 nothing.
    const Case cases[] = {
        {7, "01ABFF" + ByteString({0}), "ok"}, {6, "01AB" + ByteString({0, 0xEE}), "01004"}, {5, "01AB" + ByteString({0}), "01004"},
        {4, "01" + ByteString({0, 0xEE}), "01004"}, {1, ByteString({0}), "01004"}, {0, "", "01004"},
    };
    for (const Case& c : cases)
    {
        outcome = Run(varbinary, binary.data(), binary.size(), C(TDW_C_CHAR, c.m_capacity));
        EXPECT_EQ(c.m_bytes, outcome.m_bytes) << c.m_capacity;
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_capacity;
        // Three bytes make six digits, however few were stored.
        EXPECT_EQ(6, outcome.m_length);
    }
    // Empty data still needs a byte for the terminator, so capacity 0 is reported as a truncation.
    EXPECT_EQ("ok", Run(varbinary, "", 0, C(TDW_C_CHAR, 1)).m_result);
    EXPECT_EQ("01004", Run(varbinary, "", 0, C(TDW_C_CHAR, 0)).m_result);
    outcome = Run(varbinary, binary.data(), binary.size(), C(TDW_C_WCHAR, 14));
    EXPECT_EQ(ByteString({'0', 0, '1', 0, 'A', 0, 'B', 0, 'F', 0, 'F', 0, 0, 0}), outcome.m_bytes);
    EXPECT_EQ(12, outcome.m_length);
    // 12 bytes are six units, one of them the terminator. The five left hold two whole bytes as
    // four digits, which leaves the last unit as filler.
    outcome = Run(varbinary, binary.data(), binary.size(), C(TDW_C_WCHAR, 12));
    EXPECT_EQ(ByteString({'0', 0, '1', 0, 'A', 0, 'B', 0, 0, 0, 0xEE, 0xEE}), outcome.m_bytes);
    EXPECT_EQ("01004", outcome.m_result);
    EXPECT_EQ(12, outcome.m_length);

    // GUIDs: the text is never cut.
    const tolva_byte data4[8] = {0x0A, 0x0B, 1, 2, 3, 4, 5, 6};
    // The fields are padded with zeros to 8, 4 and 4 digits; the first two bytes of data4 form the
    // fourth group and the other six the last.
    const TDWGuid guid(1, 0xABC, 0x12, data4);
    outcome = RunValue(TDW_SQL_GUID, guid, C(TDW_C_CHAR, 37));
    EXPECT_EQ("00000001-0ABC-0012-0A0B-010203040506", outcome.Text());
    EXPECT_EQ(36, outcome.m_length);
    outcome = RunValue(TDW_SQL_GUID, guid, C(TDW_C_CHAR, 36));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(36, outcome.m_length);
    // 36 characters of two bytes are 72, and the terminator makes 74; 73 is refused.
    EXPECT_EQ(72, RunValue(TDW_SQL_GUID, guid, C(TDW_C_WCHAR, 74)).m_length);
    EXPECT_EQ("22003 invalid", RunValue(TDW_SQL_GUID, guid, C(TDW_C_WCHAR, 73)).m_result);
    // In UTF-32 the same text takes 36 * 4 = 144 bytes and its terminator 4 more. The setting is
    // put back afterwards, or later wide conversions would keep using four bytes per character.
    tolva_wstring::SetDriverManagerEncoding(ENC_UTF32_LE);
    EXPECT_EQ(144, RunValue(TDW_SQL_GUID, guid, C(TDW_C_WCHAR, 148)).m_length);
    tolva_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
    outcome = RunValue(TDW_SQL_GUID, guid, C(TDW_C_GUID));
    EXPECT_EQ(16, outcome.m_length);
    EXPECT_EQ(0xABC, ValueFromBytes<SQLGUID>(outcome.m_bytes).Data2);
}

// A value of fixed size is copied as its bytes in memory, whole or not at all, while character
// data may be cut. The byte lists below expect the low byte first.
TEST_F(SqlToCTemporalTest, ImagesIntoCBinary)
{
    SqlToCOutcome outcome = RunValue(TDW_SQL_SINTEGER, tolva_int32(-2), C(TDW_C_BINARY, 8));
    EXPECT_EQ(ImageBytes(tolva_int32(-2)), outcome.m_bytes.substr(0, 4));
    EXPECT_EQ(4, outcome.m_length);
    // Four bytes do not fit in three: nothing is written and the length stays at the capacity.
    outcome = RunValue(TDW_SQL_SINTEGER, tolva_int32(-2), C(TDW_C_BINARY, 3));
    EXPECT_EQ("22003 invalid", outcome.m_result);
    EXPECT_EQ(3, outcome.m_length);
    EXPECT_EQ(std::string(3, '\xEE'), outcome.m_bytes);
    // Three 16-bit fields and the 32-bit fraction make ten bytes; 0x01020304 appears as 4, 3, 2,
    // 1.
    outcome = RunValue(TDW_SQL_TYPE_TIME, Time(1, 2, 3, 0x01020304), C(TDW_C_BINARY, 16));
    EXPECT_EQ(10, outcome.m_length);
    EXPECT_EQ(ByteString({1, 0, 2, 0, 3, 0, 4, 3, 2, 1}), outcome.m_bytes.substr(0, 10));
    // Padding bytes are zero, whatever the value's storage held.
    TDWSecondInterval interval;
    // Filling the storage before the fields are set leaves 0x5A in the padding, so copying the
    // object as it is would fail the test.
    memset(static_cast<void*>(&interval), 0x5A, sizeof(interval));
    interval.Second = 7;
    interval.Fraction = 0;
    interval.IsNegative = true;
    outcome = RunValue(TDW_SQL_INTERVAL_SECOND, interval, C(TDW_C_BINARY, 16));
    // Four bytes hold the 7, four the zero fraction and one the sign; the last three are padding.
    EXPECT_EQ(ByteString({7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}), outcome.m_bytes.substr(0, 12));
    TDWGuid guid;
    memset(static_cast<void*>(&guid), 0x5A, sizeof(guid));
    // Only the flag is set; the sixteen bytes before it stay 0x5A. The flag at offset 16 and three
    // padding bytes bring the image to 20.
    guid.IsValid = true;
    outcome = RunValue(TDW_SQL_GUID, guid, C(TDW_C_BINARY, 32));
    EXPECT_EQ(20, outcome.m_length);
    EXPECT_EQ(ByteString({1, 0, 0, 0}), outcome.m_bytes.substr(16, 4));
    outcome = RunValue(TDW_SQL_DECIMAL, TDWExactNumericType("1.5", true), C(TDW_C_BINARY, 68));
    EXPECT_EQ(68, outcome.m_length);
    // Bytes 8 to 59 of the 68-byte image have to be zero for this value.
    EXPECT_EQ(std::string(52, '\0'), outcome.m_bytes.substr(8, 52));

    // Data copied as it is, cut when it does not fit.
    SqlTypeMetadata& varchar = Sql(TDW_SQL_VARCHAR);
    // Binary targets get no terminator, so both bytes carry data, and three bytes are enough for
    // "abc" below. The length gives the uncut size.
    outcome = Run(varchar, "abc", 3, C(TDW_C_BINARY, 2));
    EXPECT_EQ("ab", outcome.m_bytes);
    EXPECT_EQ("01004", outcome.m_result);
    EXPECT_EQ(3, outcome.m_length);
    outcome = Run(varchar, "abc", 3, C(TDW_C_BINARY, 3));
    EXPECT_EQ("abc", outcome.m_bytes);
    EXPECT_EQ("ok", outcome.m_result);
}
