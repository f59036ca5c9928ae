// Holds the value of one key segment for a seek condition: either a copy of
// its bytes (owning) or only a reference to them (attached, the caller
// keeps them alive). Starts NULL.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtKeySegment.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class DSIExtKeyBuffer
{
public:
    virtual ~DSIExtKeyBuffer() {}

    // A new buffer owning a copy of the current value; NULL stays NULL.
    virtual Support::AutoPtr<DSIExtKeyBuffer> Clone() const = 0;
    // Afterwards the buffer's data and length describe in_value.
    virtual void SetValue(const DSIExtKeySegment& in_value) = 0;

    bool IsOwning() const { return m_isOwning; }
    const tolva_byte* GetData() const { return m_data; }
    tolva_uint32 GetLength() const { return m_length; }
    DSIExtKeySegment GetSegment() const { return DSIExtKeySegment(m_data, m_length); }

    // The kind of buffer the column's type takes: character, binary and a
    // data store's own types an owning copy or an attached reference as
    // asked, fixed-size types always an owning copy. Another type throws
    // SupportException TL_ERR_INVALID_SQL_TYPE.
    static Support::AutoPtr<DSIExtKeyBuffer> CreateBuffer(const Support::SqlTypeMetadata& in_metadata,
                                                          bool in_isOwning);

protected:
    explicit DSIExtKeyBuffer(bool in_isOwning) : m_isOwning(in_isOwning) {}

    const tolva_byte* m_data = nullptr;
    tolva_uint32 m_length = 0;

private:
    DSIExtKeyBuffer(const DSIExtKeyBuffer&) = delete;
    DSIExtKeyBuffer& operator=(const DSIExtKeyBuffer&) = delete;

    const bool m_isOwning;
};

} // namespace VAZAziruz
} // namespace Tolva
