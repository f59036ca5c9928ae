// Tests of str: StrKeyval, StrSplit, StrJoin, StrSub, StrBal, StrQuote, StrCompare.
#include "helpers.h"

#include "tools/str.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Tolva;
using ToolsTest::BytesOf;
using ToolsTest::Range;

namespace {

// Runs the string helpers over tables of inputs and expected results, with separate checks for
// null input, full buffers and calls that must abort. Strings that a helper allocates belong to
// the caller and are released with free through this deleter, while the array from strsplit is
// freed by hand. Helpers that write into a caller's buffer are tried right up to its size. Calls
// that must abort run in a child process, so the remaining tests are not affected.
struct FreeDeleter
{
    void operator()(void* in_block) const { free(in_block); }
};
typedef std::unique_ptr<char, FreeDeleter> Owned;

} // namespace

TEST(StrKeyval, FindsWholeKeysFollowedByEquals)
{
    // Blanks, doubled blanks and a tab all separate pairs. An equals sign inside a value belongs
    // to it, so e has the value "x=y".
    const char* list = "a=1 bb=22\tc=3  d= e=x=y";
    struct Case
    {
        const char* key;
        const char* value; // null: not found
    };
    // The missing keys are near misses: "b" is only part of "bb", "22" and "1" are values, and "x"
    // is followed by an equals sign but does not start a pair.
    const Case cases[] = {
        {"bb", "22"}, {"a", "1"},  {"c", "3"},   {"d", ""},     {"e", "x=y"},
        {"b", nullptr}, {"22", nullptr}, {"1", nullptr}, {"x", nullptr}, {"bb=", nullptr},
    };
    for (const Case& c : cases)
    {
        const VAL found = keyval(list, c.key);
        if (nullptr == c.value)
        {
            // Data tells a missing key from an empty value: null with length -1 here, but non-null
            // with length 0 for "d".
            EXPECT_EQ(nullptr, found.data) << c.key;
            EXPECT_EQ(-1, found.leng) << c.key;
        }
        else
        {
            ASSERT_NE(nullptr, found.data) << c.key;
            EXPECT_EQ(c.value, BytesOf(found)) << c.key;
        }
    }
    EXPECT_EQ(2, keyval(list, "bb").leng);
    EXPECT_EQ(nullptr, keyval("", "a").data);
    EXPECT_EQ(nullptr, keyval("  ", "a").data);
    EXPECT_EQ("2", BytesOf(keyval("  a=2", "a")));
}

TEST(StrKeyval, AddAndDelete)
{
    struct Case
    {
        const char* list;
        const char* key;
        const char* after;
    };
    // The blanks after a pair go with it, those before it stay. Deleting the last pair therefore
    // leaves "a=1 bb=22 " with its trailing blank.
    const Case deletions[] = {
        {"a=1 bb=22 c=3", "bb", "a=1 c=3"},
        {"a=1 bb=22 c=3", "a", "bb=22 c=3"},
        {"a=1 bb=22 c=3", "c", "a=1 bb=22 "},
        {"a=1 bb=22 c=3", "b", "a=1 bb=22 c=3"},
        {"a=1   bb=22", "a", "bb=22"},
    };
    for (const Case& c : deletions)
    {
        char list[64];
        // keydel edits the list in place, so it gets a writable copy and not the literal.
        strcpy(list, c.list);
        keydel(list, c.key);
        EXPECT_STREQ(c.after, list) << c.list << " - " << c.key;
    }

    char list[16] = "";
    // The separating blank is left out when the list is empty, so the first pair starts at the
    // first byte.
    keyadd(list, "a", "1", sizeof(list));
    EXPECT_STREQ("a=1", list);
    keyadd(list, "bb", "22", sizeof(list));
    EXPECT_STREQ("a=1 bb=22", list);
    keyadd(list, "c", "345", sizeof(list)); // exactly 16 bytes with the terminator
    EXPECT_STREQ("a=1 bb=22 c=345", list);
    EXPECT_EQ("22", BytesOf(keyval(list, "bb")));

    ToolsTest::QuietTrace quiet;
    // The list already fills its 16 bytes, and " d=5" would need 4 more. The call aborts and does
    // not cut the pair.
    EXPECT_DEATH(keyadd(list, "d", "5", sizeof(list)), "TABORT called at keyadd");
}

TEST(StrSplit, PiecesBetweenSeparators)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"a,,b", {"a", "", "b"}},
        {"", {""}},
        {"abc", {"abc"}},
        {",", {"", ""}},
        {"x,y,", {"x", "y", ""}},
    };
    for (const Case& c : cases)
    {
        int count = -1;
        char** pieces = strsplit(',', c.text, &count);
        // There is one piece more than there are separators: "x,y," has 2 and gives 3 pieces, the
        // last of them empty.
        ASSERT_EQ(static_cast<int>(c.pieces.size()), count) << c.text;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(c.pieces[i], pieces[i]) << c.text << " #" << i;
        }
        EXPECT_EQ(nullptr, pieces[count]);
        free(pieces); // one block
    }

    int count = -1;
    // Null text gives no pieces, unlike empty text, which gives one empty piece. The array is
    // still allocated, holds its closing null and has to be freed.
    char** none = strsplit(',', nullptr, &count);
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, none[0]);
    free(none);
    free(strsplit(',', "a,b", nullptr));
}

TEST(StrJoin, WithSeparator)
{
    const char* strs[] = {"a", "b", "c", nullptr};
    const char* withEmpty[] = {"", "x", ""};
    const char* none[] = {nullptr};
    struct Case
    {
        const char** strs;
        int count;
        const char* joined;
    };
    // A count of -1 joins up to the null entry. withEmpty has no such entry and so needs its real
    // count, and its empty strings still get separators: "/x/".
    const Case cases[] = {
        {strs, 3, "a/b/c"}, {strs, -1, "a/b/c"}, {strs, 2, "a/b"}, {strs, 0, ""},
        {none, -1, ""},     {withEmpty, 3, "/x/"}, {strs, 1, "a"},
    };
    for (const Case& c : cases)
    {
        Owned joined(strjoin('/', c.strs, c.count));
        ASSERT_NE(nullptr, joined);
        EXPECT_STREQ(c.joined, joined.get()) << c.count;
    }
}

TEST(StrSub, ReplacesNonOverlappingOccurrences)
{
    struct Case
    {
        const char* input;
        const char* find;
        const char* repl;
        const char* result;
    };
    // The search runs from left to right and goes on behind each match, so "aaa" gives "xa" and
    // not "ax". Inserted text is not searched again, or "x" to "xyz" would never end.
    const Case cases[] = {
        {"aaa", "aa", "x", "xa"},
        {"a.b.c", ".", "::", "a::b::c"},
        {"abc", "z", "y", "abc"},
        {"abab", "ab", "", ""},
        {"", "a", "b", ""},
        {"xx", "x", "xyz", "xyzxyz"},
    };
    for (const Case& c : cases)
    {
        Owned result(strsub(c.input, c.find, c.repl));
        ASSERT_NE(nullptr, result);
        EXPECT_STREQ(c.result, result.get()) << c.input;
    }
    ToolsTest::QuietTrace quiet;
    // An empty search text would match everywhere without moving on, so it is refused by an
    // assertion.
    EXPECT_DEATH(strsub("abc", "", "x"), "Assertion failed: findlen > 0");
}

TEST(StrBal, FindsTheMatchingCloser)
{
    struct Case
    {
        const char* text;
        ssize_t closer; // offset of the result; 0 is the input itself
    };
    // Only brackets of the opening kind are counted, so "[x(]y]" ends at offset 3 despite the open
    // parenthesis. Quoted text is skipped, and in "(a'b)" the quote never closes, so no closer is
    // found and the result is the input itself.
    const Case cases[] = {
        {"(a(b)c)", 6},     {"(a\"(\")b)", 5}, {"(ab", 0},        {"[x(]y]", 3},   {"[x[y]z]", 6}, {"{a}b", 2},
        {"abc", 0},         {"", 0},           {"(a'b)", 0},      {"(`)`)", 4},    {"(a[b)c]", 4},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.closer, strbal(c.text) - c.text) << c.text;
    }
}

TEST(StrQuote, DequoteStripsOneMatchingPair)
{
    struct Case
    {
        const char* input;
        const char* result;
        ssize_t offset;
    };
    // The result points into buf, one byte in when an opening quote was dropped. A lone quote
    // counts as its own pair and gives an empty string, while quotes of different kinds stay.
    const Case cases[] = {
        {"'x'", "x", 1}, {"\"x y\"", "x y", 1}, {"\"x'", "\"x'", 0}, {"x", "x", 0},
        {"'", "", 1},    {"", "", 0},           {"''", "", 1},       {"'a'b'", "a'b", 1},
    };
    for (const Case& c : cases)
    {
        char buf[16];
        const char* result = dequote(c.input, buf, sizeof(buf));
        EXPECT_STREQ(c.result, result) << c.input;
        EXPECT_EQ(c.offset, result - buf) << c.input;
    }
    ToolsTest::QuietTrace quiet;
    char small[3];
    // The whole input is copied before the quotes are stripped, so the buffer must hold 5
    // characters and the terminator, 6 bytes, although the result is shorter.
    EXPECT_DEATH(dequote("'abc'", small, sizeof(small)), "in_destSize = 3 < 6 = in_size_toCopy");
}

TEST(StrQuote, SafequoteQuotesOnlyWhenNeeded)
{
    struct Case
    {
        const char* input;
        const char* result;
    };
    // Double quotes are the first choice, single ones are used when the text contains double
    // quotes. Text already in a matching pair, or containing both kinds, stays as it is. Empty
    // text becomes a pair of quotes.
    const Case cases[] = {
        {"a b", "\"a b\""},   {"it's", "\"it's\""}, {"say \"hi\"", "'say \"hi\"'"}, {"plain", "plain"},
        {"'done'", "'done'"}, {"\"x\"", "\"x\""},   {"", "\"\""},                   {"'", "\"'\""},
        {"it's \"both\"", "it's \"both\""},
    };
    for (const Case& c : cases)
    {
        Owned result(safequote(c.input));
        ASSERT_NE(nullptr, result);
        EXPECT_STREQ(c.result, result.get()) << c.input;
        EXPECT_NE(c.input, result.get()); // always a copy
    }
    EXPECT_EQ(nullptr, safequote(nullptr));
}

TEST(StrCompare, CmpvalOrdersBytesThenLengthWithNullsLast)
{
    struct Case
    {
        VAL x;
        VAL y;
        int sign;
    };
    const Case cases[] = {
        {Range(nullptr, -1), Range("", 0), 1},
        {Range("", 0), Range(nullptr, -1), -1},
        {Range(nullptr, -1), Range(nullptr, -1), 0},
        {Range("abc", 3), Range("abd", 3), -1},
        {Range("ab", 2), Range("abc", 3), -1},
        {Range("abc", 3), Range("ab", 2), 1},
        {Range("abc", 3), Range("abc", 3), 0},
        {Range("\xff", 1), Range("\x01", 1), 1}, // unsigned bytes
        {Range("", 0), Range("", 0), 0},
    };
    for (const Case& c : cases)
    {
        const int order = cmpval(&c.x, &c.y);
        // Only the sign is compared, because the size of the result is not fixed when bytes
        // differ.
        EXPECT_EQ(c.sign, (order > 0) - (order < 0)) << c.x.leng << " vs " << c.y.leng;
    }
    const VAL shortOne = Range("ab", 2);
    const VAL longOne = Range("abcde", 5);
    // When one value is the start of the other, the result is the difference of the lengths: 2 - 5
    // = -3.
    EXPECT_EQ(-3, cmpval(&shortOne, &longOne));
}

TEST(StrCompare, MemsameCountsTheCommonPrefix)
{
    struct Case
    {
        const char* one;
        const char* two;
        unsigned len;
        unsigned same;
    };
    // The result is the index of the first difference, or the given length if there is none:
    // "abcd" and "abxd" differ at index 2. A length of 0 gives 0 for equal texts too.
    const Case cases[] = {
        {"abcd", "abxd", 4, 2}, {"abcd", "abcd", 4, 4}, {"abcd", "abcd", 2, 2},
        {"xbcd", "abcd", 4, 0}, {"abcd", "abcd", 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.same, memsame(c.one, c.two, c.len)) << c.one << " " << c.two << " " << c.len;
    }
}
