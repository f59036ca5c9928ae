// Tests of string utilities: StringUtilities.
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;

// Pins down the string helpers' results on short literals and tables of input and expected output.
// Comparison, trimming and replacement are checked on both ordinary text and edge cases such as
// empty input, null patterns and explicit lengths. Most helpers edit the string they are given, so
// the table loops hand them fresh copies. Split and FormatString are checked for how they treat
// existing output and long results.
TEST(StringUtilities, CaseInsensitiveTests)
{
    EXPECT_TRUE(IsEqualCI(tolva_string("Driver"), tolva_string("DRIVER")));
    EXPECT_FALSE(IsEqualCI(tolva_string("abc"), tolva_string("abcd")));
    // The explicit length of 3 cuts "abcX" down to "abc", so the trailing X takes no part in the
    // comparison.
    EXPECT_TRUE(IsEqualCI("abcX", 3, tolva_string("ABC")));
    EXPECT_FALSE(IsEqualCI(tolva_string("a-c"), "A_C", 3));
    EXPECT_TRUE(DoesStringBeginWithCI(tolva_string("ODBCINST.INI"), tolva_string("odbc")));
    EXPECT_FALSE(DoesStringBeginWithCI(tolva_string("od"), tolva_string("odbc")));
    // An empty prefix matches any text, including the empty text on the next line.
    EXPECT_TRUE(DoesStringBeginWithCI(tolva_string("x"), "", 0));
    EXPECT_TRUE(DoesStringBeginWithCI("", 0, tolva_string()));
}

TEST(StringUtilities, Trimming)
{
    struct Case
    {
        const char* m_text;
        const char* m_left;
        const char* m_right;
    } const cases[] = {
        {"\v\na b", "a b", "\v\na b"},
        {"a\r\f", "a\r\f", "a"},
        {"   ", "", ""},
        {"", "", ""},
        {" \t x y \t ", "x y \t ", " \t x y"},
    };
    for (const Case& c : cases)
    {
        // Each trim gets its own copy, so an edit made by LTrim cannot reach the input of RTrim.
        tolva_string left(c.m_text);
        tolva_string right(c.m_text);
        EXPECT_EQ(c.m_left, LTrim(left));
        EXPECT_EQ(c.m_right, RTrim(right));
    }
}

TEST(StringUtilities, ReplacingAndRemoving)
{
    // Replacement and removal make one pass and do not rescan their own result. Replacing "a" with
    // "aa" in "aaa" therefore ends at six letters, and removing "ab" from "aababb" leaves the
    // outer "a" and "b", which now form "ab" but stay.
    struct Case
    {
        tolva_string m_text;
        // Lambdas without captures convert to this plain function pointer, so each row can call a
        // different overload.
        void (*m_edit)(tolva_string&);
        const char* m_expected;
    } const cases[] = {
        {"aaa", [](tolva_string& s) { ReplaceAll(s, "a", "aa"); }, "aaaaaa"},
        {"aaa", [](tolva_string& s) { ReplaceAll(s, "", "x"); }, "aaa"},
        {"aaa", [](tolva_string& s) { ReplaceAll(s, static_cast<const char*>(nullptr), "x"); }, "aaa"},
        {"a.b.c", [](tolva_string& s) { ReplaceAll(s, '.', static_cast<const char*>(nullptr)); }, "abc"},
        {"a.b.c", [](tolva_string& s) { ReplaceAll(s, '.', '/'); }, "a/b/c"},
        {"a.b.c", [](tolva_string& s) { ReplaceAll(s, '.', tolva_string("::")); }, "a::b::c"},
        {"a--b--c", [](tolva_string& s) { ReplaceAll(s, tolva_string("--"), '+'); }, "a+b+c"},
        {"aaaa", [](tolva_string& s) { ReplaceAll(s, "aa", 2, tolva_string("b")); }, "bb"},
        {"xyz", [](tolva_string& s) { ReplaceAll(s, tolva_string("y"), "YY", 1); }, "xYz"},
        {"abab", [](tolva_string& s) { RemoveAll(s, "ab"); }, ""},
        {"aababb", [](tolva_string& s) { RemoveAll(s, tolva_string("ab")); }, "ab"},
        {"aXbXc", [](tolva_string& s) { RemoveAll(s, 'X'); }, "abc"},
        {"abc", [](tolva_string& s) { RemoveAll(s, static_cast<const char*>(nullptr)); }, "abc"},
        {"MiXeD 1", [](tolva_string& s) { StrToLower(s); }, "mixed 1"},
        {"MiXeD 1", [](tolva_string& s) { StrToUpper(s); }, "MIXED 1"},
    };
    for (const Case& c : cases)
    {
        // The rows are const, and the untouched text is also needed for the failure message.
        tolva_string text(c.m_text);
        c.m_edit(text);
        EXPECT_EQ(c.m_expected, text) << c.m_text;
    }
}

TEST(StringUtilities, WideCaseMappingMayChangeLength)
{
    // The sharp s has no single-character capital in this mapping, so six characters become seven.
    // Lowering the result gives "ss" and does not bring the original letter back.
    std::wstring text(L"stra\u00DFe");
    StrToUpper(text);
    EXPECT_EQ(L"STRASSE", text);
    StrToLower(text);
    EXPECT_EQ(L"strasse", text);
}

TEST(StringUtilities, Split)
{
    // The element present beforehand shows that Split appends to the vector and does not clear it.
    std::vector<tolva_string> parts(1, "kept");
    Split("a,,b,", ',', parts);
    EXPECT_EQ((std::vector<tolva_string>{"kept", "a", "", "b", ""}), parts);
    parts.clear();
    // Empty text adds no part at all, whereas a lone separator adds two empty ones.
    Split("", ',', parts);
    EXPECT_TRUE(parts.empty());
    Split(",", ',', parts);
    EXPECT_EQ((std::vector<tolva_string>{"", ""}), parts);
}

TEST(StringUtilities, Formatting)
{
    EXPECT_EQ("x=5", FormatString("%s=%d", "x", 5));
    // The formatted result is 3002 characters long and must arrive whole, with errno still 0
    // afterwards.
    const tolva_string longText(3000, 'q');
    errno = 0;
    const tolva_string formatted = FormatString("<%s>", longText.c_str());
    EXPECT_EQ("<" + longText + ">", formatted);
    EXPECT_EQ(0, errno);
}
