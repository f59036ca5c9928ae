// The builder of the conditional expressions: searched and simple CASE,
// and the shorthands COALESCE, NULLIF and IF, which become searched CASE
// nodes here. A shorthand that needs one of its arguments twice (tested
// and returned) holds the one built node in both places, so that the
// argument is one expression of the statement: a marker in it is one
// parameter, and it has one value in each row.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ICoercionHandler;

class AECaseExprBuilder : public AEBuilderBaseT<AEValueExpr, Support::SharedPtr<AEValueExpr> >
{
public:
    explicit AECaseExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void BuildSearchedCase(PSNonTerminalParseNode* in_node);
    void BuildSimpleCase(PSNonTerminalParseNode* in_node);
    void BuildCoalesce(PSNonTerminalParseNode* in_node);
    void BuildNullIf(PSNonTerminalParseNode* in_node);
    void BuildIf(PSNonTerminalParseNode* in_node);

    // The result of an ELSE clause node; empty for an absent one.
    Support::SharedPtr<AEValueExpr> BuildElse(PSParseNode* in_node);
    // The one-value row of a shorthand's argument.
    Support::AutoPtr<AEValueList> BuildArgumentRow(PSParseNode* in_node);
    ICoercionHandler* GetCoercionHandler() const;
};

} // namespace VAZAziruz
} // namespace Tolva
