// What the operand templates do with an operand's holder: sole ownership
// (AutoPtr, std::unique_ptr) or a counted reference (SharedPtr). Cloning
// gives a new detached copy; letting go of an operand clears its parent
// link when the link names the node letting go, so that no walk up from a
// surviving operand reaches a freed parent; dropping frees through the
// disposal queue, never by recursion.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "Support/TolvaAbort.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AENode.h"
#include "VAZAziruz/AETree/AENodeDisposal.h"

#include <memory>
#include <utility>

namespace Tolva {
namespace VAZAziruz {

template <typename HolderT>
struct AEHolderTraits;

template <typename T>
struct AEHolderTraits<Support::AutoPtr<T> >
{
    typedef T Element;
    static T* Get(const Support::AutoPtr<T>& in_holder) { return in_holder.Get(); }
    static void Drop(Support::AutoPtr<T>& io_holder) { AENodeDisposal::Delete(io_holder.Detach()); }
};

template <typename T>
struct AEHolderTraits<std::unique_ptr<T> >
{
    typedef T Element;
    static T* Get(const std::unique_ptr<T>& in_holder) { return in_holder.get(); }
    static void Drop(std::unique_ptr<T>& io_holder) { AENodeDisposal::Delete(io_holder.release()); }
};

template <typename T>
struct AEHolderTraits<Support::SharedPtr<T> >
{
    typedef T Element;
    static T* Get(const Support::SharedPtr<T>& in_holder) { return in_holder.Get(); }
    static void Drop(Support::SharedPtr<T>& io_holder)
    {
        if (!io_holder.IsNull())
        {
            // One reference moves to the queue before the holder lets go, so
            // the operand is freed (if it is the last) by the queue.
            Support::SharedPtr<const Support::UnsafeSharedObject> reference(io_holder.Get());
            io_holder.Reset();
            AENodeDisposal::Release(std::move(reference));
        }
    }
};

// The held operand; null for an empty slot.
template <typename HolderT>
typename AEHolderTraits<HolderT>::Element* AEHeld(const HolderT& in_holder)
{
    return AEHolderTraits<HolderT>::Get(in_holder);
}

// The held operand as a node; null for an empty slot.
template <typename HolderT>
AENode* AEOperandNode(const HolderT& in_holder)
{
    return AEHeld(in_holder);
}

// A detached deep copy of in_node, of its own class.
template <typename T>
T* AECloneNode(const T& in_node)
{
    AENode* copy = in_node.Clone();
    T* typed = dynamic_cast<T*>(copy);
    TOLVA_ASSERT_AS(typed == copy, "Clone() gives a node of the cloned class");
    return typed;
}

// A holder of a copy of the held operand; empty for an empty slot.
template <typename HolderT>
HolderT AECloneOperand(const HolderT& in_holder)
{
    if (nullptr == AEHeld(in_holder))
    {
        return HolderT();
    }
    return HolderT(AECloneNode(*AEHeld(in_holder)));
}

template <typename HolderT>
void AEAttachOperand(const HolderT& in_holder, AENode* in_parent)
{
    if (AENode* node = AEOperandNode(in_holder))
    {
        node->SetParent(in_parent);
    }
}

// Clears the operand's parent link when it names in_owner.
template <typename HolderT>
void AEDetachOperand(const HolderT& in_holder, const AENode* in_owner)
{
    AENode* node = AEOperandNode(in_holder);
    if ((nullptr != node) && (node->GetParent() == in_owner))
    {
        node->SetParent(nullptr);
    }
}

// Hands the operand over, leaving the holder empty.
template <typename HolderT>
HolderT AETakeOperand(HolderT& io_holder, const AENode* in_owner)
{
    AEDetachOperand(io_holder, in_owner);
    HolderT taken(std::move(io_holder));
    return taken;
}

// Lets go of the operand, leaving the holder empty.
template <typename HolderT>
void AEDropOperand(HolderT& io_holder, const AENode* in_owner)
{
    AEDetachOperand(io_holder, in_owner);
    AEHolderTraits<HolderT>::Drop(io_holder);
}

} // namespace VAZAziruz
} // namespace Tolva
