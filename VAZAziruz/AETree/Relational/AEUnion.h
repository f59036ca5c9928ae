// UNION [ALL]; the result columns follow the type rules of UNION.
#pragma once

#include "VAZAziruz/AETree/Relational/AESetOperation.h"

namespace Tolva {
namespace VAZAziruz {

// Gives the shared set operation its UNION identity: node type, visitor method and casts. Operands
// and result columns stay with AESetOperation, so the private copy constructor behind Clone only
// forwards to the base and has no state of its own to copy.
class AEUnion : public AESetOperation
{
public:
    AEUnion(ICoercionHandler* in_handler, Support::AutoPtr<AERelationalExpr> in_left,
            Support::AutoPtr<AERelationalExpr> in_right, bool in_isAllOptPresent);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEUnion* Clone() const override { return new AEUnion(*this); }
    AENodeType GetNodeType() const override { return AE_NT_RX_UNION; }
    Support::tolva_wstring GetLogString() const override;
    AEUnion* GetAsUnion() override { return this; }
    const AEUnion* GetAsUnion() const override { return this; }

private:
    AEUnion(const AEUnion& in_other) : AESetOperation(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
