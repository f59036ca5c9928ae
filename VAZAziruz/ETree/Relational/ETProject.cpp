// The select list: output column i is value expression i of the list, evaluated over the input's current row.
#include "VAZAziruz/ETree/Relational/ETProject.h"

#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Computes output columns from value expressions while rows come straight from the input. The left
// operand is the input and the right one the expression list: moves, row count and offset support
// go left, cell access goes right. Moving evaluates nothing itself, so expressions are worked out
// when a cell is requested. The algebraic select list is used only to describe columns.
ETProject::ETProject(AutoPtr<ETRelationalExpr> in_input, AutoPtr<ETValueList> in_projectList,
                     AEValueList* in_selectList)
    : ETBinaryLeftRelationalExpr<ETValueList>(in_input, in_projectList), m_selectList(in_selectList)
{
    if (nullptr == m_selectList)
    {
        SETHROW_INVALID_ARG("ETree/Relational/ETProject");
    }
}

ETProject::~ETProject()
{
}

void ETProject::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT(in_visitor);
    in_visitor->VisitProject(this);
}

tolva_wstring ETProject::GetLogString() const
{
    return tolva_wstring("ETProject");
}

void ETProject::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

bool ETProject::IsOpen()
{
    // The input alone decides, as Open opens it last and Close closes it first.
    return m_leftOperand->IsOpen();
}

void ETProject::Reset()
{
    m_rightOperand->Reset();
    m_leftOperand->Reset();
}

void ETProject::Open(const Context& in_context)
{
    m_rightOperand->Open();
    m_leftOperand->Open(in_context);
}

IColumn* ETProject::GetColumn(tolva_uint16 in_column)
{
    // Metadata comes from the algebraic list, but the count from the executable one, so both must
    // hold the same expressions in the same order.
    return m_selectList->GetNode(in_column);
}

tolva_uint16 ETProject::GetColumnCount()
{
    const size_t count = m_rightOperand->GetChildCount();
    // Keeps the count within 16 bits for the cast below.
    TOLVA_ASSERT(count < 65535);
    return static_cast<tolva_uint16>(count);
}

bool ETProject::GetDataNeeded(tolva_uint16)
{
    return true;
}

bool ETProject::GetRowCount(tolva_uint64& out_rowCount)
{
    // Each input row gives exactly one output row, so the input's count holds here too.
    return m_leftOperand->GetRowCount(out_rowCount);
}

bool ETProject::IsOffsetSupported()
{
    return m_leftOperand->IsOffsetSupported();
}

bool ETProject::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return m_rightOperand->RetrieveData(in_column, io_request);
}

bool ETProject::MarkCell(tolva_uint16 in_column)
{
    return m_rightOperand->MarkCell(in_column);
}

bool ETProject::DoMove(const ETMoveRequest& in_request)
{
    return m_leftOperand->Move(in_request);
}
