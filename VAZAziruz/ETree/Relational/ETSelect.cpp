// The filter: passes on the input rows whose condition is true.
#include "VAZAziruz/ETree/Relational/ETSelect.h"

#include "VAZAziruz/DSIExt/SECancelCheck.h"

#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Drives the input as its left operand and tests the condition, its right operand, against the row
// the input has reached. Cells, columns and marks come straight from the input, so they are those
// of the last accepted row. Open, Reset and Close go to both operands to keep them in step.
ETSelect::ETSelect(AutoPtr<ETRelationalExpr> in_input, AutoPtr<ETBooleanExpr> in_condition)
    : ETBinaryLeftRelationalExpr<ETBooleanExpr>(in_input, in_condition)
{
}

void ETSelect::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitSelect(this);
}

tolva_wstring ETSelect::GetLogString() const
{
    return tolva_wstring("ETSelect");
}

void ETSelect::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

bool ETSelect::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETSelect::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

void ETSelect::Open(const Context& in_context)
{
    m_rightOperand->Open();
    // A limit of 10 rows passed on could end the input after 10 rows although the condition had
    // rejected some of them.
    m_leftOperand->Open(Context(in_context.GetCursorType()));
}

IColumn* ETSelect::GetColumn(tolva_uint16 in_column)
{
    return m_leftOperand->GetColumn(in_column);
}

tolva_uint16 ETSelect::GetColumnCount()
{
    return m_leftOperand->GetColumnCount();
}

bool ETSelect::GetRowCount(tolva_uint64&)
{
    // The output argument stays unwritten, so callers must test the result before using it.
    return false;
}

bool ETSelect::IsOffsetSupported()
{
    return m_leftOperand->IsOffsetSupported();
}

bool ETSelect::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return m_leftOperand->RetrieveData(in_column, io_request);
}

bool ETSelect::MarkCell(tolva_uint16 in_column)
{
    return m_leftOperand->MarkCell(in_column);
}

bool ETSelect::DoMove(const ETMoveRequest& in_request)
{
    // Each rejected row repeats the same request from the input's new position. If the condition
    // gives false, unknown and true on three rows, one call reads all three and stops on the
    // third.
    while (m_leftOperand->Move(in_request))
    {
        // A filter that keeps few rows reads long stretches for one.
        PollCancel();
        if (ET_TRUE == m_rightOperand->Evaluate())
        {
            return true;
        }
    }
    return false;
}
