// A stream of table bookmarks for a table to visit, as a node of the
// execution tree: opened and closed with the indexed table that hands it to
// its result set. ResetStream tells whether the bookmarks may have changed
// since the last pass.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtBookmarkSource.h"
#include "VAZAziruz/ETree/ETNode.h"

namespace Tolva {
namespace VAZAziruz {

class IBookmarkComparator;

class ETBookmarkSource : public ETNode, public DSIExtBookmarkSource
{
public:
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsSorted() const = 0;
    // Back before the first bookmark; true when the stream may have changed.
    virtual bool ResetStream() = 0;
    void Reset() override { ResetStream(); }

    // Never null.
    const IBookmarkComparator& GetBookmarkComparator() const { return *m_comparator; }

protected:
    // A null comparator throws SEInvalidOperationException.
    explicit ETBookmarkSource(const IBookmarkComparator* in_comparator);

private:
    const IBookmarkComparator* m_comparator;
};

} // namespace VAZAziruz
} // namespace Tolva
