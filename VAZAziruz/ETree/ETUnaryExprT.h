// A node of kind Base with one child held by OperandPtr: AutoPtr owns it,
// SharedPtr shares it. A null operand is refused at construction.
#pragma once

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNode.h"

namespace Tolva {
namespace VAZAziruz {

template <class Base, class OperandT, class OperandPtr>
class ETUnaryExprT : public Base
{
public:
    size_t GetChildCount() const override { return 1; }

    ETNode* GetChild(size_t in_index) override
    {
        if (0 != in_index)
        {
            SETHROW_INVALID_ARG("ETree/ETUnaryExprT");
        }
        return m_operand.Get();
    }

    OperandT* GetOperand() const { return m_operand.Get(); }

protected:
    // The holder is taken over before the check, so a refused operand holder
    // is empty afterwards whatever happened.
    explicit ETUnaryExprT(OperandPtr in_operand) : m_operand(in_operand)
    {
        if (m_operand.IsNull())
        {
            SETHROW_INVALID_ARG("ETree/ETUnaryExprT");
        }
    }

    OperandPtr m_operand;
};

} // namespace VAZAziruz
} // namespace Tolva
