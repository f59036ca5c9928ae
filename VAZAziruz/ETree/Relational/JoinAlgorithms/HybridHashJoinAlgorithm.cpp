// The hybrid hash join: stages of partitions in memory and on file, the
// hash table, repartitioning, the nested block fall-back and the rescan.
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"

#include "Support/TolvaAbort.h"
#include "tools/tools.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/DSIExt/SECancelCheck.h"
#include "VAZAziruz/DSIExt/SEVazAziruzException.h"
#include "VAZAziruz/ETree/ETRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinKeys.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinMemoryAccount.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartition.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinPartitionFile.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinProbeBatch.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinRowFormat.h"

#include <algorithm>
#include <cmath>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Joins two operands by hashing one, the build side, into partitions and probing a table over
// those that stay in memory. MoveNext is a state machine over m_phase: Start reads the build
// operand, then probe rows search the table or are written beside a spilled build partition, and
// EndStage queues such pairs on m_work. StartNextPair takes queued pairs in turn and loads a side
// whole, splits it on further hash bits, or joins it block by block. Memory is charged to one
// account, and SpillLargest makes room. When rescans are kept, finished pairs collect in
// m_processed and become the work of a later pass.
const tolva_uint32 CANCEL_POLL_ROWS = 1024;
const tolva_uint64 MIN_BLOCKS = 12;
const tolva_uint32 HASH_BITS = 64;
// Left rows are read ahead in batches when the build rows in memory exceed
// a level-2 cache. The larger a batch, the more often a partition's build
// rows are met while they are in the cache: a batch takes a quarter of the
// memory left, within bounds.
const tolva_uint64 BATCH_MIN_BUILD_BYTES = 1024 * 1024;
// Under a budget of a few megabytes the partitions and the statement's
// other operators need every block: no batches and no deferred rows there.
const tolva_uint64 BATCH_MIN_MEMORY = 12 * 1024 * 1024;
const tolva_uint64 BATCH_MIN_BYTES = 2 * JoinProbeBatch::CHUNK_BYTES;
const tolva_uint64 BATCH_MAX_BYTES = 64 * 1024 * 1024;
// How far ahead of the probe the table is prefetched: bucket bounds and
// the probe row's record, then entries, then build records.
const size_t PREFETCH_BUCKETS = 16;
const size_t PREFETCH_ENTRIES = 10;
const size_t PREFETCH_RECORDS = 5;

// The smallest power of two above in_value (2 for 0).
tolva_uint64 SmallestLargerPowerOfTwo(tolva_uint64 in_value)
{
    // Strictly above the value: 3 gives 4, but 4 gives 8. The value must stay below 2^63, or the
    // shift would reach 0 and the loop would not end; ChooseSplitBits passes at most a fifth of a
    // block count.
    tolva_uint64 power = 2;
    while (power <= in_value)
    {
        power <<= 1;
    }
    return power;
}

} // namespace

// The formats take m_keys.get() and not in_keys, which has been moved from by then, so m_keys must
// be initialized before them, as must the account and the file before the partitions that refer to
// them. A null in_keys means a join without equality keys: m_hasKeys is false, the build side gets
// a single partition and each build row is a candidate for each probe row.
HybridHashJoinAlgorithm::HybridHashJoinAlgorithm(const IMemoryContext& in_memoryContext,
                                                 const DSI::CancelFlag& in_isCanceled, ETRelationalExpr& in_left,
                                                 ETRelationalExpr& in_right,
                                                 const std::vector<ETValueExpr*>& in_leftKeys,
                                                 const std::vector<ETValueExpr*>& in_rightKeys,
                                                 std::unique_ptr<JoinKeys> in_keys, AEJoinType in_joinType,
                                                 tolva_uint64 in_memoryCap)
    : m_isCanceled(in_isCanceled), m_left(in_left), m_right(in_right), m_joinType(in_joinType),
      m_keys(std::move(in_keys)), m_account(new JoinMemoryAccount(in_memoryContext, in_memoryCap)),
      m_file(new JoinPartitionFile()), m_leftFormat(new JoinRowFormat(in_left, in_leftKeys, m_keys.get())),
      m_rightFormat(new JoinRowFormat(in_right, in_rightKeys, m_keys.get())), m_hasKeys(nullptr != m_keys),
      m_cancelCountdown(CANCEL_POLL_ROWS), m_firstSplitOffset(JoinPartition::HISTOGRAM_BITS), m_alwaysBuildRight(false),
      m_firstBuildLeft(BuildSide::LEFT == ChooseFirstBuildSide(in_joinType)), m_buildLeft(m_firstBuildLeft),
      m_rescanAllowed(false), m_keep(false), m_replayReady(false),
      m_phase(PHASE_START), m_tracedPhase(PHASE_START), m_stageBits(0), m_stageOffset(JoinPartition::HISTOGRAM_BITS), m_stageGeneration(0),
      m_probeLive(false), m_deferProbes(false), m_stageSourceRehash(false), m_tableCharge(0), m_direct(m_hasKeys && m_keys->IsDirect()),
      m_fallBackLastBlock(false), m_probeFlagsCharge(0), m_batchEnded(false), m_haveProbe(false), m_probeRecord(nullptr), m_probeHash(0),
      m_probeTag(0), m_probeNullKey(false), m_probeMatched(false), m_probeIndex(-1), m_candidate(0), m_candidateEnd(0),
      m_outerPosition(0), m_onRow(false), m_padProbe(false), m_padBuild(false), m_buildRecord(nullptr)
{
    TOLVA_ASSERT(in_leftKeys.size() == in_rightKeys.size());
    m_batch.reset(new JoinProbeBatch(*m_account));
    // Buffers that must be had (a spill's write buffer, a read buffer) make
    // room by spilling partitions, never those of the table being probed.
    m_account->SetReliever([this]() { return SpillLargest(m_table.IsBuilt() ? &m_stageBuild : nullptr); });
}

HybridHashJoinAlgorithm::~HybridHashJoinAlgorithm()
{
    // Every partition gives its memory and its blocks back before they go.
    ReleaseAll();
    m_processed.clear();
    m_buildNulls.reset();
    m_probeNulls.reset();
}

// Two blocks are set aside, and the partition count grows roughly with the square root of the
// rest. For 100 blocks: sqrt(98) gives 9 blocks a partition, 98 / 9 = 10, the next power of two is
// 16, so 4 bits. The result is held between 2 and 8 bits, that is 4 to 256 partitions, however
// small or large the memory is.
tolva_uint32 HybridHashJoinAlgorithm::ChooseSplitBits(tolva_uint64 in_availableBytes)
{
    const tolva_uint64 blocks = std::max<tolva_uint64>(MIN_BLOCKS, in_availableBytes / JoinPartitionFile::BLOCK_SIZE);
    const tolva_uint64 perPartition =
        std::max<tolva_uint64>(5, static_cast<tolva_uint64>(std::sqrt(static_cast<float>(blocks - 2))));
    const tolva_uint64 partitions = SmallestLargerPowerOfTwo((blocks - 2) / perPartition);
    tolva_uint32 bits = 0;
    while ((tolva_uint64(1) << bits) < partitions)
    {
        ++bits;
    }
    return std::min<tolva_uint32>(8, std::max<tolva_uint32>(2, bits));
}

// The same floor that ChooseSplitBits assumes. At this size it still splits four ways: (12 - 2) /
// 5 = 2, the next larger power of two is 4, so 2 bits.
tolva_uint64 HybridHashJoinAlgorithm::GetRequiredMemory()
{
    return MIN_BLOCKS * JoinPartitionFile::BLOCK_SIZE;
}

// Picks the side to hold in memory. A side that fits wins over one that does not, then a side that
// can be split wins over one that cannot. If neither fits and neither can be split, the answer is
// FALL_BACK, and the pair is joined block by block.
HybridHashJoinAlgorithm::BuildSide HybridHashJoinAlgorithm::ChooseBuildSide(const SideSize& in_left,
                                                                             const SideSize& in_right,
                                                                             AEJoinType in_joinType)
{
    if (in_left.m_fits || in_right.m_fits)
    {
        if (in_left.m_fits && in_right.m_fits)
        {
            // When both fit, the larger one is built, and a tie goes to the left: 3 and 7 blocks
            // give RIGHT, 7 and 7 give LEFT.
            return (in_left.m_blocks >= in_right.m_blocks) ? BuildSide::LEFT : BuildSide::RIGHT;
        }
        return in_left.m_fits ? BuildSide::LEFT : BuildSide::RIGHT;
    }
    if (!in_left.m_canRepartition)
    {
        return in_right.m_canRepartition ? BuildSide::RIGHT : BuildSide::FALL_BACK;
    }
    if (!in_right.m_canRepartition)
    {
        return BuildSide::LEFT;
    }
    // From here both sides can be split and neither fits. A one-sided outer join builds the side
    // that is not preserved, whatever the sizes: the left for a right outer join, the right for a
    // left outer join. The other join types build the larger side, the left on a tie.
    if (AE_RIGHT_OUTER_JOIN == in_joinType)
    {
        return BuildSide::LEFT;
    }
    if (in_left.m_blocks < in_right.m_blocks)
    {
        return BuildSide::RIGHT;
    }
    return (AE_LEFT_OUTER_JOIN == in_joinType) ? BuildSide::RIGHT : BuildSide::LEFT;
}

// With equal sizes and both sides splittable, the join type alone decides: a left outer join
// builds the right operand, other types the left.
HybridHashJoinAlgorithm::BuildSide HybridHashJoinAlgorithm::ChooseFirstBuildSide(AEJoinType in_joinType)
{
    // Whole operands: neither known to fit, both as large as can be.
    const SideSize unknown{false, ~tolva_uint64(0), true};
    return ChooseBuildSide(unknown, unknown, in_joinType);
}

// The pair keeps the same two partitions and only their roles change. m_buildLeft tells which
// operand m_build came from, so it must change together with the swap.
void HybridHashJoinAlgorithm::Orient(PartitionPair& io_pair, bool in_buildLeft)
{
    if (io_pair.m_buildLeft != in_buildLeft)
    {
        std::swap(io_pair.m_build, io_pair.m_probe);
        io_pair.m_buildLeft = in_buildLeft;
    }
}

// Counts by m_buildLeft, so callers set that member for the new pair or stage first.
void HybridHashJoinAlgorithm::CountBuild()
{
    ++(m_buildLeft ? m_stats.m_leftBuilds : m_stats.m_rightBuilds);
}

// What a pair could use at most: the free memory plus what the queued, kept and NULL-key
// partitions hold, since SpillLargest can take that back. Nothing is spilled here. The pair being
// sized has already left m_work, so its own bytes are not in the sum; SizeOf matches this by
// charging nothing for rows already in memory.
tolva_uint64 HybridHashJoinAlgorithm::PairBudget() const
{
    tolva_uint64 held = 0;
    auto add = [&held](const JoinPartition* in_part) {
        if ((nullptr != in_part) && !in_part->IsSpilled())
        {
            held += in_part->GetMemoryBytes();
        }
    };
    for (const PartitionPair& pair : m_work)
    {
        add(pair.m_build.get());
        add(pair.m_probe.get());
    }
    for (const PartitionPair& pair : m_processed)
    {
        add(pair.m_build.get());
        add(pair.m_probe.get());
    }
    add(m_buildNulls.get());
    add(m_probeNulls.get());
    return m_account->GetAvailable() + held;
}

HybridHashJoinAlgorithm::SideSize HybridHashJoinAlgorithm::SizeOf(const JoinPartition& in_part, bool in_left,
                                                                  tolva_uint64 in_budget) const
{
    const tolva_uint64 block = JoinPartitionFile::BLOCK_SIZE;
    // Rounded up to whole blocks: a spilled partition of two and a half blocks counts 3, and needs
    // those 3, its table's charge and 2 more blocks to fit.
    const tolva_uint64 blocks = (in_part.GetByteCount() + block - 1) / block;
    // Its rows read back whole (unless they are in memory), the table over
    // them, and the other side's read buffer with a block to spare.
    const tolva_uint64 need = (in_part.IsSpilled() ? blocks * block : 0) +
                              JoinHashTable::GetCharge(in_part.GetRowCount(), 1,
                                                       in_left ? LeftPreserved() : RightPreserved()) +
                              2 * block;
    SideSize size;
    size.m_fits = in_part.GetRowCount() < NO_ROW && need <= in_budget;
    size.m_blocks = blocks;
    // A partition of one row cannot get smaller by splitting, so it is not offered for it.
    size.m_canRepartition = in_part.CanRepartition() && (in_part.GetRowCount() > 1);
    return size;
}

void HybridHashJoinAlgorithm::CheckCanceled()
{
    // The countdown is shared by all the row loops, so the cancel flag is looked at once in 1024
    // calls, whichever loop makes them.
    if (0 == --m_cancelCountdown)
    {
        m_cancelCountdown = CANCEL_POLL_ROWS;
        CheckAndThrowIfCanceled(m_isCanceled);
    }
}

// Without keys each pair of rows matches here and the filter alone decides. A null m_probeRecord
// means that the probe row still stands in its operand, so that operand's format compares it;
// otherwise two stored records are compared.
bool HybridHashJoinAlgorithm::ProbeKeysEqual(const tolva_byte* in_buildRecord) const
{
    if (!m_hasKeys)
    {
        return true;
    }
    return (nullptr == m_probeRecord) ? ProbeFormat().KeysEqualTo(in_buildRecord)
                                      : JoinRowFormat::KeysEqual(m_probeRecord, in_buildRecord, *m_keys);
}

// Sets what RetrieveSide reads. A padded side answers NULL for its columns, and in_build may be
// null only when in_padBuild is true, as it is for an unmatched probe row.
void HybridHashJoinAlgorithm::SetRow(const tolva_byte* in_build, bool in_padProbe, bool in_padBuild)
{
    m_buildRecord = in_build;
    m_padProbe = in_padProbe;
    m_padBuild = in_padBuild;
    m_onRow = true;
}

// ---- releasing and keeping ----

void HybridHashJoinAlgorithm::ReleaseStage()
{
    // The table goes first, because its entries point at records of the partitions cleared below.
    ClearTable();
    m_batch->Release();
    m_deferProbes = false;
    m_stageBuild.clear();
    m_stageProbe.clear();
    m_stageSource.reset();
    m_stageInput.m_build.reset();
    m_stageInput.m_probe.reset();
    m_block.reset();
    m_fallBack.m_build.reset();
    m_fallBack.m_probe.reset();
    // Swapping with an empty vector gives the storage back; clear() could keep the capacity while
    // its charge is released on the next line.
    std::vector<bool>().swap(m_probeMatchedFlags);
    m_account->Release(m_probeFlagsCharge);
    m_probeFlagsCharge = 0;
    m_pendingRecord.clear();
    m_haveProbe = false;
    m_probeRecord = nullptr;
    m_buildRecord = nullptr;
}

// Drops the running stage and the queued pairs, but not m_processed or the NULL-key partitions,
// which hold what a later pass replays.
void HybridHashJoinAlgorithm::ReleaseAll()
{
    ReleaseStage();
    m_work.clear();
    m_onRow = false;
}

// Takes the pair by value, so when nothing is kept its partitions are destroyed on return and give
// their memory back. m_build must be set. A pair that met no probe rows gets an empty probe
// partition with the build side's bit offset and generation, so that Close can spill both sides
// without testing for null.
void HybridHashJoinAlgorithm::KeepPair(PartitionPair in_pair)
{
    if (!m_keep)
    {
        return;
    }
    if (!in_pair.m_probe)
    {
        in_pair.m_probe.reset(new JoinPartition(*m_account, *m_file, in_pair.m_build->GetBitOffset(),
                                                in_pair.m_build->GetGeneration()));
    }
    m_processed.push_back(std::move(in_pair));
}

// Returns true when the caller must rewind the operands. With rescans allowed, the first call
// after a pass turns m_keep on and returns true; the second pass reads the operands again and
// stores their rows; the next call finds them stored, sets m_replayReady and returns false, and
// the third pass reads partitions only. If the second pass stored nothing, the operands are read
// once more.
bool HybridHashJoinAlgorithm::Reset()
{
    if (PHASE_START == m_phase)
    {
        // No pass since the last rewind: nothing changes.
        return !m_replayReady;
    }
    if (m_keep)
    {
        // This must come before ReleaseAll, which would drop the stage and the queue that still
        // hold rows of the pass.
        KeepUnfinishedPass();
    }
    ReleaseAll();
    m_phase = PHASE_START;
    if (m_rescanAllowed && !m_keep)
    {
        // The first rewind: the next pass reads the operands and keeps what
        // it reads; the passes after it replay that.
        m_keep = true;
        m_replayReady = false;
        m_processed.clear();
        m_buildNulls.reset();
        m_probeNulls.reset();
    }
    else if (m_rescanAllowed)
    {
        m_replayReady = m_replayReady || !m_processed.empty() || m_buildNulls || m_probeNulls;
    }
    if (m_replayReady)
    {
        return false;
    }
    // Nothing is kept: the long values go with the rows.
    m_leftFormat->ResetLongData();
    m_rightFormat->ResetLongData();
    return true;
}

// Brings a pass that was stopped early into a state that can be replayed: each row it still holds
// must end up in m_processed or in a NULL-key partition. The branches follow where the rows are at
// that moment, which depends on the phase and on whether the probe rows come from the operand or
// from a partition.
void HybridHashJoinAlgorithm::KeepUnfinishedPass()
{
    if ((PHASE_PROBE == m_phase) && m_probeLive)
    {
        // Every row of the probe operand goes to its partition.
        m_haveProbe = false;
        // BeginProbeRow writes each remaining row to its partition, and nobody looks at matches
        // here. The row that was current when the pass stopped has already been written, so
        // dropping m_haveProbe loses nothing.
        while (NextProbe())
        {
            BeginProbeRow();
        }
        EndStage();
    }
    else if (m_stageInput.m_build)
    {
        // A split stops: the pair it splits stays instead.
        PartitionPair pair;
        // The source pair is still whole, because a split under m_keep rewinds it without giving
        // it up. The parts made so far are thrown away with the stage, and the next pass splits
        // again.
        pair.m_build = std::move(m_stageInput.m_build);
        pair.m_probe = std::move(m_stageSource);
        pair.m_buildLeft = m_buildLeft;
        KeepPair(std::move(pair));
    }
    else if (((PHASE_BUILD_OUTER == m_phase) || (PHASE_STAGE_END == m_phase)) && !m_stageBuild.empty())
    {
        // The probe rows are all read: the stage's pairs are kept as at its
        // end (the first stage's probe rows are in its probe partitions).
        EndStage();
    }
    else if (PHASE_PROBE == m_phase)
    {
        // A pair loaded whole: its probe rows are still in m_stageSource, so the two partitions go
        // back together as one pair.
        if (1 == m_stageBuild.size() && m_stageSource)
        {
            PartitionPair pair;
            pair.m_build = std::move(m_stageBuild.front());
            pair.m_probe = std::move(m_stageSource);
            pair.m_buildLeft = m_buildLeft;
            KeepPair(std::move(pair));
        }
    }
    // The block join only reads its two partitions in blocks, so they can be kept as they are,
    // wherever it stopped.
    if (m_fallBack.m_build)
    {
        KeepPair(std::move(m_fallBack));
    }
    while (!m_work.empty())
    {
        KeepPair(std::move(m_work.front()));
        m_work.pop_front();
    }
}

void HybridHashJoinAlgorithm::Close(bool in_keepForRescan)
{
    // A full close also drops the kept rows and the long values, and turns m_keep off, so a later
    // use starts again with a pass that keeps nothing.
    if (!in_keepForRescan || !m_rescanAllowed)
    {
        ReleaseAll();
        m_processed.clear();
        m_buildNulls.reset();
        m_probeNulls.reset();
        m_leftFormat->ResetLongData();
        m_rightFormat->ResetLongData();
        m_keep = false;
        m_replayReady = false;
        m_phase = PHASE_START;
        return;
    }
    Reset();
    // Everything kept goes to the file, so that no memory stays held.
    for (PartitionPair& pair : m_processed)
    {
        pair.m_build->Spill();
        pair.m_build->FinishWriting();
        // Both sides are set in a kept pair, because KeepPair fills in a missing probe partition.
        pair.m_probe->Spill();
        pair.m_probe->FinishWriting();
    }
    for (JoinPartition* nulls : {m_buildNulls.get(), m_probeNulls.get()})
    {
        if (nullptr != nulls)
        {
            nulls->Spill();
            nulls->FinishWriting();
        }
    }
}

// ---- memory ----

bool HybridHashJoinAlgorithm::SpillLargest(const PartitionSet* in_protect)
{
    // The partition holding the most memory is chosen, the first one found on a tie.
    // m_stageSource, m_block and the two partitions of m_fallBack are not candidates, as they are
    // in use by the running probe. False means that nothing is left to spill; callers then spill
    // their own target, force the charge or give up.
    JoinPartition* victim = nullptr;
    auto consider = [&victim](JoinPartition* in_part) {
        if ((nullptr != in_part) && !in_part->IsSpilled() && (0 != in_part->GetMemoryBytes()) &&
            ((nullptr == victim) || (in_part->GetMemoryBytes() > victim->GetMemoryBytes())))
        {
            victim = in_part;
        }
    };
    for (std::unique_ptr<JoinPartition>& part : m_stageProbe)
    {
        consider(part.get());
    }
    // in_protect is compared by address only, and &m_stageBuild is the one set it can protect.
    if (&m_stageBuild != in_protect)
    {
        // Build partitions in the table must stay while it is probed.
        for (std::unique_ptr<JoinPartition>& part : m_stageBuild)
        {
            consider(part.get());
        }
    }
    for (PartitionPair& pair : m_work)
    {
        consider(pair.m_build.get());
        consider(pair.m_probe.get());
    }
    for (PartitionPair& pair : m_processed)
    {
        consider(pair.m_build.get());
        consider(pair.m_probe.get());
    }
    consider(m_buildNulls.get());
    consider(m_probeNulls.get());
    consider(m_stageInput.m_build.get());
    if (nullptr == victim)
    {

        return false;
    }
    victim->Spill();
    ++m_stats.m_spills;
    return true;
}

tolva_uint64 HybridHashJoinAlgorithm::TableCharge(tolva_uint64 in_rows, size_t in_partitions) const
{
    return JoinHashTable::GetCharge(in_rows, in_partitions, BuildPreserved());
}

void HybridHashJoinAlgorithm::ClearTable()
{
    // The table and its charge go together. Setting the charge to 0 lets this be called again, as
    // ReleaseStage and TryBuildTable do, without releasing the same bytes twice.
    m_table.Clear();
    m_account->Release(m_tableCharge);
    m_tableCharge = 0;
}

// Spilled partitions become null entries rather than being left out, so that the position in the
// vector stays the partition number the hash bits select. With partition 1 of 4 spilled the result
// is p0, null, p2, p3.
std::vector<JoinPartition*> HybridHashJoinAlgorithm::InMemory(const PartitionSet& in_parts)
{
    std::vector<JoinPartition*> parts;
    for (const std::unique_ptr<JoinPartition>& part : in_parts)
    {
        parts.push_back((part && !part->IsSpilled()) ? part.get() : nullptr);
    }
    return parts;
}

bool HybridHashJoinAlgorithm::TryBuildTable(const std::vector<JoinPartition*>& in_parts, tolva_uint32 in_offset,
                                            tolva_uint32 in_bits, bool in_force)
{
    // The old table goes first, both for its memory and because the account's reliever spares the
    // stage's build partitions only while a table is built. A forced charge may therefore spill
    // some of them.
    ClearTable();
    tolva_uint64 rows = 0;
    for (const JoinPartition* part : in_parts)
    {
        rows += (nullptr == part) ? 0 : part->GetRowCount();
    }
    // Row numbers must stay below NO_ROW, so so many rows get no table, even when forced; the old
    // table is gone in that case as well.
    if (rows >= NO_ROW)
    {
        return false;
    }
    const tolva_uint64 charge = TableCharge(rows, in_parts.size());
    if (in_force)
    {
        m_account->Charge(charge);
    }
    else if (!m_account->TryCharge(charge))
    {
        return false;
    }
    m_tableCharge = charge;
    // A partition spilled to make room for the table itself has no rows here.
    std::vector<JoinPartition*> parts(in_parts);
    for (JoinPartition*& part : parts)
    {
        part = ((nullptr == part) || part->IsSpilled()) ? nullptr : part;
    }
    m_table.Build(parts, in_offset, in_bits, m_direct, BuildPreserved());
    return true;
}

// ---- stages ----

JoinPartition& HybridHashJoinAlgorithm::ProbePartition(size_t in_index)
{
    // Probe partitions are made on first use, so a stage that sends no rows to a partition pays
    // nothing for it. The vector has one slot per build partition, because equal indexes form a
    // pair.
    if (m_stageProbe.size() <= in_index)
    {
        m_stageProbe.resize(m_stageBuild.size());
    }
    std::unique_ptr<JoinPartition>& part = m_stageProbe[in_index];
    if (!part)
    {
        // The same offset and generation as StartStage gives the build partitions. Both sides of a
        // pair must continue at the same hash bit when the pair is split later, or matching rows
        // would part.
        part.reset(new JoinPartition(*m_account, *m_file, m_stageOffset + m_stageBits, m_stageGeneration));
    }
    return *part;
}

// Makes 2^in_bits empty build partitions, one for 0 bits. Each records in_offset + in_bits as the
// place where its own split would start: a stage of 4 bits at offset b leaves partitions that
// continue at b + 4.
void HybridHashJoinAlgorithm::StartStage(tolva_uint32 in_bits, tolva_uint32 in_offset, tolva_uint32 in_generation)
{
    m_stageBits = in_bits;
    m_stageOffset = in_offset;
    m_stageGeneration = in_generation;
    m_stageBuild.clear();
    m_stageProbe.clear();
    const size_t count = static_cast<size_t>(1) << in_bits;
    for (size_t i = 0; i < count; ++i)
    {
        m_stageBuild.emplace_back(new JoinPartition(*m_account, *m_file, in_offset + in_bits, in_generation));
    }
}

void HybridHashJoinAlgorithm::AppendToStage(PartitionSet& io_parts, size_t in_index, const tolva_byte* in_record,
                                            bool in_build)
{
    JoinPartition& target = *io_parts[in_index];
    // Each failed round spills one partition, so the loop comes to an end. When no other candidate
    // is left, the target itself goes to the file and the record is appended there.
    while (!target.TryAppend(in_record))
    {
        // Another partition makes room (a build partition of the table
        // never does while the probe rows stream).
        if (!SpillLargest(in_build ? nullptr : &m_stageBuild))
        {
            target.Spill();
            ++m_stats.m_spills;
        }
    }
}

void HybridHashJoinAlgorithm::ReadBuildSide()
{
    // The bits cannot run past the end of the 64-bit hash. Without keys there is nothing to route
    // by, so 0 bits give one partition.
    const tolva_uint32 bits =
        m_hasKeys ? std::min(ChooseSplitBits(m_account->GetAvailable()), HASH_BITS - m_firstSplitOffset) : 0;
    StartStage(bits, m_firstSplitOffset, 0);
    m_stats.m_fanOut = static_cast<tolva_uint32>(m_stageBuild.size());
    ETRelationalExpr& operand = BuildOperand();
    JoinRowFormat& format = BuildFormat();
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    while (operand.Move(next))
    {
        CheckCanceled();
        tolva_uint64 hash = 0;
        // HashKeys returns false when a key is NULL. Such a row stays out of the partitions; if
        // the build side is preserved it goes to m_buildNulls, which MoveNext turns into padded
        // rows at the very end.
        const bool nullKey = !format.HashKeys(hash);
        if (nullKey && !BuildPreserved())
        {
            // A NULL key matches nothing, and nobody keeps the row.
            continue;
        }
        m_recordBuffer.clear();
        format.AppendRecord(m_recordBuffer, hash, nullKey);
        if (nullKey)
        {
            if (!m_buildNulls)
            {
                m_buildNulls.reset(new JoinPartition(*m_account, *m_file));
            }
            while (!m_buildNulls->TryAppend(m_recordBuffer.data()))
            {
                if (!SpillLargest(nullptr))
                {
                    m_buildNulls->Spill();
                }
            }
            continue;
        }
        AppendToStage(m_stageBuild, Route(hash, m_stageOffset, m_stageBits), m_recordBuffer.data(), true);
    }
    for (std::unique_ptr<JoinPartition>& part : m_stageBuild)
    {
        // More than a statistic: FinishBuild reads m_partitioned to decide whether to defer the
        // probe rows.
        m_stats.m_partitioned = m_stats.m_partitioned || part->IsSpilled();
    }
}

void HybridHashJoinAlgorithm::SplitBuild(JoinPartition& io_source, bool in_rehash)
{
    io_source.Rewind(!m_keep);
    while (const tolva_byte* record = io_source.Next())
    {
        CheckCanceled();
        const tolva_byte* routed = record;
        if (in_rehash)
        {
            // Rehash rewrites the hash inside the record, so it works on a copy and the source
            // partition keeps its old hashes. It uses m_stageGeneration, so StartStage must have
            // run before.
            m_recordBuffer.assign(record, record + JoinRowFormat::SizeOf(record));
            JoinRowFormat::Rehash(m_recordBuffer.data(), *m_keys, m_stageGeneration);
            routed = m_recordBuffer.data();
        }
        AppendToStage(m_stageBuild, Route(JoinRowFormat::HashOf(routed), m_stageOffset, m_stageBits), routed, true);
    }
}

void HybridHashJoinAlgorithm::FinishBuild()
{
    for (std::unique_ptr<JoinPartition>& part : m_stageBuild)
    {
        part->FinishWriting();
    }
    // The build side spilled and what stays of it is larger than a cache:
    // probing it row by row would miss the cache at every row. Every left
    // row goes to its partition instead, and each pair is joined with its
    // build rows in the cache (pairs in memory first). Every partition may
    // come to write its left rows: a write buffer each must be had, made
    // room for by spilling.
    const tolva_uint64 writeBuffers = (m_stageBuild.size() + 1) * JoinPartitionFile::BLOCK_SIZE;
    // Only the first stage can defer, because m_probeLive is false for queued pairs. Spilling for
    // the write buffers also shrinks what stays in memory, so WantsProbeBatches is asked again
    // after each spill; once the rest is small enough, the normal path below is taken.
    bool defer = m_probeLive && m_stats.m_partitioned && WantsProbeBatches();
    while (defer && !m_account->CanCharge(writeBuffers))
    {
        defer = SpillLargest(nullptr) && WantsProbeBatches();
    }
    if (defer)
    {
        // No table is built on this path. The probe phase then only fills partitions and yields no
        // joined pairs, until EndStage queues the pairs.
        m_deferProbes = true;
        m_haveProbe = false;
        m_probeIndex = -1;
        m_phase = PHASE_PROBE;
        return;
    }
    // The partitions in memory form one table; while it does not fit, and
    // while it leaves no room for the write buffers of the probe partitions
    // the probe rows will need (one for each spilled build partition, or
    // each partition when the join keeps them all) and a read buffer, the
    // largest of them spills.
    for (;;)
    {
        if (!TryBuildTable(InMemory(m_stageBuild), m_stageOffset, m_stageBits, false))
        {
            if (SpillLargest(nullptr))
            {
                continue;
            }
            // Nothing is left to spill, so the table is built over its budget instead of failing.
            TryBuildTable(InMemory(m_stageBuild), m_stageOffset, m_stageBits, true);
            break;
        }
        tolva_uint64 writers = 0;
        for (const std::unique_ptr<JoinPartition>& part : m_stageBuild)
        {
            // With 16 partitions, 5 of them spilled and nothing kept, there are 5 writers, and the
            // test below asks for 6 blocks with the read buffer. When the join keeps its rows it
            // asks for 17.
            writers += (m_keep || part->IsSpilled()) ? 1 : 0;
        }
        // The probe rows' read-ahead batch too, where they will use one.
        const tolva_uint64 batch = (m_probeLive && WantsProbeBatches()) ? BATCH_MIN_BYTES : 0;
        if (m_account->CanCharge((writers + 1) * JoinPartitionFile::BLOCK_SIZE + batch))
        {
            break;
        }
        // The table must go before the spill, since the partition that leaves may be one its
        // entries point at. The next round builds a smaller one.
        ClearTable();
        if (!SpillLargest(nullptr))
        {
            // The table was cleared just above, so it has to be rebuilt even though the buffers do
            // not fit.
            TryBuildTable(InMemory(m_stageBuild), m_stageOffset, m_stageBits, true);
            break;
        }
    }
    m_haveProbe = false;
    m_probeIndex = -1;
    m_phase = PHASE_PROBE;
}

void HybridHashJoinAlgorithm::Start()
{
    ReleaseAll();
    m_stats = Statistics();
    m_tracedPhase = PHASE_START;
    if (m_replayReady)
    {
        // A replay does not touch the operands: the kept pairs become the work list. m_processed
        // is emptied so that the pairs can be kept anew as they are finished, and the NULL-key
        // partitions stay where they are.
        ++m_stats.m_replays;
        for (PartitionPair& pair : m_processed)
        {
            m_work.push_back(std::move(pair));
        }
        m_processed.clear();
        m_phase = PHASE_NEXT_PAIR;
        return;
    }
    if (m_keep)
    {
        m_processed.clear();
        m_buildNulls.reset();
        m_probeNulls.reset();
    }
    // The first pair: the whole operands, by the join type.
    m_buildLeft = m_firstBuildLeft;
    m_stats.m_firstBuildLeft = m_buildLeft;
    CountBuild();
    ReadBuildSide();
    // Set between the two calls on purpose: FinishBuild needs it to decide about deferring and
    // about room for a batch. StartProbeBatches comes last, because it starts a batch only over a
    // table that has been built.
    m_probeLive = true;
    FinishBuild();
    StartProbeBatches();
}

void HybridHashJoinAlgorithm::EndStage()
{
    ClearTable();
    m_batch->Release();
    // Spilled pairs are joined next, in the order of their numbers; pairs
    // in memory are done, or kept. A stage of one partition keeps its pair
    // with the probe rows it read.
    const bool single = (0 == m_stageBits) && !m_probeLive;
    std::vector<PartitionPair> spilled;
    for (size_t i = 0; i < m_stageBuild.size(); ++i)
    {
        PartitionPair pair;
        pair.m_build = std::move(m_stageBuild[i]);
        pair.m_buildLeft = m_buildLeft;
        if (single)
        {
            pair.m_probe = std::move(m_stageSource);
        }
        else if (i < m_stageProbe.size())
        {
            pair.m_probe = std::move(m_stageProbe[i]);
        }
        if (pair.m_probe)
        {
            pair.m_probe->FinishWriting();
        }
        const bool rows =
            (0 != pair.m_build->GetRowCount()) || (pair.m_probe && (0 != pair.m_probe->GetRowCount()));
        // A pair whose build side spilled still has to be joined. After deferral this holds for
        // the pairs in memory too, because their probe rows have met no table yet.
        if (pair.m_build->IsSpilled() || (m_deferProbes && rows))
        {
            spilled.push_back(std::move(pair));
        }
        else if (rows)
        {
            KeepPair(std::move(pair));
        }
    }
    // Pairs held in memory first: they need no reading and free memory.
    std::stable_partition(spilled.begin(), spilled.end(),
                          [](const PartitionPair& in_pair) { return !in_pair.m_build->IsSpilled(); });
    // Pushed to the front from last to first, so that A, B, C leave the queue in that order, and
    // ahead of older pairs. The parts of a split are thus finished before the next pair is opened.
    for (size_t i = spilled.size(); i > 0; --i)
    {
        m_work.push_front(std::move(spilled[i - 1]));
    }
    m_deferProbes = false;
    m_stageBuild.clear();
    m_stageProbe.clear();
    m_stageSource.reset();
    // The split replaces the pair it split.
    m_stageInput.m_build.reset();
    m_stageInput.m_probe.reset();
    m_phase = PHASE_NEXT_PAIR;
}

// Takes queued pairs until one can be worked on, and leaves m_phase at the probe of a stage or of
// a fall-back block. False means that the queue is empty.
bool HybridHashJoinAlgorithm::StartNextPair()
{
    for (;;)
    {
        ReleaseStage();
        CheckAndThrowIfCanceled(m_isCanceled);
        if (m_work.empty())
        {
            return false;
        }
        PartitionPair pair = std::move(m_work.front());
        m_work.pop_front();
        JoinPartition* left = pair.m_buildLeft ? pair.m_build.get() : pair.m_probe.get();
        JoinPartition* right = pair.m_buildLeft ? pair.m_probe.get() : pair.m_build.get();
        const bool noLeft = (nullptr == left) || (0 == left->GetRowCount());
        const bool noRight = (nullptr == right) || (0 == right->GetRowCount());
        // Drops pairs that cannot give a row: both sides empty, or one side empty while the other
        // is not preserved. With left rows and no right rows, an inner join drops the pair and a
        // left outer join goes on with it. A dropped pair is not kept either, as a replay would
        // get nothing from it.
        if ((noLeft && noRight) || (noLeft && !RightPreserved()) || (noRight && !LeftPreserved()))
        {
            continue;
        }
        for (std::unique_ptr<JoinPartition>* side : {&pair.m_build, &pair.m_probe})
        {
            if (!*side)
            {
                // At most one side is missing here, since a pair without rows on both sides was
                // dropped above. The empty partition copies offset and generation, so the pair can
                // be oriented, rewound or split like the others.
                const JoinPartition& other = (side == &pair.m_build) ? *pair.m_probe : *pair.m_build;
                side->reset(new JoinPartition(*m_account, *m_file, other.GetBitOffset(), other.GetGeneration()));
            }
        }
        // The side held in memory: one that fits, else one to split.
        bool tryLoad = true;
        if (!m_alwaysBuildRight)
        {
            const tolva_uint64 budget = PairBudget();
            const PartitionPair& p = pair;
            const SideSize leftSize = SizeOf(p.m_buildLeft ? *p.m_build : *p.m_probe, true, budget);
            const SideSize rightSize = SizeOf(p.m_buildLeft ? *p.m_probe : *p.m_build, false, budget);
            const BuildSide side = ChooseBuildSide(leftSize, rightSize, m_joinType);
            if (BuildSide::FALL_BACK != side)
            {
                Orient(pair, BuildSide::LEFT == side);
            }
            // Loading is tried only for a side that SizeOf says can fit. For FALL_BACK both tests
            // fail and the pair keeps the orientation it had.
            tryLoad = (BuildSide::LEFT == side) ? leftSize.m_fits : ((BuildSide::RIGHT == side) && rightSize.m_fits);
        }
        else
        {
            Orient(pair, false);
        }
        m_buildLeft = pair.m_buildLeft;
        // The build side whole in memory, other partitions spilling to make room.
        bool fits = false;
        while (tryLoad && !fits)
        {
            // PairBudget counted memory that others still hold, so the first try may fail although
            // the side fits on paper. Each round spills one more partition, until the rows and
            // their table are in or nothing is left to spill.
            fits = pair.m_build->TryLoad(!m_keep) && TryBuildTable({pair.m_build.get()}, 0, 0, false);
            tryLoad = !fits && SpillLargest(nullptr);
        }
        if (fits)
        {
            CountBuild();
            // A stage of one partition: the pair's probe rows stream against it.
            m_stageBits = 0;
            m_stageOffset = pair.m_build->GetBitOffset();
            m_stageGeneration = pair.m_build->GetGeneration();
            m_stageBuild.clear();
            m_stageProbe.clear();
            m_stageBuild.push_back(std::move(pair.m_build));
            m_stageSource = std::move(pair.m_probe);
            // Both partitions carry hashes of the same generation, so the probe rows can be looked
            // up as they are.
            m_stageSourceRehash = false;
            m_stageSource->Rewind(!m_keep);
            m_probeLive = false;
            m_haveProbe = false;
            m_probeIndex = -1;
            m_phase = PHASE_PROBE;
            return true;
        }
        if (pair.m_build->CanRepartition() && (pair.m_build->GetRowCount() > 1))
        {
            // Split further: the next bits, or the first bits of new seeds.
            tolva_uint32 offset = pair.m_build->GetBitOffset();
            tolva_uint32 generation = pair.m_build->GetGeneration();
            const tolva_uint32 bits = ChooseSplitBits(m_account->GetAvailable());
            // With offset 60, 4 bits end exactly at 64 and are still taken from the old hash; 5
            // bits would end at 65, so the rows get new hashes from the next generation and
            // splitting starts again at the first offset.
            const bool rehash = offset + bits > HASH_BITS;
            if (rehash)
            {
                offset = JoinPartition::HISTOGRAM_BITS;
                ++generation;
                ++m_stats.m_reseeds;
            }
            ++m_stats.m_repartitions;
            CountBuild();
            StartStage(bits, offset, generation);
            SplitBuild(*pair.m_build, rehash);
            // The source is held until EndStage has the parts that replace it, so that
            // KeepUnfinishedPass can put the whole pair back if the pass stops during the split.
            if (m_keep)
            {
                pair.m_build->FinishWriting();
                m_stageInput.m_build = std::move(pair.m_build);
                m_stageInput.m_buildLeft = m_buildLeft;
            }
            pair.m_build.reset();
            m_stageSource.reset(pair.m_probe.release());
            m_stageSourceRehash = rehash;
            m_stageSource->Rewind(!m_keep);
            // Must be false before FinishBuild: the probe rows come from a partition, so neither
            // deferring nor read-ahead applies.
            m_probeLive = false;
            FinishBuild();
            return true;
        }
        StartFallBack(pair);
        return true;
    }
}

// ---- the nested block fall-back ----

void HybridHashJoinAlgorithm::StartFallBack(PartitionPair& io_pair)
{
    // One block of build rows, its table and the probe partition's read
    // buffer at least; other partitions spill to make room.
    const tolva_uint64 least = 2 * JoinPartitionFile::BLOCK_SIZE + TableCharge(1);
    // Spills until the minimum can be charged. If even that fails with nothing left to spill, the
    // join ends with the memory error.
    while (!m_account->CanCharge(least))
    {
        if (!SpillLargest(nullptr))
        {
            TOLVA_THROW(SEVazAziruzException(DIAG_MEM_ALLOC_ERR, tolva_wstring("MemAllocErr")));
        }
    }
    m_fallBack = std::move(io_pair);
    m_buildLeft = m_fallBack.m_buildLeft;
    CountBuild();
    m_probeLive = false;
    m_fallBack.m_build->Rewind(!m_keep);
    m_pendingRecord.clear();
    m_fallBackLastBlock = false;
    if (ProbePreserved())
    {
        const tolva_uint64 rows = m_fallBack.m_probe->GetRowCount();
        // One bit for each probe row, rounded up: 1000 rows are charged 126 bytes. The flags are
        // needed because a probe row is read once for each build block, and only after the last
        // block is it known to have matched nothing.
        m_probeFlagsCharge = rows / 8 + 1;
        m_account->Charge(m_probeFlagsCharge);
        m_probeMatchedFlags.assign(static_cast<size_t>(rows), false);
    }
    LoadFallBackBlock();
}

// Fills m_block with as many build rows as fit, builds its table and rewinds the probe partition
// for one more reading. False means that the last block has already been joined.
bool HybridHashJoinAlgorithm::LoadFallBackBlock()
{
    if (m_fallBackLastBlock)
    {
        return false;
    }
    ClearTable();
    m_block.reset(new JoinPartition(*m_account, *m_file));
    bool first = true;
    // The block leaves room for its table and the probe rows' read buffer.
    auto add = [this, &first](const tolva_byte* in_record) {
        // Room is asked for the table with one more row, one read buffer and the record itself.
        // The first row skips this test and is forced in if need be, so each load makes progress
        // even when memory is very short.
        const tolva_uint64 room = TableCharge(m_block->GetRowCount() + 1) + JoinPartitionFile::BLOCK_SIZE +
                                  JoinRowFormat::SizeOf(in_record);
        if (!first && (m_account->GetAvailable() < room))
        {
            return false;
        }
        if (m_block->TryAppend(in_record))
        {
            first = false;
            return true;
        }
        if (!first)
        {
            return false;
        }
        // A block holds at least one row.
        m_block->AppendForced(in_record);
        first = false;
        return true;
    };
    if (!m_pendingRecord.empty())
    {
        // This row did not fit in the block before, so it opens this one; being first, it is
        // accepted whatever its size. A block after the first is therefore not empty.
        add(m_pendingRecord.data());
        m_pendingRecord.clear();
    }
    for (;;)
    {
        CheckCanceled();
        const tolva_byte* record = m_fallBack.m_build->Next();
        if (nullptr == record)
        {
            m_fallBackLastBlock = true;
            break;
        }
        if (!add(record))
        {
            // Copied, because the row has already been read from the partition and the next call
            // will not return it again.
            m_pendingRecord.assign(record, record + JoinRowFormat::SizeOf(record));
            break;
        }
    }
    ++m_stats.m_fallBackBlocks;
    if (!TryBuildTable({m_block.get()}, 0, 0, false))
    {
        TryBuildTable({m_block.get()}, 0, 0, true);
    }
    // The probe rows, once for this block; their last reading with the last block.
    m_fallBack.m_probe->Rewind(m_fallBackLastBlock && !m_keep);
    m_haveProbe = false;
    // The index starts over with each reading, so the same probe row gets the same flag in each
    // block.
    m_probeIndex = -1;
    m_phase = PHASE_FALLBACK_PROBE;
    return true;
}

void HybridHashJoinAlgorithm::FinishFallBack()
{
    ClearTable();
    m_block.reset();
    std::vector<bool>().swap(m_probeMatchedFlags);
    m_account->Release(m_probeFlagsCharge);
    m_probeFlagsCharge = 0;
    if (m_keep)
    {
        // Moving the pair out leaves both members null, so the resets below matter when nothing is
        // kept.
        KeepPair(std::move(m_fallBack));
    }
    m_fallBack.m_build.reset();
    m_fallBack.m_probe.reset();
    m_phase = PHASE_NEXT_PAIR;
}

// ---- probing ----

bool HybridHashJoinAlgorithm::WantsProbeBatches() const
{
    // Long values would be copied to their cache only to be read once; a
    // table in the cache lets the rows stream. A join kept for rescans
    // writes every left row to its partition already, and needs the memory
    // a batch would hold for them.
    if (!m_hasKeys || m_keep || ProbeFormat().HasLongColumns() ||
        (m_account->GetCharged() + m_account->GetManagerAvailable() < BATCH_MIN_MEMORY))
    {
        return false;
    }
    // Only partitions still in memory count, since they make up the table. Of four partitions with
    // 400 KB each, one spilled leaves 1200 KB and batches pay; two spilled leave 800 KB, below the
    // 1 MB bound. FinishBuild relies on this drop to stop its deferral loop.
    tolva_uint64 buildBytes = 0;
    for (const std::unique_ptr<JoinPartition>& part : m_stageBuild)
    {
        buildBytes += part->IsSpilled() ? 0 : part->GetByteCount();
    }
    return buildBytes >= BATCH_MIN_BUILD_BYTES;
}

void HybridHashJoinAlgorithm::StartProbeBatches()
{
    m_batch->Release();
    m_batchEnded = false;
    if (!m_table.IsBuilt() || !WantsProbeBatches())
    {
        return;
    }
    // A quarter of the free memory within the bounds: 80 MB free gives 20 MB, 1 GB free is cut to
    // 64 MB. If the batch cannot start, NextProbe sees IsStarted() false and reads the operand row
    // by row.
    const tolva_uint64 bytes = std::min(BATCH_MAX_BYTES, std::max(BATCH_MIN_BYTES, m_account->GetAvailable() / 4));
    if (m_batch->Start(bytes, m_stageBits))
    {
        FillProbeBatch();
    }
}

bool HybridHashJoinAlgorithm::FillProbeBatch()
{
    m_batch->Clear();
    const ETMoveRequest next(DSI_DIR_NEXT, 1);
    // m_batchEnded remembers the end of the operand, so a refill after the last batch does not
    // move it again.
    while (!m_batchEnded && !m_batch->IsFull())
    {
        CheckCanceled();
        if (!ProbeOperand().Move(next))
        {
            m_batchEnded = true;
            break;
        }
        JoinProbeBatch::Row row;
        JoinRowFormat& format = ProbeFormat();
        row.m_nullKey = !format.HashKeys(row.m_hash);
        row.m_tag = (m_direct && !row.m_nullKey) ? format.DirectTag() : row.m_hash;
        row.m_route = row.m_nullKey ? 0 : static_cast<tolva_uint16>(Route(row.m_hash, m_stageOffset, m_stageBits));
        m_recordBuffer.clear();
        format.AppendRecord(m_recordBuffer, row.m_hash, row.m_nullKey);
        // Points into m_recordBuffer, which the next row overwrites, so it holds good only for the
        // Add call below.
        row.m_record = m_recordBuffer.data();
        m_batch->Add(row);
    }
    m_batch->Order();
    return !m_batch->IsEmpty();
}

// Called once for each row taken from a batch. A row has its bucket bounds fetched 16 rows before
// its turn, its entries 10 before and its build record 5 before.
void HybridHashJoinAlgorithm::PrefetchAhead()
{
    // Each step finds in the cache what the one before it fetched.
    if (const JoinProbeBatch::Row* row = m_batch->Ahead(PREFETCH_BUCKETS))
    {
        m_table.PrefetchBucket(row->m_hash);
        JoinHashTable::Prefetch(row->m_record);
    }
    if (const JoinProbeBatch::Row* row = m_batch->Ahead(PREFETCH_ENTRIES))
    {
        m_table.PrefetchEntries(row->m_hash);
    }
    const JoinProbeBatch::Row* row = m_batch->Ahead(PREFETCH_RECORDS);
    // A row with a NULL key does not search the table, so there is no build record to fetch for
    // it.
    if ((nullptr != row) && !row->m_nullKey)
    {
        m_table.PrefetchRecord(row->m_hash, row->m_tag);
    }
}

// Sets the m_probe members from one of three sources: the batch, the operand itself, or a stored
// partition. m_probeRecord stays null in the second case alone; BeginProbeRow, ProbeKeysEqual and
// RetrieveSide read the row from the operand then.
bool HybridHashJoinAlgorithm::NextProbe()
{
    CheckCanceled();
    m_probeRecord = nullptr;
    if (m_probeLive && m_batch->IsStarted())
    {
        const JoinProbeBatch::Row* row = m_batch->Next();
        // An empty batch is refilled once; if the refill brings no rows either, the operand is at
        // its end.
        if ((nullptr == row) && FillProbeBatch())
        {
            row = m_batch->Next();
        }
        if (nullptr == row)
        {
            return false;
        }
        PrefetchAhead();
        m_probeRecord = row->m_record;
        m_probeHash = row->m_hash;
        m_probeTag = row->m_tag;
        m_probeNullKey = row->m_nullKey;
        ++m_probeIndex;
        return true;
    }
    if (m_probeLive)
    {
        if (!ProbeOperand().Move(ETMoveRequest(DSI_DIR_NEXT, 1)))
        {
            return false;
        }
        m_probeNullKey = !ProbeFormat().HashKeys(m_probeHash);
        // With direct keys the tag stands for the key itself, so MoveNext needs no further key
        // comparison; otherwise the hash is the tag and the keys are compared after it.
        m_probeTag = (m_direct && !m_probeNullKey) ? ProbeFormat().DirectTag() : m_probeHash;
        ++m_probeIndex;
        return true;
    }
    JoinPartition& source = (PHASE_FALLBACK_PROBE == m_phase) ? *m_fallBack.m_probe : *m_stageSource;
    const tolva_byte* record = source.Next();
    if (nullptr == record)
    {
        return false;
    }
    // After a split with new seeds the build rows carry hashes of the new generation. The probe
    // rows need the same, or they would be routed to the wrong partition and miss their matches.
    // The copy leaves the stored record as it was.
    if (m_stageSourceRehash && (PHASE_PROBE == m_phase) && !JoinRowFormat::HasNullKey(record))
    {
        m_probeCopy.assign(record, record + JoinRowFormat::SizeOf(record));
        JoinRowFormat::Rehash(m_probeCopy.data(), *m_keys, m_stageGeneration);
        record = m_probeCopy.data();
    }
    m_probeRecord = record;
    m_probeHash = JoinRowFormat::HashOf(record);
    m_probeNullKey = JoinRowFormat::HasNullKey(record);
    m_probeTag = (m_direct && !m_probeNullKey) ? JoinRowFormat::DirectTagOf(record) : m_probeHash;
    ++m_probeIndex;
    return true;
}

// Decides where the probe row goes: into the table's chain, into a probe
// partition (its build partition spilled, or the join keeps every row), or
// nowhere.
void HybridHashJoinAlgorithm::BeginProbeRow()
{
    m_probeMatched = false;
    // Two equal bounds are an empty chain. A row that returns early below goes straight to the
    // outer test in MoveNext.
    m_candidate = 0;
    m_candidateEnd = 0;
    if (m_probeNullKey)
    {
        // A NULL-key row is also emitted in this pass, through the outer test, as m_probeMatched
        // stays false. It is stored here for replays, which do not read the operand and emit it in
        // PHASE_PROBE_NULLS.
        if (m_keep && m_probeLive && ProbePreserved())
        {
            if (!m_probeNulls)
            {
                m_probeNulls.reset(new JoinPartition(*m_account, *m_file));
            }
            const tolva_byte* record = m_probeRecord;
            if (nullptr == record)
            {
                m_recordBuffer.clear();
                ProbeFormat().AppendRecord(m_recordBuffer, m_probeHash, true);
                record = m_recordBuffer.data();
            }
            while (!m_probeNulls->TryAppend(record))
            {
                if (!SpillLargest(&m_stageBuild))
                {
                    m_probeNulls->Spill();
                }
            }
        }
        return;
    }
    if (PHASE_FALLBACK_PROBE != m_phase)
    {
        const size_t index = Route(m_probeHash, m_stageOffset, m_stageBits);
        JoinPartition& build = *m_stageBuild[index];
        const bool spilled = m_deferProbes || build.IsSpilled();
        // A join that keeps its rows must also store those whose build partition is in memory. The
        // exception is a pair loaded whole, not live and with 0 bits, whose probe rows are already
        // together in m_stageSource.
        if (spilled || (m_keep && (m_probeLive || (0 != m_stageBits))))
        {
            const tolva_byte* record = m_probeRecord;
            if (nullptr == record)
            {
                m_recordBuffer.clear();
                ProbeFormat().AppendRecord(m_recordBuffer, m_probeHash, false);
                record = m_recordBuffer.data();
            }
            // While the left rows are deferred no table holds the build
            // partitions: they may spill too.
            JoinPartition& probe = ProbePartition(index);
            while (!probe.TryAppend(record))
            {
                if (!SpillLargest(m_deferProbes ? nullptr : &m_stageBuild))
                {
                    probe.Spill();
                }
            }
        }
        // Calling the row matched keeps MoveNext from emitting it as an outer row now. Whether it
        // has a match is decided when its pair is joined.
        if (spilled)
        {
            // Joined with its build partition later.
            m_probeMatched = true;
            return;
        }
    }
    if (m_table.IsBuilt())
    {
        m_table.Find(m_probeHash, m_candidate, m_candidateEnd);
    }
}

// Each call resumes from m_phase, m_haveProbe, m_candidate and m_outerPosition, so a returned row
// costs no repeated search. A stage runs through probe, build outer and stage end; a fall-back
// pair repeats its own three phases for each block; both come back to PHASE_NEXT_PAIR. When the
// queue is empty, the NULL-key rows of the probe side and then of the build side follow.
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
        case PHASE_FALLBACK_PROBE:
        {
            const bool fallBack = PHASE_FALLBACK_PROBE == m_phase;
            if (m_haveProbe)
            {
                while (m_candidate < m_candidateEnd)
                {
                    // A bucket may hold many candidates the keys or filter reject.
                    PollCancel();
                    const tolva_uint32 row = m_candidate++;
                    const JoinHashTable::Entry& entry = m_table.GetEntry(row);
                    // Different tags rule a match out cheaply. Equal tags are final for direct
                    // keys; for hashes the keys are still compared, since different keys can share
                    // a hash.
                    if ((entry.m_tag != m_probeTag) || (!m_direct && !ProbeKeysEqual(entry.m_record)))
                    {
                        continue;
                    }
                    SetRow(entry.m_record, false, false);
                    if (in_filter.Accept())
                    {
                        m_probeMatched = true;
                        // Marks the build row as matched only after the filter has accepted the
                        // pair; the build outer phases emit the rows left unmarked.
                        m_table.Mark(row);
                        return true;
                    }
                    m_onRow = false;
                }
                // Cleared before an outer row is returned, so that the next call goes on to the
                // next probe row and does not emit this one twice.
                m_haveProbe = false;
                bool outer = !m_probeMatched && ProbePreserved();
                if (fallBack && !m_probeMatchedFlags.empty())
                {
                    // Unmatched in every block: known with the last one.
                    std::vector<bool>::reference flag = m_probeMatchedFlags[static_cast<size_t>(m_probeIndex)];
                    // Matches add up over the blocks. With 3 blocks, a row that matched in the
                    // first alone keeps its flag and is not padded, while one without a match is
                    // emitted during the third.
                    flag = flag || m_probeMatched;
                    outer = !flag && m_fallBackLastBlock;
                }
                if (outer)
                {
                    SetRow(nullptr, false, true);
                    return true;
                }
            }
            if (!NextProbe())
            {
                m_outerPosition = 0;
                m_phase = fallBack ? PHASE_FALLBACK_BUILD_OUTER : PHASE_BUILD_OUTER;
                continue;
            }
            m_haveProbe = true;
            BeginProbeRow();
            continue;
        }
        case PHASE_BUILD_OUTER:
        case PHASE_FALLBACK_BUILD_OUTER:
        {
            if (BuildPreserved())
            {
                // Every probe row for this table has been read by now, so a missing mark is final.
                // In a fall-back this holds block by block, because each block meets the whole
                // probe partition. Rows of spilled partitions are not in the table and get their
                // turn with their pair.
                while (m_outerPosition < m_table.GetSize())
                {
                    const size_t row = m_outerPosition++;
                    if (!m_table.IsMarked(row))
                    {
                        SetRow(m_table.GetEntry(row).m_record, true, false);
                        return true;
                    }
                }
            }
            m_phase = (PHASE_BUILD_OUTER == m_phase) ? PHASE_STAGE_END : PHASE_FALLBACK_NEXT;
            continue;
        }
        case PHASE_STAGE_END:
            EndStage();
            continue;
        case PHASE_FALLBACK_NEXT:
            if (!LoadFallBackBlock())
            {
                FinishFallBack();
            }
            continue;
        case PHASE_NEXT_PAIR:
            if (!StartNextPair())
            {
                m_outerPosition = 0;
                // The rows of NULL keys are of the first pair's sides.
                m_buildLeft = m_firstBuildLeft;
                m_phase = PHASE_PROBE_NULLS;
                if (m_probeNulls && m_replayReady)
                {
                    m_probeNulls->Rewind();
                }
            }
            continue;
        case PHASE_PROBE_NULLS:
            // Probe rows of NULL keys kept for a replay: outer rows each.
            if (m_probeNulls && m_replayReady && ProbePreserved())
            {
                if (const tolva_byte* record = m_probeNulls->Next())
                {
                    // Setting the record makes RetrieveSide read the stored row and not the
                    // operand, which a replay leaves alone.
                    m_probeRecord = record;
                    m_probeLive = false;
                    SetRow(nullptr, false, true);
                    return true;
                }
            }
            m_phase = PHASE_BUILD_NULLS;
            if (m_buildNulls)
            {
                m_buildNulls->Rewind(!m_keep);
            }
            continue;
        case PHASE_BUILD_NULLS:
            if (m_buildNulls)
            {
                if (const tolva_byte* record = m_buildNulls->Next())
                {
                    SetRow(record, true, false);
                    return true;
                }
                m_buildNulls->FinishWriting();
                if (!m_keep)
                {
                    m_buildNulls.reset();
                }
            }
            m_phase = PHASE_DONE;
            continue;
        case PHASE_DONE:
            // The phase stays at PHASE_DONE, so further calls return false again, while the trace
            // is written once a pass.
            if (PHASE_DONE != m_tracedPhase)
            {
                m_tracedPhase = PHASE_DONE;
                TR4CE(2, "hash join: %u partitions, %llu spills, %llu repartitions, %llu fall-back blocks, %llu reseeds, "
                         "%llu replays, %llu file blocks",
                      m_stats.m_fanOut, static_cast<unsigned long long>(m_stats.m_spills),
                      static_cast<unsigned long long>(m_stats.m_repartitions),
                      static_cast<unsigned long long>(m_stats.m_fallBackBlocks),
                      static_cast<unsigned long long>(m_stats.m_reseeds),
                      static_cast<unsigned long long>(m_stats.m_replays),
                      static_cast<unsigned long long>(m_file->GetBlockCount()));
            }
            ReleaseStage();
            m_onRow = false;
            return false;
        default: TOLVA_ASSERT(false);
        }
    }
}

bool HybridHashJoinAlgorithm::RetrieveSide(bool in_left, tolva_uint16 in_column, ETDataRequest& io_request)
{
    // The columns come from the build record when the wanted side is the one built: with
    // m_buildLeft false, a right column is a build column and a left column a probe column. Pairs
    // can be oriented differently, so this is worked out for each call.
    const bool build = in_left == m_buildLeft;
    if (!m_onRow || (build ? m_padBuild : m_padProbe))
    {
        io_request.GetSqlData()->SetNull(true);
        return false;
    }
    JoinRowFormat& format = in_left ? *m_leftFormat : *m_rightFormat;
    if (build)
    {
        return format.RetrieveCell(m_buildRecord, in_column, io_request);
    }
    if (nullptr == m_probeRecord)
    {
        // A probe row read live stands in its operand.
        return (in_left ? m_left : m_right).RetrieveData(in_column, io_request);
    }
    return format.RetrieveCell(m_probeRecord, in_column, io_request);
}

bool HybridHashJoinAlgorithm::RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return RetrieveSide(true, in_column, io_request);
}

bool HybridHashJoinAlgorithm::RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request)
{
    return RetrieveSide(false, in_column, io_request);
}
