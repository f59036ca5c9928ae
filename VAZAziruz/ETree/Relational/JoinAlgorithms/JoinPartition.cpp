// Join records in memory chunks or in a spill file.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartition.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/FileFactory.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include <algorithm>
#include <cstring>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const size_t IO_BUFFER_SIZE = 16 * 1024;

} // namespace

JoinPartition::JoinPartition(JoinMemoryAccount& in_account, tolva_uint32 in_level)
    : m_account(in_account), m_level(in_level), m_memoryBytes(0), m_fileSize(0), m_readBufferPos(0),
      m_readBufferEnd(0), m_readPos(0), m_readChunk(0), m_readOffset(0), m_rowCount(0), m_byteCount(0),
      m_oneHash(true), m_firstHash(0)
{
}

JoinPartition::~JoinPartition()
{
    Clear();
}

void JoinPartition::Clear()
{
    m_chunks.clear();
    m_account.Release(m_memoryBytes);
    m_memoryBytes = 0;
    if (!m_file.IsNull())
    {
        m_file->Close();
        m_file.Clear();
    }
    m_fileSize = 0;
    std::vector<tolva_byte>().swap(m_writeBuffer);
    std::vector<tolva_byte>().swap(m_readBuffer);
    m_rowCount = 0;
    m_byteCount = 0;
    m_oneHash = true;
    m_firstHash = 0;
    Rewind();
}

void JoinPartition::NoteHash(const tolva_byte* in_record)
{
    const tolva_uint64 hash = JoinRowFormat::HashOf(in_record);
    if (0 == m_rowCount)
    {
        m_firstHash = hash;
    }
    else if (hash != m_firstHash)
    {
        m_oneHash = false;
    }
    ++m_rowCount;
    m_byteCount += JoinRowFormat::SizeOf(in_record);
}

bool JoinPartition::TryAppendToMemory(const tolva_byte* in_record, tolva_uint32 in_size, bool in_force)
{
    if (m_chunks.empty() || (m_chunks.back().m_capacity - m_chunks.back().m_used < in_size))
    {
        const size_t grown = m_chunks.empty() ? MIN_CHUNK_SIZE : std::min(MAX_CHUNK_SIZE, 2 * m_chunks.back().m_capacity);
        const size_t capacity = std::max<size_t>(grown, in_size);
        if (in_force)
        {
            m_account.Charge(capacity);
        }
        else if (!m_account.TryCharge(capacity))
        {
            return false;
        }
        Chunk chunk;
        try
        {
            chunk.m_bytes.reset(new tolva_byte[capacity]);
        }
        catch (...)
        {
            m_account.Release(capacity);
            throw;
        }
        chunk.m_capacity = capacity;
        chunk.m_used = 0;
        m_chunks.push_back(std::move(chunk));
        m_memoryBytes += capacity;
    }
    Chunk& chunk = m_chunks.back();
    std::memcpy(chunk.m_bytes.get() + chunk.m_used, in_record, in_size);
    chunk.m_used += in_size;
    return true;
}

bool JoinPartition::TryAppend(const tolva_byte* in_record)
{
    const tolva_uint32 size = JoinRowFormat::SizeOf(in_record);
    if (!m_file.IsNull())
    {
        AppendToFile(in_record, size);
    }
    else if (!TryAppendToMemory(in_record, size, false))
    {
        return false;
    }
    NoteHash(in_record);
    return true;
}

void JoinPartition::Append(const tolva_byte* in_record)
{
    if (!TryAppend(in_record))
    {
        Spill();
        const bool appended = TryAppend(in_record);
        TOLVA_ASSERT(appended);
        (void)appended;
    }
}

void JoinPartition::AppendForced(const tolva_byte* in_record)
{
    TOLVA_ASSERT(m_file.IsNull());
    TryAppendToMemory(in_record, JoinRowFormat::SizeOf(in_record), true);
    NoteHash(in_record);
}

void JoinPartition::OpenFile()
{
    m_file = FileFactory::Create(DSIDriverSingleton::GetDriverLog());
    TOLVA_ASSERT(!m_file.IsNull());
    m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    m_fileSize = 0;
}

void JoinPartition::FlushWriteBuffer()
{
    if (m_writeBuffer.empty())
    {
        return;
    }
    m_file->Seek(m_fileSize, IFile::DIRECTION_START);
    m_file->Write(m_writeBuffer.data(), static_cast<tolva_int64>(m_writeBuffer.size()));
    m_fileSize += static_cast<tolva_int64>(m_writeBuffer.size());
    m_writeBuffer.clear();
}

void JoinPartition::AppendToFile(const tolva_byte* in_record, tolva_uint32 in_size)
{
    if (m_writeBuffer.size() + in_size > IO_BUFFER_SIZE)
    {
        FlushWriteBuffer();
    }
    if (in_size > IO_BUFFER_SIZE)
    {
        m_file->Seek(m_fileSize, IFile::DIRECTION_START);
        m_file->Write(in_record, in_size);
        m_fileSize += in_size;
        return;
    }
    m_writeBuffer.insert(m_writeBuffer.end(), in_record, in_record + in_size);
}

void JoinPartition::Spill()
{
    if (!m_file.IsNull())
    {
        return;
    }
    OpenFile();
    for (const Chunk& chunk : m_chunks)
    {
        if (0 != chunk.m_used)
        {
            m_file->Seek(m_fileSize, IFile::DIRECTION_START);
            m_file->Write(chunk.m_bytes.get(), static_cast<tolva_int64>(chunk.m_used));
            m_fileSize += static_cast<tolva_int64>(chunk.m_used);
        }
    }
    m_chunks.clear();
    m_account.Release(m_memoryBytes);
    m_memoryBytes = 0;
    m_writeBuffer.reserve(IO_BUFFER_SIZE);
    Rewind();
}

bool JoinPartition::TryLoad()
{
    if (m_file.IsNull())
    {
        return true;
    }
    FlushWriteBuffer();
    const tolva_uint64 bytes = static_cast<tolva_uint64>(m_fileSize);
    const size_t capacity = std::max<size_t>(1, static_cast<size_t>(bytes));
    if (!m_account.TryCharge(capacity))
    {
        return false;
    }
    Chunk chunk;
    try
    {
        chunk.m_bytes.reset(new tolva_byte[capacity]);
        if (0 != bytes)
        {
            m_file->Seek(0, IFile::DIRECTION_START);
            m_file->ReadFully(chunk.m_bytes.get(), static_cast<tolva_int64>(bytes));
        }
    }
    catch (...)
    {
        m_account.Release(capacity);
        throw;
    }
    chunk.m_capacity = capacity;
    chunk.m_used = static_cast<size_t>(bytes);
    m_chunks.clear();
    m_chunks.push_back(std::move(chunk));
    m_memoryBytes = capacity;
    m_file->Close();
    m_file.Clear();
    m_fileSize = 0;
    std::vector<tolva_byte>().swap(m_writeBuffer);
    Rewind();
    return true;
}

void JoinPartition::Rewind()
{
    m_readPos = 0;
    m_readChunk = 0;
    m_readOffset = 0;
    m_readBufferPos = 0;
    m_readBufferEnd = 0;
}

const tolva_byte* JoinPartition::Next()
{
    if (m_file.IsNull())
    {
        while (m_readChunk < m_chunks.size())
        {
            const Chunk& chunk = m_chunks[m_readChunk];
            if (m_readOffset < chunk.m_used)
            {
                const tolva_byte* record = chunk.m_bytes.get() + m_readOffset;
                m_readOffset += JoinRowFormat::SizeOf(record);
                return record;
            }
            ++m_readChunk;
            m_readOffset = 0;
        }
        return nullptr;
    }
    FlushWriteBuffer();
    if (m_readBuffer.size() < IO_BUFFER_SIZE)
    {
        m_readBuffer.resize(IO_BUFFER_SIZE);
    }
    // Records are read through a buffer; one that straddles its end is
    // gathered into m_record.
    m_record.clear();
    tolva_uint32 size = 0;
    size_t wanted = 4;
    bool haveSize = false;
    for (;;)
    {
        if (m_readBufferPos == m_readBufferEnd)
        {
            const tolva_int64 left = m_fileSize - m_readPos;
            if (0 >= left)
            {
                TOLVA_ASSERT(m_record.empty());
                return nullptr;
            }
            const size_t count = static_cast<size_t>(std::min<tolva_int64>(left, IO_BUFFER_SIZE));
            m_file->Seek(m_readPos, IFile::DIRECTION_START);
            m_file->ReadFully(m_readBuffer.data(), static_cast<tolva_int64>(count));
            m_readPos += static_cast<tolva_int64>(count);
            m_readBufferPos = 0;
            m_readBufferEnd = count;
        }
        const size_t take = std::min(wanted - m_record.size(), m_readBufferEnd - m_readBufferPos);
        m_record.insert(m_record.end(), m_readBuffer.data() + m_readBufferPos,
                        m_readBuffer.data() + m_readBufferPos + take);
        m_readBufferPos += take;
        if (m_record.size() < wanted)
        {
            continue;
        }
        if (!haveSize)
        {
            std::memcpy(&size, m_record.data(), sizeof(size));
            TOLVA_ASSERT(size >= JoinRowFormat::HEADER_SIZE);
            wanted = size;
            haveSize = true;
            continue;
        }
        return m_record.data();
    }
}
