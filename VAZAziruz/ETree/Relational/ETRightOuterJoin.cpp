// Right outer join as a swapped left outer join with its columns mapped back.
#include "VAZAziruz/ETree/Relational/ETRightOuterJoin.h"

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Runs the join by handing the inputs to the left outer join in swapped order, so the base class's
// left operand is the SQL right input. Callers still number columns in SQL order; BaseColumn
// translates those numbers before a call goes on to the base class.
ETRightOuterJoin::ETRightOuterJoin(AutoPtr<ETRelationalExpr> in_left, AutoPtr<ETRelationalExpr> in_right,
                                   AutoPtr<ETBooleanExpr> in_condition)
    : ETLeftOuterJoin(in_right, in_left, in_condition), m_innerColumnCount(0)
{
    // The base join's left count belongs to the SQL right input, so the remainder is the SQL left
    // input's: 5 columns in all with 2 on the right leave 3.
    m_innerColumnCount = static_cast<tolva_uint16>(ETJoin::GetColumnCount() - m_leftColumnCount);
}

void ETRightOuterJoin::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitRightOuterJoin(this);
}

// With 3 left and 2 right columns, outputs 0 to 2 become 2 to 4, and outputs 3 and 4 become 0 and
// 1.
tolva_uint16 ETRightOuterJoin::BaseColumn(tolva_uint16 in_column)
{
    // The swapped join lists the SQL right input (its outer side) first.
    return (in_column < m_innerColumnCount) ? static_cast<tolva_uint16>(in_column + m_leftColumnCount)
                                            : static_cast<tolva_uint16>(in_column - m_innerColumnCount);
}

IColumn* ETRightOuterJoin::GetColumn(tolva_uint16 in_column)
{
    return SplitGetColumn(BaseColumn(in_column));
}

bool ETRightOuterJoin::GetDataNeeded(tolva_uint16 in_column)
{
    // Asks the operands directly, each by its own numbering, so BaseColumn does not apply: in the
    // same 3 and 2 case, output 4 is column 1 of m_leftOperand.
    if (in_column < m_innerColumnCount)
    {
        return m_rightOperand->GetDataNeeded(in_column);
    }
    if (in_column < GetColumnCount())
    {
        return m_leftOperand->GetDataNeeded(static_cast<tolva_uint16>(in_column - m_innerColumnCount));
    }
    SETHROW_INVALID_ARG("ETree/Relational/ETRightOuterJoin");
}

bool ETRightOuterJoin::RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return ETLeftOuterJoin::RetrieveData(BaseColumn(in_column), io_request);
}

bool ETRightOuterJoin::MarkCell(tolva_uint16 in_column)
{
    return ETLeftOuterJoin::MarkCell(BaseColumn(in_column));
}
