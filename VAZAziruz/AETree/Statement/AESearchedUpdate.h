// UPDATE table SET ... WHERE condition.
#pragma once

#include "VAZAziruz/AETree/Statement/AESearchedSetStatement.h"

namespace Tolva {
namespace VAZAziruz {

// Adds only what tells an UPDATE from an UPSERT: the node type, the visitor call, the log name and
// the SQL info. The operands and the typing of DEFAULT values come from the base constructor.
class AESearchedUpdate : public AESearchedSetStatement
{
public:
    // A null operand throws SEInvalidArgumentException.
    AESearchedUpdate(Support::AutoPtr<AETable> in_target, Support::AutoPtr<AESetClauseList> in_setClauses,
                     Support::AutoPtr<AEBooleanExpr> in_condition)
        : AESearchedSetStatement(std::move(in_target), std::move(in_setClauses), std::move(in_condition))
    {
    }

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy completed by the clone validator.
    AESearchedUpdate* Clone() const override;
    // AEModifiedRows::TargetOf switches on this value and then calls GetAsSearchedUpdate, so the
    // two must keep agreeing.
    AENodeType GetNodeType() const override { return AE_NT_STMT_SEARCHEDUPDATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AESearchedUpdate"); }
    AESearchedUpdate* GetAsSearchedUpdate() override { return this; }
    const AESearchedUpdate* GetAsSearchedUpdate() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::UPDATE_WHERE; }

private:
    // Private, so that outside code copies through Clone, which also runs the validator.
    AESearchedUpdate(const AESearchedUpdate& in_other) : AESearchedSetStatement(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
