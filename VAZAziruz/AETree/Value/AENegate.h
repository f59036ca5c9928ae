// Unary minus. It reports its operand's type, with one exception: a
// negated unsigned integer is signed, one size up (BIGINT stays BIGINT, a
// value beyond it fails at the conversion), so that no negation of an
// unsigned value is ever built. SQL negates numbers and intervals only: an
// operand of any other type (text, BIT, binary, GUID, a date, time or
// timestamp) is refused when the node is built, or when a marker under it
// takes its bound type, so that neither the engine nor a data store that
// is offered the expression ever computes it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENegate : public AEUnaryValueExpr
{
public:
    // A null operand throws SEInvalidArgumentException.
    explicit AENegate(Support::SharedPtr<AEValueExpr> in_operand);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AENegate* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_NEGATE; }
    Support::tolva_wstring GetLogString() const override;
    Support::SqlTypeMetadata* GetMetadata() const override;
    // The signed type's precision where the operand is unsigned.
    tolva_uint32 GetColumnSize() const override;
    // Checks the operand's new type (a marker typed by its binding).
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;

private:
    AENegate(const AENegate& in_other) : AEUnaryValueExpr(in_other) {}

    // Throws "InvalidArithmeticOperandType" (42000) for an operand that is
    // no number and no interval; a marker not typed yet passes, and is
    // checked when GetMetadata types it.
    void CheckOperandType() const;

    // The signed type of an unsigned operand, made again when the operand's
    // type changes (a parameter typed at execution).
    mutable Support::AutoPtr<Support::SqlTypeMetadata> m_signedType;
};

} // namespace VAZAziruz
} // namespace Tolva
