// Balancing long AND and OR chains of a parse tree in place.
#include "VAZAziruz/Parser/PSChainBalancer.h"

#include "VAZAziruz/Parser/PSParseNode.h"

#include <unordered_set>
#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::VAZAziruz;

namespace {

bool IsConnective(const PSParseNode* in_node, PSNonTerminalType in_type)
{
    return (nullptr != in_node) && (PS_DT_PARENT == in_node->GetDataType()) &&
           (in_type == in_node->GetNonTerminalType()) && (2 == in_node->GetChildCount());
}

bool IsChainRoot(const PSParseNode* in_node)
{
    return IsConnective(in_node, PS_NT_AND) || IsConnective(in_node, PS_NT_OR);
}

// The connective nodes of the chain under in_root (in_root first) and its
// operands from left to right, by an explicit-stack in-order walk.
void Collect(PSParseNode* in_root, std::vector<PSParseNode*>& out_connectives, std::vector<PSParseNode*>& out_operands)
{
    const PSNonTerminalType type = in_root->GetNonTerminalType();
    std::vector<PSParseNode*> pending{in_root};
    while (!pending.empty())
    {
        PSParseNode* node = pending.back();
        pending.pop_back();
        if (!IsConnective(node, type))
        {
            out_operands.push_back(node);
            continue;
        }
        out_connectives.push_back(node);
        pending.push_back(node->GetChild(1));
        pending.push_back(node->GetChild(0));
    }
}

// Links the connectives into a balanced tree over the operands, the first
// connective at its top: each connective splits its range of operands in two.
void Link(const std::vector<PSParseNode*>& in_connectives, const std::vector<PSParseNode*>& in_operands)
{
    struct Range
    {
        PSParseNode* m_node;
        tolva_size_t m_begin;
        tolva_size_t m_end;
    };
    tolva_size_t next = 0;
    std::vector<Range> pending{{in_connectives[next++], 0, in_operands.size()}};
    while (!pending.empty())
    {
        const Range range = pending.back();
        pending.pop_back();
        const tolva_size_t middle = range.m_begin + (range.m_end - range.m_begin) / 2;
        const std::pair<tolva_size_t, tolva_size_t> halves[2] = {{range.m_begin, middle}, {middle, range.m_end}};
        for (tolva_size_t side = 0; side < 2; ++side)
        {
            const tolva_size_t begin = halves[side].first;
            const tolva_size_t end = halves[side].second;
            if (1 == end - begin)
            {
                range.m_node->SetChild(side, in_operands[begin]);
                continue;
            }
            PSParseNode* connective = in_connectives[next++];
            range.m_node->SetChild(side, connective);
            pending.push_back({connective, begin, end});
        }
    }
}

} // namespace

void PSChainBalancer::Balance(PSParseNode* in_root)
{
    if (nullptr == in_root)
    {
        return;
    }
    // The bounds of BETWEEN are held by an AND node that is no connective.
    std::vector<std::pair<PSParseNode*, bool>> pending{{in_root, false}};
    // A node may have several parents: each is looked at once.
    std::unordered_set<const PSParseNode*> seen;
    while (!pending.empty())
    {
        PSParseNode* node = pending.back().first;
        const bool isBetweenBounds = pending.back().second;
        pending.pop_back();
        if (!seen.insert(node).second)
        {
            continue;
        }
        if (!isBetweenBounds && IsChainRoot(node))
        {
            std::vector<PSParseNode*> connectives;
            std::vector<PSParseNode*> operands;
            Collect(node, connectives, operands);
            if (operands.size() >= MIN_OPERANDS)
            {
                Link(connectives, operands);
            }
            for (PSParseNode* operand : operands)
            {
                pending.emplace_back(operand, false);
            }
            continue;
        }
        const bool isBetween = (PS_DT_PARENT == node->GetDataType()) && (PS_NT_BETWEEN == node->GetNonTerminalType());
        for (tolva_size_t i = 0; i < node->GetChildCount(); ++i)
        {
            if (PSParseNode* child = node->GetChild(i))
            {
                pending.emplace_back(child, isBetween);
            }
        }
    }
}
