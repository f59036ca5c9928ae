// The hybrid hash join: partitions, spills, repartitioning and the nested
// block fall-back.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"

#include "DSI/Client/DSIClientErrors.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartition.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include <algorithm>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const tolva_uint32 CANCEL_POLL_ROWS = 1024;

} // namespace

HybridHashJoinAlgorithm::HybridHashJoinAlgorithm(const IMemoryContext& in_memoryContext,
                                                 const DSI::CancelFlag& in_isCanceled, ETRelationalExpr& in_left,
                                                 ETRelationalExpr& in_right,
                                                 const std::vector<ETValueExpr*>& in_leftKeys,
                                                 const std::vector<ETValueExpr*>& in_rightKeys,
                                                 AEJoinType in_joinType, tolva_uint64 in_memoryCap)
    : m_isCanceled(in_isCanceled), m_left(in_left), m_right(in_right), m_joinType(in_joinType),
      m_account(new JoinMemoryAccount(in_memoryContext, in_memoryCap)),
      m_leftFormat(new JoinRowFormat(in_left, in_leftKeys)), m_rightFormat(new JoinRowFormat(in_right, in_rightKeys)),
      m_hasKeys(!in_leftKeys.empty()), m_cancelCountdown(CANCEL_POLL_ROWS), m_phase(PHASE_START), m_buildExhausted(false), m_multiBlock(false),
      m_probeLive(false), m_haveProbe(false), m_probeRecord(nullptr), m_probeHash(0), m_probeNullKey(false),
      m_probeMatched(false), m_probeIndex(-1), m_candidate(NO_ROW), m_outerPosition(0), m_onRow(false),
      m_padLeft(false), m_padRight(false), m_buildRecord(nullptr)
{
    TOLVA_ASSERT(in_leftKeys.size() == in_rightKeys.size());
}

HybridHashJoinAlgorithm::~HybridHashJoinAlgorithm()
{
    // Every partition gives its memory back to the account before it goes.
    ReleaseAll();
}

void HybridHashJoinAlgorithm::CheckCanceled()
{
    if (0 == --m_cancelCountdown)
    {
        m_cancelCountdown = CANCEL_POLL_ROWS;
        CheckAndThrowIfCanceled(m_isCanceled);
    }
}

void HybridHashJoinAlgorithm::ReleasePair()
{
    ClearTable();
    m_block.reset();
    m_pair.m_build.reset();
    m_pair.m_probe.reset();
    std::vector<char>().swap(m_probeMatchedFlags);
    m_haveProbe = false;
    m_probeRecord = nullptr;
    m_buildRecord = nullptr;
}

void HybridHashJoinAlgorithm::ReleaseAll()
{
    ReleasePair();
    m_work.clear();
    m_buildParts.clear();
    m_onRow = false;
}

void HybridHashJoinAlgorithm::Reset()
{
    ReleaseAll();
    m_stats = Statistics();
    m_phase = PHASE_START;
}

bool HybridHashJoinAlgorithm::SpillLargest(const PartitionSet* in_extra)
{
    JoinPartition* victim = nullptr;
    auto consider = [&victim](JoinPartition* in_part) {
        if ((nullptr != in_part) && !in_part->IsSpilled() && (0 != in_part->GetMemoryBytes()) &&
            ((nullptr == victim) || (in_part->GetMemoryBytes() > victim->GetMemoryBytes())))
        {
            victim = in_part;
        }
    };
    for (std::unique_ptr<JoinPartition>& part : m_buildParts)
    {
        consider(part.get());
    }
    if (nullptr != in_extra)
    {
        for (const std::unique_ptr<JoinPartition>& part : *in_extra)
        {
            consider(part.get());
        }
    }
    for (PartitionPair& pair : m_work)
    {
        consider(pair.m_build.get());
        consider(pair.m_probe.get());
    }
    if (nullptr == victim)
    {
        return false;
    }
    victim->Spill();
    ++m_stats.m_spills;
    return true;
}

void HybridHashJoinAlgorithm::AppendWithSpill(PartitionSet& io_parts, size_t in_index, const tolva_byte* in_record)
{
    JoinPartition& target = *io_parts[in_index];
    while (!target.TryAppend(in_record))
    {
        if (!SpillLargest(&io_parts))
        {
            target.Spill();
            ++m_stats.m_spills;
        }
    }
}

void HybridHashJoinAlgorithm::SplitInto(JoinPartition& io_source, PartitionSet& io_parts, tolva_uint32 in_level)
{
    io_source.Rewind();
    while (const tolva_byte* record = io_source.Next())
    {
        CheckCanceled();
        AppendWithSpill(io_parts, Route(JoinRowFormat::HashOf(record), in_level), record);
    }
    io_source.Clear();
}

void HybridHashJoinAlgorithm::ReadBuildSide()
{
    m_buildParts.clear();
    m_buildParts.emplace_back(new JoinPartition(*m_account, 0));
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    while (m_right.Move(next))
    {
        CheckCanceled();
        tolva_uint64 hash = 0;
        const bool nullKey = !m_rightFormat->HashKeys(hash);
        m_recordBuffer.clear();
        m_rightFormat->AppendRecord(m_recordBuffer, hash, nullKey);
        const tolva_byte* record = m_recordBuffer.data();
        if (1 == m_buildParts.size())
        {
            JoinPartition& only = *m_buildParts[0];
            if (only.TryAppend(record))
            {
                continue;
            }
            if (m_hasKeys)
            {
                // Memory ran short: split by the first bits of the hash.
                PartitionSet parts;
                for (tolva_uint32 i = 0; i < FAN_OUT; ++i)
                {
                    parts.emplace_back(new JoinPartition(*m_account, 1));
                }
                std::unique_ptr<JoinPartition> whole = std::move(m_buildParts[0]);
                m_buildParts.swap(parts);
                SplitInto(*whole, m_buildParts, 0);
                m_stats.m_partitioned = true;
            }
            else
            {
                // Without keys splitting cannot help: the rows spill whole.
                only.Spill();
                ++m_stats.m_spills;
                only.Append(record);
                continue;
            }
        }
        AppendWithSpill(m_buildParts, Route(hash, 0), record);
    }
}

void HybridHashJoinAlgorithm::ReadProbeSide(PartitionSet& io_parts)
{
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    const tolva_uint32 level = io_parts.front()->GetLevel();
    while (m_left.Move(next))
    {
        CheckCanceled();
        tolva_uint64 hash = 0;
        const bool nullKey = !m_leftFormat->HashKeys(hash);
        m_recordBuffer.clear();
        m_leftFormat->AppendRecord(m_recordBuffer, hash, nullKey);
        AppendWithSpill(io_parts, (1 == io_parts.size()) ? 0 : Route(hash, level - 1), m_recordBuffer.data());
    }
}

tolva_uint64 HybridHashJoinAlgorithm::TableCharge(tolva_uint64 in_rows)
{
    tolva_uint64 buckets = 2;
    while (buckets <= in_rows)
    {
        buckets <<= 1;
    }
    return in_rows * (sizeof(const tolva_byte*) + sizeof(tolva_uint64) + sizeof(tolva_uint32) + 1) +
           buckets * sizeof(tolva_uint32);
}

void HybridHashJoinAlgorithm::ClearTable()
{
    std::vector<const tolva_byte*>().swap(m_table.m_records);
    std::vector<tolva_uint64>().swap(m_table.m_hashes);
    std::vector<tolva_uint32>().swap(m_table.m_next);
    std::vector<tolva_uint32>().swap(m_table.m_heads);
    std::vector<char>().swap(m_table.m_matched);
    m_account->Release(m_table.m_charge);
    m_table.m_charge = 0;
}

bool HybridHashJoinAlgorithm::TryBuildTable(JoinPartition& in_part, bool in_force)
{
    ClearTable();
    const tolva_uint64 rows = in_part.GetRowCount();
    if (rows >= NO_ROW)
    {
        return false;
    }
    const tolva_uint64 charge = TableCharge(rows);
    if (in_force)
    {
        m_account->Charge(charge);
    }
    else if (!m_account->TryCharge(charge))
    {
        return false;
    }
    m_table.m_charge = charge;
    tolva_uint32 bits = 1;
    while ((static_cast<tolva_uint64>(1) << bits) <= rows)
    {
        ++bits;
    }
    m_table.m_shift = 64 - bits;
    m_table.m_heads.assign(static_cast<size_t>(1) << bits, NO_ROW);
    m_table.m_records.reserve(static_cast<size_t>(rows));
    m_table.m_hashes.reserve(static_cast<size_t>(rows));
    m_table.m_next.reserve(static_cast<size_t>(rows));
    m_table.m_matched.assign(static_cast<size_t>(rows), 0);
    in_part.Rewind();
    while (const tolva_byte* record = in_part.Next())
    {
        const tolva_uint32 row = static_cast<tolva_uint32>(m_table.m_records.size());
        const tolva_uint64 hash = JoinRowFormat::HashOf(record);
        m_table.m_records.push_back(record);
        m_table.m_hashes.push_back(hash);
        if (JoinRowFormat::HasNullKey(record))
        {
            // Kept for the outer rows; a NULL key matches nothing.
            m_table.m_next.push_back(NO_ROW);
            continue;
        }
        tolva_uint32& head = m_table.m_heads[Bucket(hash)];
        m_table.m_next.push_back(head);
        head = row;
    }
    return true;
}

void HybridHashJoinAlgorithm::Start()
{
    ReleaseAll();
    m_stats = Statistics();
    ReadBuildSide();
    if ((1 == m_buildParts.size()) && !m_buildParts[0]->IsSpilled() && TryBuildTable(*m_buildParts[0], false))
    {
        // The build side is whole in memory: the left operand streams.
        m_pair.m_build = std::move(m_buildParts[0]);
        m_buildParts.clear();
        m_probeLive = true;
        m_multiBlock = false;
        m_phase = ((0 == m_pair.m_build->GetRowCount()) && !ProbePreserved()) ? PHASE_DONE : PHASE_PROBE;
        if (PHASE_PROBE == m_phase)
        {
            BeginProbePass();
        }
        return;
    }
    m_probeLive = false;
    PartitionSet probeParts;
    const tolva_uint32 level = m_buildParts.front()->GetLevel();
    for (size_t i = 0; i < m_buildParts.size(); ++i)
    {
        probeParts.emplace_back(new JoinPartition(*m_account, level));
    }
    ReadProbeSide(probeParts);
    for (size_t i = 0; i < m_buildParts.size(); ++i)
    {
        PartitionPair pair;
        pair.m_build = std::move(m_buildParts[i]);
        pair.m_probe = std::move(probeParts[i]);
        m_work.push_back(std::move(pair));
    }
    m_buildParts.clear();
    m_phase = PHASE_NEXT_PAIR;
}

void HybridHashJoinAlgorithm::Repartition(PartitionPair& io_pair)
{
    const tolva_uint32 level = io_pair.m_build->GetLevel();
    PartitionSet builds;
    PartitionSet probes;
    for (tolva_uint32 i = 0; i < FAN_OUT; ++i)
    {
        builds.emplace_back(new JoinPartition(*m_account, level + 1));
        probes.emplace_back(new JoinPartition(*m_account, level + 1));
    }
    SplitInto(*io_pair.m_build, builds, level);
    io_pair.m_build.reset();
    // The probe rows split into the same sixteen; the build halves may
    // spill to make room for them.
    io_pair.m_probe->Rewind();
    while (const tolva_byte* record = io_pair.m_probe->Next())
    {
        CheckCanceled();
        const size_t index = Route(JoinRowFormat::HashOf(record), level);
        while (!probes[index]->TryAppend(record))
        {
            if (!SpillLargest(&builds) && !SpillLargest(&probes))
            {
                probes[index]->Spill();
                ++m_stats.m_spills;
            }
        }
    }
    io_pair.m_probe.reset();
    ++m_stats.m_repartitions;
    for (tolva_uint32 i = FAN_OUT; i > 0; --i)
    {
        PartitionPair pair;
        pair.m_build = std::move(builds[i - 1]);
        pair.m_probe = std::move(probes[i - 1]);
        m_work.push_front(std::move(pair));
    }
}

bool HybridHashJoinAlgorithm::LoadNextBlock()
{
    if (m_buildExhausted && m_pendingRecord.empty())
    {
        return false;
    }
    ClearTable();
    m_block.reset(new JoinPartition(*m_account, m_pair.m_build->GetLevel()));
    bool first = true;
    auto add = [this, &first](const tolva_byte* in_record) {
        if (m_block->TryAppend(in_record))
        {
            first = false;
            return true;
        }
        if (!first)
        {
            return false;
        }
        // A block holds at least one row: other partitions spill first, and
        // past that only the memory manager's own refusal stops it (the
        // engine's memory error).
        while (!m_block->TryAppend(in_record))
        {
            if (!SpillLargest(nullptr))
            {
                m_block->AppendForced(in_record);
                break;
            }
        }
        first = false;
        return true;
    };
    if (!m_pendingRecord.empty())
    {
        add(m_pendingRecord.data());
        m_pendingRecord.clear();
    }
    while (!m_buildExhausted)
    {
        const tolva_byte* record = m_pair.m_build->Next();
        if (nullptr == record)
        {
            m_buildExhausted = true;
            break;
        }
        if (!add(record))
        {
            m_pendingRecord.assign(record, record + JoinRowFormat::SizeOf(record));
            break;
        }
    }
    ++m_stats.m_fallBackBlocks;
    TryBuildTable(*m_block, true);
    return true;
}

bool HybridHashJoinAlgorithm::StartNextPair()
{
    for (;;)
    {
        ReleasePair();
        CheckAndThrowIfCanceled(m_isCanceled);
        if (m_work.empty())
        {
            return false;
        }
        m_pair = std::move(m_work.front());
        m_work.pop_front();
        const bool noBuild = 0 == m_pair.m_build->GetRowCount();
        const bool noProbe = 0 == m_pair.m_probe->GetRowCount();
        if ((noBuild && (noProbe || !ProbePreserved())) || (noProbe && !BuildPreserved()))
        {
            continue;
        }
        m_multiBlock = false;
        // Partitions waiting their turn spill to make room before this one
        // is split further.
        bool fits = false;
        do
        {
            fits = m_pair.m_build->TryLoad() && TryBuildTable(*m_pair.m_build, false);
        } while (!fits && SpillLargest(nullptr));
        if (fits)
        {
            BeginProbePass();
            return true;
        }
        // Splitting pays while the rows are many and their hashes differ.
        if (!m_pair.m_build->HasOneHash() && (m_pair.m_build->GetLevel() <= MAX_LEVEL) &&
            (m_pair.m_build->GetRowCount() >= MIN_ROWS_TO_SPLIT))
        {
            Repartition(m_pair);
            continue;
        }
        // Splitting cannot help: the nested block fall-back.
        m_multiBlock = true;
        m_buildExhausted = false;
        m_pendingRecord.clear();
        m_pair.m_build->Rewind();
        if (ProbePreserved())
        {
            m_probeMatchedFlags.assign(static_cast<size_t>(m_pair.m_probe->GetRowCount()), 0);
        }
        LoadNextBlock();
        BeginProbePass();
        return true;
    }
}

void HybridHashJoinAlgorithm::BeginProbePass()
{
    m_haveProbe = false;
    m_probeIndex = -1;
    if (!m_probeLive)
    {
        m_pair.m_probe->Rewind();
    }
}

bool HybridHashJoinAlgorithm::NextProbe()
{
    CheckCanceled();
    if (m_probeLive)
    {
        if (!m_left.Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            return false;
        }
        m_probeRecord = nullptr;
        m_probeNullKey = !m_leftFormat->HashKeys(m_probeHash);
    }
    else
    {
        m_probeRecord = m_pair.m_probe->Next();
        if (nullptr == m_probeRecord)
        {
            return false;
        }
        m_probeHash = JoinRowFormat::HashOf(m_probeRecord);
        m_probeNullKey = JoinRowFormat::HasNullKey(m_probeRecord);
    }
    ++m_probeIndex;
    return true;
}

bool HybridHashJoinAlgorithm::MoveNext(IJoinPairFilter& in_filter)
{
    if (PHASE_START == m_phase)
    {
        Start();
    }
    m_onRow = false;
    for (;;)
    {
        switch (m_phase)
        {
        case PHASE_PROBE:
        {
            if (m_haveProbe)
            {
                while (NO_ROW != m_candidate)
                {
                    const tolva_uint32 row = m_candidate;
                    m_candidate = m_table.m_next[row];
                    if (m_table.m_hashes[row] != m_probeHash)
                    {
                        continue;
                    }
                    m_buildRecord = m_table.m_records[row];
                    m_padLeft = false;
                    m_padRight = false;
                    m_onRow = true;
                    if (in_filter.Accept())
                    {
                        m_probeMatched = true;
                        m_table.m_matched[row] = 1;
                        return true;
                    }
                    m_onRow = false;
                }
                m_haveProbe = false;
                if (m_multiBlock)
                {
                    if (m_probeMatched && !m_probeMatchedFlags.empty())
                    {
                        m_probeMatchedFlags[static_cast<size_t>(m_probeIndex)] = 1;
                    }
                }
                else if (!m_probeMatched && ProbePreserved())
                {
                    m_buildRecord = nullptr;
                    m_padLeft = false;
                    m_padRight = true;
                    m_onRow = true;
                    return true;
                }
            }
            if (!NextProbe())
            {
                m_outerPosition = 0;
                m_phase = BuildPreserved() ? PHASE_BUILD_OUTER : PHASE_AFTER_PASS;
                continue;
            }
            m_haveProbe = true;
            m_probeMatched = false;
            m_candidate = (m_probeNullKey || m_table.m_heads.empty()) ? NO_ROW : m_table.m_heads[Bucket(m_probeHash)];
            continue;
        }
        case PHASE_BUILD_OUTER:
            while (m_outerPosition < m_table.m_records.size())
            {
                const size_t row = m_outerPosition++;
                if (!m_table.m_matched[row])
                {
                    m_buildRecord = m_table.m_records[row];
                    m_padLeft = true;
                    m_padRight = false;
                    m_onRow = true;
                    return true;
                }
            }
            m_phase = PHASE_AFTER_PASS;
            continue;
        case PHASE_AFTER_PASS:
            if (m_probeLive)
            {
                m_phase = PHASE_DONE;
                continue;
            }
            if (m_multiBlock && LoadNextBlock())
            {
                BeginProbePass();
                m_phase = PHASE_PROBE;
                continue;
            }
            if (m_multiBlock && ProbePreserved())
            {
                m_pair.m_probe->Rewind();
                m_probeIndex = -1;
                m_phase = PHASE_PROBE_OUTER;
                continue;
            }
            m_phase = PHASE_NEXT_PAIR;
            continue;
        case PHASE_PROBE_OUTER:
            while (const tolva_byte* record = m_pair.m_probe->Next())
            {
                ++m_probeIndex;
                if (!m_probeMatchedFlags[static_cast<size_t>(m_probeIndex)])
                {
                    m_probeRecord = record;
                    m_buildRecord = nullptr;
                    m_padLeft = false;
                    m_padRight = true;
                    m_onRow = true;
                    return true;
                }
            }
            m_phase = PHASE_NEXT_PAIR;
            continue;
        case PHASE_NEXT_PAIR:
            if (!StartNextPair())
            {
                m_phase = PHASE_DONE;
                continue;
            }
            m_phase = PHASE_PROBE;
            continue;
        case PHASE_DONE:
            ReleasePair();
            m_onRow = false;
            return false;
        default: TOLVA_ASSERT(false);
        }
    }
}

bool HybridHashJoinAlgorithm::RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_onRow || m_padLeft)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    if (m_probeLive)
    {
        return m_left.RetrieveData(in_column, io_request);
    }
    return JoinRowFormat::RetrieveCell(m_probeRecord, in_column, io_request);
}

bool HybridHashJoinAlgorithm::RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request)
{
    if (!m_onRow || m_padRight)
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    return JoinRowFormat::RetrieveCell(m_buildRecord, in_column, io_request);
}
