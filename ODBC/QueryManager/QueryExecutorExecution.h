// One execution attempt of a query executor: the parameter count and
// checks, the parameter sets and statuses, the walk over the
// data-at-execution values (those the ODBC layer converts first, then those
// pushed to the engine), the engine call and its results.
#pragma once

#include "ODBC/QueryManager/ExecutionResults.h"
#include "ODBC/QueryManager/InputParamSetIter.h"
#include "ODBC/QueryManager/OutputParamSetIter.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/QueryManager/PreConvertedPushedParameterData.h"
#include "ODBC/QueryManager/PushedParamConverter.h"
#include "ODBC/QueryManager/QueryExecutor.h"

#include <memory>

namespace Tolva {
namespace ODBC {

// What the engine gets for one execution.
struct ExecutionContext
{
    std::unique_ptr<ParameterSetStatusSet> m_statusSet;
    std::unique_ptr<InputParamSetIter> m_inputs;
    std::unique_ptr<OutputParamSetIter> m_outputs;
};

class QueryExecutor::Execution
{
public:
    Execution(Statement& in_statement, DSI::IQueryExecutor& in_executor, bool in_autoPopulated);
    virtual ~Execution() {}

    // True when the execution goes on using itself (a cancel from another thread).
    virtual bool CancelExecute(bool in_whileRunning) = 0;
    virtual bool UseClearCancel() const = 0;
    virtual SQLRETURN DoExecute(AutoPtr<ExecutionResults>& out_results) = 0;
    virtual SQLRETURN DoCompleteExecution(AutoPtr<ExecutionResults>& out_results) = 0;
    // The next value pushed to the engine (application row, parameter);
    // false when none is left. out_skip: supplied and checked, not pushed.
    virtual bool LocateNextNeedDataParam(PushedParamCoord& out_coord, bool& out_skip) = 0;

    // The execution's first part: SQL_NEED_DATA while values for the
    // store are outstanding, else the engine call.
    SQLRETURN Start(AutoPtr<ExecutionResults>& out_results);
    SQLPOINTER GetNextNeedDataPtr(bool& io_more);
    void PutData(SQLPOINTER in_data, SQLLEN in_length);
    bool IsWaitingForCachedValue() const { return m_waitingForCachedValue; }
    bool HasContext() const { return nullptr != m_context.get(); }

protected:
    tolva_uint16 GetNumParams();
    const ParameterSets& GetParameterSets();
    // Walks the store's values; true while one is outstanding.
    bool MoveToNextPushedParamToCache(bool in_advance);
    ExecutionContext& GetExecutionContext();
    // The row of the iterator (or the first after it) whose value of
    // in_param is data at execution.
    bool FindNextDataAtExecParam(ParameterSets::Iterator& io_iterator, bool in_positioned, tolva_uint16 in_param);
    void MakeCurrent(tolva_uint64 in_applicationRow, tolva_uint16 in_param, bool in_skip);
    // Whether the ODBC layer's search pushes this parameter's values
    // itself (an input whose values the store does not convert first).
    bool IsPushedByExecution(tolva_uint16 in_param);
    // Makes the next value outstanding; false when none is left.
    bool LocateAndMakeCurrent();
    // The rows-processed count as the engine left it.
    void SetParamsProcessed();
    SQLRETURN RunEngine(AutoPtr<ExecutionResults>& out_results, const char* in_className);
    // Called in a catch block: the engine's failure as the application
    // sees it, with the rows-processed count as the engine left it.
    [[noreturn]] void RethrowEngineFailure(const char* in_className, const char* in_operation);
    // The engine's results once every value is in.
    SQLRETURN FinishExecution(AutoPtr<ExecutionResults>& out_results);
    SQLPOINTER AnswerFor(tolva_uint16 in_param, tolva_uint64 in_applicationRow, bool& io_more);

    Statement& m_statement;
    DSI::IQueryExecutor& m_executor;
    PushedParamConverter m_converter;
    std::unique_ptr<ParameterSets> m_sets;
    std::unique_ptr<PreConvertedPushedParameterData> m_cache;
    std::unique_ptr<ParameterSets::Iterator> m_cacheIterator;
    tolva_uint16 m_cacheParameter;
    std::unique_ptr<ExecutionContext> m_context;
    tolva_uint16 m_numParams;
    bool m_hasNumParams;
    bool m_waitingForCachedValue;
    tolva_uint64 m_currentApplicationRow;
};

class QueryExecutor::ClassicExecution : public QueryExecutor::Execution
{
public:
    ClassicExecution(Statement& in_statement, DSI::IQueryExecutor& in_executor, bool in_autoPopulated);

    bool CancelExecute(bool in_whileRunning) override;
    bool UseClearCancel() const override { return true; }
    SQLRETURN DoExecute(AutoPtr<ExecutionResults>& out_results) override;
    SQLRETURN DoCompleteExecution(AutoPtr<ExecutionResults>& out_results) override;
    bool LocateNextNeedDataParam(PushedParamCoord& out_coord, bool& out_skip) override;

private:
    std::unique_ptr<ParameterSets::Iterator> m_iterator;
    tolva_uint16 m_currentParameter;
};

// The engine runs while the values arrive and asks for each one it wants,
// in its own order of parameters and in row order per parameter.
class QueryExecutor::StreamingExecution : public QueryExecutor::Execution
{
public:
    StreamingExecution(Statement& in_statement, DSI::IQueryExecutor& in_executor, bool in_autoPopulated);
    ~StreamingExecution() override;

    bool CancelExecute(bool in_whileRunning) override;
    bool UseClearCancel() const override { return false; }
    SQLRETURN DoExecute(AutoPtr<ExecutionResults>& out_results) override;
    SQLRETURN DoCompleteExecution(AutoPtr<ExecutionResults>& out_results) override;
    bool LocateNextNeedDataParam(PushedParamCoord& out_coord, bool& out_skip) override;

private:
    void BeginExecution();
    bool LocateRequested(PushedParamCoord& out_coord, bool& out_skip);
    // Moves the parameter's iterator to its next value at execution.
    void StepParameter(tolva_uint16 in_param);
    // The engine stops; a failure there ends the process.
    void StopExecution();
    [[noreturn]] void RefuseRequest(const char* in_format, unsigned long in_value);

    // Per parameter: its values go through the store.
    std::vector<bool> m_cached;
    // Per parameter: at its next value at execution, or none left.
    std::vector<std::unique_ptr<ParameterSets::Iterator>> m_iterators;
    bool m_hasPending;
    tolva_uint64 m_pendingRow;
    tolva_uint16 m_pendingParameter;
    bool m_engineRunning;
};

} // namespace ODBC
} // namespace Tolva
