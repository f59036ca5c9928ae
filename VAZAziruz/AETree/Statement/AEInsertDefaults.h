// INSERT ... DEFAULT VALUES: the target table alone; nothing to type or
// check.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AEInsertDefaults : public AEUnaryExprT<AERowCountStatement, AETable>
{
public:
    // A null target throws SEInvalidArgumentException.
    explicit AEInsertDefaults(Support::AutoPtr<AETable> in_target);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A plain copy.
    AEInsertDefaults* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_INSERTDEFAULTS; }
    Support::tolva_wstring GetLogString() const override;
    AEInsertDefaults* GetAsInsertDefaults() override { return this; }
    const AEInsertDefaults* GetAsInsertDefaults() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    AETable* GetTargetTable() { return GetOperand(); }
    const AETable* GetTargetTable() const { return GetOperand(); }

private:
    AEInsertDefaults(const AEInsertDefaults& in_other) : AEUnaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
