#include "odbc_test_engine.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Exceptions/DSIException.h"
#include "DSI/IConnection.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace ODBCTest {

IDataEngine* StoreStatement::CreateDataEngine()
{
    return new StoreDataEngine(this);
}

IQueryExecutor* StoreDataEngine::Prepare(const tolva_wstring& in_sqlQuery)
{
    return new StoreQueryExecutor(*GetStatement(), in_sqlQuery);
}

StoreQueryExecutor::StoreQueryExecutor(IStatement& in_statement, const tolva_wstring& in_sqlQuery)
    : m_columns(true), m_hasResult(false), m_numParams(0)
{
    const std::string text = in_sqlQuery.GetAsUTF8();
    if (std::string::npos != text.find("FAIL"))
    {
        TOLVA_THROW(DSIException(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, tolva_wstring("TestStoreRefused")));
    }
    for (char c : text)
    {
        m_numParams = static_cast<tolva_uint16>(m_numParams + (('?' == c) ? 1 : 0));
    }
    if (0 != text.compare(0, 7, "SELECT "))
    {
        return;
    }
    m_hasResult = true;
    SqlTypeMetadataFactory& factory = in_statement.GetParentConnection()->GetSqlTypeMetadataFactory();
    size_t start = 7;
    while (start < text.size())
    {
        size_t end = text.find(',', start);
        if (std::string::npos == end)
        {
            end = text.size();
        }
        std::string name = text.substr(start, end - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        AutoPtr<SqlTypeMetadata> type(factory.CreateNewSqlTypeMetadata(SQL_VARCHAR));
        type->SetLengthOrIntervalPrecision(255);
        AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
        metadata->m_name = tolva_wstring(name);
        metadata->m_label = metadata->m_name;
        metadata->m_tableName = tolva_wstring("t");
        metadata->m_nullable = DSI_NULLABLE;
        metadata->m_unnamed = false;
        metadata->m_charOrBinarySize = 255;
        m_columns.AddColumn(AutoPtr<IColumn>(new DSIResultSetColumn(type, metadata)));
        start = end + 1;
    }
}

const IColumns* StoreQueryExecutor::GetPrepareMetadata()
{
    return m_hasResult ? &m_columns : nullptr;
}

void StoreQueryExecutor::Execute(IWarningListener*, IParameterSetIter*, IParameterSetIter*, IParameterSetStatusSet*)
{
    TOLVA_THROW(DSIException(tolva_wstring("FuncNotSupported")));
}

} // namespace ODBCTest
