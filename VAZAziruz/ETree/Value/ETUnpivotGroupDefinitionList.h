// The groups of an UNPIVOT's IN list, in list order, shared.
#pragma once

#include "VAZAziruz/ETree/ETNodeListT.h"
#include "VAZAziruz/ETree/Value/ETUnpivotGroupDefinition.h"

namespace Tolva {
namespace VAZAziruz {

class ETUnpivotGroupDefinitionList : public ETNodeListT<ETNode, ETUnpivotGroupDefinition>
{
public:
    ETUnpivotGroupDefinitionList() = default;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_UNPIVOT_GROUP_DEFINITION_LIST; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETUnpivotGroupDefinitionList");
    }

    // Every group in order.
    void Open();
    void Close();
};

} // namespace VAZAziruz
} // namespace Tolva
