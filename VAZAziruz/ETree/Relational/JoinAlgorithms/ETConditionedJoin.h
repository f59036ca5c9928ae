// The join node over a join algorithm that keeps rows apart from its
// operands (the hash join, the nested block join): the left operand's
// columns, then the right operand's. Column references of the query above
// the join, and those of its condition, read through the node's operand
// views, so that they see the row the join stands on rather than wherever
// the operands stand. The condition decides each candidate pair.
#pragma once

#include "DSI/CancelFlag.h"
#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/Relational/ETBinaryRelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AEJoin.h"
#include "VAZAziruz/ETree/MemManager/ETMemoryConsumer.h"
#include "VAZAziruz/ETree/Relational/JoinAlgorithms/IJoinAlgorithm.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace DSI {
class IMemoryContext;
class IStatement;
} // namespace DSI
namespace VAZAziruz {

class ETValueExpr;
class JoinKeys;

class ETConditionedJoin : public ETBinaryRelationalExpr, public IMemoryConsumer, private IJoinPairFilter
{
public:
    // Key i of each side is read in type i of in_keys, to which the
    // materializer converts it; no keys (in_keys null) make the nested block
    // join, and with in_hilbertBlockBytes (inner joins only) the
    // Hilbert-order block join over blocks of that many bytes, whose tables
    // belong to in_statement (which it needs) and which takes none of the
    // statement's memory. The condition comes later.
    ETConditionedJoin(const DSI::IMemoryContext& in_memoryContext, const DSI::CancelFlag& in_isCanceled,
                      Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                      const std::vector<Support::SharedPtr<ETValueExpr>>& in_leftKeys,
                      const std::vector<Support::SharedPtr<ETValueExpr>>& in_rightKeys,
                      std::unique_ptr<JoinKeys> in_keys, AEJoinType in_joinType, tolva_uint64 in_memoryCap,
                      tolva_uint64 in_hilbertBlockBytes = 0, DSI::IStatement* in_statement = nullptr);
    ~ETConditionedJoin() override;

    // Null: every candidate pair matches.
    void SetJoinCondition(Support::AutoPtr<ETBooleanExpr> in_condition);
    // A relation of in_columnCount columns whose cell c is this node's cell
    // in_offset + c, with the columns of in_shape; owned by the node.
    ETRelationalExpr* CreateOperandView(ETRelationalExpr& in_shape, tolva_uint16 in_offset);
    // The next Close ends one pass of several in the same execution (a
    // correlated sub-query's): a join that may replay keeps its rows.
    void KeepForRescan() { m_keepForRescan = true; }
    // KeepForRescan of every conditioned join under the node: a correlated
    // sub-query closes its operand between two outer rows; joins whose
    // operands read nothing of the outer row replay their rows.
    static void KeepForRescanUnder(ETNode& in_node);
    // Whether the operands give the same rows every pass (they read no
    // relation outside the join): the hash join may then replay its
    // partitions instead of reading them again.
    void SetRescanAllowed(bool in_allowed);
    // The algorithm, for tests and statistics.
    IJoinAlgorithm& GetAlgorithm() { return *m_algorithm; }

    // The statement's memory: the node is its algorithm's consumer (the
    // Hilbert-order join's accepts none).
    void RegisterManagerAgent(IMemManagerAgent* in_agent) override { m_memory.RegisterManagerAgent(in_agent); }
    size_t Assign(size_t in_memory) override { return m_takesMemory ? m_memory.Assign(in_memory) : 0; }
    size_t GetRequiredMemory() const override { return m_memory.GetRequiredMemory(); }
    size_t ReturnUnused() override { return m_takesMemory ? m_memory.ReturnUnused() : 0; }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_CONDITIONED_JOIN; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETConditionedJoin"); }
    size_t GetChildCount() const override { return m_condition.IsNull() ? 2 : 3; }
    ETNode* GetChild(size_t in_index) override;

    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_isOpen; }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    tolva_uint16 GetColumnCount() override;
    bool GetDataNeeded(tolva_uint16 in_column) override;
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    bool DoMove(const ETMoveRequest& in_request) override;
    void DisableCacheSelectivelyInSubtree() override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    // No bookmarks: SEInvalidOperationException.
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    bool Accept() override;

    // Before the algorithm, which charges it.
    ETMemoryConsumer m_memory;
    Support::AutoPtr<ETBooleanExpr> m_condition;
    std::vector<Support::SharedPtr<ETValueExpr>> m_leftKeys;
    std::vector<Support::SharedPtr<ETValueExpr>> m_rightKeys;
    std::unique_ptr<IJoinAlgorithm> m_algorithm;
    Support::AutoVector<ETRelationalExpr> m_views;
    tolva_uint16 m_leftColumnCount;
    bool m_takesMemory;
    bool m_isOpen;
    bool m_keepForRescan;
};

} // namespace VAZAziruz
} // namespace Tolva
