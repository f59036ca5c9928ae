// Deep nesting: the parser's stacks grow to their limit instead of failing
// after 200 entries, and what the generator renders of long chains of one
// operator reads back as the same tree.
#include "ParserTestHelpers.h"
#include "VAZAziruz/Parser/PSChainBalancer.h"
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

namespace {

// The operands of a tree's top AND/OR chain, left to right, as their log strings.
void ChainOperands(const PSParseNode* in_node, PSNonTerminalType in_type, std::vector<std::string>& out_operands)
{
    if ((PS_DT_PARENT == in_node->GetDataType()) && (in_type == in_node->GetNonTerminalType()))
    {
        ChainOperands(in_node->GetChild(0), in_type, out_operands);
        ChainOperands(in_node->GetChild(1), in_type, out_operands);
        return;
    }
    std::string text = in_node->GetLogString().GetAsUTF8();
    for (tolva_size_t i = 0; i < in_node->GetChildCount(); ++i)
    {
        text += " " + in_node->GetChild(i)->GetLogString().GetAsUTF8();
        for (tolva_size_t j = 0; j < in_node->GetChild(i)->GetChildCount(); ++j)
        {
            text += " " + in_node->GetChild(i)->GetChild(j)->GetLogString().GetAsUTF8();
        }
    }
    out_operands.push_back(text);
}

} // namespace

// A long AND or OR chain becomes a balanced tree of the same operands in
// the same order; short chains, BETWEEN's bounds and other operators keep
// the grammar's shape.
TEST(DeepNesting, LongConnectiveChainsAreBalancedInOrder)
{
    struct Case
    {
        std::string m_sql;
        PSNonTerminalType m_type;
        tolva_size_t m_operands;
        // How the first and the last operand's log begins.
        const char* m_first;
        const char* m_last;
    };
    std::string numbered;
    for (int i = 0; i < 10000; ++i)
    {
        numbered += (0 == i ? "" : " OR ") + std::string("a = ") + std::to_string(i);
    }
    const Case cases[] = {
        {"SELECT a FROM t WHERE " + numbered, PS_NT_OR, 10000, "PS_NT_EQUALS_OP", "PS_NT_EQUALS_OP"},
        // Each BETWEEN keeps its bounds: the AND under it is no connective.
        {"SELECT a FROM t WHERE " + Chain("a BETWEEN 1 AND 2", " AND ", 3000), PS_NT_AND, 3000, "PS_NT_BETWEEN",
         "PS_NT_BETWEEN"},
        // An OR chain in an AND chain is one operand, balanced in its turn.
        {"SELECT a FROM t WHERE (" + Chain("a = 1", " OR ", 100) + ") AND " + Chain("b = 2", " AND ", 99), PS_NT_AND,
         100, "PS_NT_OR", "PS_NT_EQUALS_OP"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql.substr(0, 60));
        const std::unique_ptr<PSRootParseNode> root = ParserTest::Parse(c.m_sql);
        PSParseNode* where = root->GetRootNode();
        std::vector<std::string> before;
        // The WHERE condition: the first AND/OR node of a pre-order walk.
        std::vector<PSParseNode*> pending{where};
        PSParseNode* top = nullptr;
        while (!pending.empty() && (nullptr == top))
        {
            PSParseNode* node = pending.back();
            pending.pop_back();
            if ((PS_DT_PARENT == node->GetDataType()) && (c.m_type == node->GetNonTerminalType()))
            {
                top = node;
                break;
            }
            for (tolva_size_t i = node->GetChildCount(); i > 0; --i)
            {
                if (nullptr != node->GetChild(i - 1))
                {
                    pending.push_back(node->GetChild(i - 1));
                }
            }
        }
        ASSERT_NE(nullptr, top);
        const tolva_size_t depthBefore = PSTreeDepth::Measure(where, 100000);
        PSChainBalancer::Balance(where);
        const tolva_size_t depthAfter = PSTreeDepth::Measure(where, 100000);
        std::vector<std::string> after;
        ChainOperands(top, c.m_type, after);
        EXPECT_EQ(c.m_operands, after.size());
        EXPECT_GT(depthBefore, c.m_operands);
        EXPECT_LT(depthAfter, 40u);
        EXPECT_EQ(0u, after.front().find(c.m_first)) << after.front();
        EXPECT_EQ(0u, after.back().find(c.m_last)) << after.back();
        if (PS_NT_OR == c.m_type)
        {
            for (size_t i = 0; i < after.size(); ++i)
            {
                const std::string number = " " + std::to_string(i);
                ASSERT_EQ(after[i].size() - number.size(), after[i].rfind(number))
                    << "operand " << i << ": " << after[i];
            }
        }
    }
    // A chain below the bound keeps its left-deep shape.
    const std::unique_ptr<PSRootParseNode> shortChain = ParserTest::Parse("SELECT a FROM t WHERE " +
                                                                          Chain("a = 1", " OR ", 50));
    const tolva_size_t shortDepth = PSTreeDepth::Measure(shortChain->GetRootNode(), 1000);
    PSChainBalancer::Balance(shortChain->GetRootNode());
    EXPECT_EQ(shortDepth, PSTreeDepth::Measure(shortChain->GetRootNode(), 1000));
}
