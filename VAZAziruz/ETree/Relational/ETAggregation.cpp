// Scalar and grouped stream aggregation over the project list's functions.
#include "VAZAziruz/ETree/Relational/ETAggregation.h"

#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ET_AGGREGATION_UNIT = "ETree/Relational/ETAggregation";

} // namespace

// The base takes both operands first, so m_rowListener can be built on the raw pointer of the list
// that m_rightOperand now owns.
ETAggregation::ETAggregation(AutoPtr<ETRelationalExpr> in_input, AutoPtr<ETValueList> in_projectList,
                             AEValueList* in_aggregationList, const DSI::CancelFlag& in_cancelFlag, bool in_isGrouped)
    : ETBinaryLeftRelationalExpr<ETValueList>(in_input, in_projectList), m_aggregationList(in_aggregationList),
      m_rowListener(m_rightOperand.Get()), m_isGrouped(in_isGrouped), m_cancelFlag(in_cancelFlag),
      m_rowProduced(false)
{
    if (nullptr == m_aggregationList)
    {
        SETHROW_INVALID_ARG(ET_AGGREGATION_UNIT);
    }
}

void ETAggregation::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitAggregation(this);
}

void ETAggregation::Open(const Context&)
{
    m_rowProduced = false;
    // Every input row counts: no row limit reaches the input.
    m_leftOperand->Open(Context());
    m_rightOperand->Open();
}

void ETAggregation::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

void ETAggregation::Reset()
{
    m_rightOperand->Reset();
    m_leftOperand->Reset();
    m_rowProduced = false;
}

// The bound comes from the project list but the column from the aggregation list, so the two must
// agree in length and order.
IColumn* ETAggregation::GetColumn(tolva_uint16 in_column)
{
    if (in_column >= GetColumnCount())
    {
        SETHROW_INVALID_ARG(ET_AGGREGATION_UNIT);
    }
    return m_aggregationList->GetNode(in_column);
}

tolva_uint16 ETAggregation::GetColumnCount()
{
    const size_t count = m_rightOperand->GetChildCount();
    // A larger count would wrap in the narrowing cast below: 65536 would become 0.
    TOLVA_ASSERT(count < 65535);
    return static_cast<tolva_uint16>(count);
}

bool ETAggregation::DoMove(const ETMoveRequest& in_request)
{
    CheckAndThrowIfCanceled(m_cancelFlag);
    // Each group's functions start from nothing.
    m_rightOperand->Reset();
    if (m_isGrouped)
    {
        // One move of the distinct input walks a whole group, and the row listener registered on
        // it feeds the functions meanwhile. The list must therefore be reset before this move,
        // never after it.
        return m_leftOperand->Move(in_request);
    }
    if (m_rowProduced)
    {
        return false;
    }
    for (;;)
    {
        CheckAndThrowIfCanceled(m_cancelFlag);
        if (!m_leftOperand->Move(in_request))
        {
            // The input has ended, so the accumulated values are the result. Three input rows run
            // UpdateItems three times and end here on the fourth move; an empty input ends here on
            // the first.
            m_rowProduced = true;
            return true;
        }
        m_rightOperand->UpdateItems();
    }
}
