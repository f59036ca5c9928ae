// INTERSECT [ALL]; the result columns follow the type rules of INTERSECT.
#pragma once

#include "VAZAziruz/AETree/Relational/AESetOperation.h"

namespace Tolva {
namespace VAZAziruz {

class AEIntersect : public AESetOperation
{
public:
    AEIntersect(ICoercionHandler& in_handler, Support::AutoPtr<AERelationalExpr> in_left,
                Support::AutoPtr<AERelationalExpr> in_right, bool in_isAllOptPresent);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The covariant return type keeps the exact node type for a caller that holds an AEIntersect;
    // the caller owns the new node.
    AEIntersect* Clone() const override { return new AEIntersect(*this); }
    AENodeType GetNodeType() const override { return AE_NT_RX_INTERSECT; }
    Support::tolva_wstring GetLogString() const override;
    AEIntersect* GetAsIntersect() override { return this; }
    const AEIntersect* GetAsIntersect() const override { return this; }

private:
    // Private, so that copies are made through Clone and live on the heap. The class adds no
    // fields, so copying the base copies everything.
    AEIntersect(const AEIntersect& in_other) : AESetOperation(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
