/*
 * Sets up the request through which an aggregate reads its operand, passes visitors to
 * VisitAggregateFn and, on closing, ends with the Reset that empties the group.
 */
#include "VAZAziruz/ETree/Value/ETAggregateFn.h"

#include "DSI/DSITypeUtilities.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETAggregateFn::ETAggregateFn(SharedPtr<ETValueExpr> in_operand, SqlTypeMetadata* in_metadata,
                             SEAggrFunctionID in_aggregationType, SESetQuantifier in_quantifierType)
    : ETUnaryValueExpr(in_operand),
      m_metadata(nullptr),
      m_aggregationType(in_aggregationType),
      m_quantifierType(in_quantifierType)
{
    m_dataRequest.CreateSqlData(in_metadata, true);
    m_dataRequest.SetMaxSize(RETRIEVE_ALL_DATA);
    // Set only now because the request has no type of its own until CreateSqlData has run.
    m_metadata = m_dataRequest.GetMetadata();
}

void ETAggregateFn::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitAggregateFn(this);
}

void ETAggregateFn::Close()
{
    m_operand->Close();
    Reset();
}
