// The relation of a query specification without FROM: one row, no columns.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEDummyTable : public AETerminalExprT<AENamedRelationalExpr>
{
public:
    AEDummyTable() {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEDummyTable* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_DUMMYTABLE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEDummyTable"); }
    // Every dummy table is equal to every other.
    bool IsEqual(const AENode* in_another) const override;

    tolva_uint16 GetColumnCount() const override { return 0; }
    AEDummyTable* GetAsDummyTable() override { return this; }
    const AEDummyTable* GetAsDummyTable() const override { return this; }
    // No columns to mark.
    void SetDataNeeded(tolva_uint16, bool) override {}

    // All empty.
    void GetCatalogName(Support::tolva_wstring& out_name) const override { out_name.Clear(); }
    void GetSchemaName(Support::tolva_wstring& out_name) const override { out_name.Clear(); }
    void GetTableName(Support::tolva_wstring& out_name) const override { out_name.Clear(); }
    // There is no column to ask for: a broken invariant.
    DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const override;

private:
    AEDummyTable(const AEDummyTable& in_other) : AETerminalExprT<AENamedRelationalExpr>(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
