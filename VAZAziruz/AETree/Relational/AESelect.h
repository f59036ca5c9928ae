// The selection: the rows of its operand for which its search condition is
// true; its output columns are its operand's.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/Relational/AEUnaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;

class AESelect : public AEUnaryRelationalExpr
{
public:
    // A null operand or condition throws SEInvalidArgumentException.
    AESelect(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<AEBooleanExpr> in_condition);
    ~AESelect() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AESelect* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_SELECT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AESelect"); }
    // The operand, then the condition (null while either is taken).
    size_t GetChildCount() const override { return 2; }
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;

    // The operand's; without an operand throws AEInvalidAetException.
    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    const IIndexMetadataList& GetIndexes() const override;
    AESelect* GetAsSelect() override { return this; }
    const AESelect* GetAsSelect() const override { return this; }

    // Still the node's; null while taken.
    AEBooleanExpr* GetSelectCond() const { return m_selectCond.Get(); }
    // Without a condition throws SEInvalidOperationException naming TakeSelectCond.
    Support::AutoPtr<AEBooleanExpr> TakeSelectCond();
    // A null condition throws SEInvalidArgumentException; one already
    // present SEInvalidOperationException naming SetSelectCond.
    void SetSelectCond(Support::AutoPtr<AEBooleanExpr> in_condition);

private:
    AESelect(const AESelect& in_other);

    const AERelationalExpr& Operand() const;

    Support::AutoPtr<AEBooleanExpr> m_selectCond;
};

} // namespace VAZAziruz
} // namespace Tolva
