// The diagnostic records and header fields of one ODBC handle.
#include "ODBC/ODBCDiagnostics/DiagManager.h"

#include "DSI/ExecutedSQLInfo.h"
#include "DSI/IResult.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "ODBC/ODBCDiagnostics/IParameterSetMapper.h"
#include "ODBC/ODBCDiagnostics/StateUtilities.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"

#include <algorithm>
#include <limits>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

// Collects the diagnostic records, row counts and statement description of a handle. Posts by
// exception, message key or finished text come together in PostDiagnostic, which settles the
// SQLSTATE, maps the row and fills a record; truncation warnings for a batch of cells fill their
// records directly. Records move between m_records and a pool, so that later posts can reuse them.
// m_criticalSection guards posting, clearing, the header fields and the mapper, while the ODBC
// version and the error, warning and record flags are atomics.
const tolva_wstring TRUNCATION_WARNING_KEY("StrRightTruncWarn");

// Ties a mapper to a scope: the destructor unregisters it even when an exception leaves the scope,
// so a later registration does not abort on a leftover mapper.
DiagManager::AutoMapperRegistration::AutoMapperRegistration(DiagManager& in_manager, IParameterSetMapper& in_mapper)
    : m_manager(in_manager), m_mapper(in_mapper)
{
    m_manager.RegisterParameterSetMapper(m_mapper);
}

DiagManager::AutoMapperRegistration::~AutoMapperRegistration()
{
    m_manager.UnregisterParameterSetMapper(m_mapper);
}

// The handle counts as ODBC 3.80 until SetODBCVersion says otherwise. The truncation SQLSTATE is
// resolved once here, so PostTruncationWarnings needs no lookup for each cell.
DiagManager::DiagManager(SharedPtr<IMessageSource> in_messageSource, const tolva_wstring& in_serverName,
                         const tolva_wstring& in_connectionName)
    : m_rowCount(0),
      m_cursorRowCount(0),
      m_dynamicFunction(DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetDescription()),
      m_dynamicFunctionCode(DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetCode()),
      m_serverName(in_serverName),
      m_connectionName(in_connectionName),
      m_truncationSQLState(StateUtilities::GetODBC3xState(DIAG_STR_RIGHT_TRUNC_WARNING)),
      m_locale(TolvaSettingReader::GetDriverLocale()),
      m_messageSource(in_messageSource),
      m_mapper(nullptr),
      m_cachedTruncationNativeCode(-1),
      m_isTruncationWarningCached(false),
      m_hasError(false),
      m_hasWarning(false),
      m_isSorted(false),
      m_odbcVersion(SQL_OV_ODBC3_80)
{
}

// A record is owned through just one of the two vectors at a time, so deleting the contents of
// both frees each record once.
DiagManager::~DiagManager()
{
    for (DiagRecord* record : m_records)
    {
        delete record;
    }
    for (DiagRecord* record : m_recordPool)
    {
        delete record;
    }
}

const tolva_string& DiagManager::GetLocale() const
{
    return m_locale;
}

void DiagManager::SetLocale(const tolva_string& in_locale)
{
    CriticalSectionLock lock(m_criticalSection);
    if (in_locale != m_locale)
    {
        m_locale = in_locale;
        // The cached text belongs to the old locale; the next truncation warning has to load it
        // again. Setting the same locale keeps the cache.
        m_isTruncationWarningCached = false;
    }
}

// The common posting step. The SQLSTATE of the state is used unless one is
// given; an ODBC 2.x application sees the 2.x form of either.
void DiagManager::PostDiagnostic(tolva_signed_native in_row, tolva_int32 in_column, DiagState in_state,
                                 SQLState in_sqlState, tolva_int32 in_nativeErrorCode, const tolva_wstring* in_text,
                                 bool in_copy)
{
    if (!in_sqlState.IsSet())
    {
        in_sqlState = StateUtilities::GetODBC3xState(in_state);
    }
    if (SQL_OV_ODBC2 == GetODBCVersion())
    {
        in_sqlState = StateUtilities::ConvertODBC3xTo2xState(in_sqlState);
    }
    if (tolva_trace_enabled(1))
    {
        TR4CE(1, "Row=%zd Column=%d DiagState=%d SQLState=%s NativeErrorCode=%d Message=%s",
              static_cast<ssize_t>(in_row), in_column, static_cast<int>(in_state), in_sqlState.c_str(),
              in_nativeErrorCode, in_text->GetAsUTF8().c_str());
    }
    // The record joins m_records before it is filled, so a throw from MapRow or InitializeRecord
    // must take it out again, or an unfinished entry would stay in the list.
    DiagRecord* record = AcquireRecord();
    try
    {
        record->InitializeRecord(MapRow(in_row), in_column, in_state, in_sqlState, in_nativeErrorCode, in_text,
                                 in_copy);
    }
    catch (...)
    {
        ReleaseLastRecord();
        TOLVA_RETHROW;
    }
    // The new record sits at the end whatever its rank, so an earlier sort no longer holds.
    m_isSorted = false;
}

// Loads text and native code for the current locale and takes row and column from the exception,
// but state and SQLSTATE from the caller. It takes no lock itself; PostKeyed holds it around the
// call.
void DiagManager::PostLocalized(const ErrorException& in_exception, DiagState in_state, SQLState in_sqlState)
{
    ErrorException exception(in_exception);
    tolva_int32 nativeCode = -1;
    const tolva_wstring text = exception.GetMessageText(m_messageSource, m_locale);
    nativeCode = exception.GetNativeErrorCode(m_messageSource, m_locale);
    PostDiagnostic(exception.GetRowNumber(), exception.GetColumnNumber(), in_state, in_sqlState, nativeCode, &text,
                   true);
}

// Resolves the message in one of four ways: from a ready exception, from an error key turned into
// an exception, from the shared truncation text, or by a direct load. MarkPosted comes after the
// post in each branch, so a post that throws does not reach it.
void DiagManager::PostKeyed(const KeyedPost& in_post)
{
    if (nullptr != in_post.m_exception)
    {
        CriticalSectionLock lock(m_criticalSection);
        PostLocalized(*in_post.m_exception, in_post.m_state, in_post.m_sqlState);
        MarkPosted(in_post.m_isError);
        return;
    }
    if (in_post.m_isError && !in_post.m_isBySQLState)
    {
        // Resolved as the exception a thrower would raise resolves it.
        const ErrorException error = in_post.ToException();
        CriticalSectionLock lock(m_criticalSection);
        PostLocalized(error, error.GetStateKey(), error.GetCustomState());
        MarkPosted(true);
        return;
    }
    CriticalSectionLock lock(m_criticalSection);
    if (!in_post.m_isError && !in_post.m_isBySQLState && (nullptr != in_post.m_msgParams) &&
        (ODBC_ERROR == in_post.m_componentId) && (TRUNCATION_WARNING_KEY == *in_post.m_msgKey))
    {
        // This call must come first, because it also fills the native code passed below. The last
        // argument, false, asks the record not to copy the shared text.
        const tolva_wstring& shared = GetCachedTruncationWarning();
        PostDiagnostic(in_post.m_rowNum, in_post.m_colNum, in_post.m_state, SQLState(), m_cachedTruncationNativeCode,
                       &shared, false);
        MarkPosted(false);
        return;
    }
    // What gets this far are warnings given by state and posts given by SQLSTATE.
    tolva_wstring text;
    tolva_int32 nativeCode = -1;
    if ((nullptr == in_post.m_msgParams) && !in_post.m_isBySQLState)
    {
        m_messageSource->LoadMessage(m_locale, *in_post.m_msgKey, in_post.m_componentId, text, nativeCode);
    }
    else
    {
        // A state given as an SQLSTATE loads with the parameters, an empty list when none came.
        static const std::vector<tolva_wstring> s_noParams;
        const std::vector<tolva_wstring>& params =
            (nullptr == in_post.m_msgParams) ? s_noParams : *in_post.m_msgParams;
        m_messageSource->LoadMessage(m_locale, *in_post.m_msgKey, in_post.m_componentId, params, text, nativeCode);
    }
    PostDiagnostic(in_post.m_rowNum, in_post.m_colNum, in_post.m_state, in_post.m_sqlState, nativeCode, &text, true);
    MarkPosted(in_post.m_isError);
}

// Text and native code come ready from the caller, so neither the message source nor the locale is
// used.
void DiagManager::PostFormatted(const FormattedPost& in_post)
{
    CriticalSectionLock lock(m_criticalSection);
    PostDiagnostic(in_post.m_rowNum, in_post.m_colNum, in_post.m_state, in_post.m_sqlState, in_post.m_nativeErrorCode,
                   in_post.m_msgText, true);
    MarkPosted(in_post.m_isError);
}

// Runs after the record is in place; the release store lets a thread that reads the flag with
// acquire order also see the writes made before it. Flags are only raised here and are lowered by
// ClearRecords.
void DiagManager::MarkPosted(bool in_isError)
{
    (in_isError ? m_hasError : m_hasWarning).store(true, std::memory_order_release);
}

// An error is posted as the exception itself, while a warning is taken apart into state,
// component, key, parameters if it has them, row and column.
void DiagManager::PostDataWarningOrError(const DataWarningOrError& in_outcome)
{
    if (in_outcome.IsError())
    {
        PostError(in_outcome);
        return;
    }
    const tolva_wstring& key = in_outcome.GetLocalizableDiagnostic().GetMessageKeyOrMessage();
    if (in_outcome.HasMessageParams())
    {
        PostWarning(in_outcome.GetStateKey(), in_outcome.GetComponentId(), key, *in_outcome.GetMessageParams(),
                    in_outcome.GetRowNumber(), in_outcome.GetColumnNumber());
    }
    else
    {
        PostWarning(in_outcome.GetStateKey(), in_outcome.GetComponentId(), key, in_outcome.GetRowNumber(),
                    in_outcome.GetColumnNumber());
    }
}

// Posts one warning for each cell under a single lock, with one text shared by the records. An
// empty batch returns before the pointer is checked, so null is accepted with a count of 0.
void DiagManager::PostTruncationWarnings(const CellCoordinate* in_cells, tolva_size_t in_count)
{
    if (0 == in_count)
    {
        return;
    }
    TOLVA_ASSERT_AS(nullptr != in_cells, "in_truncatedCells");
    CriticalSectionLock lock(m_criticalSection);
    for (tolva_size_t index = 0; index < in_count; ++index)
    {
        // Fetched before AcquireRecord, so a load that throws leaves no unfilled record in the
        // list. After the first load the cached text comes back at once.
        const tolva_wstring& shared = GetCachedTruncationWarning();
        DiagRecord* record = AcquireRecord();
        record->InitializeRecord(in_cells[index].m_row, in_cells[index].m_column, DIAG_STR_RIGHT_TRUNC_WARNING,
                                 m_truncationSQLState, m_cachedTruncationNativeCode, &shared, false);
    }
    m_hasWarning.store(true, std::memory_order_release);
    m_isSorted = false;
}

// Meant for ODBC 2.x applications only, as the assertion demands. Under unixODBC and iODBC no
// warning is posted.
void DiagManager::OnCancelTreatedAsCloseCursor()
{
    TOLVA_ASSERT_AS(SQL_OV_ODBC2 == GetODBCVersion(), "IsODBCVersion(SQL_OV_ODBC2)");
    const std::string& manager = SingletonWrapperT<DMCharacteristics>::GetInstance()->GetDriverManagerName();
    if ((UNIXODBC_NAME == manager) || (IODBC_NAME == manager))
    {
        return;
    }
    PostWarning(DIAG_CANCEL_TREATED_AS_CLOSE, ODBC_ERROR, tolva_wstring("CancelTreatedAsCloseWarn"), -1, -1);
}

// Loaded once per locale; a key the message files lack is also posted once
// as a general warning, so that the fallback text is seen.
const tolva_wstring& DiagManager::GetCachedTruncationWarning()
{
    if (m_isTruncationWarningCached)
    {
        return m_cachedTruncationWarning;
    }
    tolva_wstring text;
    tolva_int32 nativeCode = -1;
    m_messageSource->LoadMessage(m_locale, TRUNCATION_WARNING_KEY, ODBC_ERROR, text, nativeCode);
    m_cachedTruncationWarning = text;
    m_cachedTruncationNativeCode = nativeCode;
    // Set before the fallback post, so if that post throws, the next call uses the cache and does
    // not load and warn again.
    m_isTruncationWarningCached = true;
    if (-1 == nativeCode)
    {
        PostPreformattedWarning(DIAG_GENERAL_WARNING, -1, text, -1, -1);
    }
    return m_cachedTruncationWarning;
}

void DiagManager::OnNewResult(DSI::IResult& in_result)
{
    const DSI::ExecutedSQLInfo& info = in_result.GetExecutedSQLInfo();
    tolva_uint64 count = 0;
    // -1 stands for a count that is unknown or too large for the signed field: 2^63 - 1 is kept,
    // 2^63 becomes -1.
    tolva_int64 rowCount = -1;
    if (in_result.GetRowCount(count))
    {
        if (static_cast<tolva_uint64>(std::numeric_limits<tolva_int64>::max()) < count)
        {
            TR4CE(2, "Rowcount truncated, originally %llu", static_cast<unsigned long long>(count));
        }
        else
        {
            rowCount = static_cast<tolva_int64>(count);
        }
    }
    const DSI::ResultType type = in_result.GetResultType();
    // The result has been asked for everything by now, so its calls run outside the lock and the
    // fields change together under it.
    CriticalSectionLock lock(m_criticalSection);
    m_dynamicFunction = info.GetDescription();
    m_dynamicFunctionCode = info.GetCode();
    // Only one of the two counts applies to a result: a row count of 5 sets m_rowCount to 5 and
    // m_cursorRowCount to -1, a result set of 5 rows does the reverse.
    switch (type)
    {
        case DSI::ROW_COUNT:
            m_rowCount = rowCount;
            m_cursorRowCount = -1;
            break;
        case DSI::RESULT_SET:
            m_cursorRowCount = rowCount;
            m_rowCount = -1;
            break;
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(type));
    }
}

// Puts the header fields back to their constructor values; the counts become 0, not the -1 that
// OnNewResult gives a count that does not apply.
void DiagManager::OnNoResult()
{
    CriticalSectionLock lock(m_criticalSection);
    m_rowCount = 0;
    m_cursorRowCount = 0;
    m_dynamicFunction = DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetDescription();
    m_dynamicFunctionCode = DSI::ExecutedSQLInfo::UNKNOWN_STATEMENT.GetCode();
}

tolva_int32 DiagManager::GetNumberOfRecords() const
{
    CriticalSectionLock lock(m_criticalSection);
    const tolva_size_t count = m_records.size();
    // Keeps the number below 32767, the largest SQLSMALLINT: 32766 is returned as it is, and 32767
    // or 40000 as 32766. The records themselves are not cut.
    return (32767 <= count) ? 32766 : static_cast<tolva_int32>(count);
}

bool DiagManager::HasRecordWithODBC3xState(SQLState in_state) const
{
    if (SQL_OV_ODBC2 == GetODBCVersion())
    {
        // PostDiagnostic gives records the 2.x form for such an application, so the state sought
        // must be converted too or it would not match.
        in_state = StateUtilities::ConvertODBC3xTo2xState(in_state);
    }
    CriticalSectionLock lock(m_criticalSection);
    return std::any_of(m_records.begin(), m_records.end(),
                       [&](const DiagRecord* in_record) { return in_state == in_record->m_sqlState; });
}

void DiagManager::SetODBCVersion(tolva_uint32 in_version)
{
    // Checked before the store, so a refused value leaves the earlier version in force.
    if ((SQL_OV_ODBC2 != in_version) && (SQL_OV_ODBC3 != in_version) && (SQL_OV_ODBC3_80 != in_version))
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, tolva_wstring("InvalidAttrVal"), -1, -1));
    }
    m_odbcVersion.store(in_version, std::memory_order_release);
}

// Spells out the order of the known versions: a 3.80 handle passes for SQL_OV_ODBC3, a 3.0 handle
// fails for SQL_OV_ODBC3_80. An unknown version asked for gives false.
bool DiagManager::IsAtLeastODBCVersion(tolva_uint32 in_version) const
{
    const tolva_uint32 version = GetODBCVersion();
    switch (in_version)
    {
        case SQL_OV_ODBC2: return (SQL_OV_ODBC2 == version) || (SQL_OV_ODBC3 == version) || (SQL_OV_ODBC3_80 == version);
        case SQL_OV_ODBC3: return (SQL_OV_ODBC3 == version) || (SQL_OV_ODBC3_80 == version);
        case SQL_OV_ODBC3_80: return SQL_OV_ODBC3_80 == version;
        default: return false;
    }
}

// Holds one mapper at a time and aborts on a second, so registrations on the same manager cannot
// be nested. The manager keeps only a pointer, so the mapper must outlive its registration.
void DiagManager::RegisterParameterSetMapper(IParameterSetMapper& in_mapper)
{
    CriticalSectionLock lock(m_criticalSection);
    if (nullptr != m_mapper)
    {
        TOLVA_ABORT("Calling RegisterParameterSetMapper() when a mapper is already registered!");
    }
    m_mapper = &in_mapper;
}

void DiagManager::UnregisterParameterSetMapper(IParameterSetMapper& in_mapper)
{
    CriticalSectionLock lock(m_criticalSection);
    // Only the registered mapper may be removed; a different one, or a second removal, aborts.
    if (&in_mapper != m_mapper)
    {
        TOLVA_ABORT("Unregistering mapper which wasn't registered!");
    }
    m_mapper = nullptr;
}

// Without a mapper the row passes unchanged. With one, every row goes through it, including the -1
// of a post that has no row, so a mapper must be able to take that value.
tolva_signed_native DiagManager::MapRow(tolva_signed_native in_row) const
{
    return (nullptr == m_mapper) ? in_row : m_mapper->MapDSIIParameterSetToApplicationParameterSet(in_row);
}

// Empties the records and lowers both flags under one lock; row counts, statement fields, version
// and mapper stay as they are.
void DiagManager::ClearRecords()
{
    CriticalSectionLock lock(m_criticalSection);
    ReleaseAllRecords();
    m_hasError.store(false, std::memory_order_release);
    m_hasWarning.store(false, std::memory_order_release);
}

// A pooled record moves to the end of the records; with one pooled record
// and no records the vectors swap storage, so a steady stream of single
// records allocates nothing.
DiagRecord* DiagManager::AcquireRecord()
{
    m_hasRecords.store(true, std::memory_order_release);
    if (m_records.empty() && (1 == m_recordPool.size()))
    {
        m_records.swap(m_recordPool);
        return m_records.back();
    }
    if (m_recordPool.empty())
    {
        // The AutoPtr owns the new record until push_back has succeeded, so a failure to grow the
        // vector does not leak it.
        AutoPtr<DiagRecord> fresh(new DiagRecord());
        m_records.push_back(fresh.Get());
        return fresh.Detach();
    }
    // Added to the records before it leaves the pool: if push_back throws, the pool still owns the
    // record. Its old content is not cleared here, so callers must initialize it.
    m_records.push_back(m_recordPool.back());
    m_recordPool.pop_back();
    return m_records.back();
}

// Takes back the record of a failed post. It runs inside a handler, so a failure to grow the pool
// is swallowed and the first exception can go on.
void DiagManager::ReleaseLastRecord()
{
    DiagRecord* record = m_records.back();
    m_records.pop_back();
    try
    {
        m_recordPool.push_back(record);
    }
    catch (...)
    {
        delete record;
        TR4CE(1, "The diagnostic record pool could not grow; the record was deleted.");
    }
}

void DiagManager::ReleaseAllRecords()
{
    m_hasRecords.store(false, std::memory_order_release);
    if (m_recordPool.empty())
    {
        // With an empty pool the whole vector changes hands, which allocates nothing and cannot
        // fail: three records become a pool of three.
        m_records.swap(m_recordPool);
        return;
    }
    try
    {
        // Copies the pointers behind those already pooled; two records and a pool of one make a
        // pool of three. If the pool cannot grow it keeps its old content, so the handler can
        // delete the records without leaving dangling pointers in it.
        m_recordPool.insert(m_recordPool.end(), m_records.begin(), m_records.end());
    }
    catch (...)
    {
        for (DiagRecord* record : m_records)
        {
            delete record;
        }
        TR4CE(1, "The diagnostic record pool could not grow; the records were deleted.");
    }
    // Needed on both paths, since the pointers now belong to the pool or point to deleted records.
    m_records.clear();
}

// Takes no lock itself, so the caller has to hold it. Fewer than two records need no sorting, and
// a repeated call does nothing until another post clears m_isSorted.
void DiagManager::SortRecords()
{
    if (m_isSorted || (2 > m_records.size()))
    {
        return;
    }
    // Ranks are brought up to date before sorting, so that they do not change between comparisons.
    for (DiagRecord* record : m_records)
    {
        record->UpdateRank();
    }
    // A stable sort keeps records that compare as equal in the order in which they stood.
    std::stable_sort(m_records.begin(), m_records.end(), DiagRecord::RecordCompare);
    m_isSorted = true;
}

} // namespace ODBC
} // namespace Tolva
