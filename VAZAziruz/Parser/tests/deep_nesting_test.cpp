// Deep nesting: the parser's stacks grow to their limit instead of failing
// after 200 entries, and what the generator renders of long chains of one
// operator reads back as the same tree.
#include "ParserTestHelpers.h"
#include "VAZAziruz/Parser/fuzz/PSRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Tolva::VAZAziruz;

namespace {

std::string Repeat(const std::string& in_text, int in_count)
{
    std::string text;
    for (int i = 0; i < in_count; ++i)
    {
        text += in_text;
    }
    return text;
}

// in_count operands joined by in_operator.
std::string Chain(const std::string& in_operand, const std::string& in_operator, int in_count)
{
    std::string text = in_operand;
    for (int i = 1; i < in_count; ++i)
    {
        text += in_operator + in_operand;
    }
    return text;
}

// The deepest nesting of parentheses in a text.
int NestingDepth(const std::string& in_text)
{
    int depth = 0;
    int deepest = 0;
    for (const char c : in_text)
    {
        depth += ('(' == c) ? 1 : ((')' == c) ? -1 : 0);
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

} // namespace

TEST(DeepNesting, AThousandNestedParenthesesParse)
{
    for (const int depth : {196, 1000})
    {
        SCOPED_TRACE(depth);
        const std::string sql = "SELECT " + Repeat("(", depth) + "a + 1" + Repeat(")", depth) + " FROM t";
        EXPECT_EQ("parsed", ParserTest::ErrorKey(sql));
    }
    const std::string nestedCalls = "SELECT " + Repeat("ABS(", 1000) + "a" + Repeat(")", 1000) + " FROM t";
    EXPECT_EQ("parsed", ParserTest::ErrorKey(nestedCalls));
}

TEST(DeepNesting, LongChainsOfOneOperatorReadBack)
{
    const struct
    {
        const char* m_name;
        std::string m_sql;
    } cases[] = {
        {"division", "SELECT " + Chain("a", "/", 5000) + " FROM t"},
        {"addition and subtraction", "SELECT " + Chain("a + b", " - ", 2500) + " FROM t"},
        {"concatenation", "SELECT " + Chain("a", " || ", 5000) + " FROM t"},
        {"conjunction", "SELECT a FROM t WHERE " + Chain("a = 1", " AND ", 5000)},
        {"disjunction", "SELECT a FROM t WHERE " + Chain("a = 1", " OR ", 5000)},
        {"mixed precedence", "SELECT " + Chain("a * b", " + ", 2500) + " FROM t"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const PSRoundTripResult result = PSCheckRoundTrip(c.m_sql);
        EXPECT_EQ(PSRoundTripResult::SAME_TREE, result.m_outcome)
            << result.m_failure << "\n  rendered: " << result.m_text.substr(0, 300);
        // A chain renders flat: no parentheses nested in parentheses.
        EXPECT_LE(NestingDepth(result.m_text), 2) << result.m_text.substr(0, 300);
    }
}

