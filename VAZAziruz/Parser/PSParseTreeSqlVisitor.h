// Turns one parse node into SQL text through the SQL-92 generator: by the
// node's class and, for non-terminals, by its type it chooses the generator
// operation, and keeps the text of the node visited last.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class PSSql92Generator;

class PSParseTreeSqlVisitor : public IParseTreeVisitor
{
public:
    explicit PSParseTreeSqlVisitor(PSSql92Generator& in_generator);
    // A null generator fails with invalid argument.
    explicit PSParseTreeSqlVisitor(PSSql92Generator* in_generator);
    ~PSParseTreeSqlVisitor() override;

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    void VisitNullParseNode(PSNullParseNode* in_node) override;
    void VisitFlagParseNode(PSFlagParseNode* in_node) override;
    void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
    void VisitParameterParseNode(PSParameterParseNode* in_node) override;
    void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
    void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;
    void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) override;
    void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) override;

    virtual Support::tolva_wstring GetString() const { return m_output; }

private:
    Support::tolva_wstring RenderNonTerminal(PSNonTerminalParseNode* in_node);

    PSSql92Generator* m_generator;
    Support::tolva_wstring m_output;
};

} // namespace VAZAziruz
} // namespace Tolva
