/*
 * Keeps long values outside the rows, in a cache file that grows at its end. WriteData pulls a
 * source cell piece by piece through RetrieveSourceDataToCache, which a derived class supplies,
 * and returns a reference made of length and start offset. RetrieveData takes such a reference
 * apart and reads any piece of the value back. Both work on the same file and move its position,
 * and both rely on m_bytesWritten as the end of the completed values.
 */
#include "DSI/TemporaryTable/LongDataCache.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/FileFactory.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>

namespace Tolva {
namespace DSI {

namespace {

const tolva_int32 DEFAULT_RETRIEVAL_SIZE = 1048576;

// Without a driver, without the property or with a value below 1, the default applies, so the
// piece size is always positive.
tolva_int32 DriverChunkSize()
{
    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    const AttributeData* chunk =
        (nullptr == driver) ? nullptr : driver->GetProperty(DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE);
    const tolva_int32 size = (nullptr == chunk) ? 0 : chunk->GetInt32Value();
    return (size < 1) ? DEFAULT_RETRIEVAL_SIZE : size;
}

} // namespace

LongDataCache::LongDataCache() : m_retrievalSize(0), m_bytesWritten(0)
{
    Init(nullptr);
}

LongDataCache::LongDataCache(IConnection& in_connection) : m_retrievalSize(0), m_bytesWritten(0)
{
    Init(&in_connection);
}

LongDataCache::~LongDataCache()
{
    // The holder was made from a pointer to the metadata, so it is cleared first.
    m_indicatorCache.Clear();
    m_indicatorCacheMetadata.Clear();
}

void LongDataCache::Init(IConnection* in_connection)
{
    m_retrievalSize = DriverChunkSize();
    m_longDataCache = FileFactory::Create(nullptr);
    m_bytesWritten = 0;
    // Results of seeks, reads and writes are not checked below, so failures must arrive as
    // exceptions.
    m_longDataCache->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    SqlTypeMetadataFactory& types = (nullptr != in_connection)
                                        ? in_connection->GetSqlTypeMetadataFactory()
                                        : *SingletonWrapperT<SqlTypeMetadataFactory>::GetInstance();
    m_indicatorCacheMetadata = types.CreateNewSqlTypeMetadata(-2, false, TDW_BUFFER_OWNED);
    m_indicatorCacheMetadata->SetLengthOrIntervalPrecision(REFERENCE_SIZE);
    SqlDataFactory& values = (nullptr != in_connection) ? in_connection->GetSqlDataFactory()
                                                        : *SingletonWrapperT<SqlDataFactory>::GetInstance();
    m_indicatorCache = values.CreateNewSqlData(m_indicatorCacheMetadata.Get());
    m_indicatorCache->SetNull(false);
    // The holder is made non-null and given its full length once, because WriteData later
    // overwrites just the bytes in its buffer.
    m_indicatorCache->SetLength(REFERENCE_SIZE);
}

// With pieces of 1048576 bytes, a value of 2500000 bytes is copied as 1048576, 1048576 and 402848.
// A null cell and an empty one both give a reference of length 0, so the reference alone does not
// tell them apart.
SqlData* LongDataCache::WriteData(tolva_uint16 in_sourceColumn, SqlData* io_sqlData)
{
    const tolva_uint64 start = m_bytesWritten;
    m_longDataCache->Seek(static_cast<tolva_int64>(start), IFile::DIRECTION_START);
    tolva_uint64 written = 0;
    bool more = true;
    while (more)
    {
        more = RetrieveSourceDataToCache(in_sourceColumn, io_sqlData, static_cast<tolva_signed_native>(written),
                                         m_retrievalSize);
        const tolva_uint32 length = io_sqlData->IsNull() ? 0 : io_sqlData->GetLength();
        if (0 != length)
        {
            m_longDataCache->Write(io_sqlData->GetBuffer(), length);
            written += length;
        }
        else
        {
            // A source that gives nothing more has nothing more.
            more = false;
        }
    }
    // Moved only once the whole value is copied: if the source or the file throws midway, the next
    // value starts at the same offset and overwrites the partial one.
    m_bytesWritten += written;
    unsigned char* reference = static_cast<unsigned char*>(m_indicatorCache->GetBuffer());
    // Length first, then start offset, 8 bytes each; RetrieveData must read them in the same
    // order.
    memcpy(reference, &written, sizeof(written));
    memcpy(reference + sizeof(written), &start, sizeof(start));
    return m_indicatorCache.Get();
}

bool LongDataCache::RetrieveData(SqlData* in_reference, SqlData* io_data, tolva_signed_native in_offset,
                                 tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(in_reference);
    TOLVA_ASSERT(io_data);
    if (in_reference->IsNull() || (in_reference->GetLength() < REFERENCE_SIZE))
    {
        DSIClientErrors::ThrowInvalidArgument("TemporaryTable/LongDataCache", __LINE__);
    }
    tolva_uint64 size = 0;
    tolva_uint64 start = 0;
    const unsigned char* reference = static_cast<const unsigned char*>(in_reference->GetBuffer());
    // Copied out with memcpy, as the buffer need not be aligned for 64-bit access.
    memcpy(&size, reference, sizeof(size));
    memcpy(&start, reference + sizeof(size), sizeof(start));
    // Past the end of a value there is nothing to read.
    if ((in_offset < 0) || ((static_cast<tolva_uint64>(in_offset) >= size) && !((0 == size) && (0 == in_offset))))
    {
        DSIClientErrors::ThrowInvalidArgument("TemporaryTable/LongDataCache", __LINE__);
    }
    const tolva_uint64 rest = size - static_cast<tolva_uint64>(in_offset);
    tolva_uint64 length = rest;
    // A negative limit means no limit. For 2500000 bytes read from offset 1048576 with a limit of
    // 1048576, 1451424 remain, so the limit applies and the result is true; from offset 2097152
    // the last 402848 are read and the result is false.
    if ((in_maxSize >= 0) && (static_cast<tolva_uint64>(in_maxSize) < length))
    {
        length = static_cast<tolva_uint64>(in_maxSize);
    }
    // Holder lengths are 32 bits wide, so a longer rest has to be read in pieces with a limit.
    TOLVA_ASSERT(length <= 0xFFFFFFFFu);
    m_longDataCache->Seek(static_cast<tolva_int64>(start + in_offset), IFile::DIRECTION_START);
    io_data->SetNull(false);
    if (TDW_BUFFER_ATTACHED == io_data->GetMetadata()->GetBufferOwnership())
    {
        // The holder gets a pointer into this buffer, not a copy, so its data lasts only until the
        // next read into an attached holder or the end of the cache. The buffer grows and is never
        // shrunk here.
        if (m_attachBuffer.size() < length)
        {
            m_attachBuffer.assign(length, 0);
        }
        m_longDataCache->ReadFully(m_attachBuffer.data(), static_cast<tolva_int64>(length));
        io_data->AttachBuffer(m_attachBuffer.data(), static_cast<tolva_uint32>(length));
    }
    else
    {
        io_data->SetLength(static_cast<tolva_uint32>(length));
        m_longDataCache->ReadFully(io_data->GetBuffer(), static_cast<tolva_int64>(length));
    }
    m_longDataCache->Seek(static_cast<tolva_int64>(m_bytesWritten), IFile::DIRECTION_START);
    return length < rest;
}

} // namespace DSI
} // namespace Tolva
