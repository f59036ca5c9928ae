// The Cartesian product of two relations (CROSS JOIN and the items of a
// FROM list): the left operand's columns, then the right operand's.
#pragma once

#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AECrossJoin : public AEBinaryRelationalExpr
{
public:
    // A null operand throws SEInvalidArgumentException and frees the other.
    AECrossJoin(Support::AutoPtr<AERelationalExpr> in_left, Support::AutoPtr<AERelationalExpr> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AECrossJoin* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_CROSSJOIN; }
    Support::tolva_wstring GetLogString() const override;

    // Without both operands each throws AEInvalidAetException.
    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;
    bool FindQColumn(const AEQColumnName& in_name, bool in_identifierCaseSensitive,
                     bool in_quotedIdentifierCaseSensitive, AEColumnInfo& out_info) override;
    // The right operand may cache its rows.
    void EvaluateUseCaching() override;

    AECrossJoin* GetAsCrossJoin() override { return this; }
    const AECrossJoin* GetAsCrossJoin() const override { return this; }

private:
    AECrossJoin(const AECrossJoin& in_other) : AEBinaryRelationalExpr(in_other) {}

    AERelationalExpr& Left() const;
    AERelationalExpr& Right() const;
};

} // namespace VAZAziruz
} // namespace Tolva
