// What a statement holds while it has a query: the current DSI result, the
// parameters and result columns of a prepared query, and the forward-only
// cursor over the current result that the statement states fetch through.
#pragma once

#include "ODBC/Cursor/ForwardOnlyCursor.h"
#include "Support/AutoPtr.h"
#include "Support/TolvaTypes.h"

#include <sqltypes.h>

namespace Tolva {
namespace DSI {
class IColumns;
class IResult;
} // namespace DSI

namespace ODBC {

class AppDescriptor;
class QueryExecutor;
class Statement;

class QueryManager
{
public:
    explicit QueryManager(Statement& in_statement);
    virtual ~QueryManager();

    // "NoQueryExecutor" for a catalog result.
    virtual QueryExecutor* GetQueryExecutor() = 0;
    virtual void NotifyDoneWithResults() {}
    // Null when there is none.
    virtual DSI::IResult* GetCurrentResult() = 0;
    virtual bool MoveToNextResult() { return false; }
    virtual tolva_uint16 GetNumParams() { return 0; }
    // The prepared query's result columns; null when it has none.
    virtual const DSI::IColumns* GetPrepareMetadata() = 0;
    virtual void DoCancelOperation(bool in_whileRunning) = 0;

    void CancelOperation(bool in_whileRunning) { DoCancelOperation(in_whileRunning); }
    void InitializeCursor();
    SQLRETURN FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize,
                          SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched);
    // Resets the IRD and drops the cursor.
    void CloseCursor();
    tolva_uint64 GetCursorRow();
    bool IsCursorOnValidRow() const;
    SQLRETURN GetData(AppDescriptor& in_ard, SQLUSMALLINT in_column, SQLSMALLINT in_targetType,
                      SQLPOINTER out_target, SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);
    // A call the cursor's plan of the column serves at once; false when it
    // needs GetData.
    bool TryGetDataByPlan(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                          SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd, SQLRETURN& out_code)
    {
        return !m_cursor.IsNull() && m_cursor->TryGetDataByPlan(in_column, in_targetType, out_target, in_bufferLength,
                                                                out_strLenOrInd, out_code);
    }

protected:
    Statement& GetStatement() const { return m_statement; }
    bool HasCursor() const { return !m_cursor.IsNull(); }

private:
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;

    AutoPtr<ForwardOnlyCursor> m_cursor;
    Statement& m_statement;
    tolva_unsigned_native m_rowsetSize;
};

} // namespace ODBC
} // namespace Tolva
