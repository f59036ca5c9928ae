// UPSERT table SET ... WHERE condition: an UPDATE that inserts one row when
// no row qualifies; the target, the SET list and the condition (TRUE
// without WHERE). DEFAULT values of the SET list take their columns' types
// when the node is made.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AETernaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"

namespace Tolva {
namespace VAZAziruz {

class AESearchedUpsert : public AETernaryExprT<AERowCountStatement, AETable, AESetClauseList, AEBooleanExpr>
{
public:
    // A null operand throws SEInvalidArgumentException.
    AESearchedUpsert(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AESetClauseList> in_setClauses,
                     Support::AutoPtr<AEBooleanExpr> in_condition);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy completed by the clone validator, as for UPDATE.
    AESearchedUpsert* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_SEARCHEDUPSERT; }
    Support::tolva_wstring GetLogString() const override;
    AESearchedUpsert* GetAsSearchedUpsert() override { return this; }
    const AESearchedUpsert* GetAsSearchedUpsert() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    // Each DEFAULT of the SET list takes its column's type.
    void UpdateDefaultMetadata() { GetSecondOperand()->UpdateDefaultMetadata(); }

    AETable* GetTargetTable() { return GetFirstOperand(); }
    const AETable* GetTargetTable() const { return GetFirstOperand(); }
    AESetClauseList* GetSetClauseList() { return GetSecondOperand(); }
    const AESetClauseList* GetSetClauseList() const { return GetSecondOperand(); }
    // Null while taken.
    AEBooleanExpr* GetSearchCond() { return GetThirdOperand(); }
    const AEBooleanExpr* GetSearchCond() const { return GetThirdOperand(); }

private:
    AESearchedUpsert(const AESearchedUpsert& in_other) : AETernaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
