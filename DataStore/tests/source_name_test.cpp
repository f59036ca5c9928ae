// Source names: the tokens of the grammar, the array level and the small
// predicates, character for character.
#include "md_test_support.h"

#include "DataStore/DataEngine/MDSourceName.h"

#include <iterator>

using namespace Tolva::DocODBC;

namespace {

// "f:name", "i:3", "*" per token.
std::vector<std::string> SourceNameTokens(const std::string& in_name)
{
    std::vector<MDSourceNameToken> tokens;
    MDSourceName::Parse(in_name, std::back_inserter(tokens));
    std::vector<std::string> texts;
    for (const MDSourceNameToken& token : tokens)
    {
        // Built from pointer and length together, so the copy ends where the token ends and does
        // not rely on a terminating zero.
        const std::string text(token.text, token.length);
        switch (token.type)
        {
        case MDSourceNameToken::TOKEN_FIELD:
            texts.push_back("f:" + text);
            break;
        case MDSourceNameToken::TOKEN_INDEX:
            // Shows both the text and the number parsed from it: the component "*3" gives "i:3=3",
            // with the star gone from the text.
            texts.push_back("i:" + text + "=" + std::to_string(token.index));
            break;
        case MDSourceNameToken::TOKEN_ALL_ELEMENTS:
            texts.push_back(text);
            break;
        }
    }
    return texts;
}

struct SourceNameCase
{
    const char* m_name;
    std::vector<std::string> m_tokens;
    // Counts the "*" steps only. "a.*.b.*.c" has 2, while a fixed position as in "a.*3.b" adds
    // none.
    unsigned m_level;
    // True in the rows whose last component is "*", so "a.*" is an array value and "a.*.b" is not.
    bool m_isArrayValue;
    // Not the same as a level of 2: "a.*.b.*.c" has two steps with a field between them and is
    // false, while "a.*.**" has level 1 and is true.
    bool m_isMultiDimensional;
};

TEST(MDSourceName, ParsesComponentsAndCountsArraySteps)
{
    // A component that starts with a star and has a further one at its end is a field name, with
    // that last star taken off: "**" gives the field "*" and "*x*" gives "*x". A name ending in a
    // dot simply loses the empty component.
    const SourceNameCase cases[] = {
        {"", {}, 0, false, false},
        {"a", {"f:a"}, 0, false, false},
        {"a.*.b", {"f:a", "*", "f:b"}, 1, false, false},
        {"a.*3.b", {"f:a", "i:3=3", "f:b"}, 0, false, false},
        {"a.**", {"f:a", "f:*"}, 0, false, false},
        {"a.*x*", {"f:a", "f:*x"}, 0, false, false},
        {"a.", {"f:a"}, 0, false, false},
        {"a.*", {"f:a", "*"}, 1, true, false},
        {"a.*.b.*.c", {"f:a", "*", "f:b", "*", "f:c"}, 2, false, false},
        {"matrix.*.*", {"f:matrix", "*", "*"}, 2, true, true},
        {"m.*", {"f:m", "*"}, 1, true, false},
        {"a.*.**", {"f:a", "*", "f:*"}, 1, false, true},
    };
    for (const SourceNameCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        EXPECT_EQ(c.m_tokens, SourceNameTokens(c.m_name));
        EXPECT_EQ(c.m_level, MDSourceName::CalculateArrayLevel(c.m_name));
        EXPECT_EQ(c.m_isArrayValue, MDSourceName::IsArrayValue(c.m_name));
        EXPECT_EQ(c.m_isMultiDimensional, MDSourceName::IsWithinMultidimentinalArray(c.m_name));
    }
    // Levels of names Parse refuses still count only real steps.
    EXPECT_EQ(0u, MDSourceName::CalculateArrayLevel("a.*x"));
}

TEST(MDSourceName, EmptyComponentsAndBadPositionsAreRefused)
{
    // An empty component is refused at the start and in the middle, unlike the one after the final
    // dot in "a.".
    for (const char* name : {".a", "a..b"})
    {
        SCOPED_TRACE(name);
        std::vector<MDSourceNameToken> tokens;
        const MDTest::ThrownError error =
            MDTest::ErrorOf([&] { MDSourceName::Parse(name, std::back_inserter(tokens)); });
        EXPECT_EQ("MDInvalidSourceName", error.m_key);
        EXPECT_EQ(19780, error.m_component);
        EXPECT_EQ(MDTest::Strings{name}, error.m_params);
    }
    // The tokens before the empty component stay.
    std::vector<MDSourceNameToken> tokens;
    // The throw is caught only so that the tokens written before it can be counted: "a" had
    // already gone through the inserter.
    MDTest::ErrorOf([&] { MDSourceName::Parse("a..b", std::back_inserter(tokens)); });
    EXPECT_EQ(1u, tokens.size());

    // Both start with a star and so are read as positions: one is not a number, the other is too
    // large. They fail with a different error from that of an empty component.
    for (const char* name : {"a.*x", "a.*99999999999"})
    {
        SCOPED_TRACE(name);
        std::vector<MDSourceNameToken> parsed;
        const MDTest::ThrownError error =
            MDTest::ErrorOf([&] { MDSourceName::Parse(name, std::back_inserter(parsed)); });
        EXPECT_TRUE(error.m_thrown);
        EXPECT_NE("MDInvalidSourceName", error.m_key);
    }
    // Takes the component with its star. Everything after the star has to be digits, so "*1x"
    // throws instead of giving 1.
    EXPECT_EQ(12u, MDSourceName::GetArrayIndexForKey("*12"));
    EXPECT_TRUE(MDTest::ErrorOf([] { MDSourceName::GetArrayIndexForKey("*1x"); }).m_thrown);
}

// Longer text and other letter case both fail to match.
TEST(MDSourceName, ColumnTypePredicatesCompareExactly)
{
    EXPECT_TRUE(MDSourceName::IsAnyMatch("ANY_MATCH"));
    EXPECT_FALSE(MDSourceName::IsAnyMatch("ANY_MATCHES"));
    EXPECT_FALSE(MDSourceName::IsAnyMatch("any_match"));
    EXPECT_TRUE(MDSourceName::IsArrayCount("ARRAY_COUNT"));
    EXPECT_FALSE(MDSourceName::IsArrayCount("CONTAINER"));
    EXPECT_TRUE(MDSourceName::IsContainer("CONTAINER"));
    EXPECT_FALSE(MDSourceName::IsContainer("NONE"));
}

} // namespace
