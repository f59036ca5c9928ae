// The UNPIVOT IN list: shared column groups in list order.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AENodeListT.h"
#include "VAZAziruz/AETree/AEUnpivotGroupDefinition.h"

namespace Tolva {
namespace VAZAziruz {

class AEUnpivotGroupDefinitionList
    : public AENodeListT<AENode, AEUnpivotGroupDefinition, Support::SharedPtr<AEUnpivotGroupDefinition> >
{
public:
    AEUnpivotGroupDefinitionList() {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A clone of every group, in order.
    AEUnpivotGroupDefinitionList* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_UNPIVOTGROUPDEFINITIONLIST; }
    Support::tolva_wstring GetLogString() const override;

    AEUnpivotGroupDefinitionList* GetAsUnpivotGroupDefinitionList() { return this; }
    const AEUnpivotGroupDefinitionList* GetAsUnpivotGroupDefinitionList() const { return this; }

private:
    AEUnpivotGroupDefinitionList(const AEUnpivotGroupDefinitionList& in_other) : AENodeListT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
