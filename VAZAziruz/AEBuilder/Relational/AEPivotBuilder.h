// The builder of a PIVOT clause of a FROM item: its source, aggregates, FOR
// columns and IN items are built in a scope of the clause nested in the
// enclosing one, and the pivot, named by its correlation name (or a
// generated one) and renamed by its column name list, becomes a relation of
// the enclosing scope.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AEBuilder/Relational/AEJoinedClauseSource.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEPivotBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AEPivotBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);
    ~AEPivotBuilder() override;

    // A PS_NT_PIVOT_CLAUSE of six children.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void ProcessAggregationList(PSParseNode* in_list);
    // The aggregate, renamed to its alias when it has one.
    Support::SharedPtr<AEValueExpr> BuildAggregation(PSParseNode* in_item);
    // A bare aggregate call, else SEInvalidParseTreeException.
    void ValidateAggregateFunction(const AEValueExpr& in_expr);
    // The FOR columns, each a column of in_source ("ColumnNotFound" for one
    // of an enclosing query).
    void ProcessColumnReferenceList(PSParseNode* in_list, AERelationalExpr& in_source);
    void ProcessPivotColumnList(PSParseNode* in_list, std::vector<PSParseNode*>& io_nodes);
    Support::SharedPtr<AEPivotColumn> BuildPivotColumn(PSParseNode* in_item);

    Support::AutoPtr<AEValueList> m_aggregationList;
    Support::AutoPtr<AEValueList> m_columnReferenceList;
    Support::AutoPtr<AEPivotColumnList> m_pivotColumnList;
    Support::SharedPtr<AEQueryScope> m_newQueryScope;
    // The source while the clause is built, when it is a joined table.
    const AEJoinedClauseSource* m_joinedSource = nullptr;
};

} // namespace VAZAziruz
} // namespace Tolva
