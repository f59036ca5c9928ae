// A node of kind Base with a left (index 0) and a right (index 1) child, each
// held by its own holder type: AutoPtr owns, SharedPtr shares. Both holders
// are taken over before either is checked, so a refused node leaves nothing
// behind; the right child goes before the left when the node dies.
#pragma once

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETNode.h"

namespace Tolva {
namespace VAZAziruz {

template <class Base, class LeftT, class RightT, class LeftPtr, class RightPtr>
class ETBinaryExprT : public Base
{
public:
    size_t GetChildCount() const override { return 2; }

    ETNode* GetChild(size_t in_index) override
    {
        switch (in_index)
        {
        case 0:
            return m_leftOperand.Get();
        case 1:
            return m_rightOperand.Get();
        default:
            SETHROW_INVALID_ARG("ETree/ETBinaryExprT");
        }
    }

    LeftT* GetLeftOperand() const { return m_leftOperand.Get(); }
    RightT* GetRightOperand() const { return m_rightOperand.Get(); }

protected:
    ETBinaryExprT(LeftPtr in_leftOperand, RightPtr in_rightOperand)
        : m_leftOperand(in_leftOperand), m_rightOperand(in_rightOperand)
    {
        if (m_leftOperand.IsNull() || m_rightOperand.IsNull())
        {
            SETHROW_INVALID_ARG("ETree/ETBinaryExprT");
        }
    }

    LeftPtr m_leftOperand;
    RightPtr m_rightOperand;
};

} // namespace VAZAziruz
} // namespace Tolva
