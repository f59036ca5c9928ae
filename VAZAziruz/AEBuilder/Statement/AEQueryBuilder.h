// The builder of a query statement: it opens the statement's query scope,
// builds the query's relational expression and puts an AEQuery over it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AEBuilder/Statement/AEStatementBuilderBase.h"

namespace Tolva {
namespace VAZAziruz {

class AEQueryScope;
class AERelationalExpr;

class AEQueryBuilder : public AEStatementBuilderBase
{
public:
    explicit AEQueryBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine) {}

    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    // A query followed by ORDER BY, built in in_queryScope so that its
    // first query specification resolves the ORDER BY.
    static Support::AutoPtr<AERelationalExpr> BuildTopLevelSelectStatement(
        PSNonTerminalParseNode& in_node, const Support::SharedPtr<AEQueryScope>& in_queryScope);
};

} // namespace VAZAziruz
} // namespace Tolva
