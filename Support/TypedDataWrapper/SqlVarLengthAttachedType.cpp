// A character, wide-character or binary value in a buffer that belongs to someone else (a row buffer, a cache).
#include "Support/TypedDataWrapper/SqlVarLengthAttachedType.h"

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace Support {

SqlVarLengthAttachedType::SqlVarLengthAttachedType(SqlTypeMetadata& in_metadata)
    : SqlData(&in_metadata), m_dataBuffer(nullptr)
{
    TOLVA_ASSERT(TDW_BUFFER_ATTACHED == in_metadata.GetBufferOwnership());
}

void SqlVarLengthAttachedType::SetLength(tolva_uint32)
{
    TDWValueSupport::ThrowInvalidOperation("SetLength", __FILE__, __LINE__);
}

void SqlVarLengthAttachedType::AttachBuffer(tolva_byte* in_buffer, tolva_uint32 in_length)
{
    m_dataBuffer = in_buffer;
    m_length = in_length;
}

} // namespace Support
} // namespace Tolva
