// Frees the operands that nodes let go of without recursion.
#include "VAZAziruz/AETree/AENodeDisposal.h"

#include "VAZAziruz/AETree/AENode.h"

#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// An owned node or a counted reference waiting to be freed.
struct AEDroppedOperand
{
    AENode* m_owned;
    SharedPtr<const UnsafeSharedObject> m_shared;

    void Free()
    {
        AENode* owned = m_owned;
        m_owned = nullptr;
        delete owned;
        m_shared.Reset();
    }
};

// Per thread: a tree belongs to one thread at a time, and so does its drop.
struct AEDisposalQueue
{
    bool m_draining = false;
    std::vector<AEDroppedOperand> m_pending;
};

thread_local AEDisposalQueue t_disposalQueue;

void DisposeOperand(AEDroppedOperand in_operand)
{
    AEDisposalQueue& queue = t_disposalQueue;
    if (queue.m_draining)
    {
        try
        {
            queue.m_pending.push_back(std::move(in_operand));
            return;
        }
        catch (...)
        {
            // No room to queue it: free it here, one level deeper.
        }
        in_operand.Free();
        return;
    }
    queue.m_draining = true;
    in_operand.Free();
    // Last in, first out: a chain keeps the queue at one entry.
    while (!queue.m_pending.empty())
    {
        AEDroppedOperand next = std::move(queue.m_pending.back());
        queue.m_pending.pop_back();
        next.Free();
    }
    queue.m_draining = false;
}

} // namespace

void AENodeDisposal::Delete(AENode* in_node)
{
    if (nullptr != in_node)
    {
        DisposeOperand(AEDroppedOperand{in_node, SharedPtr<const UnsafeSharedObject>()});
    }
}

void AENodeDisposal::Release(SharedPtr<const UnsafeSharedObject> in_reference)
{
    if (!in_reference.IsNull())
    {
        DisposeOperand(AEDroppedOperand{nullptr, std::move(in_reference)});
    }
}
