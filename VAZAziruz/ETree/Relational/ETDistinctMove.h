// Removes duplicates from an input already ordered on the distinct columns:
// the distinct values of the last two input rows sit in two alternating
// caches, a row comparator tells whether the newer row continues the group,
// and one row per group goes on. Long values are cached whole, so that
// groups are told apart by whole values, not their first bytes. A row
// listener hears of every input row of the group while the input stands on
// it (stream aggregation over distinct input).
#pragma once

#include "DSI/IMemoryContext.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/ETree/Relational/ETUnaryRelationalExpr.h"
#include "VAZAziruz/ETree/Relational/ETWholeRowCache.h"
#include "VAZAziruz/TemporaryTable/ETRowComparator.h"

#include <optional>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;
class ETKeySet;
class ETRowListener;

class ETDistinctMove : public ETUnaryRelationalExpr
{
public:
    // A null input or an empty distinct column list throws
    // SEInvalidArgumentException; the columns describe the input columns
    // in_distinctColNums names, in that order. The two cached rows are
    // charged to the memory budget ("DSIMemAllocErr" when refused).
    ETDistinctMove(Support::AutoPtr<ETRelationalExpr> in_input, Support::AutoPtr<DSI::IColumns> in_distinctCols,
                   const std::vector<tolva_uint16>& in_distinctColNums, DSIExtDataEngineContext& in_context,
                   bool in_guaranteedNoLOB);
    ~ETDistinctMove() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_DISTINCT_MOVE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETDistinctMove"); }

    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override { return m_operand->GetColumn(in_column); }
    DSI::IColumns* GetColumns() override { return m_operand->GetColumns(); }
    tolva_uint16 GetColumnCount() override { return m_operand->GetColumnCount(); }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }
    // Distinct columns from the group's cached row; other columns only
    // while the row listener is told of the row the input stands on.
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    // Next only (or relative by 1): another request throws InvalidArgumentException.
    bool DoMove(const ETMoveRequest& in_request) override;
    tolva_uint16 GetBookmarkSize() override { return 0; }
    // SEInvalidOperationException: the operator offers no bookmarks.
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

    // Borrowed; null is a broken invariant.
    void SetRowListener(ETRowListener* in_rowListener);

private:
    struct RowCache
    {
        bool m_filled = false;
        tolva_uint64 m_row = 0;
    };

    void InitRowComparator(DSIExtDataEngineContext& in_context);
    void ResetThisOnly();
    size_t CurrentSlot() const { return m_cacheBit ? 1 : 0; }
    RowCache& CurrentCache() { return m_caches[CurrentSlot()]; }
    bool MoveAndFetchData(const ETMoveRequest& in_request);
    void FetchCurrentRowIntoCache(RowCache& io_cache);
    bool IsDuplicateRow(tolva_uint64 in_groupRowCount);

    ETRowListener* m_rowListener;
    Support::AutoPtr<DSI::IColumns> m_distinctCols;
    std::vector<tolva_uint16> m_distinctColNums;
    Support::AutoPtr<ETKeySet> m_keySet;
    ETRowComparator m_comparator;
    bool m_comparatorDataSet;
    bool m_cacheBit;
    bool m_moreRows;
    RowCache m_caches[2];
    // The distinct values of the two rows, slot i for m_caches[i].
    Support::AutoPtr<ETWholeRowCache> m_rows;
    std::optional<tolva_uint64> m_currRow;
    std::optional<tolva_uint64> m_rowListenerCounter;
    bool m_guaranteedNoLOB;
};

} // namespace VAZAziruz
} // namespace Tolva
