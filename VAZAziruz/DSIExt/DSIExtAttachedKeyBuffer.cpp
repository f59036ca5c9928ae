// A key buffer that only refers to the value's bytes.
#include "VAZAziruz/DSIExt/DSIExtAttachedKeyBuffer.h"

#include "VAZAziruz/DSIExt/DSIExtVarLengthKeyBuffer.h"

namespace Tolva {
namespace VAZAziruz {

Support::AutoPtr<DSIExtKeyBuffer> DSIExtAttachedKeyBuffer::Clone() const
{
    return Support::AutoPtr<DSIExtKeyBuffer>(new DSIExtVarLengthKeyBuffer(m_data, m_length));
}

void DSIExtAttachedKeyBuffer::SetValue(const DSIExtKeySegment& in_value)
{
    m_data = in_value.m_data;
    m_length = in_value.IsNull() ? 0 : in_value.m_length;
}

} // namespace VAZAziruz
} // namespace Tolva
