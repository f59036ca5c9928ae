// The builder of a row value (the operand of a predicate, a row of VALUES):
// one value expression per element, in order.
#pragma once

#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"

namespace Tolva {
namespace VAZAziruz {

class AERowValueListBuilder : public AEBuilderBaseT<AEValueList>
{
public:
    explicit AERowValueListBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);

    // A PS_NT_ROW_VALUE_LIST.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;
};

} // namespace VAZAziruz
} // namespace Tolva
