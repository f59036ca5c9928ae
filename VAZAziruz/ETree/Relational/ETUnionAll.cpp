// UNION ALL over two inputs with composed bookmarks.
#include "VAZAziruz/ETree/Relational/ETUnionAll.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Chains two inputs by pointing m_current at the one being read; data requests, moves and
// bookmarks go to that input. Open, Close and Reset point it back at the left input, DoMove
// switches to the right one when a move on the left fails, and GotoBookmark chooses by the tag
// byte. m_current only borrows one of the two operands, which the node holds separately from it.
const char* const ET_UNION_ALL_UNIT = "ETree/Relational/ETUnionAll";

} // namespace

ETUnionAll::ETUnionAll(AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right,
                       AutoPtr<IColumns> in_columns)
    : ETBinaryRelationalExpr(in_left, in_right), m_columns(in_columns), m_current(nullptr), m_bookmarkSize(0), m_rightMoved(false)
{
    m_current = m_leftOperand.Get();
    m_bookmarkSize = ComputeBookmarkSize(m_leftOperand->GetBookmarkSize(), m_rightOperand->GetBookmarkSize());
    if (m_columns.IsNull() || (m_columns->GetColumnCount() != m_leftOperand->GetColumnCount()) ||
        (m_columns->GetColumnCount() != m_rightOperand->GetColumnCount()))
    {
        SETHROW_INVALID_ARG(ET_UNION_ALL_UNIT);
    }
}

// One buffer must hold either input's bookmark, so the larger size counts, plus one byte for the
// tag: 8 and 4 give 9. The result never reaches 0xFFFF, so a union's size is acceptable when the
// union is itself an input of another one.
tolva_uint16 ETUnionAll::ComputeBookmarkSize(tolva_uint16 in_left, tolva_uint16 in_right)
{
    if ((0xFFFF == in_left) || (0xFFFF == in_right))
    {
        SETHROW_INVALID_ARG(ET_UNION_ALL_UNIT);
    }
    if ((0 == in_left) || (0 == in_right))
    {
        return 0;
    }
    const tolva_uint16 larger = (in_left > in_right) ? in_left : in_right;
    // No room for the tag byte.
    return (0xFFFE == larger) ? 0 : static_cast<tolva_uint16>(larger + 1);
}

void ETUnionAll::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitUnionAll(this);
}

void ETUnionAll::Open(const Context& in_context)
{
    // Each input gets the full context, so a row limit in it applies to each input separately and
    // not to the two together.
    m_leftOperand->Open(in_context);
    m_rightOperand->Open(in_context);
    m_current = m_leftOperand.Get();
    m_rightMoved = false;
}

void ETUnionAll::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    m_current = m_leftOperand.Get();
    m_rightMoved = false;
}

bool ETUnionAll::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETUnionAll::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
    m_current = m_leftOperand.Get();
    m_rightMoved = false;
}

void ETUnionAll::DisableCacheSelectivelyInSubtree()
{
    m_leftOperand->DisableCacheSelectivelyInSubtree();
    m_rightOperand->DisableCacheSelectivelyInSubtree();
    // Computed again after both calls, because the size must match what the inputs report from now
    // on; it also fixes where the tag byte lies.
    m_bookmarkSize = ComputeBookmarkSize(m_leftOperand->GetBookmarkSize(), m_rightOperand->GetBookmarkSize());
}

tolva_uint16 ETUnionAll::GetColumnCount()
{
    TOLVA_ASSERT_AS(m_leftOperand->GetColumnCount() == m_rightOperand->GetColumnCount(),
                    "GetLeftOperand()->GetColumnCount() == GetRightOperand()->GetColumnCount()");
    return m_current->GetColumnCount();
}

bool ETUnionAll::GetDataNeeded(tolva_uint16 in_column)
{
    // The inputs are required to agree on each column, so the current one's answer stands for
    // both.
    const bool needed = m_current->GetDataNeeded(in_column);
    TOLVA_ASSERT_AS(m_leftOperand->GetDataNeeded(in_column) == m_rightOperand->GetDataNeeded(in_column),
                    "GetLeftOperand()->GetDataNeeded(in_column) == GetRightOperand()->GetDataNeeded(in_column)");
    return needed;
}

bool ETUnionAll::GetRowCount(tolva_uint64& out_rowCount)
{
    tolva_uint64 left = 0;
    tolva_uint64 right = 0;
    // The left count is read first, so the room above it is known when the right one is tested. If
    // a count is unknown or the sum would not fit, out_rowCount is left untouched.
    if (!m_leftOperand->GetRowCount(left) || !m_rightOperand->GetRowCount(right) ||
        (right > std::numeric_limits<tolva_uint64>::max() - left))
    {
        return false;
    }
    out_rowCount = left + right;
    return true;
}

bool ETUnionAll::IsOffsetSupported()
{
    return m_leftOperand->IsOffsetSupported() && m_rightOperand->IsOffsetSupported();
}

bool ETUnionAll::DoMove(const ETMoveRequest& in_request)
{
    if (m_current->Move(in_request))
    {
        return true;
    }
    if (m_current == m_leftOperand.Get())
    {
        m_current = m_rightOperand.Get();
        // After a bookmark led back into the left input the right one may
        // stand anywhere: it is read again from its start.
        if (m_rightMoved)
        {
            m_rightOperand->Reset();
        }
        m_rightMoved = true;
        // This recursion is at most one level deep: m_current is now the right input, and a failed
        // move there returns false. With 2 left rows and 3 right rows, the third move to the next
        // row fails on the left and delivers the right input's first row.
        return DoMove(in_request);
    }
    return false;
}

void ETUnionAll::GetBookmark(tolva_byte* out_bookmark)
{
    TOLVA_ASSERT_AS(0 != m_bookmarkSize, "BOOKMARK_NOT_SUPPORTED != m_bookmarkSize");
    m_current->GetBookmark(out_bookmark);
    // The tag sits at a fixed place whichever input is current, so GotoBookmark can read it before
    // it knows the input. With input sizes 8 and 4 it is byte 8, and a bookmark of the smaller
    // input leaves a gap before it.
    out_bookmark[m_bookmarkSize - 1] = (m_current == m_leftOperand.Get()) ? 1 : 0;
}

bool ETUnionAll::GotoBookmark(const tolva_byte* in_bookmark)
{
    TOLVA_ASSERT_AS(0 != m_bookmarkSize, "BOOKMARK_NOT_SUPPORTED != m_bookmarkSize");
    ETRelationalExpr* input = (0 != in_bookmark[m_bookmarkSize - 1]) ? m_leftOperand.Get() : m_rightOperand.Get();
    if (!input->GotoBookmark(in_bookmark))
    {
        return false;
    }
    // The switch waits until the input has accepted the bookmark, so after a failure the same
    // input as before stays current.
    m_current = input;
    // A jump into the right input counts as moving it, so a later switch from the left one rewinds
    // it first.
    m_rightMoved = m_rightMoved || (input == m_rightOperand.Get());
    return true;
}
