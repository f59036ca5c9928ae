// The hybrid hash join. One operand of each pair of partitions is the build
// side, held in memory in a hash table, and the other streams against it.
// The first pair is the two whole operands, whose sizes are not known: the
// join type chooses (the right operand for a left outer join, the left one
// otherwise). A later pair is built on a side that fits the memory left,
// the larger when both do (the left one when they are equal). The build
// side's rows are split by bits of the key hash into partitions, as many as
// the join's memory can feed, which stay in memory while it lasts; when it
// runs short the largest partition spills to the join's partition file. The
// partitions left in memory form one hash table, against which the other
// operand streams: a row whose partition is in memory is joined at once,
// one whose partition spilled is written to that side's partition of the
// same number, and the pairs of spilled partitions are joined in turn the
// same way: in memory when a side fits, split again by the next hash bits
// when neither does (new seeds once all 64 bits are used), and by the
// nested block fall-back (the build side in memory-sized blocks, the probe
// side read once per block) when splitting cannot help: one histogram entry
// of the low hash bits holds 75% of the partition's bytes (one key, or no
// keys at all, which is the nested block join). Candidates of one hash
// whose keys are equal go to the caller's filter, which holds the whole
// join condition. Inner, left, right and full outer joins.
//
// Rescan: where the operands read nothing outside the join, the join keeps
// its partitions from its second pass on (every build and probe row in a
// partition, spilled to the file when it is closed), and later passes
// replay them without reading the operands.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/DSITypes.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/IJoinAlgorithm.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/JoinHashTable.h"

#include <deque>
#include <memory>
#include <vector>

namespace Tolva {
namespace DSI {
class IMemoryContext;
} // namespace DSI
namespace VAZAziruz {

class ETRelationalExpr;
class ETValueExpr;
class JoinKeys;
class JoinMemoryAccount;
class JoinPartition;
class JoinPartitionFile;
class JoinProbeBatch;
class JoinRowFormat;

class HybridHashJoinAlgorithm : public IJoinAlgorithm
{
public:
    // Which operand of a pair is held in memory.
    enum class BuildSide
    {
        LEFT,
        RIGHT,
        // Neither fits and neither can be split: the nested block fall-back.
        FALL_BACK
    };
    // What the choice of a pair's build side knows of one of its partitions.
    struct SideSize
    {
        // It fits the join's memory with its hash table.
        bool m_fits;
        // Its size in partition-file blocks.
        tolva_uint64 m_blocks;
        // Splitting it by further hash bits can separate its rows.
        bool m_canRepartition;
    };
    // The build side of a pair: one that fits, the one with more blocks when
    // both do (the left one when equal); when neither does, the one to split:
    // the one that can be, else by the join type (the left one of a right
    // outer join, else the larger one, else the right one of a left outer
    // join and the left one of the others). The first pair, of two whole
    // operands, is thus the join type's.
    static BuildSide ChooseBuildSide(const SideSize& in_left, const SideSize& in_right, AEJoinType in_joinType);
    // The side of the first pair, the whole operands.
    static BuildSide ChooseFirstBuildSide(AEJoinType in_joinType);

    struct Statistics
    {
        tolva_uint64 m_spills = 0;
        tolva_uint64 m_repartitions = 0;
        tolva_uint64 m_fallBackBlocks = 0;
        tolva_uint64 m_reseeds = 0;
        // Passes that replayed kept partitions instead of reading the operands.
        tolva_uint64 m_replays = 0;
        // Partitions at the top: build rows split this many ways.
        tolva_uint32 m_fanOut = 0;
        // Whether a build partition spilled at the top.
        bool m_partitioned = false;
        // Pairs joined with the left and with the right operand's rows held
        // in memory (the first pair's build side among them).
        tolva_uint64 m_leftBuilds = 0;
        tolva_uint64 m_rightBuilds = 0;
        // Whether the first pair was built on the left operand.
        bool m_firstBuildLeft = false;
    };

    // The operands and the key expressions are borrowed (key i of each side
    // is read in the keys' type i while its operand stands on a row); the
    // keys are taken, null for none (the nested block join). in_memoryCap:
    // the most bytes of rows and tables the join keeps in memory, 0 for
    // whatever the memory manager (or the context's budget) grants.
    HybridHashJoinAlgorithm(const DSI::IMemoryContext& in_memoryContext, const DSI::CancelFlag& in_isCanceled,
                            ETRelationalExpr& in_left, ETRelationalExpr& in_right,
                            const std::vector<ETValueExpr*>& in_leftKeys,
                            const std::vector<ETValueExpr*>& in_rightKeys, std::unique_ptr<JoinKeys> in_keys,
                            AEJoinType in_joinType, tolva_uint64 in_memoryCap);
    ~HybridHashJoinAlgorithm() override;
    HybridHashJoinAlgorithm(const HybridHashJoinAlgorithm&) = delete;
    HybridHashJoinAlgorithm& operator=(const HybridHashJoinAlgorithm&) = delete;

    // Whether later passes may replay the partitions: the operands give the
    // same rows every time (they read no relation outside the join).
    void SetRescanAllowed(bool in_allowed) { m_rescanAllowed = in_allowed; }
    // Where the first split of the build rows starts (bit 4 unless a test
    // wants the hash bits used up sooner).
    void SetFirstSplitOffset(tolva_uint32 in_offset) { m_firstSplitOffset = in_offset; }
    // For comparing the choice of build sides by benchmark: every pair is
    // built on the right operand, loaded when it can be, split when it
    // cannot, joined by blocks when splitting cannot help.
    void SetAlwaysBuildRight(bool in_always)
    {
        m_alwaysBuildRight = in_always;
        m_firstBuildLeft = !in_always && (BuildSide::LEFT == ChooseFirstBuildSide(m_joinType));
    }

    bool MoveNext(IJoinPairFilter& in_filter) override;
    bool Reset() override;
    void Close(bool in_keepForRescan) override;
    bool IsOnRow() const { return m_onRow; }
    bool RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request) override;
    const Statistics& GetStatistics() const { return m_stats; }
    const JoinPartitionFile& GetPartitionFile() const { return *m_file; }

    // The partition of a key hash among 2^in_bits split at bit in_offset.
    static size_t Route(tolva_uint64 in_hash, tolva_uint32 in_offset, tolva_uint32 in_bits)
    {
        return (0 == in_bits) ? 0 : static_cast<size_t>((in_hash >> in_offset) & ((tolva_uint64(1) << in_bits) - 1));
    }
    // The bits of a split (log2 of its partitions) with that many bytes of
    // memory: about the square root of its blocks, at least 5 blocks a
    // partition, 2 to 8 bits.
    static tolva_uint32 ChooseSplitBits(tolva_uint64 in_availableBytes);
    // The least memory a join runs in: twelve blocks of the partition file.
    static tolva_uint64 GetRequiredMemory();

private:
    enum Phase
    {
        PHASE_START,
        PHASE_PROBE,
        PHASE_BUILD_OUTER,
        PHASE_STAGE_END,
        PHASE_FALLBACK_PROBE,
        PHASE_FALLBACK_BUILD_OUTER,
        PHASE_FALLBACK_NEXT,
        PHASE_NEXT_PAIR,
        PHASE_PROBE_NULLS,
        PHASE_BUILD_NULLS,
        PHASE_DONE
    };
    // Two partitions of the same rows of the key hash, one of each operand:
    // the build side's and the probe side's, m_buildLeft telling which
    // operand the build side's rows come from.
    struct PartitionPair
    {
        std::unique_ptr<JoinPartition> m_build;
        std::unique_ptr<JoinPartition> m_probe;
        bool m_buildLeft = false;
    };
    typedef std::vector<std::unique_ptr<JoinPartition>> PartitionSet;

    static constexpr tolva_uint32 NO_ROW = 0xFFFFFFFFu;

    // Stages.
    void Start();
    void StartStage(tolva_uint32 in_bits, tolva_uint32 in_offset, tolva_uint32 in_generation);
    void ReadBuildSide();
    void SplitBuild(JoinPartition& io_source, bool in_rehash);
    void AppendToStage(PartitionSet& io_parts, size_t in_index, const tolva_byte* in_record, bool in_build);
    void FinishBuild();
    void EndStage();
    bool StartNextPair();
    void StartFallBack(PartitionPair& io_pair);
    bool LoadFallBackBlock();
    void FinishFallBack();
    bool SpillLargest(const PartitionSet* in_protect);

    // Tables.
    tolva_uint64 TableCharge(tolva_uint64 in_rows, size_t in_partitions = 1) const;
    // A table over the partitions by their route numbers (null: none)
    // routed at in_offset over in_bits bits.
    bool TryBuildTable(const std::vector<JoinPartition*>& in_parts, tolva_uint32 in_offset, tolva_uint32 in_bits,
                       bool in_force);
    // The partitions held in memory by their numbers, null for the others.
    static std::vector<JoinPartition*> InMemory(const PartitionSet& in_parts);
    void ClearTable();

    // Probing.
    bool WantsProbeBatches() const;
    void StartProbeBatches();
    bool FillProbeBatch();
    void PrefetchAhead();
    bool NextProbe();
    void BeginProbeRow();
    bool ProbeKeysEqual(const tolva_byte* in_buildRecord) const;
    JoinPartition& ProbePartition(size_t in_index);

    void ReleaseStage();
    void ReleaseAll();
    void KeepPair(PartitionPair in_pair);
    // A pass stopped before its end keeps whole partitions only: the rest
    // of the left operand is read into them, a stage's input stays as it was.
    void KeepUnfinishedPass();
    bool LeftPreserved() const { return (AE_LEFT_OUTER_JOIN == m_joinType) || (AE_FULL_OUTER_JOIN == m_joinType); }
    bool RightPreserved() const { return (AE_RIGHT_OUTER_JOIN == m_joinType) || (AE_FULL_OUTER_JOIN == m_joinType); }
    // Of the pair now joined (m_buildLeft).
    bool ProbePreserved() const { return m_buildLeft ? RightPreserved() : LeftPreserved(); }
    bool BuildPreserved() const { return m_buildLeft ? LeftPreserved() : RightPreserved(); }
    JoinRowFormat& BuildFormat() const { return m_buildLeft ? *m_leftFormat : *m_rightFormat; }
    JoinRowFormat& ProbeFormat() const { return m_buildLeft ? *m_rightFormat : *m_leftFormat; }
    ETRelationalExpr& BuildOperand() const { return m_buildLeft ? m_left : m_right; }
    ETRelationalExpr& ProbeOperand() const { return m_buildLeft ? m_right : m_left; }
    // What the choice of the pair's build side knows of a partition.
    SideSize SizeOf(const JoinPartition& in_part, bool in_left, tolva_uint64 in_budget) const;
    // The bytes the join could have for a pair: what the account gives, and
    // what spilling partitions held in memory outside the pair would free.
    tolva_uint64 PairBudget() const;
    // Turns the pair so that its build side is the left operand's, or the right's.
    static void Orient(PartitionPair& io_pair, bool in_buildLeft);
    void CountBuild();
    void CheckCanceled();
    // The current row: the build record (null for none), and which of its
    // parts are NULL.
    void SetRow(const tolva_byte* in_build, bool in_padProbe, bool in_padBuild);
    bool RetrieveSide(bool in_left, tolva_uint16 in_column, ETDataRequest& io_request);

    const DSI::CancelFlag& m_isCanceled;
    ETRelationalExpr& m_left;
    ETRelationalExpr& m_right;
    AEJoinType m_joinType;
    std::unique_ptr<JoinKeys> m_keys;
    std::unique_ptr<JoinMemoryAccount> m_account;
    std::unique_ptr<JoinPartitionFile> m_file;
    std::unique_ptr<JoinRowFormat> m_leftFormat;
    std::unique_ptr<JoinRowFormat> m_rightFormat;
    std::vector<tolva_byte> m_recordBuffer;
    bool m_hasKeys;
    tolva_uint32 m_cancelCountdown;
    tolva_uint32 m_firstSplitOffset;
    bool m_alwaysBuildRight;
    // The first pair's build side (that of the NULL-key rows too), and the
    // build side of the pair or stage now joined.
    bool m_firstBuildLeft;
    bool m_buildLeft;

    // Rescan: allowed by the materializer, switched on by the first
    // rewind, and partitions ready to replay.
    bool m_rescanAllowed;
    bool m_keep;
    bool m_replayReady;
    std::vector<PartitionPair> m_processed;
    // Rows of NULL keys of the first pair's build and probe sides.
    std::unique_ptr<JoinPartition> m_buildNulls;
    std::unique_ptr<JoinPartition> m_probeNulls;

    Phase m_phase;
    // The phase the pass's statistics were traced at.
    Phase m_tracedPhase;
    std::deque<PartitionPair> m_work;

    // The stage: build partitions split m_stageBits ways at m_stageOffset
    // under the seeds of m_stageGeneration, those in memory in m_table, and
    // the probe rows from the left operand or from m_stageSource.
    PartitionSet m_stageBuild;
    PartitionSet m_stageProbe;
    tolva_uint32 m_stageBits;
    tolva_uint32 m_stageOffset;
    tolva_uint32 m_stageGeneration;
    bool m_probeLive;
    // Every left row of the stage goes to its partition; the pairs are
    // joined after it.
    bool m_deferProbes;
    std::unique_ptr<JoinPartition> m_stageSource;
    bool m_stageSourceRehash;
    // The pair a repartitioning splits, kept whole while the join keeps
    // partitions (its split replaces it once the stage ends).
    PartitionPair m_stageInput;
    JoinHashTable m_table;
    tolva_uint64 m_tableCharge;
    // One integer key: a table entry's tag is the key itself.
    bool m_direct;

    // The nested block fall-back: the build partition read block by block,
    // the probe partition once per block.
    PartitionPair m_fallBack;
    std::unique_ptr<JoinPartition> m_block;
    std::vector<tolva_byte> m_pendingRecord;
    bool m_fallBackLastBlock;
    std::vector<bool> m_probeMatchedFlags;
    tolva_uint64 m_probeFlagsCharge;

    // Left rows read ahead in batches grouped by partition, when the table
    // of the first stage is larger than a cache.
    std::unique_ptr<JoinProbeBatch> m_batch;
    bool m_batchEnded;

    // The current probe row and its scan.
    bool m_haveProbe;
    const tolva_byte* m_probeRecord;
    std::vector<tolva_byte> m_probeCopy;
    tolva_uint64 m_probeHash;
    tolva_uint64 m_probeTag;
    bool m_probeNullKey;
    bool m_probeMatched;
    tolva_int64 m_probeIndex;
    tolva_uint32 m_candidate;
    tolva_uint32 m_candidateEnd;
    size_t m_outerPosition;

    // What the current row is made of.
    bool m_onRow;
    bool m_padProbe;
    bool m_padBuild;
    const tolva_byte* m_buildRecord;

    Statistics m_stats;
};

} // namespace VAZAziruz
} // namespace Tolva
