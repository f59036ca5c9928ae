// The base of AND and OR: two owned predicates, opened, closed and reset left first.
#include "VAZAziruz/ETree/Boolean/ETBinaryBooleanExpr.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Passes each life-cycle call on to both operands, so that the pair acts as one node; nothing is
// caught here, so a throw from the left operand leaves the right one untouched.
ETBinaryBooleanExpr::ETBinaryBooleanExpr(AutoPtr<ETBooleanExpr> in_leftOperand, AutoPtr<ETBooleanExpr> in_rightOperand)
    : ETBinaryExprT<ETBooleanExpr, ETBooleanExpr, ETBooleanExpr, AutoPtr<ETBooleanExpr>, AutoPtr<ETBooleanExpr>>(
          in_leftOperand, in_rightOperand)
{
}

void ETBinaryBooleanExpr::Open()
{
    m_leftOperand->Open();
    m_rightOperand->Open();
}

void ETBinaryBooleanExpr::Close()
{
    m_leftOperand->Close();
    m_rightOperand->Close();
}

void ETBinaryBooleanExpr::Reset()
{
    m_leftOperand->Reset();
    m_rightOperand->Reset();
}

bool ETBinaryBooleanExpr::IsOpen()
{
    // One open operand is not enough for the node to count as open.
    return m_leftOperand->IsOpen() && m_rightOperand->IsOpen();
}
