// Balancing long AND and OR chains of an algebraic tree in place.
#include "VAZAziruz/AETree/AEBooleanChainBalancer.h"

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AETreeWalker.h"
#include "VAZAziruz/AETree/Boolean/AEBinaryBooleanExpr.h"

#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

bool IsConnective(const AENode* in_node)
{
    return (nullptr != in_node) && ((AE_NT_BX_AND == in_node->GetNodeType()) || (AE_NT_BX_OR == in_node->GetNodeType()));
}

// The operands of the chain under in_root, counted without changing it.
tolva_size_t CountOperands(AENode* in_root)
{
    const AENodeType type = in_root->GetNodeType();
    tolva_size_t count = 0;
    std::vector<AENode*> pending{in_root};
    while (!pending.empty())
    {
        AENode* node = pending.back();
        pending.pop_back();
        if (type != node->GetNodeType())
        {
            ++count;
            continue;
        }
        pending.push_back(node->GetChild(0));
        pending.push_back(node->GetChild(1));
    }
    return count;
}

void BalanceChain(AEBinaryBooleanExpr& io_root)
{
    const AENodeType type = io_root.GetNodeType();
    // Taken apart by an in-order walk: the root's inner connectives and its
    // operands from left to right, each owned here for the moment.
    std::vector<AutoPtr<AEBooleanExpr>> connectives;
    std::vector<AutoPtr<AEBooleanExpr>> operands;
    std::vector<AutoPtr<AEBooleanExpr>> pending;
    pending.push_back(io_root.TakeRightOperand());
    pending.push_back(io_root.TakeLeftOperand());
    while (!pending.empty())
    {
        AutoPtr<AEBooleanExpr> node = std::move(pending.back());
        pending.pop_back();
        if (type != node->GetNodeType())
        {
            operands.push_back(std::move(node));
            continue;
        }
        AEBinaryBooleanExpr* connective = node->GetAsBinaryBooleanExpr();
        pending.push_back(connective->TakeRightOperand());
        pending.push_back(connective->TakeLeftOperand());
        connectives.push_back(std::move(node));
    }
    // unplaced[i]: how many of the first i operands are not optimised yet.
    std::vector<tolva_size_t> unplaced(operands.size() + 1, 0);
    for (tolva_size_t i = 0; i < operands.size(); ++i)
    {
        unplaced[i + 1] = unplaced[i] + (operands[i]->HasBeenOptimized() ? 0 : 1);
    }
    // Put together again: each connective splits its range of operands in two.
    struct Range
    {
        AEBinaryBooleanExpr* m_node;
        tolva_size_t m_begin;
        tolva_size_t m_end;
    };
    tolva_size_t next = 0;
    std::vector<Range> ranges{{&io_root, 0, operands.size()}};
    while (!ranges.empty())
    {
        const Range range = ranges.back();
        ranges.pop_back();
        range.m_node->SetHasBeenOptimized(unplaced[range.m_end] == unplaced[range.m_begin]);
        const tolva_size_t middle = range.m_begin + (range.m_end - range.m_begin) / 2;
        const std::pair<tolva_size_t, tolva_size_t> halves[2] = {{range.m_begin, middle}, {middle, range.m_end}};
        for (int side = 0; side < 2; ++side)
        {
            const tolva_size_t begin = halves[side].first;
            const tolva_size_t end = halves[side].second;
            AutoPtr<AEBooleanExpr> child;
            if (1 == end - begin)
            {
                child = std::move(operands[begin]);
            }
            else
            {
                child = std::move(connectives[next++]);
                ranges.push_back({child->GetAsBinaryBooleanExpr(), begin, end});
            }
            if (0 == side)
            {
                range.m_node->SetLeftOperand(std::move(child));
            }
            else
            {
                range.m_node->SetRightOperand(std::move(child));
            }
        }
    }
}

} // namespace

void AEBooleanChainBalancer::Balance(AENode* in_root)
{
    if (nullptr == in_root)
    {
        return;
    }
    // The tops of the chains first: balancing one moves no other.
    std::vector<AEBinaryBooleanExpr*> tops;
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        if (IsConnective(node) &&
            ((nullptr == node->GetParent()) || (node->GetParent()->GetNodeType() != node->GetNodeType())))
        {
            tops.push_back(node->GetAsBooleanExpr()->GetAsBinaryBooleanExpr());
        }
    }
    for (AEBinaryBooleanExpr* top : tops)
    {
        if (CountOperands(top) >= MIN_OPERANDS)
        {
            BalanceChain(*top);
        }
    }
}
