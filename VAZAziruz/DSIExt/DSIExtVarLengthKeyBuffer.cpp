// An owning key buffer for values of any length.
#include "VAZAziruz/DSIExt/DSIExtVarLengthKeyBuffer.h"

#include <cstring>

namespace Tolva {
namespace VAZAziruz {

namespace {

// Where an empty value points when there is no array: empty is not NULL.
const tolva_byte s_varLengthEmptyValue = 0;

} // namespace

DSIExtVarLengthKeyBuffer::DSIExtVarLengthKeyBuffer() : DSIExtKeyBuffer(true)
{
}

DSIExtVarLengthKeyBuffer::DSIExtVarLengthKeyBuffer(const void* in_data, tolva_uint32 in_length)
    : DSIExtKeyBuffer(true)
{
    SetValue(DSIExtKeySegment(in_data, in_length));
}

Support::AutoPtr<DSIExtKeyBuffer> DSIExtVarLengthKeyBuffer::Clone() const
{
    return Support::AutoPtr<DSIExtKeyBuffer>(new DSIExtVarLengthKeyBuffer(m_data, m_length));
}

void DSIExtVarLengthKeyBuffer::SetValue(const DSIExtKeySegment& in_value)
{
    if (in_value.IsNull())
    {
        m_data = nullptr;
        m_length = 0;
        return;
    }
    if (m_buffer.GetLength() < in_value.m_length)
    {
        m_buffer = Support::AutoArrayPtr<tolva_byte>(in_value.m_length);
    }
    if (0 != in_value.m_length)
    {
        // The value may lie in this buffer already.
        memmove(m_buffer.Get(), in_value.m_data, in_value.m_length);
    }
    m_data = m_buffer.IsNull() ? &s_varLengthEmptyValue : m_buffer.Get();
    m_length = in_value.m_length;
}

} // namespace VAZAziruz
} // namespace Tolva
