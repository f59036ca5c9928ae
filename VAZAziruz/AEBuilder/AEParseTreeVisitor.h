// The parse-tree visitor every builder of the algebraic tree stands on: each
// visit refuses its node as an invalid parse tree until a builder overrides
// the visits of the node kinds it accepts.
#pragma once

#include "VAZAziruz/Parser/IParseTreeVisitor.h"

namespace Tolva {
namespace VAZAziruz {

class PSParseNode;

class AEParseTreeVisitor : public IParseTreeVisitor
{
public:
    ~AEParseTreeVisitor() override {}

    // Each passes the node to DefaultVisit.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    void VisitNullParseNode(PSNullParseNode* in_node) override;
    void VisitFlagParseNode(PSFlagParseNode* in_node) override;
    void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
    void VisitParameterParseNode(PSParameterParseNode* in_node) override;
    void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
    void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;
    void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode* in_node) override;
    void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode* in_node) override;

    // Throws SEInvalidParseTreeException.
    virtual void DefaultVisit(PSParseNode* in_node);
};

} // namespace VAZAziruz
} // namespace Tolva
