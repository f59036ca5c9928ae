// An owning key buffer for values of any length: a byte array that is
// reused while it is large enough and replaced by one of exactly the new
// length when it is not.
#pragma once

#include "Support/AutoArrayPtr.h"
#include "VAZAziruz/DSIExt/DSIExtKeyBuffer.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtVarLengthKeyBuffer : public DSIExtKeyBuffer
{
public:
    DSIExtVarLengthKeyBuffer();
    // A copy of the bytes; a null pointer is NULL.
    DSIExtVarLengthKeyBuffer(const void* in_data, tolva_uint32 in_length);

    Support::AutoPtr<DSIExtKeyBuffer> Clone() const override;
    // NULL keeps the array for the next value.
    void SetValue(const DSIExtKeySegment& in_value) override;

    size_t GetCapacity() const { return m_buffer.GetLength(); }

private:
    Support::AutoArrayPtr<tolva_byte> m_buffer;
};

} // namespace VAZAziruz
} // namespace Tolva
