// The builder of the statement nested inside a return escape: its nodes
// belong to the outer parse's builder.
#pragma once

#include "VAZAziruz/Parser/PSAbstractParseTreeBuilder.h"

namespace Tolva {
namespace VAZAziruz {

class PSParseSubTreeBuilder : public PSAbstractParseTreeBuilder
{
public:
    PSParseSubTreeBuilder(PSAbstractParseTreeBuilder& in_parent, PSLimitChecker& in_limitChecker,
                          const Support::tolva_wstring& in_sqlText);
    ~PSParseSubTreeBuilder() override;

    Support::AutoPtr<PSParseNode> Remove(PSParseNode& in_node) override { return m_parent.Remove(in_node); }
    void Add(PSParseNode* in_node) override { m_parent.Add(in_node); }
    bool IsNested() const override { return true; }

    // Parses and returns the top node itself.
    PSParseNode* BuildParseTree();

private:
    PSAbstractParseTreeBuilder& m_parent;
};

} // namespace VAZAziruz
} // namespace Tolva
