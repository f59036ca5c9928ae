// Frees the operands that nodes let go of without recursion: an operand
// dropped while another drop is under way is queued, and the outermost drop
// frees the queue one node after another. Destroying a tree therefore costs
// a few stack frames whatever its depth (long chains of AND, OR or + included).
#pragma once

#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"

namespace Tolva {
namespace VAZAziruz {

class AENode;

class AENodeDisposal
{
public:
    // Deletes an owned node (null: nothing).
    static void Delete(AENode* in_node);
    // Drops one counted reference (null: nothing); the last one deletes.
    static void Release(Support::SharedPtr<const Support::UnsafeSharedObject> in_reference);
};

} // namespace VAZAziruz
} // namespace Tolva
