// A procedure call: its one child is the procedure node, which holds the
// procedure, the arguments and their expected types.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Relational/AEProcedure.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"

namespace Tolva {
namespace VAZAziruz {

class AEProcedureCall : public AEUnaryExprT<AEStatement, AEProcedure, Support::AutoPtr<AEProcedure> >
{
public:
    // A null procedure throws SEInvalidArgumentException.
    explicit AEProcedureCall(Support::AutoPtr<AEProcedure> in_procedure);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy completed by the clone validator.
    AEProcedureCall* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_PROCEDURECALL; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEProcedureCall"); }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::CALL; }

    virtual AEProcedureCall* GetAsProcedureCall() { return this; }
    virtual const AEProcedureCall* GetAsProcedureCall() const { return this; }

private:
    AEProcedureCall(const AEProcedureCall& in_other) : AEUnaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
