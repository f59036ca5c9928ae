// The diagnostic records and header fields of one ODBC handle. Lower layers
// post into it as its warning listener; SQLGetDiagRecW and SQLGetDiagFieldW
// read it. Texts come finished from the message source in the manager's
// locale, and records come back ordered by row and SQLSTATE rank.
#pragma once

#include "DSI/WarningListenerBase.h"
#include "ODBC/ODBCDiagnostics/DiagRecord.h"
#include "Support/IMessageSource.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/SharedPtr.h"

#include <atomic>
#include <sqltypes.h>
#include <string>
#include <vector>

namespace Tolva {
namespace DSI {
class IResult;
} // namespace DSI

namespace ODBC {

class DataWarningOrError;
class IParameterSetMapper;

extern const tolva_wstring TRUNCATION_WARNING_KEY;

class DiagManager : public DSI::WarningListenerBase
{
public:
    // A cell whose data were cut.
    struct CellCoordinate
    {
        tolva_signed_native m_row;
        tolva_uint16 m_column;
    };

    // Registers the mapper for its lifetime.
    class AutoMapperRegistration
    {
    public:
        AutoMapperRegistration(DiagManager& in_manager, IParameterSetMapper& in_mapper);
        ~AutoMapperRegistration();

    private:
        DiagManager& m_manager;
        IParameterSetMapper& m_mapper;
    };

    DiagManager(SharedPtr<IMessageSource> in_messageSource, const tolva_wstring& in_serverName,
                const tolva_wstring& in_connectionName);
    ~DiagManager() override;

    const tolva_string& GetLocale() const override;
    // A new name makes the cached truncation warning reload.
    void SetLocale(const tolva_string& in_locale) override;

    void PostDataWarningOrError(const DataWarningOrError& in_outcome);
    // One 01004 per cell, sharing the cached text.
    void PostTruncationWarnings(const CellCoordinate* in_cells, tolva_size_t in_count);
    // 01S05, except under unixODBC and iODBC; ODBC 2.x applications only.
    void OnCancelTreatedAsCloseCursor();

    void OnNewResult(DSI::IResult& in_result);
    void OnNoResult();
    // 32766 for 32767 records or more.
    tolva_int32 GetNumberOfRecords() const;

    SQLRETURN SQLGetDiagRecW(SQLSMALLINT in_recNumber, SQLWCHAR* out_sqlState, SQLINTEGER* out_nativeError,
                             SQLWCHAR* out_messageText, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_textLength);
    SQLRETURN SQLGetDiagFieldW(SQLSMALLINT in_recNumber, SQLSMALLINT in_diagIdentifier, SQLPOINTER out_diagInfo,
                               SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength);

    // Records of an ODBC 2.x application carry 2.x SQLSTATEs; the 3.x state
    // is converted before the search.
    bool HasRecordWithODBC3xState(SQLState in_state) const;
    bool HasWarning() const { return m_hasWarning.load(std::memory_order_acquire); }
    bool HasError() const { return m_hasError.load(std::memory_order_acquire); }

    // 2, 3 or 380; anything else is HY024 "InvalidAttrVal" and changes nothing.
    void SetODBCVersion(tolva_uint32 in_version);
    tolva_uint32 GetODBCVersion() const { return m_odbcVersion.load(std::memory_order_acquire); }
    bool IsAtLeastODBCVersion(tolva_uint32 in_version) const;

    SharedPtr<IMessageSource> GetMessageSource() const { return m_messageSource; }

    void RegisterParameterSetMapper(IParameterSetMapper& in_mapper);
    void UnregisterParameterSetMapper(IParameterSetMapper& in_mapper);
    tolva_signed_native MapRow(tolva_signed_native in_row) const;

    // Drops every record and both flags; the header stays. Every call of
    // every function clears first and most find nothing: that test is in line.
    void Clear()
    {
        if (m_hasRecords.load(std::memory_order_acquire) || m_hasError.load(std::memory_order_acquire) ||
            m_hasWarning.load(std::memory_order_acquire))
        {
            ClearRecords();
        }
    }

protected:
    void ClearRecords();

    // The truncation key of the ODBC layer, posted as a warning under a
    // diagnostic state with parameters, shares the cached text.
    void PostKeyed(const KeyedPost& in_post) override;
    void PostFormatted(const FormattedPost& in_post) override;

private:
    DiagManager(const DiagManager&) = delete;
    DiagManager& operator=(const DiagManager&) = delete;

    // With the critical section held.
    void PostDiagnostic(tolva_signed_native in_row, tolva_int32 in_column, DiagState in_state, SQLState in_sqlState,
                        tolva_int32 in_nativeErrorCode, const tolva_wstring* in_text, bool in_copy);
    void PostLocalized(const ErrorException& in_exception, DiagState in_state, SQLState in_sqlState);
    // Sets the error or the warning flag.
    void MarkPosted(bool in_isError);
    const tolva_wstring& GetCachedTruncationWarning();
    DiagRecord* AcquireRecord();
    void ReleaseLastRecord();
    void ReleaseAllRecords();
    void SortRecords();

    SQLRETURN GetField(SQLSMALLINT in_recNumber, SQLSMALLINT in_diagIdentifier, SQLSMALLINT in_bufferLength,
                       bool in_isLengthInBytes, SQLPOINTER out_diagInfo, bool& out_truncated,
                       SQLSMALLINT* out_stringLength);
    void GetStringField(const tolva_wstring& in_text, SQLSMALLINT in_bufferLength, bool in_isLengthInBytes,
                        SQLPOINTER out_buffer, bool& out_truncated, SQLSMALLINT* out_stringLength);
    void GetAsciiStringField(const std::string& in_text, SQLSMALLINT in_bufferLength, bool in_isLengthInBytes,
                             SQLPOINTER out_buffer, bool& out_truncated, SQLSMALLINT* out_stringLength);

    tolva_int64 m_rowCount;
    tolva_int64 m_cursorRowCount;
    tolva_wstring m_dynamicFunction;
    tolva_int32 m_dynamicFunctionCode;
    tolva_wstring m_serverName;
    tolva_wstring m_connectionName;
    SQLState m_truncationSQLState;
    tolva_string m_locale;
    CriticalSection m_criticalSection;
    std::vector<DiagRecord*> m_recordPool;
    std::vector<DiagRecord*> m_records;
    SharedPtr<IMessageSource> m_messageSource;
    IParameterSetMapper* m_mapper;
    tolva_wstring m_cachedTruncationWarning;
    tolva_int32 m_cachedTruncationNativeCode;
    bool m_isTruncationWarningCached;
    // Records may be held: set when one is taken, cleared when all go.
    std::atomic<bool> m_hasRecords{false};
    std::atomic<bool> m_hasError;
    std::atomic<bool> m_hasWarning;
    bool m_isSorted;
    std::atomic<tolva_uint32> m_odbcVersion;
};

} // namespace ODBC
} // namespace Tolva
