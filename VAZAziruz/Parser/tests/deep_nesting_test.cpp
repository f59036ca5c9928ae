// Deep nesting: the parser's stacks grow to their limit instead of failing
// after 200 entries, and what the generator renders of long chains of one
// operator reads back as the same tree.
#include "ParserTestHelpers.h"
#include "VAZAziruz/Parser/PSTreeDepth.h"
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


// The depth is measured without recursion, also of trees far deeper than a
// recursive walk could follow, and stops counting past the bound it is given.
TEST(DeepNesting, TreeDepthGrowsWithChainsAndNestingAndStopsAtItsBound)
{
    const auto depthOf = [](const std::string& in_sql, tolva_size_t in_stopAt) {
        const std::unique_ptr<PSRootParseNode> root = ParserTest::Parse(in_sql);
        return PSTreeDepth::Measure(root->GetRootNode(), in_stopAt);
    };
    const tolva_size_t flat = depthOf("SELECT a FROM t", 1000);
    const tolva_size_t chain1000 = depthOf("SELECT " + Chain("a", " + ", 1000) + " FROM t", 100000);
    const tolva_size_t chain2000 = depthOf("SELECT " + Chain("a", " + ", 2000) + " FROM t", 100000);
    EXPECT_LT(flat, 12u);
    EXPECT_EQ(1000u, chain2000 - chain1000) << "one level per operand of a left-deep chain";
    // Parentheses add no node of their own; calls do.
    EXPECT_GE(depthOf("SELECT " + Repeat("ABS(", 1000) + "a" + Repeat(")", 1000) + " FROM t", 100000), 1000u);
    EXPECT_EQ(501u, depthOf("SELECT " + Chain("a", " + ", 50000) + " FROM t", 500));
    EXPECT_EQ(0u, PSTreeDepth::Measure(nullptr, 10));
}
