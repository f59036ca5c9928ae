// The base of UPDATE and UPSERT: the target, the SET list and the search
// condition (TRUE without WHERE). DEFAULT values of the SET list take their
// columns' types when the statement is made.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AETernaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/AETree/Statement/AESetClauseList.h"

namespace Tolva {
namespace VAZAziruz {

class AESearchedSetStatement
    : public AETernaryExprT<AERowCountStatement, AETable, AESetClauseList, AEBooleanExpr>
{
public:
    AESearchedSetStatement* Clone() const override = 0;

    // Each DEFAULT of the SET list takes its column's type.
    void UpdateDefaultMetadata() { GetSecondOperand()->UpdateDefaultMetadata(); }

    AETable* GetTargetTable() { return GetFirstOperand(); }
    const AETable* GetTargetTable() const { return GetFirstOperand(); }
    AESetClauseList* GetSetClauseList() { return GetSecondOperand(); }
    const AESetClauseList* GetSetClauseList() const { return GetSecondOperand(); }
    // Null while taken.
    AEBooleanExpr* GetSearchCond() { return GetThirdOperand(); }
    const AEBooleanExpr* GetSearchCond() const { return GetThirdOperand(); }

protected:
    // A null operand throws SEInvalidArgumentException; then the DEFAULT
    // values are typed.
    AESearchedSetStatement(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AESetClauseList> in_setClauses,
                           Support::AutoPtr<AEBooleanExpr> in_condition)
        : AETernaryExprT(std::move(in_target), std::move(in_setClauses), std::move(in_condition))
    {
        UpdateDefaultMetadata();
    }
    AESearchedSetStatement(const AESearchedSetStatement& in_other) : AETernaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
