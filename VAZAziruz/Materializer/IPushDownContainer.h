// What an operator offers its operand while the operand is materialized:
// conjuncts it may absorb and one row order it may deliver. Upward it
// carries the relations outside the subtree that the subtree refers to.
#pragma once

#include "Support/TolvaAbort.h"
#include "VAZAziruz/Materializer/IPushDownFilter.h"
#include "VAZAziruz/Materializer/IPushDownSort.h"

#include <set>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AERelationalExpr;

class IPushDownContainer
{
public:
    virtual ~IPushDownContainer() {}

    virtual void AddSubtreeDependency(AERelationalExpr* in_relation) = 0;
    // In the order they were added.
    virtual const std::vector<IPushDownFilter*>& GetFilters() const = 0;
    // Null when no order is offered.
    virtual IPushDownSort* GetSort() const = 0;
    virtual const std::set<AERelationalExpr*>& GetSubTreeDependencies() const = 0;

    void AddSubtreeDependencies(const std::set<AERelationalExpr*>& in_relations)
    {
        for (AERelationalExpr* curr : in_relations)
        {
            TOLVA_ASSERT(curr);
            AddSubtreeDependency(curr);
        }
    }
};

} // namespace VAZAziruz
} // namespace Tolva
