// An owning key buffer of one fixed-size value of type T, held inline: a
// value is copied in, so no allocation happens as seeks refill it.
#pragma once

#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtKeyBuffer.h"

#include <cstring>

namespace Tolva {
namespace VAZAziruz {

template <typename T>
class DSIExtFixedLengthKeyBuffer : public DSIExtKeyBuffer
{
public:
    // NULL.
    DSIExtFixedLengthKeyBuffer() : DSIExtKeyBuffer(true), m_value() {}
    explicit DSIExtFixedLengthKeyBuffer(const T& in_value) : DSIExtKeyBuffer(true), m_value(in_value) { MarkSet(); }

    // Byte for byte: the segment layout is the value's in-memory form.
    Support::AutoPtr<DSIExtKeyBuffer> Clone() const override
    {
        Support::AutoPtr<DSIExtKeyBuffer> copy(new DSIExtFixedLengthKeyBuffer<T>());
        copy->SetValue(GetSegment());
        return copy;
    }

    // A segment shorter than a T is a broken invariant: nothing would fill
    // the rest.
    void SetValue(const DSIExtKeySegment& in_value) override
    {
        if (in_value.IsNull())
        {
            m_data = nullptr;
            m_length = 0;
            return;
        }
        TOLVA_ASSERT(in_value.m_length >= sizeof(T));
        memcpy(static_cast<void*>(&m_value), in_value.m_data, sizeof(T));
        MarkSet();
    }

    const T& GetValue() const { return m_value; }

private:
    void MarkSet()
    {
        m_data = reinterpret_cast<const tolva_byte*>(&m_value);
        m_length = static_cast<tolva_uint32>(sizeof(T));
    }

    T m_value;
};

} // namespace VAZAziruz
} // namespace Tolva
