// A character, wide-character or binary value in a byte buffer the holder
// owns and grows: by half again up to 65535 bytes, exactly beyond.
#pragma once

#include "Support/AutoArrayPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace Support {

class SqlVarLengthOwnedType : public SqlData
{
public:
    // Needs owned-buffer metadata; starts with min(length, 256) bytes.
    explicit SqlVarLengthOwnedType(SqlTypeMetadata& in_metadata);

    void* GetBuffer() override { return m_dataBuffer.Get(); }
    // Grows the buffer when needed (see the class comment); shrinking keeps it.
    void SetLength(tolva_uint32 in_length) override;

    // Takes the array over; the length is at most its capacity.
    void SetBuffer(AutoArrayPtr<unsigned char> in_buffer, tolva_uint32 in_length);
    // Hands the array to the caller; the holder is left empty.
    AutoArrayPtr<unsigned char> TakeBuffer();
    tolva_size_t GetCapacity() const { return m_dataBuffer.GetLength(); }

private:
    AutoArrayPtr<unsigned char> m_dataBuffer;
};

} // namespace Support
} // namespace Tolva
