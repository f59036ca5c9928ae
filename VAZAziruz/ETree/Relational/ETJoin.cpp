// Column split and composed bookmarks of the nested-loop joins.
#include "VAZAziruz/ETree/Relational/ETJoin.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Presents two inputs as one row: a column below the left count goes to the left input, any other
// to the right input with that count subtracted. With three left columns, output column 4 is the
// right input's column 1. Bookmarks are split in a similar way, at the left size that
// GetBookmarkSize caches, so it must be called before GetBookmark or GotoBookmark.
ETJoin::ETJoin(AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right)
    : ETBinaryRelationalExpr(in_left, in_right), m_leftColumnCount(0), m_bookmarkSizesCached(false),
      m_leftBookmarkSize(0xFFFF), m_rightBookmarkSize(0xFFFF)
{
    m_leftColumnCount = m_leftOperand->GetColumnCount();
}

bool ETJoin::GetDataNeeded(tolva_uint16 in_column)
{
    if (in_column < m_leftColumnCount)
    {
        return m_leftOperand->GetDataNeeded(in_column);
    }
    if (in_column < GetColumnCount())
    {
        return m_rightOperand->GetDataNeeded(static_cast<tolva_uint16>(in_column - m_leftColumnCount));
    }
    SETHROW_INVALID_ARG("ETree/Relational/ETJoin");
}

tolva_uint16 ETJoin::GetBookmarkSize()
{
    // The inputs are asked once. Nothing here clears the flag, so their sizes must not change
    // after the first call.
    if (!m_bookmarkSizesCached)
    {
        m_leftBookmarkSize = m_leftOperand->GetBookmarkSize();
        m_rightBookmarkSize = m_rightOperand->GetBookmarkSize();
        m_bookmarkSizesCached = true;
    }
    // The sum is formed in 32 bits: sizes 40000 and 30000 give 70000 and the answer 0, where a sum
    // cut to 16 bits would pass as 4464.
    if ((0 == m_leftBookmarkSize) || (0 == m_rightBookmarkSize) ||
        (static_cast<tolva_uint32>(m_leftBookmarkSize) + m_rightBookmarkSize > 0xFFFE))
    {
        return 0;
    }
    return static_cast<tolva_uint16>(m_leftBookmarkSize + m_rightBookmarkSize);
}

void ETJoin::GetBookmark(tolva_byte* out_bookmark)
{
    TOLVA_ASSERT_AS(m_bookmarkSizesCached, "m_bookmarkSizesCached");
    TOLVA_ASSERT_AS(0 != GetBookmarkSize(), "BOOKMARK_NOT_SUPPORTED != this->GetBookmarkSize()");
    m_leftOperand->GetBookmark(out_bookmark);
    // With sizes 8 and 4 the right part fills bytes 8 to 11, so the caller's buffer must hold the
    // full GetBookmarkSize() bytes.
    m_rightOperand->GetBookmark(out_bookmark + m_leftBookmarkSize);
}

bool ETJoin::GotoBookmark(const tolva_byte* in_bookmark)
{
    TOLVA_ASSERT_AS(m_bookmarkSizesCached, "m_bookmarkSizesCached");
    TOLVA_ASSERT_AS(0 != GetBookmarkSize(), "BOOKMARK_NOT_SUPPORTED != this->GetBookmarkSize()");
    // If the left input fails, the right one is not moved. If the right one fails, the left has
    // already been moved, so after false the two current rows are not a pair to rely on.
    if (!m_leftOperand->GotoBookmark(in_bookmark))
    {
        return false;
    }
    return m_rightOperand->GotoBookmark(in_bookmark + m_leftBookmarkSize);
}

void ETJoin::OpenOperands(const Context& in_context)
{
    m_leftOperand->Open(Context(in_context.GetCursorType()));
    m_rightOperand->Open(Context(in_context.GetCursorType()));
}

bool ETJoin::RetrieveNull(ETDataRequest& io_request)
{
    // The request must carry a data object, which is used untested. False is also what
    // ETIndex::RetrieveData returns with its NULL.
    io_request.GetSqlData()->SetNull(true);
    return false;
}

IColumn* ETJoin::SplitGetColumn(tolva_uint16 in_column)
{
    return (in_column < m_leftColumnCount)
               ? m_leftOperand->GetColumn(in_column)
               : m_rightOperand->GetColumn(static_cast<tolva_uint16>(in_column - m_leftColumnCount));
}

bool ETJoin::SplitRetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return (in_column < m_leftColumnCount)
               ? m_leftOperand->RetrieveData(in_column, io_request)
               : m_rightOperand->RetrieveData(static_cast<tolva_uint16>(in_column - m_leftColumnCount), io_request);
}

bool ETJoin::SplitMarkCell(tolva_uint16 in_column)
{
    return (in_column < m_leftColumnCount)
               ? m_leftOperand->MarkCell(in_column)
               : m_rightOperand->MarkCell(static_cast<tolva_uint16>(in_column - m_leftColumnCount));
}
