// Copies long values, chunk by chunk, into one append-only cache file and
// hands back a 16-byte reference that fits in a row: the value's length and
// its offset in the file (machine order, meaningful in this process only).
// Any piece of a value is then read back from the file.
#pragma once

#include "DSI/DSITypes.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <vector>

namespace Tolva {
namespace Support {
class SqlData;
class SqlTypeMetadata;
} // namespace Support

namespace DSI {

class IConnection;

class LongDataCache
{
public:
    // The cache file from the file factory; types from the process's
    // factories or the connection's.
    LongDataCache();
    explicit LongDataCache(IConnection& in_connection);
    virtual ~LongDataCache();

    LongDataCache(const LongDataCache&) = delete;
    LongDataCache& operator=(const LongDataCache&) = delete;

    // Copies the source cell in; the reference holder returned is valid
    // until the next call.
    SqlData* WriteData(tolva_uint16 in_sourceColumn, SqlData* io_sqlData);
    // A piece of the referenced value from in_offset, at most in_maxSize
    // bytes (-1 for the rest); true while more remains.
    bool RetrieveData(SqlData* in_reference, SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize);
    tolva_int32 GetRetrieveSize() const { return m_retrievalSize; }

    // The reference's length in bytes.
    static constexpr tolva_uint32 REFERENCE_SIZE = 16;

protected:
    // Reads the next piece of the source cell (from in_offset, at most
    // in_maxSize bytes) into the value holder; true while more remains.
    virtual bool RetrieveSourceDataToCache(tolva_uint16 in_sourceColumn, SqlData* io_sqlData,
                                           tolva_signed_native in_offset, tolva_signed_native in_maxSize) = 0;
    // A holder of one reference, for reading references back from rows.
    SqlData* GetReferenceHolder() { return m_indicatorCache.Get(); }

private:
    void Init(IConnection* in_connection);

    AutoPtr<SqlTypeMetadata> m_indicatorCacheMetadata;
    AutoPtr<SqlData> m_indicatorCache;
    tolva_int32 m_retrievalSize;
    AutoPtr<IFile> m_longDataCache;
    std::vector<unsigned char> m_attachBuffer;
    tolva_unsigned_native m_bytesWritten;
};

} // namespace DSI
} // namespace Tolva
