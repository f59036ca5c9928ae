// One row of a VALUES table value constructor used as a relation: column i
// is the row's i-th value expression. Several rows are chained with UNION
// ALL by the builder.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AETableConstructor : public AEUnaryExprT<AERelationalExpr, AEValueList, Support::AutoPtr<AEValueList> >
{
public:
    // A null row throws SEInvalidArgumentException.
    explicit AETableConstructor(Support::AutoPtr<AEValueList> in_row);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AETableConstructor* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_TABLECONSTRUCTOR; }
    Support::tolva_wstring GetLogString() const override;

    // The row's length; without a row AEInvalidAetException.
    tolva_uint16 GetColumnCount() const override;
    // A position not below the length throws SEInvalidArgumentException.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // The values are computed, not read: nothing to mark.
    void SetDataNeeded(tolva_uint16, bool) override {}

    AETableConstructor* GetAsTableConstructor() override { return this; }
    const AETableConstructor* GetAsTableConstructor() const override { return this; }

private:
    AETableConstructor(const AETableConstructor& in_other) : AEUnaryExprT(in_other) {}

    const AEValueList& Row() const;
};

} // namespace VAZAziruz
} // namespace Tolva
