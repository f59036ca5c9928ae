// Every pair of rows of two inputs, left-major.
#include "VAZAziruz/ETree/Relational/ETCrossJoin.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

#include <limits>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETCrossJoin::ETCrossJoin(AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right)
    : ETJoin(in_left, in_right), m_needLeft(true)
{
}

void ETCrossJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitCrossJoin(this);
}

void ETCrossJoin::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
    ResetThisOnly();
}

void ETCrossJoin::Reset()
{
    // The right input is not rewound here, because DoMove resets it for every left row it takes,
    // the first included.
    m_leftOperand->Reset();
    ResetThisOnly();
}

bool ETCrossJoin::GetRowCount(tolva_uint64& out_rowCount)
{
    tolva_uint64 left = 0;
    tolva_uint64 right = 0;
    // The division detects overflow before the multiplication: with a right count of 4, a left
    // count above a quarter of the maximum is refused. A right count of 0 skips the division and
    // gives a product of 0.
    if (!m_leftOperand->GetRowCount(left) || !m_rightOperand->GetRowCount(right) ||
        ((0 != right) && (left > std::numeric_limits<tolva_uint64>::max() / right)))
    {
        return false;
    }
    out_rowCount = left * right;
    return true;
}

bool ETCrossJoin::DoMove(const ETMoveRequest& in_request)
{
    // While m_needLeft is false, the left input stands on a row whose right rows are not yet used
    // up. With two left and three right rows, the fourth move fails on the right and goes on to
    // the second left row.
    if (!m_needLeft)
    {
        if (m_rightOperand->Move(in_request))
        {
            return true;
        }
        m_needLeft = true;
    }
    while (m_leftOperand->Move(in_request))
    {
        // Left rows whose right side is empty give nothing back.
        PollCancel();
        m_rightOperand->Reset();
        if (m_rightOperand->Move(in_request))
        {
            m_needLeft = false;
            return true;
        }
    }
    return false;
}
