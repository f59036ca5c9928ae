// The Hilbert-order block join, for an inner join without equality keys:
// each operand is cached in a row-list table, block by block as the join
// first reaches a block, and the pairs (left block, right block) are joined
// in the order of a two-dimensional compact Hilbert curve, so that
// consecutive units share a block. The curve starts unbounded and learns
// each side's block count the first time it passes it. In a unit every left
// row meets every right row; the caller's filter decides each pair. The
// rows live in the tables' row-list files, never in the statement's memory:
// the join takes none of it.
#pragma once

#include "DSI/CancelFlag.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/IJoinAlgorithm.h"

#include <memory>
#include <vector>

namespace Tolva {
struct chilbert_s;
namespace DSI {
class IMemoryContext;
class IStatement;
} // namespace DSI
namespace VAZAziruz {

class ETRelationalExpr;
class ETTableInRowlist;

class HilbertBlockJoinAlgorithm : public IJoinAlgorithm
{
public:
    // The operands are borrowed and opened by the caller. in_blockBytes:
    // the rows of one block. The memory context is the statement's, for the
    // tables' long-data caches. A curve that cannot be made is the engine's
    // memory error.
    HilbertBlockJoinAlgorithm(DSI::IStatement& in_statement, const DSI::IMemoryContext& in_memoryContext,
                              const DSI::CancelFlag& in_isCanceled, ETRelationalExpr& in_left,
                              ETRelationalExpr& in_right, tolva_uint64 in_blockBytes);
    ~HilbertBlockJoinAlgorithm() override;
    HilbertBlockJoinAlgorithm(const HilbertBlockJoinAlgorithm&) = delete;
    HilbertBlockJoinAlgorithm& operator=(const HilbertBlockJoinAlgorithm&) = delete;

    // Whether later passes may replay the cached blocks: the operands give
    // the same rows every time (they read no relation outside the join).
    void SetRescanAllowed(bool in_allowed) { m_rescanAllowed = in_allowed; }

    bool MoveNext(IJoinPairFilter& in_filter) override;
    // Back to the first unit. The blocks stay when the operands are cached
    // whole and a replay is allowed (false: the caller leaves the operands
    // as they are); otherwise they go (true: the caller rewinds them).
    bool Reset() override;
    void Close(bool in_keepForRescan) override;
    bool RetrieveLeft(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool RetrieveRight(tolva_uint16 in_column, ETDataRequest& io_request) override;

    // The units joined in the last pass, in order: (left block, right block).
    const std::vector<std::pair<tolva_uint32, tolva_uint32>>& GetUnits() const { return m_units; }
    tolva_uint64 GetLeftBlockCount() const;
    tolva_uint64 GetRightBlockCount() const;

private:
    // One operand: its table, and the block of the current unit.
    struct Side
    {
        std::unique_ptr<ETTableInRowlist> m_table;
        // Rows of the current block, -1 for none; the current row, -1 before the first.
        tolva_int32 m_rows = -1;
        tolva_int32 m_row = -1;
        // The curve knows the side's block count.
        bool m_limited = false;
    };

    // Makes block in_block of the side current (caching the blocks before
    // it first); false beyond the operand's rows.
    static bool MoveToBlock(Side& io_side, tolva_uint64 in_block);
    static bool MoveToNextRow(Side& io_side);
    // The next unit of the curve; false when every unit is done.
    bool LoadNextUnit();
    // Learns a side's block count from a block beyond it; false when the
    // side has no rows at all.
    bool LimitSide(Side& io_side, unsigned int in_dimension);
    void Rewind();
    void Forget();

    const DSI::CancelFlag& m_isCanceled;
    chilbert_s* m_curve;
    Side m_left;
    Side m_right;
    bool m_rescanAllowed;
    bool m_started;
    bool m_done;
    bool m_haveUnit;
    bool m_onRow;
    std::vector<std::pair<tolva_uint32, tolva_uint32>> m_units;
};

} // namespace VAZAziruz
} // namespace Tolva
