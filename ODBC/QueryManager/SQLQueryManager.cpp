#include "ODBC/QueryManager/SQLQueryManager.h"

#include "DSI/IDataEngine.h"
#include "DSI/IQueryExecutor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/Statement/Statement.h"

namespace Tolva {
namespace ODBC {

SQLQueryManager::SQLQueryManager(Mode in_mode, DSI::IDataEngine& in_dataEngine, const tolva_wstring& in_sql,
                                 Statement& in_statement)
    : QueryManager(in_statement)
{
    if (MODE_EXECUTE_DIRECT == in_mode)
    {
        in_dataEngine.SetDirectExecute();
    }
    m_queryExecutor = in_dataEngine.Prepare(in_sql, MODE_PREPARE_AUTO_IPD == in_mode);
    if (m_queryExecutor.IsNull())
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidExecResults")));
    }
    // The data store describing the parameters into the IPD needs the
    // parameter sources of execution; until then the application's own
    // descriptions stay, rather than being dropped for nothing.
    if (MODE_EXECUTE_DIRECT != in_mode)
    {
        in_statement.GetIRD()->PopulateRecords(m_queryExecutor->GetPrepareMetadata());
    }
}

SQLQueryManager::~SQLQueryManager()
{
    // The IRD must not keep columns that go with the executor; a newer
    // query may have described it already.
    ImplRowDescriptor* ird = GetStatement().GetIRD();
    if (HasCursor() || ((nullptr != ird->GetColumns()) && (ird->GetColumns() == m_queryExecutor->GetPrepareMetadata())))
    {
        CloseCursor();
    }
}

void SQLQueryManager::NotifyDoneWithResults()
{
    m_queryExecutor->Reset();
}

tolva_uint16 SQLQueryManager::GetNumParams()
{
    return m_queryExecutor->GetNumParams();
}

const DSI::IColumns* SQLQueryManager::GetPrepareMetadata()
{
    return m_queryExecutor->GetPrepareMetadata();
}

void SQLQueryManager::DoCancelOperation(bool)
{
    m_queryExecutor->CancelExecute();
}

} // namespace ODBC
} // namespace Tolva
