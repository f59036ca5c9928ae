// The builder of one value expression: literals, dynamic parameters, NULL,
// DEFAULT, the arithmetic operators and signs are built here; column
// references, predicates used as values and scalar sub-queries go to the
// builders that own them. Each operand is built by a new builder over the
// same scope.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueExprBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr> >
{
public:
    explicit AEValueExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
    void VisitFlagParseNode(PSFlagParseNode* in_node) override;
    void VisitIdentifierParseNode(PSIdentifierParseNode* in_node) override;
    void VisitParameterParseNode(PSParameterParseNode* in_node) override;
    void VisitLiteralParseNode(PSLiteralParseNode* in_node) override;
    void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode* in_node) override;

private:
    void BuildParameter(PSParameterParseNode* in_node);
    void BuildBinaryArithmetic(PSNonTerminalParseNode* in_node);
    void BuildUnaryMinusSign(PSNonTerminalParseNode* in_node);
    void BuildUnaryPlusSign(PSNonTerminalParseNode* in_node);
    void BuildLiteral(PSLiteralParseNode* in_node);
    void BuildAggrFunction(SEAggrFunctionID in_functionID, PSNonTerminalParseNode* in_node);
    void BuildIntervalLiteral(PSIntervalLiteralParseNode* in_node);
    void BuildIdentifier(PSIdentifierParseNode* in_node);
    void BuildDatetimeOrGUIDLiteral(PSNonTerminalParseNode* in_node, PSLiteralType in_literalType);
    void BuildNull(PSFlagParseNode* in_node);
    void BuildDefault(PSFlagParseNode* in_node);
    void BuildUser(PSFlagParseNode* in_node);
    void BuildPredicate(PSNonTerminalParseNode* in_node);
    void BuildValueSubQuery(PSNonTerminalParseNode* in_node);

    // The operand under a sign: a literal of the sign's child typed as a
    // signed literal, any other child built by a new builder.
    Support::SharedPtr<AEValueExpr> BuildSignOperand(PSNonTerminalParseNode* in_node);
    // A new builder's node for in_node.
    Support::SharedPtr<AEValueExpr> BuildOperand(PSParseNode* in_node);
    bool IsDriverUnicode() const;
};

} // namespace VAZAziruz
} // namespace Tolva
