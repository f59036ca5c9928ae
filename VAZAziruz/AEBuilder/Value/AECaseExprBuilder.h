// The builder of the conditional expressions: searched and simple CASE,
// and the shorthands COALESCE, NULLIF and IF, which become searched CASE
// nodes here. A shorthand that needs one of its arguments twice (tested
// and returned) builds it twice from its parse tree: the two trees share no
// node, since the passes after the builder replace children in place. A
// marker in it stays one parameter of the statement (the parameter builder
// registers an index once).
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
    // The argument of such a row built once more, as a tree of its own.
    Support::SharedPtr<AEValueExpr> BuildArgumentAgain(PSParseNode* in_row);
    ICoercionHandler* GetCoercionHandler() const;
};

} // namespace VAZAziruz
} // namespace Tolva
