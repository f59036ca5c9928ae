// The Hilbert-order block join.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HilbertBlockJoinAlgorithm.h"

#include "DSI/Client/DSIClientErrors.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartition.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartitionFile.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"
#include "tools/chilbert.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

HilbertBlockJoinAlgorithm::HilbertBlockJoinAlgorithm(const IMemoryContext& in_memoryContext,
                                                     const DSI::CancelFlag& in_isCanceled, ETRelationalExpr& in_left,
                                                     ETRelationalExpr& in_right, tolva_uint64 in_blockBytes,
                                                     tolva_uint64 in_memoryCap)
    : m_isCanceled(in_isCanceled), m_left(in_left), m_right(in_right),
      m_blockBytes((0 == in_blockBytes) ? 1 : in_blockBytes),
      m_account(new JoinMemoryAccount(in_memoryContext, in_memoryCap)), m_file(new JoinPartitionFile()),
      m_leftFormat(new JoinRowFormat(in_left, std::vector<ETValueExpr*>(), nullptr)),
      m_rightFormat(new JoinRowFormat(in_right, std::vector<ETValueExpr*>(), nullptr)), m_curve(chilbert_create(2)),
      m_started(false), m_done(false), m_leftLimited(false), m_rightLimited(false), m_haveUnit(false), m_leftBlock(nullptr), m_rightBlock(nullptr), m_rightIndex(0),
      m_leftRecord(nullptr), m_rightRecord(nullptr), m_onRow(false)
{
    if (nullptr == m_curve)
    {
        DSIClientErrors::ThrowMemManagementError();
    }
    // Buffers that must be had make room by spilling a block the current
    // unit does not read.
    m_account->SetReliever([this]() { return SpillOneBlock(); });
}

bool HilbertBlockJoinAlgorithm::SpillOneBlock()
{
    JoinPartition* victim = nullptr;
    for (Blocks* blocks : {&m_leftBlocks, &m_rightBlocks})
    {
        for (std::unique_ptr<JoinPartition>& block : *blocks)
        {
            if ((block.get() != m_leftBlock) && (block.get() != m_rightBlock) && !block->IsSpilled() &&
                (0 != block->GetMemoryBytes()) &&
                ((nullptr == victim) || (block->GetMemoryBytes() > victim->GetMemoryBytes())))
            {
                victim = block.get();
            }
        }
    }
    if (nullptr == victim)
    {
        return false;
    }
    victim->Spill();
    return true;
}

HilbertBlockJoinAlgorithm::~HilbertBlockJoinAlgorithm()
{
    Reset();
    chilbert_destroy(m_curve);
}

bool HilbertBlockJoinAlgorithm::Reset()
{
    m_rightCopy.reset();
    m_rightRecords.clear();
    m_leftBlocks.clear();
    m_rightBlocks.clear();
    m_units.clear();
    m_started = false;
    m_done = false;
    m_haveUnit = false;
    m_leftBlock = nullptr;
    m_rightBlock = nullptr;
    m_leftRecord = nullptr;
    m_rightRecord = nullptr;
    m_onRow = false;
    m_leftFormat->ResetLongData();
    m_rightFormat->ResetLongData();
    return true;
}

void HilbertBlockJoinAlgorithm::ReadSide(ETRelationalExpr& in_relation, JoinRowFormat& in_format, Blocks& io_blocks)
{
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    tolva_uint32 countdown = 1024;
    while (in_relation.Move(next))
    {
        if (0 == --countdown)
        {
            countdown = 1024;
            CheckAndThrowIfCanceled(m_isCanceled);
        }
        m_recordBuffer.clear();
        in_format.AppendRecord(m_recordBuffer, 0, false);
        if (io_blocks.empty() || (io_blocks.back()->GetByteCount() >= m_blockBytes))
        {
            io_blocks.emplace_back(new JoinPartition(*m_account, *m_file));
        }
        // A block that memory refuses spills, and the rest of it follows.
        io_blocks.back()->Append(m_recordBuffer.data());
    }
}

bool HilbertBlockJoinAlgorithm::LoadNextUnit()
{
    // The curve starts unbounded and learns each side's block count the
    // first time it passes it: limits set before the walk would end it early.
    unsigned int point[2] = {0, 0};
    for (;;)
    {
        const int step = chilbert_next_point(m_curve, point);
        if (chilbert_nomem == step)
        {
            TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CHILBERT_NEXT)));
        }
        if (step < 0)
        {
            return false;
        }
        if (point[0] >= m_leftBlocks.size())
        {
            if (!m_leftLimited)
            {
                chilbert_limit(m_curve, 0, static_cast<int>(m_leftBlocks.size() - 1));
                m_leftLimited = true;
            }
            continue;
        }
        if (point[1] >= m_rightBlocks.size())
        {
            if (!m_rightLimited)
            {
                chilbert_limit(m_curve, 1, static_cast<int>(m_rightBlocks.size() - 1));
                m_rightLimited = true;
            }
            continue;
        }
        break;
    }
    CheckAndThrowIfCanceled(m_isCanceled);
    TOLVA_ASSERT((point[0] < m_leftBlocks.size()) && (point[1] < m_rightBlocks.size()));
    m_units.emplace_back(point[0], point[1]);
    m_leftBlock = m_leftBlocks[point[0]].get();
    m_leftBlock->Rewind();
    // The right block is read for every left row: a spilled one is copied
    // into memory for the unit.
    JoinPartition* right = m_rightBlocks[point[1]].get();
    m_rightBlock = right;
    m_rightCopy.reset();
    m_rightRecords.clear();
    if (right->IsSpilled())
    {
        m_rightCopy.reset(new JoinPartition(*m_account, *m_file));
        right->Rewind();
        while (const tolva_byte* record = right->Next())
        {
            if (!m_rightCopy->TryAppend(record))
            {
                m_rightCopy->AppendForced(record);
            }
        }
        right = m_rightCopy.get();
    }
    right->Rewind();
    while (const tolva_byte* record = right->Next())
    {
        m_rightRecords.push_back(record);
    }
    m_leftRecord = nullptr;
    m_rightIndex = m_rightRecords.size();
    return true;
}

bool HilbertBlockJoinAlgorithm::MoveNext(IJoinPairFilter& in_filter)
{
    m_onRow = false;
    if (m_done)
    {
        return false;
    }
    if (!m_started)
    {
        m_started = true;
        ReadSide(m_left, *m_leftFormat, m_leftBlocks);
        ReadSide(m_right, *m_rightFormat, m_rightBlocks);
        chilbert_reset(m_curve);
        if (m_leftBlocks.empty() || m_rightBlocks.empty())
        {
            m_done = true;
            return false;
        }
        m_leftLimited = false;
        m_rightLimited = false;
    }
    for (;;)
    {
        if (m_haveUnit)
        {
            for (;;)
            {
                while (m_rightIndex < m_rightRecords.size())
                {
                    PollCancel();
                    m_rightRecord = m_rightRecords[m_rightIndex++];
                    m_onRow = true;
                    if (in_filter.Accept())
                    {
                        return true;
                    }
                    m_onRow = false;
                }
                m_leftRecord = m_leftBlock->Next();
                if (nullptr == m_leftRecord)
                {
                    break;
                }
                m_rightIndex = 0;
            }
            m_haveUnit = false;
        }
        if (!LoadNextUnit())
        {
            m_done = true;
            m_rightCopy.reset();
            return false;
        }
        m_haveUnit = true;
    }
}

bool HilbertBlockJoinAlgorithm::RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_onRow)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_leftFormat->RetrieveCell(m_leftRecord, in_column, io_request);
}

bool HilbertBlockJoinAlgorithm::RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_onRow)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return m_rightFormat->RetrieveCell(m_rightRecord, in_column, io_request);
}
