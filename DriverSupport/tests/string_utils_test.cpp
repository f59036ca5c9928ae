// Tests of string utils: DSStringUtilsFileSize, DSStringUtilsDuration, DSStringUtilsEscape.
#include "ds_test_support.h"

#include "DriverSupport/GeneralUtils/DSStringUtils.h"

using namespace DSTest;

namespace {

// Checks the text helpers of DSStringUtils: sizes, durations and multipliers, escaping and list
// splitting, UTF-8 prefixes, trimming and address characters. The larger tests are tables whose
// rows pair an input with its result, walked by a loop that names the failing text. Helpers that
// report failure through a default, a marker value or false are given start values that differ
// from the expected results, so an untouched output can be told from a written one. The tests
// share no state, and a new case is usually one more row.
struct FileSizeCase
{
    const char* m_text;
    tolva_uint64 m_expected;
};

TEST(DSStringUtilsFileSize, UnitsLettersAndBadTextTable)
{
    const tolva_uint64 DEFAULT = 20971520;
    // Units are powers of 1024, with or without a blank or a trailing B: "10MB" is 10 * 1048576 =
    // 10485760, and "1.5G" is 1.5 * 1073741824 = 1610612736. Text without a number, or with a
    // negative one, gives the caller's default, while a size that is too large is capped instead.
    const FileSizeCase cases[] = {
        {"10MB", 10485760},          {"10 mb", 10485760}, {"1.5G", 1610612736}, {"512", 512},
        {"512 B", 512},              {"7k", 7168},        {"KB", DEFAULT},      {"-1M", DEFAULT},
        {"abc", DEFAULT},            {"", DEFAULT},       {"   ", DEFAULT},     {"B", DEFAULT},
        // Saturated at the largest size: 2^64 - 1, or 2^32 - 1 in a 32-bit build.
        {"20000000000G", TOLVA_SIZE_MAX},
    };
    for (const FileSizeCase& c : cases)
    {
        EXPECT_EQ(c.m_expected, DSStringUtils::ConvertStringToMaxFileSize(c.m_text, DEFAULT)) << c.m_text;
    }
}

struct DurationCase
{
    const char* m_text;
    tolva_int64 m_expected;
};

TEST(DSStringUtilsDuration, SuffixesAndFailuresTable)
{
    // A bare number is taken as milliseconds, and smaller units are cut, not rounded: 1500us gives
    // 1. Negative durations pass through, so "-2s" is -2000. The result -1 marks a failure,
    // including overflow: 99999999999999999 days times 86400000 is far beyond 64 bits.
    const DurationCase cases[] = {
        {"30s", 30000},  {"2min", 120000},   {"2m", 120000}, {"1500us", 1},   {"250ms", 250},
        {"250", 250},    {"1d", 86400000},   {"3h", 10800000}, {"-2s", -2000}, {"x5s", -1},
        {"", -1},        {"99999999999999999d", -1},
    };
    for (const DurationCase& c : cases)
    {
        SupportTest::RecordingLogger log;
        EXPECT_EQ(c.m_expected, DSStringUtils::ConvertTimeStringToMilliseconds(c.m_text, &log)) << c.m_text;
    }
}

TEST(DSStringUtilsDuration, AnUnreadableNumberWarnsUnderTheSessionTimeoutName)
{
    SupportTest::RecordingLogger log;
    EXPECT_EQ(-1, DSStringUtils::ConvertTimeStringToMilliseconds("x5s", &log));
    const std::vector<std::string> warnings = log.Messages("LogWarning");
    ASSERT_EQ(1u, warnings.size());
    EXPECT_EQ("SessionTimeoutInMilliSeconds: stoi error.", warnings[0]);
    // The recorded function name is the setting name as well, not the name of the helper.
    EXPECT_EQ("SessionTimeoutInMilliSeconds", log.Entries().back().m_function);
    // The logger is optional; null is accepted.
    EXPECT_EQ(5000, DSStringUtils::ConvertTimeStringToMilliseconds("5s", nullptr));
}

TEST(DSStringUtilsEscape, QuotesBackslashesAndChosenCharacters)
{
    // The source text holds one quote and one backslash, and both come back doubled. Percent and
    // underscore are left alone unless listed in the second argument.
    EXPECT_EQ("O''Neil\\\\x", DSStringUtils::EscapeCatalogQueryParam(tolva_wstring("O'Neil\\x")).GetAsUTF8());
    EXPECT_EQ("plain_name", DSStringUtils::EscapeCatalogQueryParam(tolva_wstring("plain_name")).GetAsUTF8());
    EXPECT_EQ("a%%b__c", DSStringUtils::EscapeCatalogQueryParam(tolva_wstring("a%b_c"), tolva_wstring("%_")).GetAsUTF8());
    // Here the second argument is one sequence, not a set of characters: "ab" is doubled as a
    // whole to "abab", where doubling letter by letter would give "aabb".
    EXPECT_EQ("abab", DSStringUtils::EscapeWString(tolva_wstring("ab"), tolva_wstring("ab")).GetAsUTF8());
    EXPECT_EQ("aaaa", DSStringUtils::EscapeWString(tolva_wstring("aa"), tolva_wstring("a")).GetAsUTF8());
    EXPECT_EQ("text", DSStringUtils::EscapeWString(tolva_wstring("text"), tolva_wstring()).GetAsUTF8());
}

TEST(DSStringUtilsTableTypes, InClauseItemsTrimmedUnquotedAndEscaped)
{
    // Quotes already around an item are removed before new ones are added, and the trailing comma
    // adds no item.
    EXPECT_EQ("'TABLE', 'VIEW'", DSStringUtils::ConvertTableTypesListToInClause(tolva_wstring("TABLE, 'VIEW',")).GetAsUTF8());
    // The blanks and outer quotes go first, leaving O'X, whose inner quote is then doubled.
    EXPECT_EQ("'O''X'", DSStringUtils::ConvertTableTypesListToInClause(tolva_wstring(" 'O'X' ")).GetAsUTF8());
    // A lone "%" and a null list both give a null clause, which differs from the "''" that a blank
    // list gives.
    EXPECT_TRUE(DSStringUtils::ConvertTableTypesListToInClause(tolva_wstring("%")).IsNull());
    EXPECT_TRUE(DSStringUtils::ConvertTableTypesListToInClause(tolva_wstring()).IsNull());
}

TEST(DSStringUtilsTableTypes, ListsSplitAsTheTableTypeFilterSplitsThem)
{
    struct Case
    {
        const char* m_list;
        const char* m_clause;
    } const cases[] = {
        // A blank list matches no type rather than every type.
        {"", "''"},
        {"   ", "''"},
        {"A,,B", "'A', '', 'B'"},
        {"TABLE,,", "'TABLE', ''"},
        // An escaped comma stays inside its item, as in the filter of SQLTables.
        {"A\\,B, C", "'A,B', 'C'"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_clause, DSStringUtils::ConvertTableTypesListToInClause(tolva_wstring(c.m_list)).GetAsUTF8())
            << c.m_list;
    }
}

TEST(DSStringUtilsSplit, EmptyPiecesOnlyWhenAsked)
{
    struct SplitCase
    {
        const char* m_text;
        bool m_keepEmpty;
        std::vector<std::string> m_expected;
    };
    // Empty text is the edge case: it yields no pieces, or exactly one empty piece when empty ones
    // are kept.
    const SplitCase cases[] = {
        {"a,,b", false, {"a", "b"}}, {"a,,b", true, {"a", "", "b"}}, {"a,", false, {"a"}},
        {"a,", true, {"a", ""}},     {"", false, {}},                {"", true, {""}},
        {",x", true, {"", "x"}},
    };
    for (const SplitCase& c : cases)
    {
        // Starts with one element to show that Split appends to the vector and does not clear it.
        std::vector<std::string> parts{"kept"};
        DSStringUtils::Split(c.m_text, ',', parts, c.m_keepEmpty);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.m_expected.begin(), c.m_expected.end());
        EXPECT_EQ(expected, parts) << c.m_text << " keepEmpty " << c.m_keepEmpty;
    }
}

TEST(DSStringUtilsUtf8, PrefixLengthsCountWholeCharacters)
{
    // The literal is split before "b" because b is a hex digit and would be read as part of the
    // escape. The text is four bytes: one for a, two for the accented letter, one for b.
    const char text[] = "a\xC3\xA9" "b";
    // The second argument limits bytes, the third characters. Three bytes hold the first two
    // characters, while two bytes would cut the second, so the next line gives 1.
    EXPECT_EQ(3u, DSStringUtils::GetNumBytesToFetchFromUTF8String(text, 3, 5));
    EXPECT_EQ(1u, DSStringUtils::GetNumBytesToFetchFromUTF8String(text, 2, 5));
    EXPECT_EQ(3u, DSStringUtils::GetNumBytesToFetchFromUTF8String(text, 4, 2));
    EXPECT_EQ(0u, DSStringUtils::GetNumBytesToFetchFromUTF8String(text, 0, 5));
    EXPECT_EQ(0u, DSStringUtils::GetNumBytesToFetchFromUTF8String(text, 4, 0));
    // A stray continuation byte counts as a four-byte character.
    EXPECT_EQ(0u, DSStringUtils::GetNumBytesToFetchFromUTF8String("\x80" "abc", 3, 5));
}

TEST(DSStringUtilsUtf8, EightByteStepAgreesWithTheByteRule)
{
    // Long ASCII runs around multi-byte characters, every length and limit.
    const std::string text = "abcdefghij\xE2\x82\xAC" "klmnopqrstuvwxyz\xF0\x9F\x98\x80" "0123456789";
    // Both limits run inclusively past their interesting points: the text has 43 bytes and 38
    // characters, so limits of 39 and 40 exceed what is there.
    for (size_t bytes = 0; bytes <= text.size(); ++bytes)
    {
        for (size_t chars = 0; chars <= 40; ++chars)
        {
            // The expected length is worked out here one character at a time, as a plain reference
            // for the faster routine.
            size_t position = 0;
            size_t count = 0;
            while ((position < bytes) && (count < chars))
            {
                const unsigned char lead = static_cast<unsigned char>(text[position]);
                // The high bits of the first byte give the length. For 0xE2, masking with 0xF0
                // gives 0xE0, so three bytes; whatever matches no earlier test counts as four.
                const size_t length = (lead < 0x80) ? 1 : (0xC0 == (lead & 0xE0)) ? 2 : (0xE0 == (lead & 0xF0)) ? 3 : 4;
                // A character that would run past the byte limit is left out entirely.
                if (length > bytes - position)
                {
                    break;
                }
                position += length;
                ++count;
            }
            // ASSERT stops at the first mismatch; otherwise one error could be reported for up to
            // 44 * 41 = 1804 combinations.
            ASSERT_EQ(position, DSStringUtils::GetNumBytesToFetchFromUTF8String(text.data(), bytes, chars))
                << bytes << " bytes, " << chars << " characters";
        }
    }
}

TEST(DSStringUtilsTrim, LeadingWhiteSpaceOverARange)
{
    const char text[] = " \t\nab ";
    const char* begin = text;
    // The end pointer names the last character, not the one behind it.
    DSStringUtils::TrimLeadingWhiteSpace(begin, text + 5);
    EXPECT_EQ(text + 3, begin);
    const char blanks[] = "   ";
    begin = blanks;
    // With nothing but blanks, begin ends one past the last character, at blanks + 3.
    DSStringUtils::TrimLeadingWhiteSpace(begin, blanks + 2);
    EXPECT_EQ(blanks + 3, begin);
    begin = blanks + 2;
    // A begin behind the end is an empty range and stays where it is.
    DSStringUtils::TrimLeadingWhiteSpace(begin, blanks);
    EXPECT_EQ(blanks + 2, begin);
}

TEST(DSStringUtilsIpAddress, CharactersOnly)
{
    // The test is on the character set alone, so a true does not mean a well-formed address: empty
    // and blank texts pass too. A slash or a letter such as "h" fails.
    EXPECT_TRUE(DSStringUtils::IsIpAddress("fe80::1"));
    EXPECT_TRUE(DSStringUtils::IsIpAddress(" 10.0.0.1 "));
    EXPECT_TRUE(DSStringUtils::IsIpAddress(""));
    EXPECT_TRUE(DSStringUtils::IsIpAddress("   "));
    EXPECT_FALSE(DSStringUtils::IsIpAddress("host1"));
    EXPECT_FALSE(DSStringUtils::IsIpAddress("10.0.0.1/24"));
}

TEST(DSStringUtilsMultiplier, NumbersLettersAndTheirWarnings)
{
    struct MultiplierCase
    {
        const char* m_text;
        bool m_ok;
        tolva_uint64 m_value;
        const char* m_warning;
    };
    // A number without a letter uses the default multiplier, so "5" gives 5000. An unknown letter
    // does the same but warns. "17179869184G" is 2^34 * 2^30 = 2^64, just one above the largest
    // 64-bit value, and fails.
    const MultiplierCase cases[] = {
        {" 64 K", true, 65536, nullptr},
        {"64x", true, 64 * 1000, "No matching multiplier found for 64x, using default multiplier 1000."},
        {"3G", true, 3221225472ull, nullptr},
        {"5", true, 5000, nullptr},
        {"99999999999999999999", false, 7, "Malformed value string: 99999999999999999999"},
        {"", false, 7, "Empty value string."},
        {"  k", false, 7, "Malformed value string: k"},
        {"17179869184G", false, 7, "Value too large: 17179869184G"},
    };
    for (const MultiplierCase& c : cases)
    {
        SupportTest::RecordingLogger log;
        // Failed rows expect this 7 back, which shows that the output is left alone.
        tolva_uint64 value = 7;
        EXPECT_EQ(c.m_ok, DSStringUtils::ParseNumericValueStrWithMiltiplier(c.m_text, 1000, value, nullptr, &log))
            << c.m_text;
        EXPECT_EQ(c.m_value, value) << c.m_text;
        const std::vector<std::string> warnings = log.Messages("LogWarning");
        if (nullptr == c.m_warning)
        {
            EXPECT_TRUE(warnings.empty()) << c.m_text;
        }
        else
        {
            ASSERT_EQ(1u, warnings.size()) << c.m_text;
            EXPECT_EQ(c.m_warning, warnings[0]);
        }
    }
    const std::map<char, tolva_uint64> own{{'x', 3}};
    tolva_uint64 value = 0;
    // A caller's own table gives x the value 3, so "4x" is 12 and the default of 1 is not used.
    EXPECT_TRUE(DSStringUtils::ParseNumericValueStrWithMiltiplier("4x", 1, value, &own, nullptr));
    EXPECT_EQ(12u, value);
}

} // namespace
