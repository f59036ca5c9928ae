// The engine's default cell-comparator factory: no comparator of its own.
#pragma once

#include "VAZAziruz/DSIExt/ICellComparatorFactory.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtCellComparatorFactory : public ICellComparatorFactory
{
public:
    ICellComparator* MakeNewCellComparator(Support::SqlTypeMetadata* in_type) override;
};

} // namespace VAZAziruz
} // namespace Tolva
