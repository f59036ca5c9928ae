// A producer of row bookmarks that dictates which rows a table visits, and
// in what order: the index scans implement it.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtBookmarkSource
{
public:
    virtual ~DSIExtBookmarkSource() {}

    virtual bool IsInBookmarkComparatorOrder() const = 0;
    // True when it has advanced to another bookmark.
    virtual bool MoveNext() = 0;
    virtual bool MustRespectOrder() const = 0;
    virtual void Reset() = 0;

    // The current bookmark; refuses ("GetBookmark") when there is none.
    const tolva_byte* GetBookmark() const;

protected:
    DSIExtBookmarkSource() = default;

    // Set by the producer as it moves; null when it has none.
    const tolva_byte* m_bookmark = nullptr;
};

} // namespace VAZAziruz
} // namespace Tolva
