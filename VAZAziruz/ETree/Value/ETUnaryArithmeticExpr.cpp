/*
 * Runs a unary operator over an operand fetched into the node's own request, which the functor is
 * bound to once, at construction. Each read clears that request, fetches the operand, and either
 * answers NULL or lets the functor compute into the caller's request.
 */
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExpr.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETUnaryArithmeticExpr::ETUnaryArithmeticExpr(SqlTypeMetadata* in_metadata, SharedPtr<ETValueExpr> in_operand,
                                             AutoPtr<DSIExtUnaryValueFunctor> in_functor)
    : ETUnaryValueExpr(in_operand), m_functor(in_functor)
{
    m_operandRequest.CreateSqlData(in_metadata, true);
    m_operandRequest.SetMaxSize(RETRIEVE_ALL_DATA);
    // A derived node that brings its own operation passes no functor and must override
    // RetrieveData, which needs one.
    if (!m_functor.IsNull())
    {
        m_functor->SetData(&m_operandRequest);
    }
}

void ETUnaryArithmeticExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitUnaryArithmeticExpr(this);
}

bool ETUnaryArithmeticExpr::RetrieveData(ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(!m_functor.IsNull(), "!m_functor.IsNull()");
    if (FetchOperand())
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_functor->Compute(io_request);
}

bool ETUnaryArithmeticExpr::FetchOperand()
{
    SqlData* operand = m_operandRequest.GetSqlData();
    // The holder is reused from row to row, so the last row's NULL flag and length are cleared
    // before the fetch.
    operand->SetNull(false);
    operand->SetLength(0);
    m_operand->RetrieveData(m_operandRequest);
    return operand->IsNull();
}
