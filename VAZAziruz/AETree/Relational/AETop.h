// TOP n [PERCENT], or LIMIT with a number of rows to skip: the operand's
// first rows. The count and skip expressions are not children (the node's
// only child is its operand) but the node is their parent. The output
// columns are the operand's own column objects.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETop : public AEUnaryRelationalExpr
{
public:
    // TOP n [PERCENT]: no skip count. A null operand or count throws
    // SEInvalidArgumentException.
    AETop(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_topValue,
          bool in_isPercent);
    // LIMIT with a skip count; never PERCENT. A null operand, skip or count
    // throws SEInvalidArgumentException.
    AETop(Support::AutoPtr<AERelationalExpr> in_operand, Support::SharedPtr<AEValueExpr> in_skipValue,
          Support::SharedPtr<AEValueExpr> in_topValue);
    ~AETop() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // With its own copies of the count and skip expressions.
    AETop* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_TOP; }
    Support::tolva_wstring GetLogString() const override;

    // The operand's. Without an operand each throws AEInvalidAetException;
    // a column not below the count SEInvalidArgumentException.
    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;

    AETop* GetAsTop() override { return this; }
    const AETop* GetAsTop() const override { return this; }

    Support::SharedPtr<AEValueExpr> GetTopValueExpr() const { return m_topValueExpr; }
    // Null without a skip count.
    Support::SharedPtr<AEValueExpr> GetSkipValueExpr() const { return m_skipValueExpr; }
    bool IsPercent() const { return m_isPercent; }
    // Holds in_value instead of the count (or the skip count) and hands the
    // old one over; a null value, or a skip count on a TOP without one,
    // throws SEInvalidArgumentException and changes nothing.
    Support::SharedPtr<AEValueExpr> ReplaceTopValueExpr(Support::SharedPtr<AEValueExpr> in_value);
    Support::SharedPtr<AEValueExpr> ReplaceSkipValueExpr(Support::SharedPtr<AEValueExpr> in_value);

private:
    AETop(const AETop& in_other);

    const AERelationalExpr& Operand() const;

    Support::SharedPtr<AEValueExpr> m_skipValueExpr;
    Support::SharedPtr<AEValueExpr> m_topValueExpr;
    bool m_isPercent;
};

} // namespace VAZAziruz
} // namespace Tolva
