// The query manager of SQL text.
#include "ODBC/QueryManager/SQLQueryManager.h"

#include "DSI/IQueryExecutor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Statement/Statement.h"

namespace Tolva {
namespace ODBC {

// Runs SQL text by forwarding to the query executor it owns, and keeps the cursor and the IRD from
// outliving the results they refer to. Moving to the next result closes the cursor first, and
// destruction clears the IRD if it still refers to this query.
SQLQueryManager::SQLQueryManager(QueryExecutor::Mode in_mode, DSI::IDataEngine& in_dataEngine,
                                 const tolva_wstring& in_sql, Statement& in_statement)
    : QueryManager(in_statement), m_queryExecutor(in_mode, in_dataEngine, in_sql, in_statement)
{}

SQLQueryManager::~SQLQueryManager()
{
    // The IRD must not keep columns that go with the executor; a newer
    // query may have described it already.
    ImplRowDescriptor* ird = GetStatement().GetIRD();
    const DSI::IColumns* columns = ird->GetColumns();
    // This must happen in this destructor: once its body ends, m_queryExecutor is destroyed and
    // its columns can no longer be compared.
    if (HasCursor() || ((nullptr != columns) && (columns == GetPrepareMetadata())))
    {
        CloseCursor();
    }
    else if (nullptr != columns)
    {
        // Without a cursor, the IRD may hold the columns of an executed result rather than those
        // of the prepare, so both are compared by pointer.
        DSI::IResult* result = m_queryExecutor.GetCurrentResult();
        if ((nullptr != result) && (columns == result->GetSelectColumns()))
        {
            CloseCursor();
        }
    }
}

void SQLQueryManager::NotifyDoneWithResults()
{
    m_queryExecutor.GetDSIQueryExecutor()->Reset();
}

bool SQLQueryManager::MoveToNextResult()
{
    if (HasCursor())
    {
        CloseCursor();
    }
    return m_queryExecutor.MoveToNextResult();
}

tolva_uint16 SQLQueryManager::GetNumParams()
{
    return m_queryExecutor.GetDSIQueryExecutor()->GetNumParams();
}

const DSI::IColumns* SQLQueryManager::GetPrepareMetadata()
{
    return m_queryExecutor.GetDSIQueryExecutor()->GetPrepareMetadata();
}

void SQLQueryManager::DoCancelOperation(bool in_whileRunning)
{
    m_queryExecutor.CancelExecute(in_whileRunning);
}

} // namespace ODBC
} // namespace Tolva
