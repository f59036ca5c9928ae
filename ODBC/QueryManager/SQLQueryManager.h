// The query manager of SQL text: it prepares the text through the
// statement's data engine and keeps the engine's query executor.
#pragma once

#include "ODBC/QueryManager/QueryManager.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

namespace Tolva {
namespace DSI {
class IDataEngine;
class IQueryExecutor;
} // namespace DSI

namespace ODBC {

using namespace Tolva::Support;

class SQLQueryManager : public QueryManager
{
public:
    enum Mode
    {
        MODE_PREPARE = 0,
        // The engine describes the parameters into the IPD.
        MODE_PREPARE_AUTO_IPD = 1,
        MODE_EXECUTE_DIRECT = 2
    };

    // Prepares at once; a prepared query's columns go to the IRD.
    SQLQueryManager(Mode in_mode, DSI::IDataEngine& in_dataEngine, const tolva_wstring& in_sql,
                    Statement& in_statement);
    ~SQLQueryManager() override;

    void NotifyDoneWithResults() override;
    DSI::IResult* GetCurrentResult() override { return nullptr; }
    tolva_uint16 GetNumParams() override;
    const DSI::IColumns* GetPrepareMetadata() override;
    void DoCancelOperation(bool in_whileRunning) override;

    DSI::IQueryExecutor& GetDSIQueryExecutor() const { return *m_queryExecutor; }

private:
    AutoPtr<DSI::IQueryExecutor> m_queryExecutor;
};

} // namespace ODBC
} // namespace Tolva
