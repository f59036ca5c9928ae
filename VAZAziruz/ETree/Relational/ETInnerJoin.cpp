// The pairs of rows of two inputs for which the join condition holds.
#include "VAZAziruz/ETree/Relational/ETInnerJoin.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Joins by nested loops: for each left row the right input is rewound and read through, and each
// move returns the next pair whose condition is true. m_needLeft is the state kept between moves;
// while it is false, the current left row may still have right rows to try.
ETInnerJoin::ETInnerJoin(AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right,
                         AutoPtr<ETBooleanExpr> in_condition)
    : ETJoin(in_left, in_right), m_condition(in_condition), m_needLeft(true)
{
    if (m_condition.IsNull())
    {
        SETHROW_INVALID_ARG("ETree/Relational/ETInnerJoin");
    }
}

void ETInnerJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitInnerJoin(this);
}

void ETInnerJoin::Open(const Context& in_context)
{
    m_condition->Open();
    OpenOperands(in_context);
    // Taken again now that the inputs are open; the column split of the base class depends on it.
    m_leftColumnCount = m_leftOperand->GetColumnCount();
}

void ETInnerJoin::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    m_condition->Close();
    ResetThisOnly();
}

bool ETInnerJoin::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen() && m_condition->IsOpen();
}

void ETInnerJoin::Reset()
{
    // The right input needs no reset here: with m_needLeft set, the next move fetches a left row
    // and rewinds the right input then.
    m_leftOperand->Reset();
    m_condition->Reset();
    ResetThisOnly();
}

bool ETInnerJoin::DoMove(const ETMoveRequest& in_request)
{
    for (;;)
    {
        if (m_needLeft)
        {
            if (!m_leftOperand->Move(in_request))
            {
                return false;
            }
            m_rightOperand->Reset();
            m_needLeft = false;
        }
        while (m_rightOperand->Move(in_request))
        {
            // A nested loop over pairs the condition rejects.
            PollCancel();
            if (ET_TRUE == m_condition->Evaluate())
            {
                // m_needLeft stays false, so the next move goes on with the following right row
                // for the same left row.
                return true;
            }
        }
        m_needLeft = true;
    }
}
