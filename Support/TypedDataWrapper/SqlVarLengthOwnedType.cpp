// A character, wide-character or binary value in a byte buffer the holder owns and grows.
#include "Support/TypedDataWrapper/SqlVarLengthOwnedType.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <algorithm>
#include <cstring>

namespace Tolva {
namespace Support {

namespace {

const tolva_uint32 INITIAL_CAPACITY_LIMIT = 256;
const tolva_uint32 GEOMETRIC_GROWTH_LIMIT = 65535;

} // namespace

// The value starts with its length equal to the capacity, not 0. Metadata with length 10 gives 10
// bytes, 4000 gives 256, and 0 gives an empty array that the first SetLength replaces.
SqlVarLengthOwnedType::SqlVarLengthOwnedType(SqlTypeMetadata& in_metadata) : SqlData(&in_metadata)
{
    TOLVA_ASSERT(TDW_BUFFER_OWNED == in_metadata.GetBufferOwnership());
    const tolva_uint32 capacity = static_cast<tolva_uint32>(
        std::min<tolva_unsigned_native>(in_metadata.GetLengthOrIntervalPrecision(), INITIAL_CAPACITY_LIMIT));
    m_dataBuffer = AutoArrayPtr<unsigned char>(capacity);
    m_length = capacity;
}

void SqlVarLengthOwnedType::SetLength(tolva_uint32 in_length)
{
    // Growth is judged by the capacity, not the current length, so going down and up again within
    // it does not reallocate.
    const tolva_size_t capacity = m_dataBuffer.GetLength();
    if (in_length > capacity)
    {
        if ((0 == capacity) || (in_length > GEOMETRIC_GROWTH_LIMIT))
        {
            // Nothing worth keeping, or too large to grow by steps: exactly what is asked.
            m_dataBuffer = AutoArrayPtr<unsigned char>(in_length);
        }
        else
        {
            // From 256 bytes, a request for 600 steps through 384 and 576 to 864. Only this path
            // copies the old bytes; the exact one starts with a new array.
            double grown = static_cast<double>(capacity);
            while (static_cast<tolva_size_t>(grown) < in_length)
            {
                grown *= 1.5;
            }
            const tolva_size_t newCapacity = std::max<tolva_size_t>(static_cast<tolva_size_t>(grown), in_length);
            AutoArrayPtr<unsigned char> bigger(newCapacity);
            memcpy(bigger.Get(), m_dataBuffer.Get(), capacity);
            m_dataBuffer = bigger;
        }
    }
    m_length = in_length;
}

void SqlVarLengthOwnedType::SetBuffer(AutoArrayPtr<unsigned char> in_buffer, tolva_uint32 in_length)
{
    // The capacity is read before Detach gives up the array, since Attach needs it with the raw
    // pointer. TakeBuffer keeps the same order.
    const tolva_size_t capacity = in_buffer.GetLength();
    m_dataBuffer.Attach(in_buffer.Detach(), capacity);
    // A length above the capacity is cut down silently, not refused.
    m_length = static_cast<tolva_uint32>(std::min<tolva_size_t>(in_length, capacity));
}

AutoArrayPtr<unsigned char> SqlVarLengthOwnedType::TakeBuffer()
{
    const tolva_size_t capacity = m_dataBuffer.GetLength();
    AutoArrayPtr<unsigned char> taken(m_dataBuffer.Detach(), capacity);
    m_length = 0;
    return taken;
}

} // namespace Support
} // namespace Tolva
