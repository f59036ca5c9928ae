// Tests of timestamp tz: TimestampTzConverter.
#include "value_helpers.h"

#include "Support/TypedDataWrapper/TimestampTzConverter.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::Catch;
using SupportTest::U8;

// Converts timestamps to text at fixed offsets from UTC and reads text back as UTC, both through a
// date pattern given to TimestampTzConverter. A converter keeps the formats it has made for its
// zones, and the count of them shows when one is reused. The reading test covers patterns with and
// without an offset in the text.
TEST(TimestampTzConverter, WritesAtFixedOffsets)
{
    TimestampTzConverter converter(tolva_wstring("yyyy-MM-dd HH:mm"), nullptr);
    EXPECT_EQ(1u, converter.GetCachedFormatCount());
    const TDWTimestamp noon(2024, 1, 1, 12, 0, 0, 0);
    struct Case
    {
        Timezone m_zone;
        const char* m_text;
    };
    const Case cases[] = {
        {TZ_PLUS_FIVE_THIRTY, "2024-01-01 17:30"}, {TZ_MINUS_TWELVE, "2024-01-01 00:00"},
        {TZ_ZERO, "2024-01-01 12:00"},              {TZ_MINUS_FOUR, "2024-01-01 08:00"},
        {TZ_PLUS_FOURTEEN, "2024-01-02 02:00"},     {TZ_PLUS_FIVE_FOURTY_FIVE, "2024-01-01 17:45"},
        {TZ_MINUS_NINE_THIRTY, "2024-01-01 02:30"}, {TZ_PLUS_TWELVE_FOURTY_FIVE, "2024-01-02 00:45"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_text, U8(converter.ConvertTimestampToString(noon, c.m_zone))) << c.m_zone;
    }
    // One format exists from construction on. The eight zones of the table add seven, so one of
    // them is served by the first format.
    EXPECT_EQ(1u + 7u, converter.GetCachedFormatCount());
    converter.ConvertTimestampToString(noon, TZ_PLUS_FIVE_THIRTY);
    EXPECT_EQ(8u, converter.GetCachedFormatCount());

    const SupportTest::Thrown thrown = Catch([&] { converter.ConvertTimestampToString(noon, static_cast<Timezone>(40)); });
    EXPECT_EQ("InvalidTimezone", thrown.Text());
    EXPECT_EQ(SUPPORT_ERROR, thrown.m_component);
    // The failed call above must leave the converter usable for other zones.
    EXPECT_EQ("2024-01-01 13:00", U8(converter.ConvertTimestampToString(noon, TZ_PLUS_ONE)));

    TimestampTzConverter millis(tolva_wstring("HH:mm:ss.SSS"), nullptr);
    // SSS cuts 123456789 nanoseconds to 123 milliseconds.
    EXPECT_EQ("12:00:00.123", U8(millis.ConvertTimestampToString(TDWTimestamp(2024, 1, 1, 12, 0, 0, 123456789), TZ_ZERO)));
}

TEST(TimestampTzConverter, ReadsAsUTC)
{
    TimestampTzConverter converter(tolva_wstring("yyyy-MM-dd HH:mm:ss"), nullptr);
    EXPECT_EQ(TDWTimestamp(1970, 1, 1, 0, 0, 0, 0), converter.ConvertStringToUTCTimestamp(tolva_wstring("1970-01-01 00:00:00")));
    EXPECT_EQ(TDWTimestamp(2024, 2, 29, 23, 59, 58, 0), converter.ConvertStringToUTCTimestamp(tolva_wstring("2024-02-29 23:59:58")));
    EXPECT_EQ("InvalidTimestampFormat(not a date)", Catch([&] { converter.ConvertStringToUTCTimestamp(tolva_wstring("not a date")); }).Text());

    TimestampTzConverter zoned(tolva_wstring("yyyy-MM-dd HH:mm:ss.SSS ZZZZZ"), nullptr);
    // The offset in the text is subtracted to reach UTC: 12:00 at +05:30 is 06:30, and .250
    // becomes 250000000 nanoseconds.
    EXPECT_EQ(TDWTimestamp(2024, 1, 1, 6, 30, 0, 250000000),
              zoned.ConvertStringToUTCTimestamp(tolva_wstring("2024-01-01 12:00:00.250 +05:30")));
}
