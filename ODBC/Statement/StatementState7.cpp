// S7: positioned by SQLExtendedFetch.
#include "ODBC/Statement/StatementState7.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Keeps a cursor moving once SQLExtendedFetch has positioned it. Only that function may fetch
// again, and it stays in this state; SQLFetch and SQLFetchScroll are refused as out of sequence,
// the mirror image of S6.
StatementStateResult StatementState7::SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset,
                                                       SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
{
    LogEntrance("StatementState7", "SQLExtendedFetch");
    return {nullptr, DoExtendedFetch(in_orientation, in_offset, out_rowCount, out_rowStatus)};
}

StatementStateResult StatementState7::SQLFetch()
{
    RefuseSequence();
}

StatementStateResult StatementState7::SQLFetchScroll(SQLSMALLINT, SQLLEN)
{
    RefuseSequence();
}

void StatementState7::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                                      SQLINTEGER* out_stringLength)
{
    // Takes the positioned path, since the base method would refuse SQL_ATTR_ROW_NUMBER.
    DoGetStmtAttrPositioned(in_attribute, out_value, in_bufferLength, out_stringLength);
}

StatementStateResult StatementState7::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    LogEntrance("StatementState7", "SQLSetPos");
    // Must leave by an exception, as in S6: nothing is returned after it.
    DoSetPositioned();
}

} // namespace ODBC
} // namespace Tolva
