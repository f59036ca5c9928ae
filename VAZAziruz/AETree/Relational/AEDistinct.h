// SELECT DISTINCT: the operand's rows without duplicates. The output
// columns are the operand's own column objects, with the same numbers.
#pragma once

#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEDistinct : public AEUnaryRelationalExpr
{
public:
    // A null operand throws SEInvalidArgumentException.
    explicit AEDistinct(Support::AutoPtr<AERelationalExpr> in_operand);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEDistinct* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_DISTINCT; }
    Support::tolva_wstring GetLogString() const override;

    // The operand's; without an operand each throws AEInvalidAetException.
    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;

    AEDistinct* GetAsDistinct() override { return this; }
    const AEDistinct* GetAsDistinct() const override { return this; }

private:
    AEDistinct(const AEDistinct& in_other) : AEUnaryRelationalExpr(in_other) {}

    const AERelationalExpr& Operand() const;
};

} // namespace VAZAziruz
} // namespace Tolva
