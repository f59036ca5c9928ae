// A leaf that reads a table through one of its indexes: the seek-condition
// generator (if any) positions the index at each first move and reset, the
// entries come in index order and cells are read from the entries, so the
// index must carry every column asked for. Rows can be deleted and updated
// through the index.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtIndex.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"
#include "VAZAziruz/ETree/ETSeekConditionGenerator.h"
#include "VAZAziruz/ETree/Relational/ETUpdatableRelationalExpr.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class ETIndex : public ETUpdatableRelationalExpr
{
public:
    // The index must be opened on in_table; the generator may be null (the
    // whole index is read).
    ETIndex(Support::SharedPtr<DSIExtResultSet> in_table, Support::AutoPtr<DSIExtIndex> in_index,
            Support::AutoPtr<ETSeekConditionGenerator> in_scg, bool in_isOuterJoinSide);
    ~ETIndex() override;

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_INDEX; }
    size_t GetChildCount() const override { return m_scg.IsNull() ? 0 : 1; }
    ETNode* GetChild(size_t in_index) override;
    Support::tolva_wstring GetLogString() const override;

    // Forward-only only (else SEInvalidArgumentException).
    void Open(const Context& in_context) override;
    void Close() override;
    bool IsOpen() override { return m_isOpen; }
    // Seeks again with fresh values; an unchanged condition only rewinds.
    void Reset() override { SeekAndReset(); }
    DSI::IColumn* GetColumn(tolva_uint16 in_column) override;
    DSI::IColumns* GetColumns() override;
    tolva_uint16 GetColumnCount() override;
    bool GetDataNeeded(tolva_uint16 in_column) override { return m_table->GetDataNeeded(in_column); }
    bool GetRowCount(tolva_uint64&) override { return false; }
    bool IsOffsetSupported() override { return false; }
    bool RetrieveData(tolva_uint16 in_column, ETDataRequest& io_request) override;
    bool MarkCell(tolva_uint16) override { return false; }
    bool DoMove(const ETMoveRequest& in_request) override;

    // True when a new condition was sought (or the scan became empty).
    bool Seek();
    bool SeekAndReset();
    bool MoveToNextRow();
    tolva_uint16 GetMappedColumnIndex(tolva_uint16 in_column) const;
    DSIExtIndex& GetIndex() const { return *m_index; }

    // AppendRow is refused: SEInvalidOperationException.
    void AppendRow() override;
    void DeleteRow() override { m_index->DeleteRow(); }
    Support::AutoPtr<DSI::IResult> OnFinishDMLBatch() override;
    void OnFinishRowUpdate() override { m_index->OnFinishRowUpdate(); }
    void OnStartDMLBatch(DSIExtResultSet::DMLType in_type, size_t in_rowCount,
                         const std::vector<tolva_uint16>& in_columns) override
    {
        m_index->OnStartDMLBatch(in_type, in_rowCount, in_columns);
    }
    void OnStartRowUpdate() override { m_index->OnStartRowUpdate(); }
    bool WriteData(tolva_uint16 in_column, Support::SqlData* in_sqlData, tolva_signed_native in_offset,
                   bool in_isDefault) override
    {
        return m_index->WriteData(GetMappedColumnIndex(in_column), in_sqlData, in_offset, in_isDefault);
    }

    // No bookmarks: size 0, the others SEInvalidOperationException.
    tolva_uint16 GetBookmarkSize() override { return 0; }
    void GetBookmark(tolva_byte* out_bookmark) override;
    bool GotoBookmark(const tolva_byte* in_bookmark) override;

private:
    bool m_isOpen;
    bool m_isSought;
    bool m_isOuterJoinSide;
    bool m_hasRow;
    bool m_noMatch;
    Support::SharedPtr<DSIExtResultSet> m_table;
    Support::AutoPtr<DSIExtIndex> m_index;
    Support::AutoPtr<ETSeekConditionGenerator> m_scg;
    std::vector<tolva_uint16> m_columnMap;
};

} // namespace VAZAziruz
} // namespace Tolva
