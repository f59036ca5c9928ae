// Names the measure columns of a PIVOT: one per aggregate and IN-list item.
// The data engine's custom behaviour provider owns the generator in use.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEPivotColumn;
class PSParseNode;

class IPivotColumnGenerator
{
public:
    virtual ~IPivotColumnGenerator() {}

    // in_aggregateAlias is null for an aggregate without alias;
    // in_valueNodes are the parse nodes of the item's values, in order.
    virtual Support::tolva_wstring GenerateColumnName(const Support::tolva_wstring& in_aggregateAlias,
                                                      const AEPivotColumn& in_item,
                                                      std::vector<PSParseNode*>& in_valueNodes) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
