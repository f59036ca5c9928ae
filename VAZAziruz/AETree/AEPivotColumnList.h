// The PIVOT IN list: shared pivot values in list order.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENodeListT.h"
#include "VAZAziruz/AETree/AEPivotColumn.h"

namespace Tolva {
namespace VAZAziruz {

class AEPivotColumnList : public AENodeListT<AENode, AEPivotColumn, Support::SharedPtr<AEPivotColumn> >
{
public:
    AEPivotColumnList() {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A clone of every pivot value, in order.
    AEPivotColumnList* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_PIVOTCOLUMNLIST; }
    Support::tolva_wstring GetLogString() const override;

    AEPivotColumnList* GetAsPivotColumnList() { return this; }
    const AEPivotColumnList* GetAsPivotColumnList() const { return this; }

    // Whether any pivot value holds a dynamic parameter.
    bool HasDynamicParameterExpr() const;

private:
    AEPivotColumnList(const AEPivotColumnList& in_other) : AENodeListT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
