// One row set read from an execution tree: it holds the executable query
// and the algebraic query it was built from alive (a plan kept for the next
// execution shares both), opens its root when the cursor type is set (the
// statement's memory is allocated just before and freed when the cursor
// closes; what its operators do not hold once the root is open, and again
// after the first row, goes back to the process at once, so that open
// cursors keep only what they use) and moves it forward only.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETResult.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"

#include <memory>

namespace Tolva {
namespace DSI {
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class AEQuery;
class ETRelationalExpr;

class ETResultSet : public ETResult
{
public:
    // A null query or executable query is a broken invariant.
    ETResultSet(std::shared_ptr<AEQuery> in_aeQuery, Support::SharedPtr<ETQuery> in_etQuery);
    // Closes a cursor left open (its errors are traced and dropped).
    ~ETResultSet() override;

    void CloseCursor() override;
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSI::IResult::RetrieveData;
    // The reader of the table whose rows the result's rows are: only a root
    // that is a table (or a table read in an index's order) gives its rows
    // and its cells unchanged; every other root has none.
    DSI::DirectCellReader GetDirectCellReader(tolva_uint16 in_column, const Support::SqlTypeMetadata& in_type) override;
    // Marks the root's cell; no cell mark object is handed out.
    DSI::ICellmark* MarkCell(tolva_uint16 in_column) override;
    DSI::ResultType GetResultType() override { return DSI::RESULT_SET; }
    bool HasRowCount() override;
    bool GetRowCount(tolva_uint64& out_rowCount) override;
    using DSI::IResult::GetRowCount;
    DSI::IColumns* GetSelectColumns() override { return m_selectColumns.Get(); }
    // Forward-only whatever is asked.
    void SetCursorType(DSI::DSICursorType in_cursorType) override;
    // Before SetCursorType SEInvalidOperationException naming Move; a direction
    // other than next DSIException "ResultSetTraverseDirNotSupported".
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override;
    ETResultSet* GetAsResultSet() override { return this; }

    bool IsCursorOpen() const { return m_isCursorOpen; }
    ETQuery* GetETQuery() const { return m_etQuery.Get(); }

private:
    std::shared_ptr<AEQuery> m_aeQuery;
    // After the algebraic query, so that it goes first: it refers to its types.
    Support::SharedPtr<ETQuery> m_etQuery;
    ETRelationalExpr* m_etRelExpr;
    Support::AutoPtr<DSI::IColumns> m_selectColumns;
    bool m_isCursorOpen;
    // Whether the first Move of the open cursor has been made.
    bool m_hasMoved;
};

} // namespace VAZAziruz
} // namespace Tolva
