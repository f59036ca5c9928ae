// A node over BaseT with one operand of class OperandT in a HolderT (AutoPtr
// for sole ownership, SharedPtr for a counted reference); child 0.
#pragma once

#include "VAZAziruz/AETree/AEOperandsT.h"

namespace Tolva {
namespace VAZAziruz {

template <typename BaseT, typename OperandT, typename HolderT = Support::AutoPtr<OperandT> >
class AEUnaryExprT : public AEOperandsT<BaseT, HolderT>
{
    typedef AEOperandsT<BaseT, HolderT> Operands;

public:
    // Null while the operand is taken.
    OperandT* GetOperand() { return AEHeld(this->template Slot<0>()); }
    const OperandT* GetOperand() const { return AEHeld(this->template Slot<0>()); }

    // A null operand throws SEInvalidArgumentException; a present one
    // SEInvalidOperationException naming SetOperand.
    virtual void SetOperand(HolderT in_operand) { this->template SetSlot<0>(std::move(in_operand), "SetOperand"); }

    // Hands the operand over, its parent link cleared when it names this
    // node; without one throws SEInvalidOperationException naming TakeOperand.
    virtual HolderT TakeOperand() { return this->template TakeSlot<0>("TakeOperand"); }

    // Puts in_new in the old operand's place and hands the old one over. A
    // null in_new throws SEInvalidArgumentException and changes nothing.
    virtual HolderT ReplaceOperand(HolderT in_new)
    {
        if (nullptr == AEHeld(in_new))
        {
            SETHROW_INVALID_ARG("AETree/AEUnaryExprT");
        }
        HolderT old = TakeOperand();
        SetOperand(std::move(in_new));
        return old;
    }

protected:
    // Without an operand: it comes later through SetOperand.
    AEUnaryExprT() {}
    // A null operand throws SEInvalidArgumentException.
    explicit AEUnaryExprT(HolderT in_operand) : Operands(std::move(in_operand)) {}
    AEUnaryExprT(const AEUnaryExprT& in_other) : Operands(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
