// What a statement holds while it has a query: the current DSI result, the
// parameters and result columns of a prepared query, and the cursor over
// the current result that the statement states fetch through.
#pragma once

#include "Support/TolvaTypes.h"

#include <sqltypes.h>

namespace Tolva {
namespace DSI {
class IColumns;
class IResult;
} // namespace DSI

namespace ODBC {

class AppDescriptor;
class Statement;

class QueryManager
{
public:
    explicit QueryManager(Statement& in_statement);
    virtual ~QueryManager();

    virtual void NotifyDoneWithResults() {}
    // Null when there is none.
    virtual DSI::IResult* GetCurrentResult() = 0;
    virtual bool MoveToNextResult() { return false; }
    virtual tolva_uint16 GetNumParams() { return 0; }
    // The prepared query's result columns; null when it has none.
    virtual const DSI::IColumns* GetPrepareMetadata() = 0;
    virtual void DoCancelOperation(bool in_whileRunning) = 0;
    // Runs the query: SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA,
    // SQL_NEED_DATA or SQL_ERROR.
    virtual SQLRETURN ExecuteQuery();

    void CancelOperation(bool in_whileRunning) { DoCancelOperation(in_whileRunning); }

    // The cursor over the current result.
    virtual void InitializeCursor();
    virtual SQLRETURN FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize,
                                  SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched);
    // Resets the IRD and drops the cursor.
    virtual void CloseCursor();
    virtual tolva_uint64 GetCursorRow();
    virtual bool IsCursorOnValidRow() const { return false; }
    virtual SQLRETURN GetData(AppDescriptor& in_ard, SQLUSMALLINT in_column, SQLSMALLINT in_targetType,
                              SQLPOINTER out_target, SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);

    // HYC00 naming the part of query processing this driver lacks.
    [[noreturn]] static void RefuseNotBuilt(const char* in_what);

protected:
    Statement& GetStatement() const { return m_statement; }
    bool HasCursor() const { return m_hasCursor; }

private:
    QueryManager(const QueryManager&) = delete;
    QueryManager& operator=(const QueryManager&) = delete;

    Statement& m_statement;
    bool m_hasCursor;
};

} // namespace ODBC
} // namespace Tolva
