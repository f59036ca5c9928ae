// One execution attempt of a query executor: the parameter count and checks, the parameter sets and statuses.
#include "ODBC/QueryManager/QueryExecutorExecution.h"

#include "DSI/Exceptions/BadDefaultParamException.h"
#include "DSI/IConnection.h"
#include "DSI/IStatement.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplParamDescriptorPopulator.h"
#include "ODBC/Descriptor/PushParamSource.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeConversionInfo.h"
#include "Support/UnalignedAccess.h"

#include <algorithm>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Pieces of a value the ODBC layer converts itself go to the store: the
// first adds a value, the others extend it.
class ExecutionCacheTarget : public ConversionTarget
{
public:
    ExecutionCacheTarget(PreConvertedPushedParameterData& in_cache, tolva_uint16 in_param, bool in_appending)
        : m_cache(in_cache), m_param(in_param), m_appending(in_appending)
    {}

    // A null piece stands for a default value and goes through AddConvertedValue like a first
    // piece. With pieces "ab" and "cd" of one value, the first call adds "ab" and sets
    // m_appending, so the second call extends it with "cd".
    void Process(SqlData* in_piece) override
    {
        if (m_appending && (nullptr != in_piece))
        {
            m_cache.AppendDataToPreviouslyAddedConvertedValue(m_param, *in_piece);
            return;
        }
        m_cache.AddConvertedValue(m_param, in_piece);
        // A default or a NULL has nothing to extend, so appending starts only after a real piece
        // was stored.
        m_appending = (nullptr != in_piece) && !in_piece->IsNull();
    }

private:
    // Held by reference, so the target must not outlive the store; PutData creates one on the
    // stack for each call.
    PreConvertedPushedParameterData& m_cache;
    tolva_uint16 m_param;
    bool m_appending;
};

// Pieces of a value the engine takes as they come.
class ExecutionEngineTarget : public ConversionTarget
{
public:
    ExecutionEngineTarget(DSI::IQueryExecutor& in_executor, PushParamSource& in_source, tolva_unsigned_native in_set)
        : m_executor(in_executor), m_source(in_source), m_set(in_set)
    {}

    void Process(SqlData* in_piece) override
    {
        // The flag is set for every piece before the push, so the engine sees the right state when
        // it reads the source, and a default from an earlier piece does not linger.
        m_source.SetInputDefaultValue(nullptr == in_piece);
        m_executor.PushParamData(m_set, &m_source);
    }

private:
    DSI::IQueryExecutor& m_executor;
    PushParamSource& m_source;
    tolva_unsigned_native m_set;
};

} // namespace

// Throws as soon as a check fails, so an Execution that exists has passed the record and
// conversion checks for all the parameters it will send. Nothing is executed here; Start or the
// data-at-execution calls do that later.
QueryExecutor::Execution::Execution(Statement& in_statement, DSI::IQueryExecutor& in_executor, bool in_autoPopulated)
    : m_statement(in_statement), m_executor(in_executor), m_converter(in_statement, 0), m_cacheParameter(1),
      m_numParams(0), m_hasNumParams(false), m_waitingForCachedValue(false), m_currentApplicationRow(0)
{
    // Cleared before any check, so that an attempt refused below reports zero processed sets
    // instead of the count of an earlier execution.
    SQLULEN* processed = in_statement.GetIPD()->GetHeader().m_rowsProcessedPtr;
    if (nullptr != processed)
    {
        *processed = 0;
    }
    const tolva_uint16 count = GetNumParams();
    AppDescriptor& apd = *in_statement.GetCurrentAPD();
    ImplParamDescriptor& ipd = *in_statement.GetIPD();
    apd.CheckSequentialRecords(count);
    ipd.CheckSequentialRecordsAndConsistency(count);
    // An auto-populated IPD was described by the engine itself. Only otherwise does the engine
    // need to be told the parameter types, and with no parameters there is nothing to tell.
    if (!in_autoPopulated && (0 != count))
    {
        ImplParamDescriptorPopulator modifier(ipd, count);
        in_executor.UpdateParameters(modifier);
    }
    TypeConversionInfo& types = in_statement.GetDSIStatement()->GetParentConnection()->GetTypeConversionInfo();
    for (tolva_uint16 k = 1; k <= count; ++k)
    {
        AppDescriptorRecord* apdRecord = apd.FindRecord(static_cast<SQLSMALLINT>(k));
        if (nullptr == apdRecord)
        {
            TOLVA_THROW(ErrorException(DIAG_WRONG_COUNT_FIELD, ODBC_ERROR, tolva_wstring("DescRecNotSeq"), -1, -1));
        }
        ImplParamDescriptorRecord* ipdRecord = ipd.FindRecord(static_cast<SQLSMALLINT>(k));
        if (nullptr == ipdRecord)
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("DescRecNotFound")));
        }
        // Comes before the C type is read, so the conversion check below works with whatever the
        // override leaves in the record.
        apdRecord->OverrideEncodingIfNeeded(ipdRecord->GetMetadata());
        const SQLSMALLINT cType = apdRecord->GetConciseType();
        const SQLSMALLINT sqlType = ipdRecord->GetMetadata().GetSqlType();
        bool convertible = true;
        // The direction decides which conversion has to exist: an input travels from C to SQL, a
        // pure output from SQL to C. Other parameter types pass unchecked.
        switch (ipdRecord->GetParameterType())
        {
        case SQL_PARAM_INPUT:
        case SQL_PARAM_INPUT_OUTPUT: convertible = types.CanConvertCToSql(cType, sqlType); break;
        case SQL_PARAM_OUTPUT: convertible = types.CanConvertSqlToC(sqlType, cType); break;
        default: break;
        }
        if (!convertible)
        {
            TOLVA_THROW(ErrorException(DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, ODBC_ERROR,
                                       tolva_wstring("DataConvNotSupported"), 0, k));
        }
    }
    m_converter.GetParamValueConverter().Reset();
}

// Settles once how many parameters take part and keeps the answer, so that the checks, the
// parameter sets and the store all work with the same number even if descriptors change later. The
// engine's demand wins unless the connection property permits a deviation: bit 1 allows sending
// fewer, bit 2 allows sending more.
tolva_uint16 QueryExecutor::Execution::GetNumParams()
{
    if (m_hasNumParams)
    {
        return m_numParams;
    }
    const tolva_uint16 demanded = m_executor.GetNumParams();
    const AttributeData* validate = m_statement.GetDSIStatement()->GetParentConnection()->GetProperty(
        DSI::DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT);
    const tolva_uint32 bits = (nullptr == validate) ? 0 : validate->GetUInt32Value();
    const tolva_uint16 bound = m_statement.GetCurrentAPD()->GetNumContiguousBoundRecords();
    tolva_uint16 described = 0;
    // Counts IPD records from 1 up to the first gap, so records 1, 2 and 4 count as two.
    while (nullptr != m_statement.GetIPD()->FindRecord(static_cast<SQLSMALLINT>(described + 1)))
    {
        ++described;
    }
    tolva_uint16 count = demanded;
    if (0 == described)
    {
        // With no IPD record at all, bit 1 drops the parameters altogether; without it the demand
        // stands and the record checks in the constructor deal with the absence.
        count = ((0 != demanded) && (0 != (bits & 1))) ? 0 : demanded;
    }
    else
    {
        // A parameter counts only if it is both bound and described. With a demand of 3, 2 bound
        // and 3 described, the smaller number is 2: bit 1 set sends 2, bit 1 clear keeps 3.
        const tolva_uint16 both = std::min(bound, described);
        if (((both < demanded) && (0 != (bits & 1))) || ((both > demanded) && (0 != (bits & 2))))
        {
            count = both;
        }
    }
    if (count != demanded)
    {
        TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, "Tolva::ODBC", "QueryExecutor",
                            "GetNumParams",
                            "Sending %u params despite query demanding %u due to DSI_CONN_ODBC_VALIDATE_PARAMETER_COUNT",
                            static_cast<unsigned>(count), static_cast<unsigned>(demanded));
    }
    m_numParams = count;
    m_hasNumParams = true;
    return count;
}

// Built on first use and kept for the whole execution. Code that dereferences m_sets directly
// relies on this method having run before.
const ParameterSets& QueryExecutor::Execution::GetParameterSets()
{
    if (!m_sets)
    {
        m_sets.reset(new ParameterSets(*m_statement.GetCurrentAPD(), 0 != GetNumParams()));
    }
    return *m_sets;
}

// Searches the rows for a single parameter. With in_positioned false the iterator first moves on,
// which suits a new iterator or one whose row was already used; with true the current row is
// examined too. On success the iterator stays on the row found, and on failure the parameter has
// no more values at execution.
bool QueryExecutor::Execution::FindNextDataAtExecParam(ParameterSets::Iterator& io_iterator, bool in_positioned,
                                                       tolva_uint16 in_param)
{
    if ((!in_positioned && !io_iterator.Next()) || io_iterator.IsAtEnd())
    {
        return false;
    }
    AppDescriptorRecord* record = m_statement.GetCurrentAPD()->FindRecord(static_cast<SQLSMALLINT>(in_param));
    if (nullptr == record)
    {
        return false;
    }
    do
    {
        // The length and indicator reads below depend on the record's offset, so it has to follow
        // the iterator on every turn.
        record->SetOffset(io_iterator.GetApplicationRow());
        const SQLLEN* octet = record->GetOctetLengthAtOffset();
        const SQLLEN* indicator = record->GetIndicatorAtOffset();
        // An application marks a value as data at execution with -2, or with -100 minus the
        // announced length. A length of 500 gives -600, which is at or below -100 and matches;
        // SQL_NTS, -3, matches neither test. The pointers belong to the application and may be
        // unaligned, hence the unaligned loads.
        const bool atExec =
            (nullptr != octet) && ((SQL_DATA_AT_EXEC == Support::LoadUnaligned<SQLLEN>(octet)) ||
                                   (SQL_LEN_DATA_AT_EXEC_OFFSET >= Support::LoadUnaligned<SQLLEN>(octet)));
        // A NULL indicator overrides the marker: such a value is already known and must not be
        // asked for.
        if (atExec && ((nullptr == indicator) || (SQL_NULL_DATA != Support::LoadUnaligned<SQLLEN>(indicator))))
        {
            return true;
        }
    } while (io_iterator.Next());
    return false;
}

// Turns an application row into the engine's parameter set number before handing it to the
// converter. The application row is kept separately, because AnswerFor reports progress in the
// application's own numbering.
void QueryExecutor::Execution::MakeCurrent(tolva_uint64 in_applicationRow, tolva_uint16 in_param, bool in_skip)
{
    const ParameterSets& sets = GetParameterSets();
    const PushedParamCoord coord = {
        static_cast<tolva_unsigned_native>(sets.MapApplicationParameterSetToDSIIParameterSet(in_applicationRow - 1)),
        in_param};
    m_converter.OnNewPushedParam(coord, sets, in_skip, m_converter.GetPushSource(in_param));
    m_currentApplicationRow = in_applicationRow;
}

// Splits the parameters between the two phases. Pure outputs carry no input value, and values the
// store converts were collected earlier, so neither may be searched again here.
bool QueryExecutor::Execution::IsPushedByExecution(tolva_uint16 in_param)
{
    ImplParamDescriptorRecord* ipd = m_statement.GetIPD()->FindRecord(static_cast<SQLSMALLINT>(in_param));
    AppDescriptorRecord* apd = m_statement.GetCurrentAPD()->FindRecord(static_cast<SQLSMALLINT>(in_param));
    return (nullptr != ipd) && (SQL_PARAM_OUTPUT != ipd->GetParameterType()) && (nullptr != apd) &&
           !m_statement.ShouldVELHandlePushedParamsFor(ipd->GetMetadata(), *apd);
}

// The coordinate that the search fills in holds an application row at this point; MakeCurrent
// translates it. Which value comes next is up to the derived class.
bool QueryExecutor::Execution::LocateAndMakeCurrent()
{
    PushedParamCoord coord = {0, 0};
    bool skip = false;
    if (!LocateNextNeedDataParam(coord, skip))
    {
        return false;
    }
    MakeCurrent(coord.ParameterSet, coord.ParameterNumber, skip);
    return true;
}

// Walks parameter by parameter and, within one, row by row: two stored parameters over two rows
// are asked for as row 1 and row 2 of parameter 1, then row 1 and row 2 of parameter 2. The
// position survives between calls in m_cacheIterator and m_cacheParameter. When no value is left,
// the context for the engine is built, which must not happen earlier since the inputs read from
// the store.
bool QueryExecutor::Execution::MoveToNextPushedParamToCache(bool in_advance)
{
    const ParameterSets& sets = GetParameterSets();
    if (0 != sets.GetNumParameterSets())
    {
        bool positioned = false;
        if (in_advance && m_cacheIterator)
        {
            // The current value is done, so the iterator steps once here. positioned then tells
            // the search to examine this row rather than step over it.
            if (m_cacheIterator->Next())
            {
                positioned = true;
            }
            else
            {
                m_cacheIterator.reset();
                ++m_cacheParameter;
            }
        }
        const tolva_uint16 count = GetNumParams();
        while (m_cacheParameter <= count)
        {
            if (m_cache->HasContext(m_cacheParameter))
            {
                if (!m_cacheIterator)
                {
                    m_cacheIterator.reset(new ParameterSets::Iterator(sets, false));
                    positioned = false;
                }
                if (FindNextDataAtExecParam(*m_cacheIterator, positioned, m_cacheParameter))
                {
                    MakeCurrent(m_cacheIterator->GetApplicationRow(), m_cacheParameter, false);
                    m_waitingForCachedValue = true;
                    return true;
                }
            }
            // The next parameter needs its own iterator, starting again before the first row.
            m_cacheIterator.reset();
            positioned = false;
            ++m_cacheParameter;
        }
    }
    m_waitingForCachedValue = false;
    // Filled in a local first, so that a throw halfway leaves m_context empty and not partly
    // built. The status set comes first because the input and output iterators take references to
    // it.
    std::unique_ptr<ExecutionContext> context(new ExecutionContext());
    context->m_statusSet.reset(new ParameterSetStatusSet(m_statement, m_executor, sets));
    context->m_inputs.reset(new InputParamSetIter(m_statement, GetNumParams(), sets,
                                                  m_converter.GetParamValueConverter(), m_cache.get(),
                                                  *context->m_statusSet));
    context->m_outputs.reset(new OutputParamSetIter(m_statement, *context->m_statusSet, sets, GetNumParams()));
    m_context = std::move(context);
    return false;
}

// By the time the engine is to run, no value for the store may be outstanding; finding one here
// means the calls came in the wrong order.
ExecutionContext& QueryExecutor::Execution::GetExecutionContext()
{
    if (!m_context)
    {
        if (!m_cache)
        {
            m_cache.reset(new PreConvertedPushedParameterData(m_statement, GetNumParams()));
        }
        TOLVA_ASSERT_AS(!MoveToNextPushedParamToCache(false), "Should never get here.");
    }
    return *m_context;
}

// Can be entered repeatedly. While a store value is outstanding it only repeats SQL_NEED_DATA;
// once the context exists the store phase is over and control passes to the derived class.
SQLRETURN QueryExecutor::Execution::Start(AutoPtr<ExecutionResults>& out_results)
{
    if (m_waitingForCachedValue)
    {
        return SQL_NEED_DATA;
    }
    if (!m_context)
    {
        // A store that already exists means the walk has begun, so it continues after its last
        // position instead of examining it again.
        const bool existed = (nullptr != m_cache.get());
        if (!existed)
        {
            m_cache.reset(new PreConvertedPushedParameterData(m_statement, GetNumParams()));
        }
        if (MoveToNextPushedParamToCache(existed))
        {
            return SQL_NEED_DATA;
        }
    }
    return DoExecute(out_results);
}

// The rows-processed count shows the application which row is being asked for, while the returned
// pointer identifies the parameter.
SQLPOINTER QueryExecutor::Execution::AnswerFor(tolva_uint16 in_param, tolva_uint64 in_applicationRow, bool& io_more)
{
    io_more = true;
    SQLULEN* processed = m_statement.GetIPD()->GetHeader().m_rowsProcessedPtr;
    if (nullptr != processed)
    {
        *processed = static_cast<SQLULEN>(in_applicationRow);
    }
    AppDescriptorRecord* record = m_statement.GetCurrentAPD()->FindRecord(static_cast<SQLSMALLINT>(in_param));
    return (nullptr == record) ? nullptr : record->GetDataPtr();
}

// Serves the store's values first and the pushed ones afterwards. A value for which no data has
// arrived is asked for again, so a repeated call does not skip it. io_more turns false only when
// both phases have nothing left.
SQLPOINTER QueryExecutor::Execution::GetNextNeedDataPtr(bool& io_more)
{
    if (m_waitingForCachedValue)
    {
        // When this test fails, the last store value is complete and the walk has built the
        // context, so control falls through to the pushed values.
        if (!m_converter.HasReceivedData() || MoveToNextPushedParamToCache(true))
        {
            return AnswerFor(m_converter.GetCoord().ParameterNumber, m_currentApplicationRow, io_more);
        }
    }
    if ((0 == GetNumParams()) || (0 == GetParameterSets().GetNumParameterSets()))
    {
        io_more = false;
        return nullptr;
    }
    if (m_converter.HasCurrent() && !m_converter.HasReceivedData())
    {
        return AnswerFor(m_converter.GetCoord().ParameterNumber, m_currentApplicationRow, io_more);
    }
    if (LocateAndMakeCurrent())
    {
        return AnswerFor(m_converter.GetCoord().ParameterNumber, m_currentApplicationRow, io_more);
    }
    io_more = false;
    return nullptr;
}

// The phase decides where the pieces go: into the store while its values are collected, otherwise
// straight to the engine. The converter does the conversion in both cases and hands finished
// pieces to the target.
void QueryExecutor::Execution::PutData(SQLPOINTER in_data, SQLLEN in_length)
{
    AppDescriptor* apd = m_statement.GetCurrentAPD();
    // The APD lock is taken before the IPD lock. Code that holds both should keep this order,
    // since the reverse could deadlock.
    CriticalSectionLock apdLock(apd->GetCriticalSection());
    CriticalSectionLock ipdLock(m_statement.GetIPD()->GetCriticalSection());
    const tolva_uint16 parameter = m_converter.GetCoord().ParameterNumber;
    if (m_waitingForCachedValue)
    {
        // A target lives for one call only, so the converter's state tells it whether this call
        // continues a value begun by an earlier one.
        ExecutionCacheTarget target(*m_cache, parameter, m_converter.IsReceiving());
        m_converter.PutData(in_data, in_length, target);
        return;
    }
    ExecutionEngineTarget target(m_executor, m_converter.GetPushSource(parameter), m_converter.GetCoord().ParameterSet);
    m_converter.PutData(in_data, in_length, target);
}

// Without a context there are no statuses yet, and the count written earlier is left as it is.
void QueryExecutor::Execution::SetParamsProcessed()
{
    SQLULEN* processed = m_statement.GetIPD()->GetHeader().m_rowsProcessedPtr;
    if (m_context && (nullptr != processed))
    {
        *processed = static_cast<SQLULEN>(m_context->m_statusSet->GetParamsProcessed());
    }
}

// Here the engine executes only after all values were pushed, and a failure at any step goes
// through RethrowEngineFailure.
SQLRETURN QueryExecutor::Execution::RunEngine(AutoPtr<ExecutionResults>& out_results, const char* in_className)
{
    try
    {
        m_converter.OnConversionComplete();
        // Must precede the mapper: obtaining the context guarantees that m_sets exists.
        ExecutionContext& context = GetExecutionContext();
        {
            // The registration is limited to the engine calls by this block and ends before the
            // results are created.
            DiagManager::AutoMapperRegistration mapper(m_statement.GetDiagManager(), *m_sets);
            m_executor.FinalizePushedParamData();
            m_executor.Execute(&m_statement.GetDiagManager(), context.m_inputs.get(), context.m_outputs.get(),
                               context.m_statusSet.get());
        }
        return FinishExecution(out_results);
    }
    catch (...)
    {
        RethrowEngineFailure(in_className, "DoCompleteExecution");
    }
}

void QueryExecutor::Execution::RethrowEngineFailure(const char* in_className, const char* in_operation)
{
    try
    {
        // Raises the current exception again to sort it by type. Outside a catch block there would
        // be none, and the process would terminate.
        throw;
    }
    catch (const DSI::BadDefaultParamException& e)
    {
        SetParamsProcessed();
        // The engine's message is kept, but the state key is replaced so that the application gets
        // the diagnostic for an invalid default parameter.
        ErrorException failure(e);
        failure.SetStateKey(DIAG_INVALID_DFLT_PARAM);
        TOLVA_THROW(failure);
    }
    catch (...)
    {
        ErrorException::LogCurrentException(m_statement.GetLog(), __FILE__, "Tolva::ODBC", in_className, in_operation,
                                            __LINE__);
        SetParamsProcessed();
        throw;
    }
}

SQLRETURN QueryExecutor::Execution::FinishExecution(AutoPtr<ExecutionResults>& out_results)
{
    ExecutionContext& context = GetExecutionContext();
    return ExecutionResults::Create(m_statement, m_executor, *context.m_statusSet, *context.m_outputs, out_results);
}

QueryExecutor::ClassicExecution::ClassicExecution(Statement& in_statement, DSI::IQueryExecutor& in_executor,
                                                  bool in_autoPopulated)
    : Execution(in_statement, in_executor, in_autoPopulated), m_currentParameter(1)
{}

// The engine is told in either case. The result is false while a call is running, because that
// call still works with this execution.
bool QueryExecutor::ClassicExecution::CancelExecute(bool in_whileRunning)
{
    m_executor.CancelExecute();
    return !in_whileRunning;
}

// Resumes where the previous call stopped, using m_iterator and m_currentParameter. All rows of
// one parameter come before the next parameter, and parameters that are not pushed here are passed
// over.
bool QueryExecutor::ClassicExecution::LocateNextNeedDataParam(PushedParamCoord& out_coord, bool& out_skip)
{
    out_skip = false;
    const ParameterSets& sets = GetParameterSets();
    bool positioned = false;
    if (m_iterator)
    {
        if (m_iterator->Next())
        {
            positioned = true;
        }
        else
        {
            m_iterator.reset();
            ++m_currentParameter;
        }
    }
    const tolva_uint16 count = GetNumParams();
    while (m_currentParameter <= count)
    {
        if (IsPushedByExecution(m_currentParameter))
        {
            if (!m_iterator)
            {
                m_iterator.reset(new ParameterSets::Iterator(sets, false));
                positioned = false;
            }
            if (FindNextDataAtExecParam(*m_iterator, positioned, m_currentParameter))
            {
                // This is the application row, not the engine's set number; MakeCurrent does the
                // translation.
                out_coord.ParameterSet = static_cast<tolva_unsigned_native>(m_iterator->GetApplicationRow());
                out_coord.ParameterNumber = m_currentParameter;
                return true;
            }
        }
        m_iterator.reset();
        positioned = false;
        ++m_currentParameter;
    }
    return false;
}

// Each call either reports a value that is still needed or, when none is left, runs the engine.
SQLRETURN QueryExecutor::ClassicExecution::DoExecute(AutoPtr<ExecutionResults>& out_results)
{
    if ((0 != GetNumParams()) && (0 != GetParameterSets().GetNumParameterSets()))
    {
        // The value already asked for has received nothing. Searching on from here would lose it,
        // because the search moves the iterator.
        if (m_converter.HasCurrent() && !m_converter.HasReceivedData())
        {
            return SQL_NEED_DATA;
        }
        if (LocateAndMakeCurrent())
        {
            return SQL_NEED_DATA;
        }
    }
    return RunEngine(out_results, "ClassicQueryExecutor");
}

SQLRETURN QueryExecutor::ClassicExecution::DoCompleteExecution(AutoPtr<ExecutionResults>& out_results)
{
    return RunEngine(out_results, "ClassicQueryExecutor");
}

} // namespace ODBC
} // namespace Tolva
