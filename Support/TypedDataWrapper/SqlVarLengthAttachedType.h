// A character, wide-character or binary value in a buffer that belongs to
// someone else (a row buffer, a cache), attached anew for each row.
#pragma once

#include "Support/TypedDataWrapper/SqlData.h"

namespace Tolva {
namespace Support {

class SqlVarLengthAttachedType : public SqlData
{
public:
    explicit SqlVarLengthAttachedType(SqlTypeMetadata& in_metadata);

    void* GetBuffer() override { return m_dataBuffer; }
    // The length comes with the buffer: InvalidOperationException.
    void SetLength(tolva_uint32 in_length) override;
    void AttachBuffer(tolva_byte* in_buffer, tolva_uint32 in_length) override;

private:
    tolva_byte* m_dataBuffer;
};

} // namespace Support
} // namespace Tolva
