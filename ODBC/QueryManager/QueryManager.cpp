// What a statement holds while it has a query: the current DSI result.
#include "ODBC/QueryManager/QueryManager.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "DSI/IResult.h"
#include "DSI/IStatement.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Drives one forward-only cursor over the query's current result, which a subclass supplies
// through GetCurrentResult. The first FetchRowset creates the cursor through InitializeCursor;
// later fetches, GetData and the position queries use that same cursor until CloseCursor drops it.
// m_rowsetSize remembers the size last requested, starting from the DSI statement's property or
// from 1 without one, so that FetchRowset tells the data store only about changes.
QueryManager::QueryManager(Statement& in_statement) : m_statement(in_statement), m_rowsetSize(1)
{
    const AttributeData* rowsetSize = in_statement.GetDSIStatement()->GetProperty(DSI::DSI_STMT_ROWSET_SIZE);
    if (nullptr != rowsetSize)
    {
        m_rowsetSize = rowsetSize->GetUIntNativeValue();
    }
}

QueryManager::~QueryManager() {}

void QueryManager::InitializeCursor()
{
    // The caller must have closed any earlier cursor. Each check below throws before m_cursor is
    // assigned, so a failed call leaves no cursor behind.
    TOLVA_ASSERT_AS(m_cursor.IsNull(), "!m_cursor");
    DSI::IResult* result = GetCurrentResult();
    if (nullptr == result)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("NoMoreDataToFetch")));
    }
    const AttributeData* cursorType = m_statement.GetAttributes()->GetAttribute(SQL_ATTR_CURSOR_TYPE);
    if ((nullptr != cursorType) && (SQL_CURSOR_FORWARD_ONLY != cursorType->GetUIntNativeValue()))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidCursorType")));
    }
    const AttributeData* bookmarks = m_statement.GetAttributes()->GetAttribute(SQL_ATTR_USE_BOOKMARKS);
    const AttributeData* order =
        DSI::DSIDriverSingleton::GetDSIDriver()->GetProperty(DSI::DSI_RETRIEVE_DATA_ORDER_RESTRICTION);
    const bool useBookmarks = (nullptr != bookmarks) && (SQL_UB_VARIABLE == bookmarks->GetUIntNativeValue());
    // A driver without this property counts as unrestricted, as does one that reports 1; a value
    // of 0, for instance, makes the cursor restricted.
    const bool restricted = (nullptr != order) && (1 != order->GetInt16Value());
    m_cursor = new ForwardOnlyCursor(m_statement, result, &m_statement.GetDiagManager(), useBookmarks, restricted);
}

SQLRETURN QueryManager::FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, SQLULEN in_rowsetSize,
                                    SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched)
{
    if (m_cursor.IsNull())
    {
        InitializeCursor();
    }
    if (in_rowsetSize != m_rowsetSize)
    {
        DSI::IStatement& statement = *m_statement.GetDSIStatement();
        AttributeData* value = AttributeData::MakeNewUIntNativeAttributeData(in_rowsetSize);
        AttributeData* similar = statement.GetNewSimilarValue(DSI::DSI_STMT_ROWSET_SIZE, value);
        // The data store may substitute a value of its own; the one built here is then freed and
        // the substitute is set instead.
        if ((nullptr != similar) && (similar != value))
        {
            delete value;
            value = similar;
        }
        statement.SetProperty(DSI::DSI_STMT_ROWSET_SIZE, value);
        // The requested size is kept, not the substitute: if 500 was replaced by 100, another
        // fetch asking for 500 still matches and sets nothing.
        m_rowsetSize = in_rowsetSize;
    }
    return m_cursor->FetchRowset(in_orientation, in_offset, in_rowsetSize, *m_statement.GetCurrentARD(), out_rowStatus,
                                 out_rowsFetched);
}

void QueryManager::CloseCursor()
{
    // This also works without a cursor, which SQLQueryManager's destructor relies on to clear an
    // IRD that was described but never fetched through.
    m_statement.GetIRD()->Reset();
    m_cursor = nullptr;
}

tolva_uint64 QueryManager::GetCursorRow()
{
    TOLVA_ASSERT_AS(!m_cursor.IsNull(), "m_cursor");
    return m_cursor->GetCurrentRow();
}

bool QueryManager::IsCursorOnValidRow() const
{
    return !m_cursor.IsNull() && (Cursor::IN_RESULT_SET == m_cursor->GetLocation());
}

SQLRETURN QueryManager::GetData(AppDescriptor& in_ard, SQLUSMALLINT in_column, SQLSMALLINT in_targetType,
                                SQLPOINTER out_target, SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd)
{
    // Unlike FetchRowset, this never creates a cursor: data can be read only after a fetch has
    // made one.
    if (m_cursor.IsNull())
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, tolva_wstring("InvalidCursorPos"), -1, -1));
    }
    return m_cursor->GetData(in_ard, in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd);
}

} // namespace ODBC
} // namespace Tolva
