// EXCEPT [ALL]; the result columns follow the type rules of EXCEPT.
#pragma once

#include "VAZAziruz/AETree/Relational/AESetOperation.h"

namespace Tolva {
namespace VAZAziruz {

// Adds only identity to the shared set operation: the node type, the visitor call, the log name
// and the GetAsExcept casts. Columns and operands are handled by the base.
class AEExcept : public AESetOperation
{
public:
    AEExcept(ICoercionHandler* in_handler, Support::AutoPtr<AERelationalExpr> in_left,
             Support::AutoPtr<AERelationalExpr> in_right, bool in_isAllOptPresent);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEExcept* Clone() const override { return new AEExcept(*this); }
    AENodeType GetNodeType() const override { return AE_NT_RX_EXCEPT; }
    Support::tolva_wstring GetLogString() const override;
    AEExcept* GetAsExcept() override { return this; }
    const AEExcept* GetAsExcept() const override { return this; }

private:
    // Private, so outside code copies through Clone, which keeps the node's real type.
    AEExcept(const AEExcept& in_other) : AESetOperation(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
