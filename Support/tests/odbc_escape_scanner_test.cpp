// The escaper's hand-written scans against the regular expressions they
// replace, on short random texts where backtracking is still cheap, and on
// long texts that made those expressions run for minutes.
#include "helpers.h"

#include "Support/ODBCEscapeScanner.h"
#include "Support/ODBCEscaper.h"
#include "Support/PlatformAbstraction/SafeRegex.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::W;

namespace {

// The comments flag makes the blanks inside the expressions meaningless, and the multiline flag
// lets $ end a -- comment at each line end. Without either one the reference would match different
// text.
const tolva_uint32 ORACLE_FLAGS = tolva_wstring::TOLVA_REGEX_CASE_INSENSITIVE | tolva_wstring::TOLVA_REGEX_COMMENTS |
                                  tolva_wstring::TOLVA_REGEX_MULTILINE;

// The expressions the escaper used before, as the reference.
const char* const ORACLE_SCAN =
    R"re((?:           " [^"]* " |              ` [^`]*   ` |      \b E   ' (?: \\.  |  [^'] )* ' | (?<! \b E ) ' [^']*   ' |  \[ [^\]]* \] | -- [^\n]*   $| /[*]  (?: [^/] | (?<= [^*]) / )*  \*/| (?! \b ( CONVERT \( | LIKE \b) \s*  ) [^$,{?}()] )*)re";
// Group 1 is everything after the leading blanks, group 2 the literal with its trailing text,
// group 3 the dotted name and group 4 the parenthesis or brace after that name. The scanner's
// EscapeBody fields are compared with these groups.
const char* const ORACLE_TYPE =
    R"re( \s* (  (?:    (?: d | escape | guid | interval | ts | t ) \s*     ( (?: - \s* )?      ' [^']* '      [-().,:/\s\w]*    )  ) \s* [}]| oj | (?: call | fn | [?] \s* = \s* call ) \s* ((?: [\w.]+ | " [^"]* " | ` [^`]* ` | \[ [^\]]* \]  ) (?:  \s* [.] \s* (?: [\w.]+ | " [^"]* " | ` [^`]* ` | \[ [^\]]* \]  ))* ) \s*   ( [(] |[}] )) \s* )re";

// Pieces that random texts are made of: every character the patterns treat
// apart, words they look for, and letters ICU folds or steps over.
const char16_t* const PIECES[] = {
    u"E",        u"e",       u"'",      u"\"",     u"`",        u"[",      u"]",        u"-",          u"\n",
    u"\r",       u"/",       u"*",      u"\\",     u"?",        u"{",      u"}",        u"(",          u")",
    u",",        u"$",       u" ",      u"\t",     u".",        u"x",      u"_",        u"1",          u":",
    u"=",        u"d",       u"t",      u"s",      u"fn",       u"call",   u"oj",       u"escape",     u"ts ",
    u"é",        u"\u0301",  u"\u200b", u"\u212a", u"\u017f",   u"\u00a0", u"\u2028",   u"LIKE",       u"like",
    u"CONVERT(", u"convert", u"{fn ",   u"{d '",   u"{?=call ", u"guid",   u"interval", u"\U0001F600", u"Li\u212ae"};

// The generator is passed by reference so that its state moves on and successive calls give
// different texts.
tolva_wstring RandomText(std::mt19937& io_random, size_t in_pieces)
{
    std::u16string text;
    // The distribution includes both of its ends, so the upper one is the last index and not the
    // count.
    std::uniform_int_distribution<size_t> pick(0, sizeof(PIECES) / sizeof(PIECES[0]) - 1);
    for (size_t i = 0; i < in_pieces; ++i)
    {
        text += PIECES[pick(io_random)];
    }
    // The length is given in bytes, two for each UTF-16 unit. A surrogate pair is a single piece,
    // so the texts hold no lone surrogates.
    return tolva_wstring(text.data(), static_cast<tolva_int32>(2 * text.size()), ENC_UTF16_LE);
}

std::string Show(const tolva_wstring& in_text)
{
    return SupportTest::U8(in_text);
}

} // namespace

TEST(ODBCEscapeScanner, PlainRunsEndWhereTheOldExpressionEnded)
{
    SafeRegex oracle(ORACLE_SCAN, ORACLE_FLAGS);
    ODBCEscapeScanner scanner;
    // A fixed seed repeats the same texts on each run with the same standard library, so a
    // reported failure can be reproduced.
    std::mt19937 random(11);
    for (int round = 0; round < 4000; ++round)
    {
        const tolva_wstring text = RandomText(random, 1 + round % 12);
        oracle.SetText(text);
        scanner.SetText(text);
        // Starting at each code unit also puts the scan in the middle of quotes, comments, words
        // and surrogate pairs, where what stands before the start can matter, as with the
        // look-behind for E before a quote.
        for (tolva_int32 start = 0; start < text.GetLength(); ++start)
        {
            // LookingAt has to run first, since the group end belongs to the latest match. No
            // match is treated as an empty run, for which the scanner must return the start
            // itself.
            const tolva_int32 expected = oracle.LookingAt(start) ? oracle.GetGroupEnd(0) : start;
            ASSERT_EQ(expected, scanner.PlainRunEnd(start)) << Show(text) << " from " << start;
        }
    }
}

TEST(ODBCEscapeScanner, EscapeBodiesHaveTheOldGroups)
{
    SafeRegex oracle(ORACLE_TYPE, ORACLE_FLAGS);
    ODBCEscapeScanner scanner;
    std::mt19937 random(12);
    // Purely random pieces would seldom begin a valid escape, so seven of the eight heads supply a
    // keyword or part of one. The empty head leaves the text fully random.
    const char16_t* const heads[] = {u"", u" fn ", u"call ", u"?=call", u" d ", u"ts", u"oj", u"interval - "};
    int matched = 0;
    for (int round = 0; round < 20000; ++round)
    {
        const std::u16string head = heads[round % 8];
        tolva_wstring text(head.data(), static_cast<tolva_int32>(2 * head.size()), ENC_UTF16_LE);
        text += RandomText(random, 1 + round % 10);
        oracle.SetText(text);
        scanner.SetText(text);
        ODBCEscapeScanner::EscapeBody body;
        const bool expected = oracle.LookingAt(0);
        // Both sides must first agree on whether there is a match. The positions are compared
        // after a match only, so the contents of body after a refusal are not tested.
        ASSERT_EQ(expected, scanner.MatchEscapeBody(0, body)) << Show(text);
        if (!expected)
        {
            continue;
        }
        ++matched;
        // Take "call a(": the head starts at 0, the name runs from 5 to 6 and the parenthesis
        // stands at 6. The literal group takes no part there, and the scanner must report the same
        // value for it as the expression does.
        ASSERT_EQ(oracle.GetGroupEnd(0), body.m_end) << Show(text);
        ASSERT_EQ(oracle.GetGroupStart(1), body.m_headStart) << Show(text);
        ASSERT_EQ(oracle.GetGroupStart(2), body.m_literalStart) << Show(text);
        ASSERT_EQ(oracle.GetGroupEnd(2), body.m_literalEnd) << Show(text);
        ASSERT_EQ(oracle.GetGroupStart(3), body.m_nameStart) << Show(text);
        ASSERT_EQ(oracle.GetGroupEnd(3), body.m_nameEnd) << Show(text);
        ASSERT_EQ(oracle.GetGroupStart(4), body.m_afterName) << Show(text);
    }
    // The random texts reach the matching paths, not only the failing ones.
    EXPECT_GT(matched, 2000);
}

namespace {

// Returns the type name, a colon and the first argument, which is enough to tell a rewritten text
// from an untouched one while the expected strings stay easy to build.
class EchoReplacer : public ODBCEscaper::IReplacer
{
public:
    tolva_wstring operator()(ODBCEscaper::ESC_TYPE in_type, std::vector<tolva_wstring>& in_args) override
    {
        // A parameter marker is expected as "PARAM:", with nothing after the colon. The test for
        // an empty list keeps front() from being called on one.
        return tolva_wstring(ODBCEscaper::TypeName(in_type)) + W(":") + (in_args.empty() ? W("") : in_args.front());
    }
};

std::string Repeated(const std::string& in_piece, size_t in_count)
{
    std::string text;
    for (size_t i = 0; i < in_count; ++i)
    {
        text += in_piece;
    }
    return text;
}

} // namespace

TEST(ODBCEscapeScanner, LongRunsThatBacktrackedForMinutesAreRewritten)
{
    // Each of these took the old expressions minutes to forever; every one
    // now comes back as the tables of the escaper tests expect.
    const std::string dotted = Repeated("a.", 20000) + "a";
    // Where the brace starts no complete escape head, the text stays as it is, even the ? behind
    // {d '1' ... !}. An unclosed quote, comment or bracket hides nothing: the ? after it still
    // becomes PARAM:.
    const struct
    {
        std::string m_query;
        std::string m_expected;
    } cases[] = {
        {"SELECT {fn a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a!} FROM t",
         "SELECT {fn a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a.a!} FROM t"},
        {"SELECT {fn " + Repeated("a.", 40) + "a!} FROM t", "SELECT {fn " + Repeated("a.", 40) + "a!} FROM t"},
        {"{fn " + dotted + "()}", "FN:" + dotted},
        {"{fn " + Repeated(". ", 20000) + "x", "{fn " + Repeated(". ", 20000) + "x"},
        {"{call " + Repeated("a .", 20000) + "(", "{call " + Repeated("a .", 20000) + "("},
        {"{d '1'" + Repeated(" ", 100000) + "!} ?", "{d '1'" + Repeated(" ", 100000) + "!} ?"},
        {"SELECT E'" + Repeated("\\\\", 30000) + " ?", "SELECT E'" + Repeated("\\\\", 30000) + " PARAM:"},
        {Repeated("/* ", 30000) + "?", Repeated("/* ", 30000) + "PARAM:"},
        {Repeated("[", 60000) + "?", Repeated("[", 60000) + "PARAM:"},
        {Repeated("\"", 1) + Repeated("x", 60000) + "?", Repeated("\"", 1) + Repeated("x", 60000) + "PARAM:"},
    };
    for (const auto& c : cases)
    {
        ODBCEscaper escaper;
        EchoReplacer replacer;
        // The queries run to a hundred thousand characters and more, so just the first 60 are
        // added to the failure message.
        EXPECT_EQ(c.m_expected, SupportTest::U8(escaper.Apply(replacer, W(c.m_query.c_str()))))
            << c.m_query.substr(0, 60);
    }
}
