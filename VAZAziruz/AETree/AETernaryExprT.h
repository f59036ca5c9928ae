// A node over BaseT with three operands; children 0 to 2. Only the third
// (the condition of the statements that use it) can be taken and set again.
#pragma once

#include "VAZAziruz/AETree/AEOperandsT.h"

namespace Tolva {
namespace VAZAziruz {

template <typename BaseT, typename FirstT, typename SecondT, typename ThirdT,
          typename FirstHolderT = Support::AutoPtr<FirstT>, typename SecondHolderT = Support::AutoPtr<SecondT>,
          typename ThirdHolderT = Support::AutoPtr<ThirdT> >
class AETernaryExprT : public AEOperandsT<BaseT, FirstHolderT, SecondHolderT, ThirdHolderT>
{
    typedef AEOperandsT<BaseT, FirstHolderT, SecondHolderT, ThirdHolderT> Operands;

public:
    FirstT* GetFirstOperand() { return AEHeld(this->template Slot<0>()); }
    const FirstT* GetFirstOperand() const { return AEHeld(this->template Slot<0>()); }
    SecondT* GetSecondOperand() { return AEHeld(this->template Slot<1>()); }
    const SecondT* GetSecondOperand() const { return AEHeld(this->template Slot<1>()); }
    // Null while taken.
    ThirdT* GetThirdOperand() { return AEHeld(this->template Slot<2>()); }
    const ThirdT* GetThirdOperand() const { return AEHeld(this->template Slot<2>()); }

    void SetThirdOperand(ThirdHolderT in_operand)
    {
        this->template SetSlot<2>(std::move(in_operand), "SetThirdOperand");
    }
    ThirdHolderT TakeThirdOperand() { return this->template TakeSlot<2>("TakeThirdOperand"); }

protected:
    // Any operand null throws SEInvalidArgumentException; all are released.
    AETernaryExprT(FirstHolderT in_first, SecondHolderT in_second, ThirdHolderT in_third)
        : Operands(std::move(in_first), std::move(in_second), std::move(in_third))
    {
    }
    AETernaryExprT(const AETernaryExprT& in_other) : Operands(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
