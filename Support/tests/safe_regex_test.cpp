// Tests of safe regex: SafeRegex.
#include "helpers.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/SafeRegex.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;

namespace {

// The ICU function named by the failure, or "" when nothing was thrown.
std::string FailingFunction(const std::function<void()>& in_call)
{
    // Only SupportException is turned into a name. Any other exception leaves this function and
    // fails the calling test.
    try
    {
        in_call();
    }
    catch (const SupportException& e)
    {
        // EXPECT rather than ASSERT, because the gtest ASSERT macros can't be used in a function
        // that returns a value. The first of the two parameters is the function name.
        EXPECT_EQ("ICUError", U8(e.GetMessageKeyOrText()));
        EXPECT_EQ(2u, e.GetMessageParams()->size());
        return U8((*e.GetMessageParams())[0]);
    }
    return "";
}

} // namespace

TEST(SafeRegex, GroupsOfTheCurrentMatch)
{
    SafeRegex regex("(a)|(b)", 0);
    const tolva_wstring text("b");
    regex.SetText(text);
    EXPECT_TRUE(regex.Find(0));
    // The match succeeded through the second alternative, so group 1 took no part in it: HasGroup
    // is false and its end is -1.
    EXPECT_FALSE(regex.HasGroup(1));
    EXPECT_TRUE(regex.HasGroup(2));
    EXPECT_EQ(0, regex.GetGroupStart(2));
    EXPECT_EQ(1, regex.GetGroupEnd(2));
    EXPECT_EQ(-1, regex.GetGroupEnd(1));
    // Position 1 is the end of the text "b"; a search from there finds nothing and does not throw.
    EXPECT_FALSE(regex.Find(1));
}

TEST(SafeRegex, WalksMatchesWithFlags)
{
    SafeRegex regex("k(\\d+)", tolva_wstring::TOLVA_REGEX_CASE_INSENSITIVE);
    const tolva_wstring text("k1;K22;x;k333");
    regex.SetText(text);
    std::string found;
    // Group 0 is the whole match, so each search starts where the last one ended: at 0, 2, 6 and
    // 13. This ends because a match has at least two characters; a pattern that can match nothing
    // would stay in place.
    for (tolva_int32 at = 0; regex.Find(at); at = regex.GetGroupEnd(0))
    {
        // Substr takes a start and a length. For "K22" group 1 runs from 4 to 6, which gives two
        // characters.
        found += U8(text.Substr(regex.GetGroupStart(1), regex.GetGroupEnd(1) - regex.GetGroupStart(1))) + ",";
    }
    EXPECT_EQ("1,22,333,", found);
}

TEST(SafeRegex, FailuresNameTheICUFunction)
{
    EXPECT_EQ("uregex_openC", FailingFunction([] { SafeRegex("(", 0); }));
    SafeRegex regex("(a)(b)", 0);
    const tolva_wstring text("ab");
    regex.SetText(text);
    EXPECT_EQ("uregex_start", FailingFunction([&] { regex.GetGroupStart(1); })); // no match yet
    // The group calls below need a current match; without one they would fail for the reason
    // already checked above.
    ASSERT_TRUE(regex.Find(0));
    // The pattern has groups 1 and 2, so 5 and 3 do not exist. Likewise 3 lies past the end of the
    // two-character text.
    EXPECT_EQ("uregex_start", FailingFunction([&] { regex.GetGroupStart(5); }));
    EXPECT_EQ("uregex_end", FailingFunction([&] { regex.GetGroupEnd(3); }));
    EXPECT_EQ("uregex_find", FailingFunction([&] { regex.Find(3); }));
    // Still usable afterwards.
    EXPECT_TRUE(regex.Find(0));
    EXPECT_EQ(1, regex.GetGroupStart(2));
}

TEST(SafeRegex, CopiesSearchTheirOwnText)
{
    SafeRegex original("x+", 0);
    const tolva_wstring first("axxb");
    original.SetText(first);
    SafeRegex copy(original);
    const tolva_wstring second("xxxx");
    copy.SetText(second);
    // Both searches run before any position is read, so match state shared between the two objects
    // would show up as wrong numbers.
    ASSERT_TRUE(original.Find(0));
    ASSERT_TRUE(copy.Find(0));
    EXPECT_EQ(1, original.GetGroupStart(0));
    EXPECT_EQ(3, original.GetGroupEnd(0));
    EXPECT_EQ(0, copy.GetGroupStart(0));
    EXPECT_EQ(4, copy.GetGroupEnd(0));
}

TEST(SafeRegex, EmptyAndNullText)
{
    SafeRegex regex("^$", 0);
    const tolva_wstring empty("");
    regex.SetText(empty);
    EXPECT_TRUE(regex.Find(0));
    // A default-constructed tolva_wstring is null, which SetText refuses, while the empty text
    // above can be searched.
    const tolva_wstring none;
    EXPECT_EQ("uregex_setText", FailingFunction([&] { regex.SetText(none); }));
}

TEST(SafeRegex, RunawayBacktrackingFailsInsteadOfHanging)
{
    // Nested repetition that cannot match: about 2^40 ways to split the text.
    SafeRegex regex("(a+)+b", 0);
    const tolva_wstring text("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    regex.SetText(text);
    // Written out instead of using FailingFunction because the second parameter, the ICU error
    // name, is checked too.
    try
    {
        regex.Find(0);
        // Reached when Find returns at all, whether it reports a match or not.
        ADD_FAILURE() << "the search ended";
    }
    catch (const SupportException& e)
    {
        ASSERT_EQ(2u, e.GetMessageParams()->size());
        EXPECT_EQ("uregex_find", U8((*e.GetMessageParams())[0]));
        EXPECT_EQ("U_REGEX_TIME_OUT", U8((*e.GetMessageParams())[1]));
    }
    // A search that needs ordinary time still works on the same expression.
    const tolva_wstring plain("aab");
    regex.SetText(plain);
    EXPECT_TRUE(regex.Find(0));
}
