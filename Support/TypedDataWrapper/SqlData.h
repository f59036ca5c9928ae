// A SQL value of one SQL type: null flag, length and a buffer laid out as
// the metadata's TDWType says. One concrete holder per storage form.
#pragma once

#include "Support/TolvaTypes.h"

namespace Tolva {
namespace Support {

class IWarningListener;
class SqlCData;
class SqlTypeMetadata;

class SqlData
{
public:
    // The metadata is borrowed; its owner keeps it alive.
    explicit SqlData(SqlTypeMetadata* in_metadata);
    virtual ~SqlData() {}
    SqlData(const SqlData&) = delete;
    SqlData& operator=(const SqlData&) = delete;

    virtual void* GetBuffer() = 0;
    virtual void SetLength(tolva_uint32 in_length) {}
    // Only attached holders take a buffer; the others throw InvalidOperationException.
    virtual void AttachBuffer(tolva_byte* in_buffer, tolva_uint32 in_length);

    tolva_uint32 GetLength() const { return m_length; }
    SqlTypeMetadata* GetMetadata() { return m_metadata; }
    const SqlTypeMetadata* GetMetadata() const { return m_metadata; }
    bool IsNull() const { return m_isNull; }
    void SetNull(bool in_isNull) { m_isNull = in_isNull; }
    bool IsNullOrEmpty() const { return m_isNull || (0 == m_length); }
    tolva_signed_native GetConvertedLength() const { return m_conversionLength; }
    void SetConvertedLength(tolva_signed_native in_length) { m_conversionLength = in_length; }

    // Fills this value from an application buffer through the process-wide
    // converter factory; a warning goes to the listener, an error is thrown.
    void Convert(SqlCData& io_source, IWarningListener* in_warningListener);

protected:
    SqlTypeMetadata* m_metadata;
    tolva_uint32 m_length;
    tolva_signed_native m_conversionLength;
    bool m_isNull;
};

} // namespace Support
} // namespace Tolva
