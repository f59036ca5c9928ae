// A bookmark stream brought into the order of its bookmark comparator: the
// bookmarks are cached as the cached source does, then sorted with the
// engine's external merge sort, which spills to disk when they do not fit.
#pragma once

#include "VAZAziruz/ETree/ETCachedBookmarkSource.h"

namespace Tolva {
namespace VAZAziruz {

class ETKeySet;

class ETSortedBookmarkSource : public ETCachedBookmarkSource
{
public:
    // A source that comes sorted already throws SEInvalidArgumentException.
    ETSortedBookmarkSource(const DSIExtExecutorContext& in_context, Support::AutoPtr<ETBookmarkSource> in_source,
                           bool in_compress);
    ~ETSortedBookmarkSource() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_SORTED_BOOKMARK_SOURCE; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETSortedBookmarkSource");
    }

    void Open() override;
    bool IsSorted() const override { return true; }
    bool ResetStream() override;
    bool IsInBookmarkComparatorOrder() const override { return true; }
    bool MustRespectOrder() const override { return false; }

private:
    // A cancel of the statement ends it with the cancellation error.
    void Sort();

    Support::AutoPtr<ETKeySet> m_keySet;
};

} // namespace VAZAziruz
} // namespace Tolva
