// The engine's default cell-comparator factory: no comparator of its own.
#include "VAZAziruz/DSIExt/DSIExtCellComparatorFactory.h"

namespace Tolva {
namespace VAZAziruz {

ICellComparator* DSIExtCellComparatorFactory::MakeNewCellComparator(Support::SqlTypeMetadata*)
{
    return nullptr;
}

} // namespace VAZAziruz
} // namespace Tolva
