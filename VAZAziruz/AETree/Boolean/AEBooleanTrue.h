// The condition that always holds; no operands.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

// Combines the terminal-node base with the boolean interface, so a constant condition can stand
// wherever a predicate tree expects a node. It adds no state of its own. Copies are made through
// Clone, since the copy constructor is private.
class AEBooleanTrue final : public AETerminalExprT<AEBooleanExpr>
{
public:
    AEBooleanTrue() {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEBooleanTrue* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_BOOLEANTRUE; }
    Support::tolva_wstring GetLogString() const override;

    AEBooleanTrue* GetAsBooleanTrue() override { return this; }
    const AEBooleanTrue* GetAsBooleanTrue() const override { return this; }

private:
    AEBooleanTrue(const AEBooleanTrue& in_other) : AETerminalExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
