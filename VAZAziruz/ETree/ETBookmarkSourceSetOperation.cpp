// Merges of two bookmark streams in comparator order.
#include "VAZAziruz/ETree/ETBookmarkSourceSetOperation.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IBookmarkComparator.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETSortedBookmarkSource.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Holds the state that the merges share: two owned sources, a flag for each telling whether it
// stands on a bookmark, and which of them supplied the last result. Opening and resetting place
// both sources on their first bookmark, and the derived MoveNext continues from there.
const char* const ET_BOOKMARK_SET_UNIT = "ETree/ETBookmarkSourceSetOperation";

// Takes the holders by reference so that ownership stays with the caller. The null tests come
// first because the later ones dereference both sources. Only the bookmark sizes are compared; the
// first source's comparator then serves the whole merge.
const IBookmarkComparator* CheckedComparator(const AutoPtr<ETBookmarkSource>& in_first,
                                             const AutoPtr<ETBookmarkSource>& in_second)
{
    if (in_first.IsNull() || in_second.IsNull() ||
        (in_first->GetBookmarkComparator().GetBookmarkSize() != in_second->GetBookmarkComparator().GetBookmarkSize()) ||
        !in_first->IsInBookmarkComparatorOrder() || !in_second->IsInBookmarkComparatorOrder())
    {
        SETHROW_INVALID_ARG(ET_BOOKMARK_SET_UNIT);
    }
    return &in_first->GetBookmarkComparator();
}

// The source itself when it comes in comparator order, else a sorted
// source over it.
AutoPtr<ETBookmarkSource> InComparatorOrder(AutoPtr<ETBookmarkSource> in_source,
                                            const DSIExtExecutorContext& in_context, bool in_compress)
{
    // A null source passes through unchanged, so that the check in the delegated constructor is
    // what rejects it.
    if (in_source.IsNull() || in_source->IsInBookmarkComparatorOrder())
    {
        return in_source;
    }
    return AutoPtr<ETBookmarkSource>(new ETSortedBookmarkSource(in_context, in_source, in_compress));
}

} // namespace

ETBookmarkSourceSetOperation::ETBookmarkSourceSetOperation(AutoPtr<ETBookmarkSource> in_first,
                                                           AutoPtr<ETBookmarkSource> in_second,
                                                           const DSIExtExecutorContext& in_context, bool in_compress)
    : ETBookmarkSourceSetOperation(InComparatorOrder(in_first, in_context, in_compress),
                                   InComparatorOrder(in_second, in_context, in_compress))
{
}

// The base is initialised before the members, so the check sees both sources while the parameters
// still hold them; reading the parameters after the members took over would be too late.
ETBookmarkSourceSetOperation::ETBookmarkSourceSetOperation(AutoPtr<ETBookmarkSource> in_first,
                                                           AutoPtr<ETBookmarkSource> in_second)
    : ETBookmarkSource(CheckedComparator(in_first, in_second)), m_first(in_first), m_second(in_second),
      m_hasFirst(false), m_hasSecond(false), m_lastReturned(RETURNED_NONE)
{
}

ETBookmarkSourceSetOperation::~ETBookmarkSourceSetOperation()
{
}

ETNode* ETBookmarkSourceSetOperation::GetChild(size_t in_index)
{
    switch (in_index)
    {
    case 0:
        return m_first.Get();
    case 1:
        return m_second.Get();
    default:
        SETHROW_INVALID_ARG(ET_BOOKMARK_SET_UNIT);
    }
}

void ETBookmarkSourceSetOperation::Open()
{
    m_first->Open();
    // One step ahead at once: MoveNext expects the flags and current bookmarks of both sources to
    // be ready, and RETURNED_NONE tells it that neither has been used up yet.
    AdvanceFirst();
    m_second->Open();
    AdvanceSecond();
    m_bookmark = nullptr;
    m_lastReturned = RETURNED_NONE;
}

void ETBookmarkSourceSetOperation::Close()
{
    m_first->Close();
    m_second->Close();
    // With both flags down and nothing returned, a MoveNext after closing answers false without
    // touching the closed sources.
    m_hasFirst = m_hasSecond = false;
    m_bookmark = nullptr;
    m_lastReturned = RETURNED_NONE;
}

bool ETBookmarkSourceSetOperation::ResetStream()
{
    // The two answers are kept in variables because a direct || would skip resetting the second
    // source whenever the first reported a change.
    const bool firstChanged = m_first->ResetStream();
    AdvanceFirst();
    const bool secondChanged = m_second->ResetStream();
    AdvanceSecond();
    m_bookmark = nullptr;
    m_lastReturned = RETURNED_NONE;
    return firstChanged || secondChanged;
}

// Valid only while both flags are true, since it reads the current bookmark of each source.
tolva_int32 ETBookmarkSourceSetOperation::CompareCurrent() const
{
    return GetBookmarkComparator().Compare(m_first->GetBookmark(), 0, m_second->GetBookmark(), 0);
}

void ETBookmarkSourceSetOperation::SetReturnedBookmark(LastReturned in_which)
{
    switch (in_which)
    {
    case RETURNED_FIRST:
        m_bookmark = m_first->GetBookmark();
        break;
    case RETURNED_SECOND:
        m_bookmark = m_second->GetBookmark();
        break;
    case RETURNED_NONE:
        m_bookmark = nullptr;
        break;
    default:
        SETHROW_INVALID_ARG(ET_BOOKMARK_SET_UNIT);
    }
    // Recorded last, so a refused value leaves the previous state in place. The next MoveNext
    // decides from this which source to advance, which lets the source of the returned bookmark
    // stay put until then.
    m_lastReturned = in_which;
}
