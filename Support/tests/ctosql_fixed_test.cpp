// Tests of ctosql fixed: CToSqlFixedTest.
#include "ctosql_helpers.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <ctime>

using namespace SupportTest;

namespace {

// Checks conversions from fixed-layout C values (dates, times, timestamps, GUIDs) and from raw
// binary into SQL text, date-time and other typed values. Each case builds C and SQL metadata,
// runs one conversion through the base fixture and compares the SQLSTATE, the stored bytes and the
// converted length. The target decides what happens to surplus: text may lose fraction digits with
// a warning, while date-time targets refuse them. Binary is copied as it is into variable-length
// types, but for fixed types it must be an image of the right size with valid contents.
class CToSqlFixedTest : public CToSqlTest
{
protected:
    static SQL_TIMESTAMP_STRUCT TimestampOf(SQLSMALLINT in_year, SQLUSMALLINT in_month, SQLUSMALLINT in_day,
                                            SQLUSMALLINT in_hour, SQLUSMALLINT in_minute, SQLUSMALLINT in_second,
                                            SQLUINTEGER in_fraction)
    {
        return SQL_TIMESTAMP_STRUCT{in_year, in_month, in_day, in_hour, in_minute, in_second, in_fraction};
    }

    // The precision of the C type, not of the column, sets how many fraction digits appear in the
    // text.
    SqlCTypeMetadata& CTimestamp(tolva_int16 in_precision)
    {
        SqlCTypeMetadata& meta = C(TDW_C_TYPE_TIMESTAMP);
        meta.SetPrecision(in_precision);
        return meta;
    }

    // Fields come without zero padding and the fraction as raw nanoseconds, so 2 January with .123
    // reads "2024-1-2 0:0:0 123000000".
    static std::string TimestampText(const TDWTimestamp& in_value)
    {
        return std::to_string(in_value.Year) + "-" + std::to_string(in_value.Month) + "-" + std::to_string(in_value.Day) +
               " " + std::to_string(in_value.Hour) + ":" + std::to_string(in_value.Minute) + ":" +
               std::to_string(in_value.Second) + " " + std::to_string(in_value.Fraction);
    }
};

} // namespace

TEST_F(CToSqlFixedTest, DatesAndTimesAsText)
{
    const SQL_DATE_STRUCT leap = {2024, 2, 29};
    const CToSqlOutcome date = RunValue(TDW_C_TYPE_DATE, leap, Text(TDW_SQL_VARCHAR, 20));
    EXPECT_EQ("2024-02-29", date.m_bytes);
    EXPECT_EQ(10, date.m_converted);
    // The sign takes an eleventh character, which exactly fills this column.
    EXPECT_EQ("-0044-03-15", RunValue(TDW_C_TYPE_DATE, SQL_DATE_STRUCT{-44, 3, 15}, Text(TDW_SQL_CHAR, 11)).m_bytes);
    // The year is padded to four digits, but the ten characters aren't padded with blanks to the
    // CHAR length of 11.
    EXPECT_EQ("0005-01-02", RunValue(TDW_C_TYPE_DATE, SQL_DATE_STRUCT{5, 1, 2}, Text(TDW_SQL_CHAR, 11)).m_bytes);
    // A date needs ten characters; with nine it is refused rather than cut, since a shortened date
    // would be a different value.
    const CToSqlOutcome tight = RunValue(TDW_C_TYPE_DATE, leap, Text(TDW_SQL_CHAR, 9));
    EXPECT_EQ("22003 invalid", tight.m_result);
    // Refused: the value is empty.
    EXPECT_EQ(0, tight.m_converted);
    EXPECT_EQ(0u, tight.m_length);
    // An impossible date bound for text gives 22008; the same date bound for a DATE column gives
    // 22007.
    EXPECT_EQ("22008", RunValue(TDW_C_TYPE_DATE, SQL_DATE_STRUCT{2024, 2, 30}, Text(TDW_SQL_CHAR, 11)).m_result);
    EXPECT_EQ("22008", RunValue(TDW_C_TYPE_DATE, SQL_DATE_STRUCT{0, 1, 1}, Text(TDW_SQL_CHAR, 11)).m_result);

    // Seconds up to 61 are accepted, which leaves room for leap seconds, while hour 24 is refused.
    EXPECT_EQ("23:59:61", RunValue(TDW_C_TYPE_TIME, SQL_TIME_STRUCT{23, 59, 61}, Text(TDW_SQL_CHAR, 8)).m_bytes);
    EXPECT_EQ("22008", RunValue(TDW_C_TYPE_TIME, SQL_TIME_STRUCT{24, 0, 0}, Text(TDW_SQL_CHAR, 8)).m_result);
    const CToSqlOutcome wideTime = RunValue(TDW_C_TYPE_TIME, SQL_TIME_STRUCT{1, 2, 3}, Text(TDW_SQL_WCHAR, 8, ENC_UTF16_LE));
    // The column length counts characters and the converted length counts bytes: 8 characters of 2
    // bytes make 16.
    EXPECT_EQ(16, wideTime.m_converted);
    EXPECT_EQ(ByteString({'0', 0, '1', 0, ':', 0, '0', 0, '2', 0, ':', 0, '0', 0, '3', 0}), wideTime.m_bytes);
    EXPECT_EQ("22003 invalid", RunValue(TDW_C_TYPE_TIME, SQL_TIME_STRUCT{1, 2, 3}, Text(TDW_SQL_WCHAR, 7, ENC_UTF16_LE)).m_result);

    // Timestamps show the C type's fraction digits; those beyond are cut
    // with a warning, and a column too short for the text is an error.
    const SQL_TIMESTAMP_STRUCT ts = TimestampOf(2024, 1, 2, 3, 4, 5, 120000000);
    struct Case
    {
        // Fraction digits of the C type; m_length below is the column's size in characters.
        tolva_int16 m_precision;
        tolva_unsigned_native m_length;
        std::string m_result;
        std::string m_text;
    };
    // The fraction is .12. Three digits show .120 without loss, one digit drops the 2 and warns
    // with 01004, and zero digits leave the fraction out with a plain "ok". The text with three
    // digits has 23 characters, so a column of 22 gives 22001.
    const Case cases[] = {
        {3, 100, "ok", "2024-01-02 03:04:05.120"},
        {1, 100, "01004", "2024-01-02 03:04:05.1"},
        {0, 100, "ok", "2024-01-02 03:04:05"},
        {9, 100, "ok", "2024-01-02 03:04:05.120000000"},
        {3, 22, "22001", ""},
    };
    for (const Case& c : cases)
    {
        const CToSqlOutcome outcome = Run(CTimestamp(c.m_precision), &ts, sizeof(ts), Text(TDW_SQL_VARCHAR, c.m_length));
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_precision;
        // Empty marks the case that is refused, where only the state is compared.
        if (!c.m_text.empty())
        {
            EXPECT_EQ(c.m_text, outcome.m_bytes);
        }
    }
    // .1234 at three digits loses the 4, so the text ends in .123 and the result is a warning, not
    // an error.
    const SQL_TIMESTAMP_STRUCT fine = TimestampOf(2024, 1, 2, 3, 4, 5, 123400000);
    const CToSqlOutcome cut = Run(CTimestamp(3), &fine, sizeof(fine), Text(TDW_SQL_VARCHAR, 100));
    EXPECT_EQ("01004", cut.m_result);
    EXPECT_EQ("2024-01-02 03:04:05.123", cut.m_bytes);
    // A zero fraction is shown only when asked for.
    const SQL_TIMESTAMP_STRUCT whole = TimestampOf(2024, 1, 2, 3, 4, 5, 0);
    // Three digits are allowed, but a fraction of zero is left out together with its point.
    EXPECT_EQ("2024-01-02 03:04:05", Run(CTimestamp(3), &whole, sizeof(whole), Text(TDW_SQL_VARCHAR, 100)).m_bytes);
    FixedFlagsSource keepZero(false, false, false, true);
    // The flags are set on the factory, which Run asks for a new converter each time, so they
    // reach every conversion from here on. The check without the zeros has to stay above this
    // line.
    m_factory.AssociateConversionFlagsSource(keepZero);
    EXPECT_EQ("2024-01-02 03:04:05.000", Run(CTimestamp(3), &whole, sizeof(whole), Text(TDW_SQL_VARCHAR, 100)).m_bytes);
    // A year before the common era with a fraction still fits an ample column.
    const SQL_TIMESTAMP_STRUCT early = TimestampOf(-44, 3, 15, 12, 0, 0, 500000000);
    // The sign makes this 24 characters, one more than the same form with a positive year.
    EXPECT_EQ("-0044-03-15 12:00:00.500", Run(CTimestamp(3), &early, sizeof(early), Text(TDW_SQL_VARCHAR, 100)).m_bytes);
}

TEST_F(CToSqlFixedTest, DatesAndTimesAsDateTimeValues)
{
    const CToSqlOutcome date = RunValue(TDW_C_TYPE_DATE, SQL_DATE_STRUCT{2024, 1, 2}, Sql(TDW_SQL_TYPE_TIMESTAMP));
    EXPECT_EQ("2024-1-2 0:0:0 0", TimestampText(date.Value<TDWTimestamp>()));
    // The converted length is the size of the SQL value, not of the C structure passed in.
    EXPECT_EQ(16, date.m_converted);
    EXPECT_EQ("22007", RunValue(TDW_C_TYPE_DATE, SQL_DATE_STRUCT{2024, 2, 30}, Sql(TDW_SQL_TYPE_DATE)).m_result);
    const CToSqlOutcome time = RunValue(TDW_C_TYPE_TIME, SQL_TIME_STRUCT{10, 20, 30}, Sql(TDW_SQL_TYPE_TIME));
    EXPECT_EQ(30, time.Value<TDWTime>().Second);
    EXPECT_EQ(12, time.m_converted);
    // A time alone takes today's local date.
    const TDWTimestamp today =
        RunValue(TDW_C_TYPE_TIME, SQL_TIME_STRUCT{10, 20, 30}, Sql(TDW_SQL_TYPE_TIMESTAMP)).Value<TDWTimestamp>();
    const time_t now = ::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    EXPECT_EQ(local.tm_year + 1900, today.Year);
    EXPECT_EQ(10, today.Hour);
    // Only the date comes from the clock; the fraction is zero, not the current one.
    EXPECT_EQ(0u, today.Fraction);

    // A timestamp's fraction must fit the target's precision; it is never cut.
    const SQL_TIMESTAMP_STRUCT ts = TimestampOf(2024, 1, 2, 0, 0, 0, 123000000);
    EXPECT_EQ("ok", RunValue(TDW_C_TYPE_TIMESTAMP, ts, Sql(TDW_SQL_TYPE_TIMESTAMP, OWN_LENGTH, 3)).m_result);
    // .1234 needs four digits and the target has three. The state is 22008, but the value still
    // holds the full 123400000.
    const CToSqlOutcome overflow =
        RunValue(TDW_C_TYPE_TIMESTAMP, TimestampOf(2024, 1, 2, 0, 0, 0, 123400000), Sql(TDW_SQL_TYPE_TIMESTAMP, OWN_LENGTH, 3));
    EXPECT_EQ("22008", overflow.m_result);
    EXPECT_EQ(123400000u, overflow.Value<TDWTimestamp>().Fraction);
    // The same .123 fails at precision 0 and passes at 9, so the target's precision decides, not
    // its type.
    EXPECT_EQ("22008", RunValue(TDW_C_TYPE_TIMESTAMP, ts, Sql(TDW_SQL_TYPE_TIME, OWN_LENGTH, 0)).m_result);
    EXPECT_EQ(123000000u, RunValue(TDW_C_TYPE_TIMESTAMP, ts, Sql(TDW_SQL_TYPE_TIME, OWN_LENGTH, 9)).Value<TDWTime>().Fraction);
    // Into DATE only at midnight.
    EXPECT_EQ("22008", RunValue(TDW_C_TYPE_TIMESTAMP, ts, Sql(TDW_SQL_TYPE_DATE)).m_result);
    // Midnight includes the fraction: ts above is at 0:0:0 but carries .123, and so it is refused.
    const CToSqlOutcome midnight = RunValue(TDW_C_TYPE_TIMESTAMP, TimestampOf(2024, 1, 2, 0, 0, 0, 0), Sql(TDW_SQL_TYPE_DATE));
    EXPECT_EQ("2024-01-02", midnight.Value<TDWDate>().FieldsText());
    EXPECT_EQ(6, midnight.m_converted);
    // A field out of its range, here hour 25, gives 22007; a valid value that the target can't
    // hold gives 22008.
    EXPECT_EQ("22007", RunValue(TDW_C_TYPE_TIMESTAMP, TimestampOf(2024, 1, 2, 25, 0, 0, 0), Sql(TDW_SQL_TYPE_TIMESTAMP)).m_result);
}

TEST_F(CToSqlFixedTest, GuidsAsTextAndValues)
{
    // The first three members print as numbers, the eight bytes in order, two before the last dash
    // and six after it. The hex digits come out in upper case.
    SQLGUID guid = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    const std::string text = "12345678-9ABC-DEF0-0123-456789ABCDEF";
    const CToSqlOutcome narrow = RunValue(TDW_C_GUID, guid, Text(TDW_SQL_CHAR, 36));
    EXPECT_EQ(text, narrow.m_bytes);
    EXPECT_EQ(36, narrow.m_converted);
    const CToSqlOutcome shortColumn = RunValue(TDW_C_GUID, guid, Text(TDW_SQL_CHAR, 35));
    EXPECT_EQ("22003 invalid", shortColumn.m_result);
    // A GUID is never cut: one character too few leaves an empty value.
    EXPECT_EQ(0u, shortColumn.m_length);
    const CToSqlOutcome wide = RunValue(TDW_C_GUID, guid, Text(TDW_SQL_WVARCHAR, 40, ENC_UTF32_BE));
    // 36 characters of 4 bytes each in UTF-32 make 144 bytes, although the column length of 40
    // counts characters.
    EXPECT_EQ(144, wide.m_converted);
    EXPECT_EQ(ByteString({0, 0, 0, '1', 0, 0, 0, '2'}), wide.m_bytes.substr(0, 8));
    // A wide column is as short as a narrow one.
    EXPECT_EQ("22003 invalid", RunValue(TDW_C_GUID, guid, Text(TDW_SQL_WCHAR, 20, ENC_UTF16_LE)).m_result);
    const CToSqlOutcome value = RunValue(TDW_C_GUID, guid, Sql(TDW_SQL_GUID));
    EXPECT_EQ(text, value.Value<TDWGuid>().ToString());
    EXPECT_TRUE(value.Value<TDWGuid>().IsValid);
    EXPECT_EQ(static_cast<tolva_signed_native>(sizeof(TDWGuid)), value.m_converted);
}

TEST_F(CToSqlFixedTest, BinaryIntoVariableTypesIsCopiedWhole)
{
    // A zero byte and 0xFF show that the bytes are neither ended at a zero nor converted as text
    // on their way into VARCHAR.
    const std::string bytes = ByteString({0x00, 0xFF, 0x41});
    const CToSqlOutcome copied = Run(C(TDW_C_BINARY, 100), bytes.data(), 3, Text(TDW_SQL_VARCHAR, 10));
    EXPECT_EQ(bytes, copied.m_bytes);
    EXPECT_EQ(3, copied.m_converted);
    const std::string eleven(11, 'x');
    // Eleven bytes for a column of ten give 22001 and leave the value empty, so no shortened copy
    // remains.
    const CToSqlOutcome tooLong = Run(C(TDW_C_BINARY, 100), eleven.data(), 11, Text(TDW_SQL_VARCHAR, 10));
    EXPECT_EQ("22001", tooLong.m_result);
    EXPECT_EQ(0u, tooLong.m_length);
    EXPECT_EQ(0, tooLong.m_converted);
    // A wide column counts its code units.
    const std::string twelve(12, 'y');
    // 12 bytes are 6 UTF-16 units, which fit a length of 10 even though the byte count is larger.
    EXPECT_EQ(twelve, Run(C(TDW_C_BINARY, 100), twelve.data(), 12, Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE)).m_bytes);
    // 11 bytes can't be split into whole 2-byte units, so this is 22018 rather than a length
    // error.
    EXPECT_EQ("22018", Run(C(TDW_C_BINARY, 100), eleven.data(), 11, Text(TDW_SQL_WVARCHAR, 10, ENC_UTF16_LE)).m_result);
    // A column length of 0 sets no limit here: all eleven bytes arrive.
    EXPECT_EQ(eleven, Run(C(TDW_C_BINARY, 100), eleven.data(), 11, Sql(TDW_SQL_VARBINARY, 0)).m_bytes);
    // An empty value and NULL differ by the pointer alone: "" with length 0 gives an empty value
    // that isn't NULL, while nullptr below gives NULL.
    const CToSqlOutcome empty = Run(C(TDW_C_BINARY, 100), "", 0, Sql(TDW_SQL_VARBINARY, 10));
    EXPECT_EQ("ok", empty.m_result);
    EXPECT_FALSE(empty.m_isNull);
    EXPECT_EQ(0, empty.m_converted);
    EXPECT_TRUE(Run(C(TDW_C_BINARY, 100), nullptr, 0, Sql(TDW_SQL_VARBINARY, 10)).m_isNull);
}

TEST_F(CToSqlFixedTest, BinaryIntoFixedTypesIsTheValuesImage)
{
    const tolva_int32 number = -123456;
    const CToSqlOutcome integer = Run(C(TDW_C_BINARY, 100), &number, 4, Sql(TDW_SQL_SINTEGER));
    EXPECT_EQ(number, integer.Value<tolva_int32>());
    const tolva_byte longer[8] = {};
    // One byte short and one byte long: the size must match exactly. Unlike a refused
    // variable-length value, the converted length stays at the type's own 4.
    for (tolva_signed_native length : {3, 5})
    {
        const CToSqlOutcome wrong = Run(C(TDW_C_BINARY, 100), longer, length, Sql(TDW_SQL_SINTEGER));
        EXPECT_EQ("22003 invalid", wrong.m_result);
        EXPECT_EQ(4, wrong.m_converted);
    }
    EXPECT_EQ("22003 invalid", Run(C(TDW_C_BINARY, 100), "", 0, Sql(TDW_SQL_BIT)).m_result);
    // The size is right but the content isn't, since a bit is 0 or 1. Wrong sizes give 22003 and
    // wrong contents 22018, here and in the cases below.
    EXPECT_EQ("22018", Run(C(TDW_C_BINARY, 100), "\x02", 1, Sql(TDW_SQL_BIT)).m_result);

    // TIME comes packed: hour, minute, second and fraction in ten bytes.
    tolva_byte packed[12] = {};
    const tolva_uint16 hms[3] = {10, 20, 30};
    const tolva_uint32 fraction = 5000;
    // The fields are copied byte by byte into place with no padding: 6 bytes of hour, minute and
    // second, then the fraction at offset 6.
    memcpy(packed, hms, 6);
    memcpy(packed + 6, &fraction, 4);
    const CToSqlOutcome time = Run(C(TDW_C_BINARY, 100), packed, 10, Sql(TDW_SQL_TYPE_TIME));
    EXPECT_EQ(12, time.m_converted);
    EXPECT_EQ(5000u, time.Value<TDWTime>().Fraction);
    EXPECT_EQ(20, time.Value<TDWTime>().Minute);
    // Twelve bytes is the converted length of a TIME, yet as input only the packed ten are
    // accepted.
    EXPECT_EQ("22003 invalid", Run(C(TDW_C_BINARY, 100), packed, 12, Sql(TDW_SQL_TYPE_TIME)).m_result);

    // An exact number is rebuilt from its image; one that is none is refused.
    const TDWExactNumericType exact("-123.45", false);
    tolva_byte image[sizeof(TDWExactNumericType)];
    // The image is the object's own memory, so its size and layout follow TDWExactNumericType on
    // the platform that runs the test.
    memcpy(image, static_cast<const void*>(&exact), sizeof(image));
    const CToSqlOutcome decimal = Run(C(TDW_C_BINARY, 100), image, sizeof(image), Sql(TDW_SQL_DECIMAL, OWN_LENGTH, 10, 2));
    EXPECT_EQ("ok", decimal.m_result);
    EXPECT_EQ("-123.45", decimal.Value<TDWExactNumericType>().ToString(true));
    EXPECT_EQ("22003 invalid", Run(C(TDW_C_BINARY, 100), image, 19, Sql(TDW_SQL_DECIMAL, OWN_LENGTH, 10, 2)).m_result);
    // Each damaged copy starts from the valid image and changes one place, keeping the size right
    // so that only the content can be refused. Offsets 60 and 64 depend on the layout of
    // TDWExactNumericType; if its members move, these writes must move too.
    tolva_byte badCount[sizeof(image)];
    memcpy(badCount, image, sizeof(image));
    const tolva_uint16 words = 200;
    memcpy(badCount + 60, &words, 2);
    EXPECT_EQ("22018", Run(C(TDW_C_BINARY, 100), badCount, sizeof(badCount), Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 10, 2)).m_result);
    tolva_byte badSign[sizeof(image)];
    memcpy(badSign, image, sizeof(image));
    badSign[64] = 7;
    EXPECT_EQ("22018", Run(C(TDW_C_BINARY, 100), badSign, sizeof(badSign), Sql(TDW_SQL_NUMERIC, OWN_LENGTH, 10, 2)).m_result);

    // Intervals must hold fields in their ranges and a sign of 0 or 1.
    tolva_uint32 interval[2] = {5, 0};
    // The image is one 4-byte field followed by a 4-byte sign: {5, 0} is plus five days.
    const CToSqlOutcome day = Run(C(TDW_C_BINARY, 100), interval, 8, Sql(TDW_SQL_INTERVAL_DAY, 2));
    EXPECT_EQ("5", SqlIntervalText(TDW_SQL_INTERVAL_DAY, day.m_bytes));
    interval[1] = 2;
    EXPECT_EQ("22018", Run(C(TDW_C_BINARY, 100), interval, 8, Sql(TDW_SQL_INTERVAL_DAY, 2)).m_result);
    // One day, 24 hours, sign 0. Hours after a day end at 23, and an image isn't carried over to
    // the next day.
    const tolva_uint32 dayHour[3] = {1, 24, 0};
    EXPECT_EQ("22018", Run(C(TDW_C_BINARY, 100), dayHour, 12, Sql(TDW_SQL_INTERVAL_DAY_TO_HOUR, 2)).m_result);
    // A GUID's image has its validity flag as the seventeenth byte.
    tolva_byte guid[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 0, 0, 0};
    EXPECT_EQ("ok", Run(C(TDW_C_BINARY, 100), guid, 20, Sql(TDW_SQL_GUID)).m_result);
    // The sixteen bytes of the GUID alone are too short; the image has to be all 20 bytes, flag
    // included.
    EXPECT_EQ("22003 invalid", Run(C(TDW_C_BINARY, 100), guid, 16, Sql(TDW_SQL_GUID)).m_result);
    // The flag was 1 in the accepted image; 9 is refused as content, with the size unchanged.
    guid[16] = 9;
    EXPECT_EQ("22018", Run(C(TDW_C_BINARY, 100), guid, 20, Sql(TDW_SQL_GUID)).m_result);
}
