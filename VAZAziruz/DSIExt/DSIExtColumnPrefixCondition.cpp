// The last index column starts with a text prefix.
#include "VAZAziruz/DSIExt/DSIExtColumnPrefixCondition.h"

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"

namespace Tolva {
namespace VAZAziruz {

DSIExtColumnPrefixCondition::DSIExtColumnPrefixCondition(const Support::tolva_wstring& in_prefix)
    : DSIExtColumnCondition(DSIEXT_CONDITION_PREFIX), m_prefix(in_prefix)
{
    if (m_prefix.IsNull() || m_prefix.IsEmpty())
    {
        SETHROW_INVALID_ARG("DSIExtColumnPrefixCondition");
    }
}

Support::AutoPtr<DSIExtColumnCondition> DSIExtColumnPrefixCondition::Clone() const
{
    return Support::AutoPtr<DSIExtColumnCondition>(new DSIExtColumnPrefixCondition(*this));
}

} // namespace VAZAziruz
} // namespace Tolva
