// Left outer join: the left rows are preserved.
#include "VAZAziruz/ETree/Relational/ETLeftOuterJoin.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Runs a nested-loop join as a small state machine kept in two flags. DoMove advances the left
// input when m_needLeft is set, rewinds the right input, then scans it until the condition is
// true. m_matched records whether the current left row has found a pair, and the cell methods read
// it to choose between the right input's data and NULL. The flags start as true and false, and
// Close and Reset put them back there.
ETLeftOuterJoin::ETLeftOuterJoin(AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right,
                                 AutoPtr<ETBooleanExpr> in_condition)
    : ETJoin(in_left, in_right), m_condition(in_condition), m_needLeft(true), m_matched(false)
{
    if (m_condition.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Relational/ETLeftOuterJoin");
    }
}

void ETLeftOuterJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitLeftOuterJoin(this);
}

void ETLeftOuterJoin::ResetThisOnly()
{
    m_needLeft = true;
    m_matched = false;
}

void ETLeftOuterJoin::Open(const Context& in_context)
{
    m_condition->Open();
    OpenOperands(in_context);
}

void ETLeftOuterJoin::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    m_condition->Close();
    ResetThisOnly();
}

bool ETLeftOuterJoin::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen() && m_condition->IsOpen();
}

void ETLeftOuterJoin::Reset()
{
    // The right input is left alone here, because DoMove resets it after each successful left
    // move.
    m_leftOperand->Reset();
    m_condition->Reset();
    ResetThisOnly();
}

bool ETLeftOuterJoin::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    // With 3 left columns, column 3 is the first right one. On an unpaired row it must not reach
    // the right input, which has run past its last row.
    if ((in_column >= m_leftColumnCount) && !m_matched)
    {
        return RetrieveNull(io_request);
    }
    return SplitRetrieveData(in_column, io_request);
}

bool ETLeftOuterJoin::MarkCell(tolva_uint16 in_column)
{
    if ((in_column >= m_leftColumnCount) && !m_matched)
    {
        return false;
    }
    return SplitMarkCell(in_column);
}

bool ETLeftOuterJoin::DoMove(const ETMoveRequest& in_request)
{
    for (;;)
    {
        if (!m_needLeft)
        {
            while (m_rightOperand->Move(in_request))
            {
                PollCancel();
                // Only ET_TRUE makes a pair; false and unknown both go on to the next right row.
                if (ET_TRUE == m_condition->Evaluate())
                {
                    m_matched = true;
                    return true;
                }
            }
            // Set before the unpaired row is returned, so the next call moves the left input
            // instead of reading the exhausted right one again.
            m_needLeft = true;
            if (!m_matched)
            {
                // The left row without a pair, NULL on the right.
                return true;
            }
        }
        if (!m_leftOperand->Move(in_request))
        {
            return false;
        }
        m_rightOperand->Reset();
        m_needLeft = false;
        m_matched = false;
    }
}

bool ETLeftOuterJoin::GotoBookmark(const tolva_byte* in_bookmark)
{
    if (!ETJoin::GotoBookmark(in_bookmark))
    {
        return false;
    }
    // The flag is worked out again from the restored rows, since the cell methods depend on it.
    m_matched = (ET_TRUE == m_condition->Evaluate());
    return true;
}
