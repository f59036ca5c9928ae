// A node over BaseT with a left and a right operand; children 0 and 1.
#pragma once

#include "VAZAziruz/AETree/AEOperandsT.h"

namespace Tolva {
namespace VAZAziruz {

template <typename BaseT, typename LeftT, typename RightT, typename LeftHolderT = Support::AutoPtr<LeftT>,
          typename RightHolderT = Support::AutoPtr<RightT> >
class AEBinaryExprT : public AEOperandsT<BaseT, LeftHolderT, RightHolderT>
{
    typedef AEOperandsT<BaseT, LeftHolderT, RightHolderT> Operands;

public:
    // Null while taken.
    LeftT* GetLeftOperand() { return AEHeld(this->template Slot<0>()); }
    const LeftT* GetLeftOperand() const { return AEHeld(this->template Slot<0>()); }
    RightT* GetRightOperand() { return AEHeld(this->template Slot<1>()); }
    const RightT* GetRightOperand() const { return AEHeld(this->template Slot<1>()); }

    // The rules of the unary operand, with these operations' names.
    void SetLeftOperand(LeftHolderT in_operand) { this->template SetSlot<0>(std::move(in_operand), "SetLeftOperand"); }
    void SetRightOperand(RightHolderT in_operand)
    {
        this->template SetSlot<1>(std::move(in_operand), "SetRightOperand");
    }
    LeftHolderT TakeLeftOperand() { return this->template TakeSlot<0>("TakeLeftOperand"); }
    RightHolderT TakeRightOperand() { return this->template TakeSlot<1>("TakeRightOperand"); }

protected:
    // Either operand null throws SEInvalidArgumentException; both are released.
    AEBinaryExprT(LeftHolderT in_left, RightHolderT in_right) : Operands(std::move(in_left), std::move(in_right)) {}
    AEBinaryExprT(const AEBinaryExprT& in_other) : Operands(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
