// The sorted bookmark source.
#include "VAZAziruz/ETree/ETSortedBookmarkSource.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/TemporaryTable/SwapManager.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/IBookmarkComparator.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"
#include "VAZAziruz/TemporaryTable/ETKeySet.h"
#include "VAZAziruz/TemporaryTable/ETMergeSort.h"
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Delivers bookmarks in comparator order by sorting what the base class caches. Open and
// ResetStream let the base class do its part first and then call Sort, which finishes the reading
// and runs a merge sort over the swap manager's data. The key set made in the constructor supplies
// the order and is used again for each sort.
const char* const ET_SORTED_BOOKMARK_UNIT = "ETree/ETSortedBookmarkSource";
// The blocks the merge sort may hold at once.
const size_t ET_BOOKMARK_SORT_MIN_BLOCKS = 256;

} // namespace

ETSortedBookmarkSource::ETSortedBookmarkSource(const DSIExtExecutorContext& in_context,
                                               AutoPtr<ETBookmarkSource> in_source, bool in_compress)
    : ETCachedBookmarkSource(in_context, in_source, in_compress)
{
    if (GetSource().IsSorted())
    {
        SETHROW_INVALID_ARG(ET_SORTED_BOOKMARK_UNIT);
    }
    m_keySet = new ETKeySet(&GetBookmarkComparator(), 0);
}

// Defined here, where ETKeySet is a complete type, so that m_keySet can be destroyed properly; the
// header only declares the class.
ETSortedBookmarkSource::~ETSortedBookmarkSource()
{
}

void ETSortedBookmarkSource::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitSortedBookmarkSource(this);
}

void ETSortedBookmarkSource::Open()
{
    ETCachedBookmarkSource::Open();
    Sort();
}

bool ETSortedBookmarkSource::ResetStream()
{
    const bool changed = ETCachedBookmarkSource::ResetStream();
    // An unchanged stream is taken to be still in the order of the last sort, so it is not sorted
    // again.
    if (changed)
    {
        Sort();
    }
    return changed;
}

void ETSortedBookmarkSource::Sort()
{
    FinishReading();
    // Bound as a reference, so the sort is handed the base class's own pointer.
    AutoPtr<SwapManager>& manager = GetSwapManager();
    try
    {
        TOLVA_LOG_AND_TR4CE(DSIDriverSingleton::GetDriverLog(), Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, "Tolva",
                            "ETSortedBookmarkSource", "Sort", "Block count %llu, Owned block count %llu, Min block count %zu",
                            static_cast<unsigned long long>(manager->GetBlockCount()),
                            static_cast<unsigned long long>(manager->GetOwnedBlockCount()),
                            manager->GetMinimumNumberOwnedBlocks());
    }
    catch (...)
    {
        // Logging never fails the sort.
    }
    // Declared before the sort that uses it, so it is destroyed after it.
    ETRowComparator comparator(*m_keySet);
    ETMergeSort sort(ET_BOOKMARK_SORT_MIN_BLOCKS, comparator);
    sort.Sort(manager, GetContext().IsCanceled());
}
