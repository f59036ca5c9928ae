// Connection strings: parsing into settings, the browse format, building
// and quoting.
#include "Support/ConnectionSettingParser.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/tests/helpers.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using SupportTest::W;

namespace {

// "key=value|" per entry in map order, for compact comparisons.
std::string Dump(const SectionConfigMap& in_map)
{
    std::string out;
    for (const auto& entry : in_map)
    {
        out += U8(entry.first) + "=" + U8(entry.second.GetWStringValue()) + "|";
    }
    return out;
}

// Returns the message key of the ErrorException, or "" when parsing succeeds, so a malformed
// string that gets accepted fails the caller's comparison. Exceptions of other types pass through.
std::string ParseErrorKey(const std::string& in_text)
{
    SectionConfigMap settings;
    SectionConfigMap typed;
    try
    {
        ConnectionSettingParser::ParseConnectionString(W(in_text.c_str()), settings, typed);
    }
    catch (const ErrorException& e)
    {
        return e.GetMessageKeyOrText().GetAsUTF8();
    }
    return "";
}

} // namespace

TEST(ConnectionSettingParser, ParsesIntoSettingsAndTypedValues)
{
    struct Row
    {
        const char* m_input;
        bool m_driverFirst;
        const char* m_settings;
        const char* m_typed;
    };
    // In "SCHEMA={a}}b;c}" the doubled brace stands for one "}", the semicolon is text, and the
    // single brace ends the value: a}b;c. Keys compare without case and the first wins, so
    // "A=1;a=2" keeps 1. Blanks around a key and before a value are dropped, but those after a
    // value belong to it: "KEY = value ;" gives "value ". A closing brace ends the entry even
    // without a semicolon, as in "A={x}B=1".
    const Row rows[] = {
        {"", false, "", ""},
        {";;;", false, "", ""},
        {"DSN=a;DRIVER={b}", false, "DRIVER=b|DSN=a|", "DRIVER={b}|DSN=a|"},
        {"driver={b};DSN=a", true, "driver=b|DSN=a|", "driver={b}|DSN=a|"},
        {"DSN=x; ", false, "DSN=x|", "DSN=x|"},
        {"UID=", false, "UID=|", "UID=|"},
        {"SCHEMA={a}}b;c}", false, "SCHEMA=a}b;c|", "SCHEMA={a}}b;c}|"},
        {"A=1;a=2", false, "A=1|", "A=1|"},
        {"KEY = value ;", false, "KEY=value |", "KEY=value |"},
        {"A={x}B=1", false, "A=x|B=1|", "A={x}|B=1|"},
        {"P={a=b;c}; Q = {}", false, "P=a=b;c|Q=|", "P={a=b;c}|Q={}|"},
    };
    for (const Row& row : rows)
    {
        SectionConfigMap settings;
        SectionConfigMap typed;
        // The return value is true when the driver key comes before DSN, whatever its case. The
        // first map receives the bare value, the second the value as typed, braces included.
        EXPECT_EQ(row.m_driverFirst, ConnectionSettingParser::ParseConnectionString(W(row.m_input), settings, typed))
            << row.m_input;
        EXPECT_EQ(row.m_settings, Dump(settings)) << row.m_input;
        EXPECT_EQ(row.m_typed, Dump(typed)) << row.m_input;
    }
}

TEST(ConnectionSettingParser, MalformedStringsFail)
{
    // Small differences decide: "DSN=x; " and ";;;" parse, but a blank after a double semicolon
    // does not. The others lack a key, an equals sign or the closing brace.
    for (const char* input : {"DSN=x;; ", "   ", "=x", "DSN", "SCHEMA={abc", "A=1;B"})
    {
        EXPECT_EQ("InvalidConnStr", ParseErrorKey(input)) << '"' << input << '"';
    }
    SectionConfigMap settings;
    SectionConfigMap typed;
    // A default-constructed string is refused, although "" parsed to nothing in the test above.
    EXPECT_THROW(ConnectionSettingParser::ParseConnectionString(tolva_wstring(), settings, typed), ErrorException);
    // Entries before the failure stay.
    EXPECT_THROW(ConnectionSettingParser::ParseConnectionString(W("A=1;B"), settings, typed), ErrorException);
    // Parsing is not all or nothing: a caller that wants that has to discard the maps after an
    // exception.
    EXPECT_EQ("A=1|", Dump(settings));
    // An over-long key is refused.
    EXPECT_EQ("InvalidConnStr", ParseErrorKey(std::string(70000, 'k') + "=v"));
}

TEST(ConnectionSettingParser, KeysAlreadyPresentAreKept)
{
    SectionConfigMap settings;
    SectionConfigMap typed;
    settings[W("DSN")] = Variant(W("mine"));
    // "dsn" matches the preset "DSN", so its value is skipped and the existing spelling of the key
    // stays.
    ConnectionSettingParser::ParseConnectionString(W("dsn=other;UID=u"), settings, typed);
    EXPECT_EQ("DSN=mine|UID=u|", Dump(settings));
    // The skipped key is missing here too, so the typed map holds only what this call added.
    EXPECT_EQ("UID=u|", Dump(typed));
}

TEST(ConnectionSettingParser, ReadsBrowseStrings)
{
    ResponseMap map;
    // The ResponseMap argument selects the browse format. Braces hold a list of choices split at
    // commas and mark the setting as required, a leading "*" makes it optional, text after ":" is
    // a label, and a bare value means the setting is already processed.
    ConnectionSettingParser::ParseConnectionString(W("MODE={a,b};*UID:User=?;port=1234"), map);
    ASSERT_EQ(3u, map.size());
    const ConnectionSetting& mode = map.at(W("MODE"));
    EXPECT_TRUE(mode.IsRequired());
    ASSERT_EQ(2u, mode.GetValues().size());
    EXPECT_EQ("b", U8(mode.GetValues()[1].GetWStringValue()));
    const ConnectionSetting& uid = map.at(W("UID"));
    EXPECT_TRUE(uid.IsOptional());
    EXPECT_EQ("User", U8(uid.GetLabel()));
    EXPECT_EQ("?", U8(uid.GetValues().at(0).GetWStringValue()));
    // The stored key is upper case although the string said "port", and the lookup ignores case.
    EXPECT_EQ("PORT", U8(map.find(W("port"))->first));
    EXPECT_TRUE(map.at(W("PORT")).IsProcessed());

    struct Row
    {
        const char* m_input;
        const char* m_key;
        ConnectionSettingStatus m_status;
        size_t m_values;
    };
    // "X={}" offers no choices, whereas "X=" is a processed setting with one empty value.
    // Everything up to the equals sign is key, so "A;B=1" has the key "A;B". In "L={x}},y}" the
    // doubled brace is text, which leaves two choices, "x}" and "y".
    const Row rows[] = {
        {"X={}", "X", SETTING_REQUIRED, 0},
        {"X=", "X", SETTING_PROCESSED, 1},
        {"A;B=1", "A;B", SETTING_PROCESSED, 1},
        {"L={x}},y}", "L", SETTING_REQUIRED, 2},
    };
    for (const Row& row : rows)
    {
        ResponseMap one;
        ConnectionSettingParser::ParseConnectionString(W(row.m_input), one);
        ASSERT_EQ(1u, one.size()) << row.m_input;
        EXPECT_EQ(row.m_key, U8(one.begin()->first)) << row.m_input;
        EXPECT_EQ(row.m_status, one.begin()->second.GetStatus()) << row.m_input;
        EXPECT_EQ(row.m_values, one.begin()->second.GetValues().size()) << row.m_input;
    }
    ResponseMap twice;
    // A repeated key is an error in the browse format, where the settings overload would keep the
    // first.
    EXPECT_THROW(ConnectionSettingParser::ParseConnectionString(W("Uid=a;UID=b"), twice), ErrorException);
}

TEST(ConnectionSettingParser, BuildsStrings)
{
    SectionConfigMap settings;
    settings[W("UID")] = Variant(W("u"));
    settings[W("Driver")] = Variant(W("{d}"));
    settings[W("DSN")] = Variant(W("s"));
    settings[W("A")] = Variant(W("1"));
    // The flag picks which key leads, the driver or the DSN; the rest follow in map order, so A
    // comes before UID. Values go out as they are: "{d}" is not quoted again, so a caller has to
    // quote beforehand.
    EXPECT_EQ("Driver={d};A=1;DSN=s;UID=u;", U8(ConnectionSettingParser::BuildConnectionString(settings, true)));
    EXPECT_EQ("DSN=s;A=1;Driver={d};UID=u;", U8(ConnectionSettingParser::BuildConnectionString(settings, false)));
    const tolva_wstring empty = ConnectionSettingParser::BuildConnectionString(SectionConfigMap(), true);
    // No settings give an empty string that is still not null.
    EXPECT_FALSE(empty.IsNull());
    EXPECT_TRUE(empty.IsEmpty());

    ResponseMap browse;
    ConnectionSetting port(SETTING_PROCESSED);
    port.InsertValue(Variant(W("1234")));
    ConnectionSetting schema(SETTING_OPTIONAL);
    schema.InsertValue(Variant(W("a")));
    schema.InsertValue(Variant(W("b")));
    ConnectionSetting uid(SETTING_REQUIRED);
    uid.SetLabel(W("User Name"));
    uid.InsertValue(Variant(W("?")));
    browse[W("PORT")] = port;
    browse[W("Schema")] = schema;
    browse[W("UID")] = uid;
    // Only the optional setting gets "*". Two values make a braced list, while the single "?"
    // needs no braces. The key keeps the spelling it has in the map, here "Schema".
    EXPECT_EQ("PORT=1234;*Schema={a,b};UID:User Name=?;", U8(ConnectionSettingParser::BuildConnectionString(browse)));
    browse.clear();
    browse[W("X")] = ConnectionSetting(SETTING_REQUIRED);
    // The empty list reads back as a required setting without choices, as the parser rows above
    // show.
    EXPECT_EQ("X={};", U8(ConnectionSettingParser::BuildConnectionString(browse)));
}

TEST(ConnectionSettingParser, BrowseValuesReadBack)
{
    // Braces in a list double their "}"; a single choice, and a single value
    // that would end or open a list or lose its leading blanks, are braced.
    const struct
    {
        const char* m_input;
        const char* m_built;
    } rows[] = {
        {"L={x}},y}", "L={x}},y};"}, {"S={a;b}", "S={a;b};"}, {"T={{b}}}", "T={{b}}};"}, {"U={a}}}", "U={a}}};"},
        {"V=1,2", "V=1,2;"},         {"*W={c}", "*W={c};"},   {"X=a}", "X=a};"},
        {"P=  =t", "P={  =t};"},
    };
    for (const auto& row : rows)
    {
        ResponseMap map;
        // "T={{b}}}" holds the one choice "{b}": the first brace opens the list, the doubled one
        // is text and the last closes it. "V=1,2" is one bare value with a comma in it; building
        // it with braces would turn it into two choices.
        ConnectionSettingParser::ParseConnectionString(W(row.m_input), map);
        const tolva_wstring built = ConnectionSettingParser::BuildConnectionString(map);
        EXPECT_EQ(row.m_built, U8(built)) << row.m_input;
        ResponseMap again;
        // The rebuilt string is parsed again and compared by number of keys, number of values and
        // their text. The status is not part of the comparison.
        ConnectionSettingParser::ParseConnectionString(built, again);
        ASSERT_EQ(map.size(), again.size()) << row.m_input;
        EXPECT_EQ(map.begin()->second.GetValues().size(), again.begin()->second.GetValues().size()) << row.m_input;
        for (size_t i = 0; i < map.begin()->second.GetValues().size(); ++i)
        {
            EXPECT_EQ(U8(map.begin()->second.GetValues()[i].GetWStringValue()),
                      U8(again.begin()->second.GetValues()[i].GetWStringValue()))
                << row.m_input;
        }
    }
}

TEST(ConnectionSettingParser, QuotesValuesThatNeedIt)
{
    struct Row
    {
        const char* m_value;
        const char* m_quoted;
    };
    // A semicolon, a closing brace, an "@" or a leading blank calls for braces, and each "}"
    // inside is doubled. Blanks in the middle or at the end do not, because the parser keeps those
    // and drops only leading ones: "b " stays bare while " b " becomes "{ b }".
    const Row rows[] = {{"abc", "abc"}, {"a;b", "{a;b}"},   {"a}b", "{a}}b}"}, {"a b", "a b"},
                        {"", ""},       {"p@ss", "{p@ss}"}, {" b ", "{ b }"},  {"b ", "b "}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_quoted, U8(ConnectionSettingParser::FormatAttrValue(W(row.m_value)))) << row.m_value;
    }
    // A quoted value survives a round trip.
    SectionConfigMap settings;
    SectionConfigMap typed;
    // Gives "{x}}}};y={z}": both closing braces are doubled and the opening one is left alone.
    // Unquoted, the semicolon would end the value and start a second key y.
    const tolva_wstring quoted = ConnectionSettingParser::FormatAttrValue(W("x}};y={z"));
    ConnectionSettingParser::ParseConnectionString(W("PWD=") + quoted, settings, typed);
    EXPECT_EQ("x}};y={z", U8(settings.at(W("PWD")).GetWStringValue()));
}

TEST(ConnectionSetting, ValueRules)
{
    ConnectionSetting processed(SETTING_PROCESSED);
    std::vector<Variant> two{Variant(W("a")), Variant(W("b"))};
    // A processed setting holds one value at most, so a list of two is refused as a whole and not
    // cut to its first entry.
    processed.SetValues(two);
    EXPECT_TRUE(processed.GetValues().empty());
    processed.InsertValue(Variant());
    processed.InsertValue(Variant(W("a")));
    processed.InsertValue(Variant(W("b")));
    // Three inserts, one of them null, leave a single value.
    ASSERT_EQ(1u, processed.GetValues().size());

    ConnectionSetting optional;
    std::vector<Variant> withNull{Variant(W("a")), Variant()};
    // One null in the list is enough to refuse all of it; the valid "a" is not kept either.
    optional.SetValues(withNull);
    EXPECT_TRUE(optional.GetValues().empty());
    optional.SetValues(two);
    EXPECT_EQ(2u, optional.GetValues().size());

    ConnectionSetting target;
    target.SetAllowEmpty(false);
    // Assignment brings the values across but leaves the target's own AllowEmpty setting at false.
    target = optional;
    EXPECT_FALSE(target.AllowsEmpty());
    EXPECT_EQ(2u, target.GetValues().size());
}
