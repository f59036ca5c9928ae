// Bookmark sources: the base and the one over an index scan.
#include "VAZAziruz/ETree/ETIndexBookmarkSource.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/IUseableIndexMetadata.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Steps through an index scan and yields the table bookmark of each entry that passes an optional
// screening predicate. Open prepares the scan and the predicate, MoveNext advances to the next
// passing entry and stores its bookmark, and ResetStream restarts the scan for another run. The
// stored bookmark is null whenever the source is not on a row: after Open, Close, ResetStream or
// the end of the scan.
const char* const ET_BOOKMARK_SOURCE_UNIT = "ETree/ETIndexBookmarkSource";

// Called from the initialiser of the base, so a null index or one without a bookmark comparator is
// rejected before the constructor body dereferences the index.
const IBookmarkComparator* ComparatorOf(const ETIndex* in_index)
{
    if (nullptr == in_index)
    {
        SETHROW_INVALID_ARG(ET_BOOKMARK_SOURCE_UNIT);
    }
    const IBookmarkComparator* comparator = in_index->GetIndex().GetBookmarkComparator();
    if (nullptr == comparator)
    {
        SETHROW_INVALID_ARG(ET_BOOKMARK_SOURCE_UNIT);
    }
    return comparator;
}

} // namespace

ETBookmarkSource::ETBookmarkSource(const IBookmarkComparator* in_comparator) : m_comparator(in_comparator)
{
    if (nullptr == m_comparator)
    {
        SETHROW_INVALID_OPR(ET_BOOKMARK_SOURCE_UNIT, "DSIExtBookmarkSource");
    }
}

// The base is initialised before the members, so in_index is still read here before it is handed
// on to m_index.
ETIndexBookmarkSource::ETIndexBookmarkSource(AutoPtr<ETIndex> in_index, AutoPtr<ETScreeningPredicate> in_screening,
                                             bool in_mustRespectOrder)
    : ETBookmarkSource(ComparatorOf(in_index.Get())), m_index(in_index), m_mustRespectOrder(in_mustRespectOrder),
      m_screening(in_screening)
{
    if (!m_index->GetIndex().CanProvideTableBookmarks())
    {
        SETHROW_INVALID_ARG(ET_BOOKMARK_SOURCE_UNIT);
    }
}

ETIndexBookmarkSource::~ETIndexBookmarkSource()
{
}

void ETIndexBookmarkSource::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitIndexBookmarkSource(this);
}

// Child 1 exists only with a screening predicate, in step with GetChildCount; another index
// throws.
ETNode* ETIndexBookmarkSource::GetChild(size_t in_index)
{
    if (0 == in_index)
    {
        return m_index.Get();
    }
    if ((1 == in_index) && !m_screening.IsNull())
    {
        return m_screening->GetBooleanExpr();
    }
    SETHROW_INVALID_ARG(ET_BOOKMARK_SOURCE_UNIT);
}

void ETIndexBookmarkSource::Open()
{
    m_index->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY));
    if (!m_screening.IsNull())
    {
        m_screening->GetBooleanExpr()->Open();
    }
    m_bookmark = nullptr;
}

void ETIndexBookmarkSource::Close()
{
    m_index->Close();
    if (!m_screening.IsNull())
    {
        m_screening->GetBooleanExpr()->Close();
    }
    m_bookmark = nullptr;
}

bool ETIndexBookmarkSource::IsInBookmarkComparatorOrder() const
{
    return m_index->GetIndex().GetMetadata().IsBookmarkOrdered() && m_index->GetIndex().IsInBookmarkOrder();
}

bool ETIndexBookmarkSource::MoveNext()
{
    while (m_index->MoveToNextRow())
    {
        // Entries whose outcome is not true are passed over inside the loop, so one call may
        // consume several: if the first two fail and the third passes, the caller sees only the
        // third. The bookmark is fetched for passing entries alone.
        if (m_screening.IsNull() || (ET_TRUE == m_screening->Evaluate().GetValue()))
        {
            m_bookmark = m_index->GetIndex().GetTableBookmark();
            return true;
        }
    }
    m_bookmark = nullptr;
    return false;
}

// True when the rows may differ from those of the previous run, because either the seek or the
// screening predicate reports a change.
bool ETIndexBookmarkSource::ResetStream()
{
    bool changed = m_index->SeekAndReset();
    if (!m_screening.IsNull())
    {
        m_screening->GetBooleanExpr()->Reset();
        changed = changed || m_screening->IsInvalid();
        // Cleared after it was read and outside the short-circuit above, so the next reset reports
        // only later changes, even when the seek had already set the result.
        m_screening->ClearInvalid();
    }
    m_bookmark = nullptr;
    return changed;
}
