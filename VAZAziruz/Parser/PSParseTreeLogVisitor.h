// Writes one line per node visited, indented by the depth the dump reached:
// to a parse-tree log, or appended to a string.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "VAZAziruz/Parser/IParseTreeVisitor.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;
class PSParseTreeLog;

class PSParseTreeLogVisitor : public IParseTreeVisitor
{
public:
    explicit PSParseTreeLogVisitor(PSParseTreeLog* in_log);
    explicit PSParseTreeLogVisitor(Support::tolva_wstring& io_output);
    ~PSParseTreeLogVisitor() override;

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    void VisitNullParseNode(PSNullParseNode* in_node) override;
    void VisitFlagParseNode(PSFlagParseNode* in_node) override;
    void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
    void VisitParameterParseNode(PSParameterParseNode* in_node) override;
    void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
    void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;
    void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) override;
    void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) override;

    virtual void WriteLogString(PSParseNode* in_node);

    // The iterative pre-order dump of the tree under in_root.
    static void Dump(PSParseNode* in_root, PSParseTreeLogVisitor& io_visitor);
    // The node's log string; a flag without a keyword by its flag's name.
    static Support::tolva_wstring LogText(PSParseNode* in_node);

private:
    void AdjustIndentWidth(PSParseNode* in_node);

    PSParseTreeLog* m_log;
    Support::tolva_wstring* m_output;
    tolva_int16 m_indentLevel;
    std::vector<tolva_int16> m_pendingLevels;
};

} // namespace VAZAziruz
} // namespace Tolva
