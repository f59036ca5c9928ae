// Runs one prepared SQL statement of a statement handle through the data
// engine: the parameter checks, the data-at-execution values, the engine
// call, the verdict on the parameter sets and the results.
#pragma once

#include "DSI/IQueryExecutor.h"
#include "ODBC/QueryManager/ExecutionResults.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <sqltypes.h>

namespace Tolva {
namespace DSI {
class IDataEngine;
class IResult;
} // namespace DSI

namespace ODBC {

class Statement;

using namespace Tolva::Support;

class QueryExecutor
{
public:
    enum Mode
    {
        MODE_PREPARE = 0,
        // The engine describes the parameters into the IPD.
        MODE_PREPARE_AUTO_IPD = 1,
        MODE_EXECUTE_DIRECT = 2
    };

    class Execution;
    class ClassicExecution;
    class StreamingExecution;

    QueryExecutor(Mode in_mode, DSI::IDataEngine& in_dataEngine, const tolva_wstring& in_sql, Statement& in_statement);
    ~QueryExecutor();

    SQLRETURN Execute();
    SQLRETURN CompleteExecution();
    // The DATA_PTR of the next parameter whose value must be supplied.
    SQLPOINTER GetNextNeedDataPtr(bool& io_more);
    void PutData(SQLPOINTER in_data, SQLLEN in_lengthOrIndicator);
    void CancelExecute(bool in_whileRunning);
    // A fresh execution with the parameters checked.
    Execution* ResetAndCheckExecuteErrors();
    DSI::IResult* GetCurrentResult();
    bool MoveToNextResult();
    DSI::IQueryExecutor* GetDSIQueryExecutor() const { return m_queryExecutor.Get(); }

private:
    QueryExecutor(const QueryExecutor&) = delete;
    QueryExecutor& operator=(const QueryExecutor&) = delete;

    Execution& GetExecution();
    SQLRETURN TakeResults(SQLRETURN in_code, AutoPtr<ExecutionResults>& io_results);

    Statement& m_statement;
    AutoPtr<DSI::IQueryExecutor> m_queryExecutor;
    AutoPtr<Execution> m_execution;
    AutoPtr<ExecutionResults> m_results;
    bool m_autoPopulateIPD;
};

} // namespace ODBC
} // namespace Tolva
