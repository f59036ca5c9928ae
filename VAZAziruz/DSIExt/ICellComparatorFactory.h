// A data store's comparators for cells of its types; nothing leaves the
// engine's own comparison in force.
#pragma once

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ICellComparator;

class ICellComparatorFactory
{
public:
    virtual ~ICellComparatorFactory() {}

    // Owned by the caller; null declines.
    virtual ICellComparator* MakeNewCellComparator(Support::SqlTypeMetadata* in_type) = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
