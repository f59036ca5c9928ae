// An application buffer bound with a C type: address, length, offset and
// null flag. Short-lived; recycled through SqlCDataPool.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IWarningListener;
class SqlCTypeMetadata;
class SqlCTypeMetadataFactory;
class SqlData;

class SqlCData
{
public:
    // New metadata for the C type, owned.
    SqlCData(SqlCTypeMetadataFactory& in_metadataFactory, tolva_int16 in_cType);
    // Borrowed metadata.
    SqlCData(SqlCTypeMetadataFactory& in_metadataFactory, SqlCTypeMetadata& in_metadata);
    ~SqlCData();
    SqlCData(const SqlCData&) = delete;
    SqlCData& operator=(const SqlCData&) = delete;

    // No buffer, offset and conversion length 0, not null, buffer valid;
    // the length and the metadata stay.
    void ClearFields();
    void DetachBuffer() { m_buffer = nullptr; }
    // ClearFields, then the defaults of the same C type again or new metadata.
    void SetSqlCType(tolva_int16 in_cType);

    void* GetBuffer() const { return m_buffer; }
    void SetBuffer(void* in_buffer) { m_buffer = in_buffer; }
    void* GetBufferAtOffset() const { return static_cast<tolva_byte*>(m_buffer) + m_offset; }
    tolva_signed_native GetLength() const { return m_length; }
    void SetLength(tolva_signed_native in_length) { m_length = in_length; }
    tolva_signed_native GetOffset() const { return m_offset; }
    void SetOffset(tolva_signed_native in_offset) { m_offset = in_offset; }
    void IncrementOffset(tolva_signed_native in_step) { m_offset += in_step; }
    tolva_signed_native GetConvertedLength() const { return m_conversionLength; }
    void SetConvertedLength(tolva_signed_native in_length) { m_conversionLength = in_length; }
    bool IsNull() const { return m_isNull; }
    void SetNull(bool in_isNull) { m_isNull = in_isNull; }
    bool IsBufferValid() const { return m_bufferIsValid; }
    void SetBufferIsValid(bool in_isValid) { m_bufferIsValid = in_isValid; }
    SqlCTypeMetadata* GetMetadata() const { return m_metadata; }

    // Fills this buffer from a SQL value through the process-wide converter
    // factory; a warning goes to the listener, an error is thrown.
    void Convert(SqlData& io_source, IWarningListener* in_warningListener);

private:
    SqlCTypeMetadataFactory& m_metadataFactory;
    SqlCTypeMetadata* m_metadata;
    bool m_metadataIsOwned;
    void* m_buffer = nullptr;
    tolva_signed_native m_length = 0;
    tolva_signed_native m_offset = 0;
    tolva_signed_native m_conversionLength = 0;
    bool m_isNull = false;
    bool m_bufferIsValid = true;
};

} // namespace Support
} // namespace Tolva
