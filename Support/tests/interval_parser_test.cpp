// Tests of interval parser: IntervalParser.
#include "value_helpers.h"

#include "Support/IntervalParser/IntervalParserFacade.h"
#include "tools/CRTFunctions.h"

#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// "type sign 'value' leading/has seconds/has", or "syntax error".
std::string ParseInterval(IntervalParserFacade& io_facade, const std::string& in_text)
{
    IntervalData data;
    // On a syntax error Parse returns false and leaves the value unset, so the value may be read
    // only after true.
    if (!io_facade.Parse(IntervalTextSpan(in_text.data(), in_text.size()), data))
    {
        EXPECT_FALSE(data.m_intervalValue.has_value()) << in_text;
        return "syntax error";
    }
    // The 1 or 0 behind a precision tells a written one from a default: "4/1" was given in the
    // text, "2/0" was filled in.
    return format_string("%d %u '%s' %u/%d %u/%d", static_cast<int>(data.m_intervalType),
                         static_cast<unsigned>(data.m_signValue), data.m_intervalValue->str().c_str(),
                         data.m_leadingPrecision, data.m_hasLeadingPrecision ? 1 : 0, data.m_secondsPrecision,
                         data.m_hasSecondsPrecision ? 1 : 0);
}

} // namespace

TEST(IntervalParser, Literals)
{
    struct Case
    {
        const char* m_text;
        const char* m_result;
    };
    // Without a written precision the leading field gets 2 and the seconds get 6, or 0 if the type
    // has no seconds. For example, DAY TO SECOND(1) gives type 9 with "2/0 1/1". Some pairs of
    // fields, such as YEAR TO DAY, parse but give type -1, whereas SECOND TO MINUTE is a syntax
    // error. The quoted text is passed on unchecked, doubled quotes included. Tabs and newlines
    // separate words, a carriage return does not, and braces must come in pairs.
    const Case cases[] = {
        {"INTERVAL '1-2' YEAR TO MONTH", "2 0 '1-2' 2/0 0/0"},
        {"{interval -'3' Hour(4)}", "4 1 '3' 4/1 0/0"},
        {"INTERVAL '1 2:3:4.5' DAY TO SECOND(1)", "9 0 '1 2:3:4.5' 2/0 1/1"},
        {"INTERVAL +'5' DAY", "3 0 '5' 2/0 0/0"},
        {"INTERVAL '5' MONTH", "0 0 '5' 2/0 0/0"},
        {"INTERVAL '5' YEAR(9)", "1 0 '5' 9/1 0/0"},
        {"INTERVAL '5' MINUTE", "5 0 '5' 2/0 0/0"},
        {"INTERVAL '5' SECOND", "6 0 '5' 2/0 6/0"},
        {"INTERVAL '5' SECOND(3)", "6 0 '5' 3/1 6/0"},
        {"INTERVAL '5' SECOND(3, 2)", "6 0 '5' 3/1 2/1"},
        {"INTERVAL '5 1' DAY(3) TO HOUR", "7 0 '5 1' 3/1 0/0"},
        {"INTERVAL '5 1:2' DAY TO MINUTE", "8 0 '5 1:2' 2/0 0/0"},
        {"INTERVAL '5 1:2:3' DAY TO SECOND", "9 0 '5 1:2:3' 2/0 6/0"},
        {"INTERVAL '1:2' HOUR TO MINUTE", "10 0 '1:2' 2/0 0/0"},
        {"INTERVAL '1:2:3' HOUR(5) TO SECOND(4)", "11 0 '1:2:3' 5/1 4/1"},
        {"INTERVAL '1:2' MINUTE TO SECOND", "12 0 '1:2' 2/0 6/0"},
        {"INTERVAL '1' YEAR TO DAY", "-1 0 '1' 2/0 0/0"},
        {"INTERVAL '1' DAY TO DAY", "-1 0 '1' 2/0 0/0"},
        {"INTERVAL 'a''b' DAY", "3 0 'a''b' 2/0 0/0"},
        {"INTERVAL '' DAY", "3 0 '' 2/0 0/0"},
        {"INTERVAL'1'YEAR", "1 0 '1' 2/0 0/0"},
        {" \tINTERVAL\n'1'\t year \n", "1 0 '1' 2/0 0/0"},
        {"INTERVAL 'x\ny' DAY", "3 0 'x\ny' 2/0 0/0"},
        {"iNtErVaL '1' dAy", "3 0 '1' 2/0 0/0"},
        {"INTERVAL '1' SECOND TO MINUTE", "syntax error"},
        {"INTERVAL '1' DAYS", "syntax error"},
        {"INTERVAL 1 DAY", "syntax error"},
        {"INTERVAL '1' DAY.", "syntax error"},
        {"INTERVAL '1' DAY\r", "syntax error"},
        {"INTERVAL '1 DAY", "syntax error"},
        {"{INTERVAL '1' DAY", "syntax error"},
        {"INTERVAL '1' DAY}", "syntax error"},
        {"INTERVAL -+'1' DAY", "syntax error"},
        {"INTERVAL '1' DAY(2", "syntax error"},
        {"", "syntax error"},
    };
    // One facade serves the whole table and the checks after it, so a syntax error must not
    // disturb the next parse.
    IntervalParserFacade facade;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_result, ParseInterval(facade, c.m_text)) << c.m_text;
    }
    // Neither a NUL nor a byte above 0x7F inside the text ends it early.
    EXPECT_EQ("syntax error", ParseInterval(facade, std::string("INTERVAL '1' DAY\0 junk", 22)));
    // The two bytes are one UTF-8 letter. Outside the quotes it is an error; inside, as the next
    // check shows, it is kept byte for byte.
    EXPECT_EQ("syntax error", ParseInterval(facade, "INTERVAL '1' DAY \xC3\xA9"));
    EXPECT_EQ("3 0 '\xC3\xA9' 2/0 0/0", ParseInterval(facade, "INTERVAL '\xC3\xA9' DAY"));
}

TEST(IntervalParser, PrecisionOverflowThrowsAndTheParserStaysUsable)
{
    IntervalParserFacade facade;
    // An overflow leaves Parse as an exception and not as a false result. 2147483648 is 2^31, one
    // more than a signed 32-bit number can hold.
    const SupportTest::Thrown thrown =
        SupportTest::Catch([&] { ParseInterval(facade, "INTERVAL '1' DAY(2147483648)"); });
    EXPECT_EQ("StrToNumConvFailedOverflow(2147483648)", thrown.Text());
    // The largest value that fits is accepted, and by the same facade that has just thrown.
    EXPECT_EQ("4 0 '1' 2147483647/1 0/0", ParseInterval(facade, "INTERVAL '1' HOUR(2147483647)"));
}

TEST(IntervalParser, OneFacadeParsesOneLiteralAfterAnother)
{
    IntervalParserFacade facade;
    IntervalData first;
    // The span is made from a pointer and a length, so the string is a named variable that lives
    // through the call.
    const std::string one = "INTERVAL '12' DAY";
    ASSERT_TRUE(facade.Parse(IntervalTextSpan(one.data(), one.size()), first));
    EXPECT_EQ("12", first.m_intervalValue->str());
    // Each parse gets a fresh result object, so nothing seen here can stem from the first literal.
    IntervalData second;
    const std::string two = "INTERVAL '3:4' HOUR TO MINUTE";
    ASSERT_TRUE(facade.Parse(IntervalTextSpan(two.data(), two.size()), second));
    EXPECT_EQ("3:4", second.m_intervalValue->str());
    EXPECT_EQ(HOUR_TO_MINUTE, second.m_intervalType);
    // Many literals in a row: the buffers are reused, nothing accumulates.
    for (int i = 0; i < 1000; ++i)
    {
        IntervalData data;
        // ASSERT ends the test at the first failure instead of reporting up to a thousand.
        ASSERT_TRUE(facade.Parse(IntervalTextSpan(one.data(), one.size()), data));
    }
    // Two calls must return the same parser object, not a new one each time.
    EXPECT_EQ(&facade.GetParser(), &facade.GetParser());
}
