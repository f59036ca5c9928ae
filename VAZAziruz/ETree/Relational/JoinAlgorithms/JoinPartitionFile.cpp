// The blocks of a join's spill file.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartitionFile.h"

#include "DSI/FileFactory.h"
#include "Support/TolvaAbort.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Hands out fixed-size blocks of one file, created at the first write, and recycles those given
// back. An offset returned by WriteBlock belongs to its caller until FreeBlock queues it for a
// later write.
JoinPartitionFile::JoinPartitionFile() : m_blockCount(0), m_reuses(0)
{
}

JoinPartitionFile::~JoinPartitionFile()
{
    if (!m_file.IsNull())
    {
        m_file->Close();
    }
}

tolva_int64 JoinPartitionFile::WriteBlock(const tolva_byte* in_block)
{
    if (m_file.IsNull())
    {
        m_file = FileFactory::Create(nullptr);
        TOLVA_ASSERT(!m_file.IsNull());
        m_file->SetErrorMode(IFile::ERROR_THROW_EXCEPTION);
    }
    tolva_int64 offset = 0;
    if (m_freeBlocks.empty())
    {
        // The end: the file grows without a gap.
        offset = static_cast<tolva_int64>(m_blockCount * BLOCK_SIZE);
        // With three blocks in the file, the new one lies at 24576.
        ++m_blockCount;
    }
    else
    {
        offset = m_freeBlocks.front();
        m_freeBlocks.pop_front();
        ++m_reuses;
    }
    try
    {
        m_file->Seek(offset, IFile::DIRECTION_START);
        m_file->Write(in_block, static_cast<tolva_int64>(BLOCK_SIZE));
    }
    catch (...)
    {
        // Back to the head of the queue, a fresh block too, since m_blockCount already counts it;
        // a failed write thus loses no space.
        m_freeBlocks.push_front(offset);
        throw;
    }
    return offset;
}

void JoinPartitionFile::ReadBlock(tolva_int64 in_offset, tolva_byte* out_block)
{
    TOLVA_ASSERT(!m_file.IsNull());
    m_file->Seek(in_offset, IFile::DIRECTION_START);
    m_file->ReadFully(out_block, static_cast<tolva_int64>(BLOCK_SIZE));
}

void JoinPartitionFile::FreeBlock(tolva_int64 in_offset)
{
    // An offset must be freed only once, or two later writes would share the block.
    m_freeBlocks.push_back(in_offset);
}
