// The builder of a whole statement: it owns every node the parse makes until
// the finished tree moves into a PSRootParseNode.
#pragma once

#include "Support/AutoVector.h"
#include "VAZAziruz/Parser/PSAbstractParseTreeBuilder.h"

namespace Tolva {
namespace VAZAziruz {

class PSRootParseNode;

class PSParseTreeBuilder : public PSAbstractParseTreeBuilder
{
public:
    PSParseTreeBuilder(IParserConnection& in_connection, PSLimitChecker& in_limitChecker,
                       const Support::tolva_wstring& in_sqlText);
    ~PSParseTreeBuilder() override;

    Support::AutoPtr<PSParseNode> Remove(PSParseNode& in_node) override;
    void Add(PSParseNode* in_node) override;
    bool IsNested() const override { return false; }

    // Parses; the tree and every node move into the new root, owned by the
    // caller. Null when the grammar finished without a top node.
    PSRootParseNode* BuildParseTree();

private:
    Support::AutoVector<PSParseNode> m_nodes;
};

} // namespace VAZAziruz
} // namespace Tolva
