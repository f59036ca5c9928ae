// The base of the value operators over two shared operands (arithmetic,
// functions of two arguments): the protocol goes to the left, then the right.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBinaryExprT.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETBinaryValueExpr : public ETBinaryExprT<ETValueExpr, ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>,
                                               Support::SharedPtr<ETValueExpr>>
{
public:
    void Open() override
    {
        m_leftOperand->Open();
        m_rightOperand->Open();
    }
    void Close() override
    {
        m_leftOperand->Close();
        m_rightOperand->Close();
    }
    bool IsOpen() override { return m_leftOperand->IsOpen() && m_rightOperand->IsOpen(); }
    void Reset() override
    {
        m_leftOperand->Reset();
        m_rightOperand->Reset();
    }

protected:
    // A null operand throws SEInvalidArgumentException.
    ETBinaryValueExpr(Support::SharedPtr<ETValueExpr> in_leftOperand, Support::SharedPtr<ETValueExpr> in_rightOperand)
        : ETBinaryExprT<ETValueExpr, ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>,
                        Support::SharedPtr<ETValueExpr>>(in_leftOperand, in_rightOperand)
    {
    }
};

} // namespace VAZAziruz
} // namespace Tolva
