// The argument list of a function call node, the node's one child: owned
// by the node, absent for a call without arguments, taken out and given
// back by the passes that rewrite the arguments.
#pragma once

#include "Support/AutoPtr.h"

#include <cstddef>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AENode;
class AEValueList;

class AEFunctionArguments
{
public:
    // in_owner is the call node; in_unit names it in the exceptions.
    AEFunctionArguments(AENode* in_owner, const char* in_unit);
    // A copy of in_other's list, attached to in_owner.
    AEFunctionArguments(const AEFunctionArguments& in_other, AENode* in_owner);
    ~AEFunctionArguments();

    bool Has() const { return !m_list.IsNull(); }
    AEValueList* Get() const { return m_list.Get(); }
    // A null list throws SEInvalidArgumentException, a present one
    // SEInvalidOperationException naming SetArguments.
    void Set(Support::AutoPtr<AEValueList> in_list);
    // Hands the list over (its parent link stays); null without one.
    Support::AutoPtr<AEValueList> Take();

    size_t GetChildCount() const { return Has() ? 1 : 0; }
    // Index 0 is the list; without one SEInvalidOperationException
    // ("GetChild"); another index SEInvalidArgumentException.
    AENode* GetChild(size_t in_index) const;
    void AppendTo(std::vector<AENode*>& io_nodes) const;

private:
    AEFunctionArguments(const AEFunctionArguments&) = delete;
    AEFunctionArguments& operator=(const AEFunctionArguments&) = delete;

    AENode* m_owner;
    const char* m_unit;
    Support::AutoPtr<AEValueList> m_list;
};

} // namespace VAZAziruz
} // namespace Tolva
