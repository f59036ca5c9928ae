// The hybrid hash join. The right operand is the build side: its rows go
// into one partition held in memory; when memory runs short the partition is
// split by four bits of the key hash into sixteen, and partitions spill to
// spill files, largest first, as memory keeps running short. With the build
// side whole in memory the left operand streams against its hash table;
// otherwise the left rows are split the same way and each pair of
// partitions is joined in turn: in memory when its build side fits,
// repartitioned by the next four bits when it does not, and by the nested
// block fall-back (the build side in memory-sized blocks, the probe side
// read once per block) when splitting cannot help (one key hash, or every
// bit used). Without keys every row hashes alike, which is the nested block
// join. Candidate pairs of one hash go to the caller's filter, which holds
// the whole join condition. Inner, left, right and full outer joins.
#pragma once

#include "DSI/CancelFlag.h"
#include "DSI/DSITypes.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/IJoinAlgorithm.h"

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
class JoinMemoryAccount;
class JoinPartition;
class JoinRowFormat;

class HybridHashJoinAlgorithm : public IJoinAlgorithm
{
public:
    struct Statistics
    {
        tolva_uint64 m_spills = 0;
        tolva_uint64 m_repartitions = 0;
        tolva_uint64 m_fallBackBlocks = 0;
        bool m_partitioned = false;
    };

    // The operands and the keys are borrowed (key i of each side is read as
    // a double while its operand stands on a row). in_memoryCap: the most
    // bytes of rows and tables the join keeps in memory, 0 for whatever the
    // memory manager grants.
    HybridHashJoinAlgorithm(const DSI::IMemoryContext& in_memoryContext, const DSI::CancelFlag& in_isCanceled,
                            ETRelationalExpr& in_left, ETRelationalExpr& in_right,
                            const std::vector<ETValueExpr*>& in_leftKeys,
                            const std::vector<ETValueExpr*>& in_rightKeys, AEJoinType in_joinType,
                            tolva_uint64 in_memoryCap);
    ~HybridHashJoinAlgorithm() override;
    HybridHashJoinAlgorithm(const HybridHashJoinAlgorithm&) = delete;
    HybridHashJoinAlgorithm& operator=(const HybridHashJoinAlgorithm&) = delete;

    // The next joined row; false at the end. The operands must be open.
    bool MoveNext(IJoinPairFilter& in_filter) override;
    // Back to the start: the operands are read again on the next move.
    void Reset() override;
    bool IsOnRow() const { return m_onRow; }
    // A cell of the current row's left or right part; NULL off a row and on
    // the padded side of an outer row.
    bool RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request) override;
    const Statistics& GetStatistics() const { return m_stats; }
    // The partition a key hash goes to when rows are split for the
    // (in_level + 1)th time: four bits of the hash a level.
    static size_t Route(tolva_uint64 in_hash, tolva_uint32 in_level)
    {
        return static_cast<size_t>((in_hash >> (FAN_OUT_BITS * in_level)) & (FAN_OUT - 1));
    }

private:
    enum Phase
    {
        PHASE_START,
        PHASE_PROBE,
        PHASE_BUILD_OUTER,
        PHASE_AFTER_PASS,
        PHASE_PROBE_OUTER,
        PHASE_NEXT_PAIR,
        PHASE_DONE
    };
    struct PartitionPair
    {
        std::unique_ptr<JoinPartition> m_build;
        std::unique_ptr<JoinPartition> m_probe;
    };
    typedef std::vector<std::unique_ptr<JoinPartition>> PartitionSet;

    // The hash table over the build rows of one pass: chains by bucket.
    struct Table
    {
        std::vector<const tolva_byte*> m_records;
        std::vector<tolva_uint64> m_hashes;
        std::vector<tolva_uint32> m_next;
        std::vector<tolva_uint32> m_heads;
        std::vector<char> m_matched;
        tolva_uint32 m_shift = 64;
        tolva_uint64 m_charge = 0;
    };
    static constexpr tolva_uint32 NO_ROW = 0xFFFFFFFFu;
    static constexpr tolva_uint32 FAN_OUT_BITS = 4;
    static constexpr tolva_uint32 FAN_OUT = 16;
    static constexpr tolva_uint32 MAX_LEVEL = 15;
    static constexpr tolva_uint64 MIN_ROWS_TO_SPLIT = 64;

    void Start();
    void ReadBuildSide();
    void ReadProbeSide(PartitionSet& io_parts);
    void SplitInto(JoinPartition& io_source, PartitionSet& io_parts, tolva_uint32 in_level);
    void AppendWithSpill(PartitionSet& io_parts, size_t in_index, const tolva_byte* in_record);
    bool SpillLargest(const PartitionSet* in_extra);
    bool StartNextPair();
    void Repartition(PartitionPair& io_pair);
    bool LoadNextBlock();
    static tolva_uint64 TableCharge(tolva_uint64 in_rows);
    bool TryBuildTable(JoinPartition& in_part, bool in_force);
    void ClearTable();
    void ReleasePair();
    void ReleaseAll();
    bool NextProbe();
    void BeginProbePass();
    tolva_uint32 Bucket(tolva_uint64 in_hash) const
    {
        return static_cast<tolva_uint32>((in_hash * 0x9E3779B97F4A7C15ull) >> m_table.m_shift);
    }
    bool ProbePreserved() const { return (AE_LEFT_OUTER_JOIN == m_joinType) || (AE_FULL_OUTER_JOIN == m_joinType); }
    bool BuildPreserved() const { return (AE_RIGHT_OUTER_JOIN == m_joinType) || (AE_FULL_OUTER_JOIN == m_joinType); }
    void CheckCanceled();

    const DSI::CancelFlag& m_isCanceled;
    ETRelationalExpr& m_left;
    ETRelationalExpr& m_right;
    AEJoinType m_joinType;
    std::unique_ptr<JoinMemoryAccount> m_account;
    std::unique_ptr<JoinRowFormat> m_leftFormat;
    std::unique_ptr<JoinRowFormat> m_rightFormat;
    std::vector<tolva_byte> m_recordBuffer;
    bool m_hasKeys;
    tolva_uint32 m_cancelCountdown;

    Phase m_phase;
    PartitionSet m_buildParts;
    std::deque<PartitionPair> m_work;
    PartitionPair m_pair;
    std::unique_ptr<JoinPartition> m_block;
    std::vector<tolva_byte> m_pendingRecord;
    bool m_buildExhausted;
    bool m_multiBlock;
    bool m_probeLive;
    Table m_table;

    // The current probe row and its scan.
    bool m_haveProbe;
    const tolva_byte* m_probeRecord;
    tolva_uint64 m_probeHash;
    bool m_probeNullKey;
    bool m_probeMatched;
    tolva_int64 m_probeIndex;
    std::vector<char> m_probeMatchedFlags;
    tolva_uint32 m_candidate;
    size_t m_outerPosition;

    // What the current row is made of.
    bool m_onRow;
    bool m_padLeft;
    bool m_padRight;
    const tolva_byte* m_buildRecord;

    Statistics m_stats;
};

} // namespace VAZAziruz
} // namespace Tolva
