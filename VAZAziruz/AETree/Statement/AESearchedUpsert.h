// UPSERT table SET ... WHERE condition: an UPDATE that inserts one row
// when no row qualifies.
#pragma once

#include "VAZAziruz/AETree/Statement/AESearchedSetStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AESearchedUpsert : public AESearchedSetStatement
{
public:
    // A null operand throws SEInvalidArgumentException.
    AESearchedUpsert(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AESetClauseList> in_setClauses,
                     Support::AutoPtr<AEBooleanExpr> in_condition)
        : AESearchedSetStatement(std::move(in_target), std::move(in_setClauses), std::move(in_condition))
    {
    }

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy completed by the clone validator.
    AESearchedUpsert* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_SEARCHEDUPSERT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AESearchedUpsert"); }
    AESearchedUpsert* GetAsSearchedUpsert() override { return this; }
    const AESearchedUpsert* GetAsSearchedUpsert() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::UPSERT; }

private:
    AESearchedUpsert(const AESearchedUpsert& in_other) : AESearchedSetStatement(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
