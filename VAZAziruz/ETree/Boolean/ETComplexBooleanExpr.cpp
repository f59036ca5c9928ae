// The base of the predicates that compare one value with the rows of a one-column subquery (ANY, ALL, IN).
#include "VAZAziruz/ETree/Boolean/ETComplexBooleanExpr.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

ETComplexBooleanExpr::ETComplexBooleanExpr(SqlTypeMetadata* in_metadata, SharedPtr<ETValueExpr> in_leftOperand,
                                           AutoPtr<ETRelationalExpr> in_subquery)
    : ETBinaryExprT(in_leftOperand, in_subquery), m_moveRequest(DSI::DSI_DIR_NEXT, 0)
{
    // Both caches are created here, in the base constructor, so they already exist when a derived
    // class binds its functor to m_leftData and m_rightData. One shared type lets that functor
    // compare the two sides without converting.
    m_rightData.CreateSqlData(in_metadata, true);
    m_leftData.CreateSqlData(in_metadata, true);
    m_rightData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    m_leftData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
}

void ETComplexBooleanExpr::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open(ETRelationalExpr::Context(DSI::DSI_FORWARD_ONLY));
}

void ETComplexBooleanExpr::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

bool ETComplexBooleanExpr::IsOpen()
{
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}

void ETComplexBooleanExpr::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

void ETComplexBooleanExpr::ResetCache()
{
    // Sources only mark NULLs, so a flag or length left from the previous evaluation would be
    // taken for the new value's.
    for (ETDataRequest* request : {&m_leftData, &m_rightData})
    {
        request->GetSqlData()->SetNull(false);
        request->GetSqlData()->SetLength(0);
    }
}

void ETComplexBooleanExpr::FillRightData()
{
    // Runs once per row, and without this a NULL row would make the rows after it look NULL too.
    // The length is left to the caller: ScanCharacters zeroes it before each call, ScanTyped only
    // through ResetCache.
    m_rightData.GetSqlData()->SetNull(false);
    m_rightOperand->RetrieveData(0, m_rightData);
}

bool ETComplexBooleanExpr::IsLeftNull() const
{
    return m_leftData.GetSqlData()->IsNull();
}

bool ETComplexBooleanExpr::IsRightNull() const
{
    return m_rightData.GetSqlData()->IsNull();
}
