#include "ODBC/Statement/StatementState6.h"

#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/AttributeData.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {


StatementStateResult StatementState6::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
{
    RefuseSequence();
}

StatementStateResult StatementState6::SQLFetch()
{
    LogEntrance("StatementState6", "SQLFetch");
    return {nullptr, DoFetchScroll(SQL_FETCH_NEXT, 0)};
}

StatementStateResult StatementState6::SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset)
{
    LogEntrance("StatementState6", "SQLFetchScroll");
    return {nullptr, DoFetchScroll(in_orientation, in_offset)};
}

void StatementState6::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
{
    if (SQL_ATTR_ROW_NUMBER != in_attribute)
    {
        StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
        return;
    }
    Statement& statement = GetStatement();
    QueryManager* queryManager = statement.GetQueryManager();
    if (nullptr == queryManager)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidQueryMgr")));
    }
    AutoPtr<AttributeData> row(AttributeData::MakeNewUIntNativeAttributeData(queryManager->GetCursorRow()));
    Attributes::ExtractAttrData(&statement.GetDiagManager(), *row, in_bufferLength, out_value, out_stringLength);
}

StatementStateResult StatementState6::SQLSetPos(SQLSETPOSIROW , SQLUSMALLINT , SQLUSMALLINT )
{
    LogEntrance("StatementState6", "SQLSetPos");
    Statement& statement = GetStatement();
    const AttributeData* cursorType = statement.GetAttributes()->GetAttribute(SQL_ATTR_CURSOR_TYPE);
    if ((nullptr != cursorType) && (SQL_CURSOR_FORWARD_ONLY != cursorType->GetUIntNativeValue()))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidCursorType")));
    }
    if (statement.GetQueryManager()->IsCursorOnValidRow())
    {
        ThrowStateKey(DIAG_INVALID_CURSOR_POS, "InvalidForwardSetPosOper");
    }
    ThrowStateKey(DIAG_INVALID_CURSOR_POS, "InvalidCursorPos");
}

} // namespace ODBC
} // namespace Tolva
