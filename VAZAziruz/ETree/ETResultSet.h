// One row set read from an execution tree: it holds the executable query
// alive, opens its root when the cursor type is set (the statement's memory
// is allocated just before and freed when the cursor closes) and moves it
// forward only.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETResult.h"
#include "VAZAziruz/ETree/Statement/ETQuery.h"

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
    // A null query or executable query is a broken invariant. With
    // in_ownsAEQuery the result set deletes the query, also when building
    // the columns fails here.
    ETResultSet(AEQuery* in_aeQuery, bool in_ownsAEQuery, Support::SharedPtr<ETQuery> in_etQuery);
    ~ETResultSet() override;

    void CloseCursor() override;
    bool RetrieveData(tolva_uint16 in_column, Support::SqlData* io_data, tolva_signed_native in_offset,
                      tolva_signed_native in_maxSize) override;
    using DSI::IResult::RetrieveData;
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
    AEQuery* m_aeQuery;
    bool m_ownsAEQuery;
    Support::SharedPtr<ETQuery> m_etQuery;
    ETRelationalExpr* m_etRelExpr;
    Support::AutoPtr<DSI::IColumns> m_selectColumns;
    bool m_isCursorOpen;
};

} // namespace VAZAziruz
} // namespace Tolva
