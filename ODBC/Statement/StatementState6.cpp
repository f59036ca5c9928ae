// S6: positioned by SQLFetch or SQLFetchScroll.
#include "ODBC/Statement/StatementState6.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Keeps a cursor moving once SQLFetch or SQLFetchScroll has positioned it. Both may be repeated
// and mixed without a change of state, while SQLExtendedFetch is out of sequence until the cursor
// is reopened.
StatementStateResult StatementState6::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementState6::SQLFetch()
{
    LogEntrance("StatementState6", "SQLFetch");
    // Equals SQLFetchScroll with SQL_FETCH_NEXT, where the offset has no meaning.
    return {nullptr, DoFetchScroll(SQL_FETCH_NEXT, 0)};
}

StatementStateResult StatementState6::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    LogEntrance("StatementState6", "SQLFetchScroll");
    return {nullptr, DoFetchScroll(in_orientation, in_offset)};
}

void StatementState6::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                      SQLINTEGER* out_stringLength)
{
    DoGetStmtAttrPositioned(in_attribute, out_value, in_bufferLength, out_stringLength);
}

StatementStateResult StatementState6::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    LogEntrance("StatementState6", "SQLSetPos");
    // No result is returned after this call, so DoSetPositioned must not return normally.
    DoSetPositioned();
}

} // namespace ODBC
} // namespace Tolva
