// A node over BaseT with five operands; children 0 to 4 in declaration
// order. Only the third (a condition) can be taken and set again.
#pragma once

#include "VAZAziruz/AETree/AEOperandsT.h"

namespace Tolva {
namespace VAZAziruz {

// Gives the five slots of AEOperandsT typed names, while storage, parent links and checks stay in
// that base. Each holder type defaults to AutoPtr and can be replaced per operand. The third
// operand is replaced in two steps, take and then set, because SetSlot refuses a filled slot.
template <typename BaseT, typename FirstT, typename SecondT, typename ThirdT, typename FourthT, typename FifthT,
          typename FirstHolderT = Support::AutoPtr<FirstT>, typename SecondHolderT = Support::AutoPtr<SecondT>,
          typename ThirdHolderT = Support::AutoPtr<ThirdT>, typename FourthHolderT = Support::AutoPtr<FourthT>,
          typename FifthHolderT = Support::AutoPtr<FifthT> >
class AEQuinaryExprT
    : public AEOperandsT<BaseT, FirstHolderT, SecondHolderT, ThirdHolderT, FourthHolderT, FifthHolderT>
{
    typedef AEOperandsT<BaseT, FirstHolderT, SecondHolderT, ThirdHolderT, FourthHolderT, FifthHolderT> Operands;

public:
    // The base depends on the template parameters, so "this->" delays the lookup of Slot and
    // "template" makes the "<" open an argument list.
    FirstT* GetFirstOperand() { return AEHeld(this->template Slot<0>()); }
    const FirstT* GetFirstOperand() const { return AEHeld(this->template Slot<0>()); }
    SecondT* GetSecondOperand() { return AEHeld(this->template Slot<1>()); }
    const SecondT* GetSecondOperand() const { return AEHeld(this->template Slot<1>()); }
    // Null while taken.
    ThirdT* GetThirdOperand() { return AEHeld(this->template Slot<2>()); }
    const ThirdT* GetThirdOperand() const { return AEHeld(this->template Slot<2>()); }
    FourthT* GetFourthOperand() { return AEHeld(this->template Slot<3>()); }
    const FourthT* GetFourthOperand() const { return AEHeld(this->template Slot<3>()); }
    FifthT* GetFifthOperand() { return AEHeld(this->template Slot<4>()); }
    const FifthT* GetFifthOperand() const { return AEHeld(this->template Slot<4>()); }

    // The slot must have been emptied by TakeThirdOperand, or this throws
    // SEInvalidOperationException; a null operand throws SEInvalidArgumentException. The new
    // operand is attached to this node.
    void SetThirdOperand(ThirdHolderT in_operand)
    {
        this->template SetSlot<2>(std::move(in_operand), "SetThirdOperand");
    }
    // Until the slot is set again the child count stays five and child 2 reads as null, so code
    // walking the children must allow for that. A second take in a row throws.
    ThirdHolderT TakeThirdOperand() { return this->template TakeSlot<2>("TakeThirdOperand"); }

protected:
    // Any operand null throws SEInvalidArgumentException; all are released.
    AEQuinaryExprT(FirstHolderT in_first, SecondHolderT in_second, ThirdHolderT in_third, FourthHolderT in_fourth,
                   FifthHolderT in_fifth)
        : Operands(std::move(in_first), std::move(in_second), std::move(in_third), std::move(in_fourth),
                   std::move(in_fifth))
    {
    }
    // The base clones each operand and attaches the clones to the new node.
    AEQuinaryExprT(const AEQuinaryExprT& in_other) : Operands(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
