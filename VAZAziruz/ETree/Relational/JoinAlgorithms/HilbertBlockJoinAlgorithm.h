// The Hilbert-order block join, for an inner join without equality keys:
// both operands are read once into blocks of rows (kept in memory while the
// join's memory lasts, spilled to spill files otherwise), and the pairs
// (left block, right block) are joined in the order of a two-dimensional
// compact Hilbert curve, so that consecutive units share a block and a
// spilled block is read back as seldom as the order allows. In a unit every
// left row meets every right row; the caller's filter decides each pair.
#pragma once

#include "DSI/CancelFlag.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/IJoinAlgorithm.h"

#include <memory>
#include <vector>

namespace Tolva {
struct chilbert_s;
namespace DSI {
class IMemoryContext;
} // namespace DSI
namespace VAZAziruz {

class ETRelationalExpr;
class JoinMemoryAccount;
class JoinPartition;
class JoinPartitionFile;
class JoinRowFormat;

class HilbertBlockJoinAlgorithm : public IJoinAlgorithm
{
public:
    // The operands are borrowed. in_blockBytes: the rows of one block;
    // in_memoryCap as for the hash join. A curve that cannot be made is the
    // engine's memory error.
    HilbertBlockJoinAlgorithm(const DSI::IMemoryContext& in_memoryContext, const DSI::CancelFlag& in_isCanceled,
                              ETRelationalExpr& in_left, ETRelationalExpr& in_right, tolva_uint64 in_blockBytes,
                              tolva_uint64 in_memoryCap);
    ~HilbertBlockJoinAlgorithm() override;
    HilbertBlockJoinAlgorithm(const HilbertBlockJoinAlgorithm&) = delete;
    HilbertBlockJoinAlgorithm& operator=(const HilbertBlockJoinAlgorithm&) = delete;

    bool MoveNext(IJoinPairFilter& in_filter) override;
    bool Reset() override;
    bool RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request) override;

    // The units joined in the last pass, in order: (left block, right block).
    const std::vector<std::pair<tolva_uint32, tolva_uint32>>& GetUnits() const { return m_units; }
    size_t GetLeftBlockCount() const { return m_leftBlocks.size(); }
    size_t GetRightBlockCount() const { return m_rightBlocks.size(); }

private:
    typedef std::vector<std::unique_ptr<JoinPartition>> Blocks;

    void ReadSide(ETRelationalExpr& in_relation, JoinRowFormat& in_format, Blocks& io_blocks);
    bool LoadNextUnit();
    // Spills the largest block held in memory that the current unit does
    // not read; false when there is none.
    bool SpillOneBlock();

    const DSI::CancelFlag& m_isCanceled;
    ETRelationalExpr& m_left;
    ETRelationalExpr& m_right;
    tolva_uint64 m_blockBytes;
    std::unique_ptr<JoinMemoryAccount> m_account;
    std::unique_ptr<JoinPartitionFile> m_file;
    std::unique_ptr<JoinRowFormat> m_leftFormat;
    std::unique_ptr<JoinRowFormat> m_rightFormat;
    chilbert_s* m_curve;
    std::vector<tolva_byte> m_recordBuffer;
    bool m_started;
    bool m_done;
    bool m_leftLimited;
    bool m_rightLimited;
    Blocks m_leftBlocks;
    Blocks m_rightBlocks;
    bool m_haveUnit;
    JoinPartition* m_leftBlock;
    JoinPartition* m_rightBlock;
    std::unique_ptr<JoinPartition> m_rightCopy;
    std::vector<const tolva_byte*> m_rightRecords;
    size_t m_rightIndex;
    const tolva_byte* m_leftRecord;
    const tolva_byte* m_rightRecord;
    bool m_onRow;
    std::vector<std::pair<tolva_uint32, tolva_uint32>> m_units;
};

} // namespace VAZAziruz
} // namespace Tolva
