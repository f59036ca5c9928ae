// The intersection of two bookmark streams.
#include "VAZAziruz/ETree/ETBookmarkSourceIntersection.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::VAZAziruz;

// Yields the bookmarks present in both streams by always advancing the stream whose current
// bookmark is lower. It ends as soon as either stream does.
void ETBookmarkSourceIntersection::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitBookmarkSourceIntersection(this);
}

bool ETBookmarkSourceIntersection::MoveNext()
{
    // After opening or a reset both streams already stand on their first bookmark, so they move
    // only once a match has been returned.
    if (RETURNED_NONE != m_lastReturned)
    {
        AdvanceFirst();
        AdvanceSecond();
    }
    while (m_hasFirst && m_hasSecond)
    {
        const tolva_int32 order = CompareCurrent();
        if (order < 0)
        {
            AdvanceFirst();
        }
        else if (order > 0)
        {
            AdvanceSecond();
        }
        else
        {
            SetReturnedBookmark(RETURNED_FIRST);
            return true;
        }
    }
    SetReturnedBookmark(RETURNED_NONE);
    return false;
}
