// The results of one execution as the statement walks them: row counts of
// 0 that came before the first other result are kept as they came (the
// engine's own objects do not outlive its next step), then the engine's
// results follow. While a kept count is current, this object is it.
#pragma once

#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/ExecutedSQLInfo.h"
#include "DSI/IQueryExecutor.h"
#include "DSI/IResults.h"

#include <vector>

namespace Tolva {
namespace ODBC {

class OutputParamSetIter;
class ParameterSetStatusSet;
class Statement;

class ExecutionResults : public DSI::IResults, public DSI::DSISimpleRowCountResult
{
public:
    // SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_NO_DATA or SQL_ERROR (the
    // parameter sets were judged failed).
    static SQLRETURN Create(Statement& in_statement, DSI::IQueryExecutor& in_executor,
                            ParameterSetStatusSet& in_statusSet, OutputParamSetIter& in_outputs,
                            AutoPtr<ExecutionResults>& out_results);
    ~ExecutionResults() override;

    DSI::IResult* GetCurrentResult() override;
    bool GetSourceParameterSet(tolva_unsigned_native& out_paramSet) override;
    tolva_uint16 GetResultsCount() override;
    bool Next() override;
    // Walking the results again is not supported.
    void Reset() override;
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override { return m_currentInfo; }

private:
    ExecutionResults(Statement& in_statement, ParameterSetStatusSet& in_statusSet, OutputParamSetIter& in_outputs);

    // The engine's next result, under the descriptors' locks.
    DSI::IResult* NextEngineResult();
    void PublishParamsProcessed();

    Statement& m_statement;
    ParameterSetStatusSet& m_statusSet;
    OutputParamSetIter& m_outputs;
    std::vector<DSI::ExecutedSQLInfo> m_cached;
    DSI::ExecutedSQLInfo m_currentInfo;
    AutoPtr<DSI::IQueryExecutor::Results> m_engineResults;
    DSI::IResult* m_engineCurrent;
    bool m_engineHasCurrent;
    bool m_publishPending;
};

} // namespace ODBC
} // namespace Tolva
