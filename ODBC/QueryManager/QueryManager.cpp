#include "ODBC/QueryManager/QueryManager.h"

#include "DSI/IResult.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

QueryManager::QueryManager(Statement& in_statement) : m_statement(in_statement), m_hasCursor(false) {}

QueryManager::~QueryManager() {}

void QueryManager::RefuseNotBuilt(const char* in_what)
{
    TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("NotYetSupported"),
                               std::vector<tolva_wstring>{tolva_wstring(in_what)}, -1, -1));
}

SQLRETURN QueryManager::ExecuteQuery()
{
    RefuseNotBuilt("statement execution");
}

void QueryManager::InitializeCursor()
{
    TOLVA_ASSERT_AS(!m_hasCursor, "!m_cursor");
    if (nullptr == GetCurrentResult())
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("NoMoreDataToFetch")));
    }
    const AttributeData* cursorType = m_statement.GetAttributes()->GetAttribute(SQL_ATTR_CURSOR_TYPE);
    if ((nullptr != cursorType) && (SQL_CURSOR_FORWARD_ONLY != cursorType->GetUIntNativeValue()))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidCursorType")));
    }
    m_hasCursor = true;
}

SQLRETURN QueryManager::FetchRowset(SQLSMALLINT, SQLLEN, SQLULEN, SQLUSMALLINT*, SQLULEN*)
{
    RefuseNotBuilt("fetching rows");
}

void QueryManager::CloseCursor()
{
    m_statement.GetIRD()->Reset();
    m_hasCursor = false;
}

tolva_uint64 QueryManager::GetCursorRow()
{
    TOLVA_ASSERT_AS(m_hasCursor, "m_cursor");
    return 0;
}

SQLRETURN QueryManager::GetData(AppDescriptor&, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
{
    RefuseNotBuilt("SQLGetData");
}

} // namespace ODBC
} // namespace Tolva
