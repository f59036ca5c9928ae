// The core of the fixed-arity operand templates: a node over BaseT with one
// slot per holder, children in slot order. It implements the child protocol,
// deep copying, the parent links and the checks of attaching and taking.
#pragma once

#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <utility>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

template <typename BaseT, typename... HolderTs>
class AEOperandsT : public BaseT
{
public:
    static const size_t OPERAND_COUNT = sizeof...(HolderTs);

    size_t GetChildCount() const override { return OPERAND_COUNT; }
    AENode* GetChild(size_t in_index) override { return ChildAt(in_index); }
    const AENode* GetChild(size_t in_index) const override { return ChildAt(in_index); }

    // The present operands in slot order.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override
    {
        for (AENode* child : Children())
        {
            if (nullptr != child)
            {
                out_dependencies.push_back(child);
            }
        }
    }

protected:
    // Every slot empty: for nodes that receive their operands later.
    AEOperandsT() {}

    // Every operand must be present: a missing one throws
    // SEInvalidArgumentException, and the operands given are released.
    explicit AEOperandsT(HolderTs... in_operands) : m_operands(std::move(in_operands)...)
    {
        for (AENode* child : Children())
        {
            if (nullptr == child)
            {
                // The holders free the operands as the members unwind.
                SETHROW_INVALID_ARG("AETree/AEOperandsT");
            }
        }
        AttachAll();
    }

    // Each operand of the source is cloned and attached to the copy.
    AEOperandsT(const AEOperandsT& in_other) : AEOperandsT(in_other, std::index_sequence_for<HolderTs...>()) {}

    ~AEOperandsT() override
    {
        std::apply([this](auto&... io_holders) { (AEDropOperand(io_holders, this), ...); }, m_operands);
    }

    template <size_t I>
    typename std::tuple_element<I, std::tuple<HolderTs...> >::type& Slot()
    {
        return std::get<I>(m_operands);
    }

    template <size_t I>
    const typename std::tuple_element<I, std::tuple<HolderTs...> >::type& Slot() const
    {
        return std::get<I>(m_operands);
    }

    // Fills an empty slot: a null operand throws SEInvalidArgumentException,
    // a filled slot SEInvalidOperationException naming in_operation.
    template <size_t I>
    void SetSlot(typename std::tuple_element<I, std::tuple<HolderTs...> >::type in_operand, const char* in_operation)
    {
        if (nullptr == AEHeld(in_operand))
        {
            SETHROW_INVALID_ARG("AETree/AEOperandsT");
        }
        if (nullptr != AEHeld(Slot<I>()))
        {
            SETHROW_INVALID_OPR("AETree/AEOperandsT", in_operation);
        }
        Slot<I>() = std::move(in_operand);
        AEAttachOperand(Slot<I>(), this);
    }

    // Empties a filled slot and hands its operand over, its parent link
    // cleared; an empty slot throws SEInvalidOperationException.
    template <size_t I>
    typename std::tuple_element<I, std::tuple<HolderTs...> >::type TakeSlot(const char* in_operation)
    {
        if (nullptr == AEHeld(Slot<I>()))
        {
            SETHROW_INVALID_OPR("AETree/AEOperandsT", in_operation);
        }
        return AETakeOperand(Slot<I>(), this);
    }

private:
    template <size_t... Is>
    AEOperandsT(const AEOperandsT& in_other, std::index_sequence<Is...>)
        : BaseT(in_other), m_operands(AECloneOperand(std::get<Is>(in_other.m_operands))...)
    {
        AttachAll();
    }

    std::array<AENode*, OPERAND_COUNT> Children() const
    {
        return std::apply(
            [](const auto&... in_holders) { return std::array<AENode*, OPERAND_COUNT>{{AEOperandNode(in_holders)...}}; },
            m_operands);
    }

    AENode* ChildAt(size_t in_index) const
    {
        if (in_index >= OPERAND_COUNT)
        {
            SETHROW_INVALID_ARG("AETree/AEOperandsT");
        }
        return Children()[in_index];
    }

    // First to last.
    void AttachAll()
    {
        std::apply([this](const auto&... in_holders) { (AEAttachOperand(in_holders, this), ...); }, m_operands);
    }

    std::tuple<HolderTs...> m_operands;
};

} // namespace VAZAziruz
} // namespace Tolva
