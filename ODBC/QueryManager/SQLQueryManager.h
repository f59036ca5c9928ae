// The query manager of SQL text: it prepares the text through the
// statement's data engine and runs it with its query executor.
#pragma once

#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DSI {
class IDataEngine;
} // namespace DSI

namespace ODBC {

using namespace Tolva::Support;

class SQLQueryManager : public QueryManager
{
public:
    // Prepares at once; a prepared query's columns go to the IRD.
    SQLQueryManager(QueryExecutor::Mode in_mode, DSI::IDataEngine& in_dataEngine, const tolva_wstring& in_sql,
                    Statement& in_statement);
    ~SQLQueryManager() override;

    QueryExecutor* GetQueryExecutor() override { return &m_queryExecutor; }
    void NotifyDoneWithResults() override;
    DSI::IResult* GetCurrentResult() override { return m_queryExecutor.GetCurrentResult(); }
    bool MoveToNextResult() override;
    tolva_uint16 GetNumParams() override;
    const DSI::IColumns* GetPrepareMetadata() override;
    void DoCancelOperation(bool in_whileRunning) override;

private:
    QueryExecutor m_queryExecutor;
};

} // namespace ODBC
} // namespace Tolva
