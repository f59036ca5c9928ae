// S5: the cursor is open and not yet positioned.
#include "ODBC/Statement/StatementState5.h"

#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Opens the cursor on the current result and moves on with the first fetch. The constructor throws
// when there is no query manager or no current result, so the result must be in place before this
// state is created. SQLFetch and SQLFetchScroll lead to S6 and SQLExtendedFetch to S7, which keeps
// the two fetch families apart afterwards.
StatementState5::StatementState5(Statement* in_statement) : StatementStateCursor(in_statement, false)
{
    QueryManager* queryManager = in_statement->GetQueryManager();
    if ((nullptr == queryManager) || (nullptr == queryManager->GetCurrentResult()))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("NoAvailableResultSet")));
    }
    queryManager->InitializeCursor();
}

StatementStateResult StatementState5::SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset,
                                                       SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
{
    LogEntrance("StatementState5", "SQLExtendedFetch");
    // The fetch runs before the new state is created: if it throws, no next state is returned.
    const SQLRETURN result = DoExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus);
    return {new StatementState7(&GetStatement()), result};
}

StatementStateResult StatementState5::SQLFetch()
{
    LogEntrance("StatementState5", "SQLFetch");
    const SQLRETURN result = DoFetchScroll(SQL_FETCH_NEXT, 0);
    // S6 follows whatever code the fetch returned, SQL_NO_DATA included.
    return {new StatementState6(&GetStatement()), result};
}

StatementStateResult StatementState5::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    LogEntrance("StatementState5", "SQLFetchScroll");
    const SQLRETURN result = DoFetchScroll(in_orientation, in_offset);
    return {new StatementState6(&GetStatement()), result};
}

StatementStateResult StatementState5::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    // No row has been fetched yet, so there is no position to set.
    RefuseCursorState();
}

} // namespace ODBC
} // namespace Tolva
