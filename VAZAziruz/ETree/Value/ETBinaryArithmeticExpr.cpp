/*
 * Reads the two operand values of a row into a pair of requests held by the node and leaves the
 * calculation to a functor that was handed pointers to those requests at construction. The holders
 * are therefore made once and merely cleared between rows, so the functor's pointers stay good.
 * RetrieveData serves a node over a supplied functor; derived nodes call FetchOperands and do
 * their own computing. The operation code decides the node type and the log text and plays no part
 * in the calculation here.
 */
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExpr.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNodeVisitor.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const BINARY_ARITHMETIC_UNIT = "ETree/Value/ETBinaryArithmeticExpr";

} // namespace

ETBinaryArithmeticExpr::ETBinaryArithmeticExpr(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_lMetadata,
                                               SharedPtr<ETValueExpr> in_left, SqlTypeMetadata* in_rMetadata,
                                               SharedPtr<ETValueExpr> in_right,
                                               AutoPtr<DSIExtBinaryValueFunctor> in_functor)
    : ETBinaryValueExpr(in_left, in_right), m_functor(in_functor), m_exprType(in_exprType)
{
    m_leftRequest.CreateSqlData(in_lMetadata, true);
    m_leftRequest.SetMaxSize(RETRIEVE_ALL_DATA);
    m_rightRequest.CreateSqlData(in_rMetadata, true);
    m_rightRequest.SetMaxSize(RETRIEVE_ALL_DATA);
    // A derived node may pass no functor and bind its own to the same requests. It must then
    // override RetrieveData, which asserts that a functor is present.
    if (!m_functor.IsNull())
    {
        m_functor->SetLeftData(&m_leftRequest);
        m_functor->SetRightData(&m_rightRequest);
    }
}

void ETBinaryArithmeticExpr::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TOLVA_ASSERT_AS(in_visitor, "in_visitor");
    in_visitor->VisitBinaryArithmeticExpr(this);
}

ETNodeType ETBinaryArithmeticExpr::GetNodeType() const
{
    switch (m_exprType)
    {
    case SE_ARITH_ADDITION: return ET_NODE_ADDITION;
    case SE_ARITH_SUBTRACTION: return ET_NODE_SUBTRACTION;
    case SE_ARITH_MULTIPLICATION: return ET_NODE_MULTIPLICATION;
    case SE_ARITH_DIVISION: return ET_NODE_DIVISION;
    default: SETHROW_INVALID_ARG(BINARY_ARITHMETIC_UNIT);
    }
}

tolva_wstring ETBinaryArithmeticExpr::GetLogString() const
{
    switch (m_exprType)
    {
    case SE_ARITH_ADDITION: return tolva_wstring("ETBinaryArithmeticExpr +");
    case SE_ARITH_SUBTRACTION: return tolva_wstring("ETBinaryArithmeticExpr -");
    case SE_ARITH_MULTIPLICATION: return tolva_wstring("ETBinaryArithmeticExpr *");
    case SE_ARITH_DIVISION: return tolva_wstring("ETBinaryArithmeticExpr \\");
    default: SETHROW_INVALID_ARG(BINARY_ARITHMETIC_UNIT);
    }
}

bool ETBinaryArithmeticExpr::RetrieveData(ETDataRequest& io_request)
{
    TOLVA_ASSERT_AS(!m_functor.IsNull(), "!m_functor.IsNull()");
    ResetCache();
    m_leftOperand->RetrieveData(m_leftRequest);
    m_rightOperand->RetrieveData(m_rightRequest);
    return m_functor->Compute(io_request);
}

// A holder keeps the NULL mark and length of the row before. Without this step a NULL in one row
// could still show in the next when an operand writes its value and leaves the mark alone.
void ETBinaryArithmeticExpr::ResetCache()
{
    m_leftRequest.GetSqlData()->SetNull(false);
    m_leftRequest.GetSqlData()->SetLength(0);
    m_rightRequest.GetSqlData()->SetNull(false);
    m_rightRequest.GetSqlData()->SetLength(0);
}

// The right operand is read even when the left one is NULL. What the two reads return about
// remaining data is dropped, because the requests ask for whole values.
bool ETBinaryArithmeticExpr::FetchOperands()
{
    ResetCache();
    m_leftOperand->RetrieveData(m_leftRequest);
    m_rightOperand->RetrieveData(m_rightRequest);
    return m_leftRequest.GetSqlData()->IsNull() || m_rightRequest.GetSqlData()->IsNull();
}
