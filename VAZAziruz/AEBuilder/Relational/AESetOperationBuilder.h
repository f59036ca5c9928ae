// The builder of UNION, EXCEPT and INTERSECT, with or without ALL: both
// operands are built as query expressions, their select lists checked to
// combine, and the node types its result columns with the data engine's
// coercion handler. The left operand is built in the builder's scope when
// in_createNewScope is false (an ORDER BY over the set operation resolves
// against it); the right operand always in scopes of its own.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AESetOperationBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    AESetOperationBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, bool in_createNewScope);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    // After Build: either operand refers to an enclosing query.
    bool IsQueryCorrelated() const { return m_isQueryCorrelated; }

private:
    bool m_createNewScope;
    bool m_isQueryCorrelated;
};

// UNION, EXCEPT or INTERSECT, with or without ALL.
bool IsSetOperationNode(const PSNonTerminalParseNode* in_node);

} // namespace VAZAziruz
} // namespace Tolva
