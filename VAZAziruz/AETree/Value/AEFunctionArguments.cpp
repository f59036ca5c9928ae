// The argument list of a function call node, the node's one child.
#include "VAZAziruz/AETree/Value/AEFunctionArguments.h"

#include "VAZAziruz/AETree/AEOperandHolder.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Owns at most one argument list and links it to the call node: Set and the copy constructor
// attach it, the destructor drops it. A pass that rewrites arguments calls Take and then Set, in
// that order, because Set refuses to replace a list.
AEFunctionArguments::AEFunctionArguments(AENode* in_owner, const char* in_unit) : m_owner(in_owner), m_unit(in_unit)
{
}

AEFunctionArguments::AEFunctionArguments(const AEFunctionArguments& in_other, AENode* in_owner)
    : m_owner(in_owner), m_unit(in_other.m_unit), m_list(AECloneOperand(in_other.m_list))
{
    AEAttachOperand(m_list, m_owner);
}

AEFunctionArguments::~AEFunctionArguments()
{
    AEDropOperand(m_list, m_owner);
}

void AEFunctionArguments::Set(AutoPtr<AEValueList> in_list)
{
    if (in_list.IsNull())
    {
        SETHROW_INVALID_ARG(m_unit);
    }
    if (Has())
    {
        // The old list must be taken out first; it is never silently replaced.
        SETHROW_INVALID_OPR(m_unit, "SetArguments");
    }
    m_list = std::move(in_list);
    AEAttachOperand(m_list, m_owner);
}

AutoPtr<AEValueList> AEFunctionArguments::Take()
{
    // Detach leaves m_list empty, so Has turns false and Set accepts a list again.
    return AutoPtr<AEValueList>(m_list.Detach());
}

AENode* AEFunctionArguments::GetChild(size_t in_index) const
{
    if (0 != in_index)
    {
        SETHROW_INVALID_ARG(m_unit);
    }
    // Tested after the index, so index 1 is an invalid argument even without a list.
    if (!Has())
    {
        SETHROW_INVALID_OPR(m_unit, "GetChild");
    }
    return m_list.Get();
}

void AEFunctionArguments::AppendTo(std::vector<AENode*>& io_nodes) const
{
    if (Has())
    {
        io_nodes.push_back(m_list.Get());
    }
}
