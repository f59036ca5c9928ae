// The union of two bookmark streams.
#include "VAZAziruz/ETree/ETBookmarkSourceUnion.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Merges two ordered streams by returning the lower current bookmark, then passes on the rest of
// whichever stream lasts longer.
void ETBookmarkSourceUnion::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitBookmarkSourceUnion(this);
}

bool ETBookmarkSourceUnion::MoveNext()
{
    // Only the source that supplied the last bookmark moves; the other one's current bookmark is
    // still waiting to be returned.
    if (RETURNED_FIRST == m_lastReturned)
    {
        AdvanceFirst();
    }
    else if (RETURNED_SECOND == m_lastReturned)
    {
        AdvanceSecond();
    }
    if (m_hasFirst && m_hasSecond)
    {
        const tolva_int32 order = CompareCurrent();
        if (0 == order)
        {
            // A bookmark of both comes once.
            AdvanceSecond();
        }
        // With 3, 5 and 3, 4 the first call returns 3 and moves the second source to 4; the next
        // calls return 4, then 5.
        SetReturnedBookmark((order <= 0) ? RETURNED_FIRST : RETURNED_SECOND);
        return true;
    }
    if (m_hasFirst || m_hasSecond)
    {
        SetReturnedBookmark(m_hasFirst ? RETURNED_FIRST : RETURNED_SECOND);
        return true;
    }
    SetReturnedBookmark(RETURNED_NONE);
    return false;
}
