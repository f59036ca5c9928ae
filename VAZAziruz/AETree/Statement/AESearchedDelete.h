// DELETE FROM table WHERE condition; a DELETE without WHERE has the
// condition TRUE.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AESearchedDelete : public AEBinaryExprT<AERowCountStatement, AETable, AEBooleanExpr>
{
public:
    // A null target or condition throws SEInvalidArgumentException.
    AESearchedDelete(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AEBooleanExpr> in_condition);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy completed by the clone validator.
    AESearchedDelete* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_SEARCHEDDELETE; }
    Support::tolva_wstring GetLogString() const override;
    AESearchedDelete* GetAsSearchedDelete() override { return this; }
    const AESearchedDelete* GetAsSearchedDelete() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    AETable* GetTargetTable() { return GetLeftOperand(); }
    const AETable* GetTargetTable() const { return GetLeftOperand(); }
    // Null while taken.
    AEBooleanExpr* GetSearchCond() { return GetRightOperand(); }
    const AEBooleanExpr* GetSearchCond() const { return GetRightOperand(); }

private:
    AESearchedDelete(const AESearchedDelete& in_other) : AEBinaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
