// The builder of any query form: a query specification, a query with its
// own ORDER BY, a set operation, a VALUES list, a query with a WITH clause
// or a native query. It decides which scope each query specification is
// built in (a new child scope of the builder's when in_createNewScope is
// set) and reports whether the built query refers to an enclosing query.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AERelationalExprBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    AERelationalExprBuilder(Support::SharedPtr<AEQueryScope> in_queryScope, bool in_createNewScope);

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    // After Build: the query refers to a column of an enclosing query.
    bool IsQueryCorrelated() const { return m_isQueryCorrelated; }

private:
    void BuildSelectStatement(PSNonTerminalParseNode* in_node);
    void BuildSortedSelectStatement(PSNonTerminalParseNode* in_node);
    void BuildNativeQuery(PSNonTerminalParseNode* in_node);
    void BuildCommonTableExprScope(PSNonTerminalParseNode* in_node);

    // The scope a query specification met directly is built in.
    Support::SharedPtr<AEQueryScope> ScopeToBuildIn() const;

    bool m_createNewScope;
    bool m_isQueryCorrelated;
};

} // namespace VAZAziruz
} // namespace Tolva
