// How a data store orders the bookmarks of one table: a cell comparator over
// two bookmarks (called with both lengths 0: a bookmark has the fixed size
// given here).
#pragma once

#include "VAZAziruz/TemporaryTable/ICellComparator.h"

namespace Tolva {
namespace VAZAziruz {

class IBookmarkComparator : public ICellComparator
{
public:
    virtual tolva_uint16 GetBookmarkSize() const = 0;
};

} // namespace VAZAziruz
} // namespace Tolva
