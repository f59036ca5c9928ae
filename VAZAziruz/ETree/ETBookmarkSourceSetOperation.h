// The base of the merges of two bookmark streams that both come in the
// order of their bookmark comparator: each step compares the two current
// bookmarks, so a merge reads each input once and buffers nothing.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/ETBookmarkSource.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtExecutorContext;

class ETBookmarkSourceSetOperation : public ETBookmarkSource
{
public:
    ~ETBookmarkSourceSetOperation() override;

    size_t GetChildCount() const override { return 2; }
    ETNode* GetChild(size_t in_index) override;

    void Open() override;
    void Close() override;
    bool IsSorted() const override { return true; }
    bool ResetStream() override;
    bool IsInBookmarkComparatorOrder() const override { return true; }
    bool MustRespectOrder() const override { return false; }

protected:
    enum LastReturned
    {
        RETURNED_FIRST = 0,
        RETURNED_SECOND = 1,
        RETURNED_NONE = 2
    };

    // Both sources must be present, with comparators of one bookmark size,
    // and come in comparator order (no sorting source is made here): else
    // SEInvalidArgumentException.
    ETBookmarkSourceSetOperation(Support::AutoPtr<ETBookmarkSource> in_first,
                                 Support::AutoPtr<ETBookmarkSource> in_second);
    // The same, with an input out of comparator order wrapped in a sorted
    // source first.
    ETBookmarkSourceSetOperation(Support::AutoPtr<ETBookmarkSource> in_first,
                                 Support::AutoPtr<ETBookmarkSource> in_second, const DSIExtExecutorContext& in_context,
                                 bool in_compress);

    void AdvanceFirst() { m_hasFirst = m_first->MoveNext(); }
    void AdvanceSecond() { m_hasSecond = m_second->MoveNext(); }
    // Negative, 0 or positive as the first's bookmark is below, equal to or
    // above the second's.
    tolva_int32 CompareCurrent() const;
    // The current bookmark becomes that source's.
    void SetReturnedBookmark(LastReturned in_which);

    Support::AutoPtr<ETBookmarkSource> m_first;
    Support::AutoPtr<ETBookmarkSource> m_second;
    bool m_hasFirst;
    bool m_hasSecond;
    LastReturned m_lastReturned;
};

} // namespace VAZAziruz
} // namespace Tolva
