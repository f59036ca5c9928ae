// The engine's names of PIVOT measure columns: the IN item's alias, else
// the texts of its values joined by "_" (a quoted character literal without
// its quotes, an expression as its SQL text), then "_" and the aggregate's
// alias when it has one.
#pragma once

#include "VAZAziruz/DSIExt/IPivotColumnGenerator.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtPivotColumnGenerator : public IPivotColumnGenerator
{
public:
    Support::tolva_wstring GenerateColumnName(const Support::tolva_wstring& in_aggregateAlias,
                                              const AEPivotColumn& in_item,
                                              std::vector<PSParseNode*>& in_valueNodes) override;
};

} // namespace VAZAziruz
} // namespace Tolva
