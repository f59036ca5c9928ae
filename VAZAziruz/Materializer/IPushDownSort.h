// A row order offered to a subtree, and the order the subtree reports it
// delivers.
#pragma once

#include "Support/TolvaTypes.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class IPushDownSort
{
public:
    virtual ~IPushDownSort() {}

    virtual bool CanPushDownSortPrefix() const = 0;
    virtual bool CanTakeAdvantageOfTotalSort() const = 0;
    // Null until the subtree reported an order.
    virtual const std::vector<SESortSpec>* GetPushedDownSort() const = 0;
    virtual const std::vector<SESortSpec>& GetSortSpecs() const = 0;
    // False, out_rowCount untouched, without a top row count.
    virtual bool GetTopRowCount(tolva_uint64& out_rowCount) const = 0;
    virtual void SetPushedDownSort(const std::vector<SESortSpec>& in_sortSpecs) = 0;
    virtual bool WasFullyPushedDown() const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
