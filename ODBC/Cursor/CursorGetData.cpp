// SQLGetData on the cursor: the checks, the value holder of each column and
// the retrieval in parts.
#include "ODBC/Cursor/Cursor.h"

#include "DSI/IStatement.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/DataWarningOrError.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <memory>
#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Reads one column of the current row for SQLGetData. GetData checks the call and first tries the
// direct write kept in the column's GetDataCache. Otherwise SetUpGetDataHolder settles the C type,
// AimGetDataHolder points the holder at the application's buffer, and RetrieveGetData delivers the
// value by a direct write, the multipart converter or the fixed-width converter. An outcome of -1
// from retrieval becomes SQL_NO_DATA. Other outcomes of a real read pass the bookkeeping of
// FinishGetData, whose m_lastGetDataColumn and m_getDataOnThisRow tell the next call whether it
// continues a value or starts one.
[[noreturn]] void CursorGetDataRefuse(DiagState in_state, const char* in_key, tolva_signed_native in_row,
                                      tolva_int32 in_column)
{
    TOLVA_THROW(ErrorException(in_state, ODBC_ERROR, tolva_wstring(in_key), in_row, in_column));
}

} // namespace

bool Cursor::s_getDataPlans = true;

// GetData indexes m_getDataCaches with in_column - 1 right after this, so columns 0 and above
// m_columnCount must be refused here. GetDataByPlan repeats these conditions without throwing; a
// check added here belongs there too.
void Cursor::CheckForGetDataErrors(tolva_uint16 in_column)
{
    if (0 == in_column)
    {
        CursorGetDataRefuse(DIAG_INVALID_DSCPTR_INDEX, "BookmarkColumnNotSupported", -1, -1);
    }
    if (in_column > m_columnCount)
    {
        CursorGetDataRefuse(DIAG_INVALID_DSCPTR_INDEX, "InvalidColNumInResultSet", 0, in_column);
    }
    // Unlike the caches, the permissions are indexed by the column number itself. After
    // EmptyGetDataPermissions the size test refuses every column.
    if ((in_column >= m_getDataPermissions.size()) || (0 == m_getDataPermissions[in_column]))
    {
        CursorGetDataRefuse(DIAG_INVALID_DSCPTR_INDEX, "InvalidColNumInResultSet", 0, in_column);
    }
    // The last column itself passes, since its value may have parts left: after column 3, column 3
    // is accepted and column 2 refused.
    if (m_restrictedOrder && (in_column < m_lastGetDataColumn))
    {
        // Remembered beyond the refusal: until another value is read, asking again for the last
        // column once it is used up raises an error in RetrieveGetData instead of giving
        // SQL_NO_DATA.
        m_inOrder = false;
        CursorGetDataRefuse(DIAG_INVALID_DSCPTR_INDEX, "NotAllowedToGetSpecifiedColumn", 0, in_column);
    }
    if (IN_RESULT_SET != m_location)
    {
        CursorGetDataRefuse(DIAG_INVALID_CURSOR_STATE, "InvalidCursorPos", -1, -1);
    }
}

// Returns whether the direct output and the converters must be set up anew for the holder.
// SQL_ARD_TYPE and SQL_C_DEFAULT consult the descriptor's record; any other type comes from the
// call alone and leaves the descriptor untouched.
bool Cursor::SetUpGetDataHolder(AppDescriptor& in_ard, tolva_uint16 in_column, SQLSMALLINT in_targetType,
                                SQLLEN in_bufferLength)
{
    GetDataCache& cache = m_getDataCaches[in_column - 1];
    bool rebuild = true;
    if ((SQL_ARD_TYPE == in_targetType) || (SQL_C_DEFAULT == in_targetType))
    {
        std::unique_ptr<CriticalSectionLock> lock;
        // An explicitly allocated descriptor can be shared by several statements, so it is locked.
        // The lock lasts to the end of this branch, covering the record, its metadata and the
        // change counters.
        if (in_ard.IsExplicit())
        {
            lock.reset(new CriticalSectionLock(in_ard.GetCriticalSection()));
        }
        AppDescriptorRecord* record = in_ard.FindRecord(static_cast<SQLSMALLINT>(in_column));
        SQLSMALLINT cType = SQL_C_DEFAULT;
        if (SQL_ARD_TYPE == in_targetType)
        {
            if (nullptr == record)
            {
                CursorGetDataRefuse(DIAG_INVALID_DSCPTR_INDEX, "InvalidDescIndex", -1, -1);
            }
            cType = record->GetConciseType();
        }
        const bool kept = !cache.m_data.IsNull() && (cache.m_data->GetMetadata()->GetSqlCType() == cType);
        if (kept)
        {
            cache.m_data->SetNull(false);
        }
        else if (!cache.m_data.IsNull())
        {
            cache.m_data->SetSqlCType(cType);
        }
        else
        {
            cache.m_data = m_cDataPool.Get(cType);
        }
        const tolva_uint64 counter = in_ard.GetRecordChangeCounter(in_column);
        // A record counter can be compared only within one descriptor: equal numbers from two
        // descriptors say nothing, hence the identity test beside it.
        const bool sameVersion = cache.m_usesArd && m_hasArdSnapshot && (in_ard.GetIdentity() == m_ardIdentity) &&
                                 (cache.m_ardRecordCounter == counter);
        bool copied = false;
        if ((nullptr != record) && !sameVersion)
        {
            const SqlCTypeMetadata& from = *record->GetData().GetMetadata();
            SqlCTypeMetadata& to = *cache.m_data->GetMetadata();
            to.SetLengthOrIntervalPrecision(from.GetLengthOrIntervalPrecision());
            to.SetPrecision(from.GetPrecision());
            to.SetScale(from.GetScale());
            copied = true;
        }
        if ((SQL_C_DEFAULT == in_targetType) && (nullptr == record) && cache.m_usesArd)
        {
            cache.m_data->SetSqlCType(SQL_C_DEFAULT);
        }
        // This keeps the column off the plan, and makes the next call with a concrete C type set
        // the holder up again even when the type matches the previous one, because the holder may
        // now carry the descriptor's length, precision and scale.
        cache.m_usesArd = true;
        cache.m_ardRecordCounter = counter;
        rebuild = !kept || copied;
        // With a first or different descriptor, what was remembered about the old one is void. The
        // other columns lose m_usesArd, so their old counters cannot match by chance; this column
        // is skipped because its counter was just taken from the new descriptor.
        if (!m_hasArdSnapshot || (in_ard.GetIdentity() != m_ardIdentity))
        {
            m_hasArdSnapshot = true;
            m_ardIdentity = in_ard.GetIdentity();
            for (tolva_uint16 i = 0; i < m_columnCount; ++i)
            {
                if (i + 1 != in_column)
                {
                    m_getDataCaches[i].m_initialized = false;
                    m_getDataCaches[i].m_usesArd = false;
                }
            }
            // These entries may point into the records of the previous descriptor, so the pointers
            // are dropped, and the two flags below demand new validation and new converters.
            for (RecordCache& entry : m_recordCaches)
            {
                entry.m_record = nullptr;
                entry.m_data = nullptr;
                entry.m_seen = false;
                entry.m_changed = false;
            }
            m_ardChangeCounter = in_ard.GetChangeCounter();
            m_boundColumnsValidatedForFetch = false;
            m_convertersStale = true;
        }
        else if (in_ard.GetChangeCounter() != m_ardChangeCounter)
        {
            m_ardChangeCounter = in_ard.GetChangeCounter();
            m_boundColumnsValidatedForFetch = false;
        }
    }
    else
    {
        // Two calls with SQL_C_SLONG keep the holder and return false; SQL_C_SLONG followed by
        // SQL_C_CHAR changes the type and returns true.
        if (cache.m_initialized && (cache.m_previousType == in_targetType) && !cache.m_usesArd)
        {
            rebuild = false;
        }
        else
        {
            // Cleared before the holder changes and set again only at the end, so an exception in
            // between does not leave the column looking ready for its previous type.
            cache.m_initialized = false;
            cache.m_usesArd = false;
            if (cache.m_data.IsNull())
            {
                cache.m_data = m_cDataPool.Get(in_targetType);
            }
            else
            {
                cache.m_data->SetSqlCType(in_targetType);
            }
        }
        // The buffer length can differ on each call, so it is set even when the holder is kept.
        // WriteGetDataByPlan has to do the same.
        if (SQL_C_CHAR == in_targetType)
        {
            cache.m_data->SetLength(in_bufferLength);
        }
        cache.m_initialized = true;
        cache.m_previousType = in_targetType;
    }
    return rebuild;
}

OutputDataMultipartConverter& Cursor::PrepareGetDataMultipart(GetDataCache& io_cache, tolva_uint16 in_column,
                                                              SQLSMALLINT in_holderType, bool in_rebuild)
{
    try
    {
        bool made = false;
        if (!io_cache.m_multipart.IsNull())
        {
            io_cache.m_multipart->ResetForNewValue();
        }
        else
        {
            // A column holds at most one of the two converters; RetrieveGetData drops the
            // multipart one in the same way before it makes a fixed-width one.
            io_cache.m_fixedWidth = nullptr;
            CheckForIllegalConversion(m_columns[in_column - 1].m_sqlType, in_holderType, in_column);
            io_cache.m_multipart = OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
                m_connection, m_diagManager, in_column, *m_result, false);
            made = true;
        }
        const SQLSMALLINT resolved = ResolveDefaultCType(in_column, in_holderType);
        // The strategy is tied to a concrete C type, so SQL_C_DEFAULT is resolved before
        // comparing. A kept converter whose strategy already has that type is reused from row to
        // row.
        if (made || in_rebuild || (nullptr == io_cache.m_multipart->GetStrategy()) ||
            (io_cache.m_multipart->GetStrategy()->GetCType() != resolved))
        {
            io_cache.m_multipart->InitializeStrategy(resolved);
        }
        io_cache.m_multipart->GetStrategy()->SetTarget(io_cache.m_data.Get());
        return *io_cache.m_multipart;
    }
    catch (...)
    {
        // A converter that failed halfway must not be taken for one with parts left, so the next
        // call makes a new one.
        io_cache.m_multipart = nullptr;
        throw;
    }
}

// Leaves the column so that a repeated call on this row finds the value used up. Where values can
// come in parts, a multipart converter marked as done says so; elsewhere the absence of one does,
// which RetrieveGetData reads as no more data.
void Cursor::MarkDirectValueDone(GetDataCache& io_cache, tolva_uint16 in_column, bool in_rebuild)
{
    // No part of an earlier value may follow, and a later call knows the column.
    if (!io_cache.m_directMultipart)
    {
        if (!io_cache.m_multipart.IsNull())
        {
            io_cache.m_multipart = nullptr;
        }
        return;
    }
    if (io_cache.m_multipart.IsNull())
    {
        PrepareGetDataMultipart(io_cache, in_column, io_cache.m_data->GetMetadata()->GetSqlCType(), in_rebuild);
    }
    io_cache.m_multipart->GetStrategy()->MarkValueDone();
}

int Cursor::WriteGetDataDirect(GetDataCache& cache, tolva_uint16 in_column, bool in_rebuild, SQLLEN* io_strLenOrInd)
{
    SqlCData& holder = *cache.m_data;
    // m_directChosen is set even when no direct write was found, so a column that needs a
    // converter does not repeat the search until its holder is rebuilt.
    if (in_rebuild || !cache.m_directChosen)
    {
        cache.m_direct = ChooseDirectOutput(in_column, holder, false);
        cache.m_directChosen = true;
        cache.m_directMultipart =
            m_columns[in_column - 1].m_isCharOrBinary && IsTextualCType(holder.GetMetadata()->GetSqlCType());
    }
    if (!cache.m_direct.IsChosen())
    {
        return -1;
    }
    int outcome = -1;
    try
    {
        // SQLGetData has one pointer for length and indicator, so it is passed twice. A 4-byte
        // value then stores only 4, and for a text of 3 characters the indicator's 0 is
        // overwritten by the length 3.
        outcome = cache.m_direct.m_write(*this, cache.m_direct, holder, in_column, 1, io_strLenOrInd, io_strLenOrInd);
    }
    catch (...)
    {
        // As a converter that failed: made anew for the next value.
        if (cache.m_directMultipart)
        {
            cache.m_multipart = nullptr;
        }
        throw;
    }
    if (-1 != outcome)
    {
        MarkDirectValueDone(cache, in_column, in_rebuild);
    }
    return outcome;
}

int Cursor::RetrieveGetData(tolva_uint16 in_column, bool in_rebuild, SQLLEN* io_strLenOrInd, bool in_directTried)
{
    GetDataCache& cache = m_getDataCaches[in_column - 1];
    SqlCData& holder = *cache.m_data;
    const SQLSMALLINT holderType = holder.GetMetadata()->GetSqlCType();
    // Same column as the last read on this row: a continuation. Reading column 2, then 3, then 2
    // again is none, and column 2 starts over from its beginning.
    if (m_getDataOnThisRow && (m_lastGetDataColumn == in_column))
    {
        if (cache.m_multipart.IsNull() || !cache.m_multipart->GetStrategy()->HasMoreData())
        {
            if (!m_inOrder)
            {
                CursorGetDataRefuse(DIAG_INVALID_DSCPTR_INDEX, "NotAllowedToGetSpecifiedColumn", 0, in_column);
            }
            TOLVA_LOG_AND_TR4CE(m_statement.GetLog(), Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, "Tolva::ODBC",
                                "Cursor", "GetData", "%s", "Tried to fetch past the end of a column?");
            return -1;
        }
        OutputDataMultipartStrategy* strategy = cache.m_multipart->GetStrategy();
        // The parts of one value must share a C type. The resolved types are compared, so changing
        // between SQL_C_DEFAULT and the type it stands for is allowed.
        if (ResolveDefaultCType(in_column, holderType) != strategy->GetCType())
        {
            CursorGetDataRefuse(DIAG_GENERAL_ERROR, "ChangeTypesInMultipartSQLGetDataNotSupported", 0, in_column);
        }
        strategy->SetTarget(&holder);
        return cache.m_multipart->Convert(io_strLenOrInd, io_strLenOrInd, 1);
    }
    // A direct write takes only whole values here: 10 characters into an 8-byte buffer leave room
    // for 7, so it returns -1 with the buffer untouched and the converter below delivers the
    // parts.
    if (!in_directTried)
    {
        const int outcome = WriteGetDataDirect(cache, in_column, in_rebuild, io_strLenOrInd);
        if (-1 != outcome)
        {
            return outcome;
        }
    }
    const ColumnInfo& column = m_columns[in_column - 1];
    if (column.m_isCharOrBinary && IsTextualCType(holderType))
    {
        OutputDataMultipartConverter& converter = PrepareGetDataMultipart(cache, in_column, holderType, in_rebuild);
        try
        {
            return converter.Convert(io_strLenOrInd, io_strLenOrInd, 1);
        }
        catch (...)
        {
            cache.m_multipart = nullptr;
            throw;
        }
    }
    bool rebuild = in_rebuild;
    if (cache.m_fixedWidth.IsNull())
    {
        // Besides keeping to one converter per column, this lets the continuation test above see
        // that a fixed-width value has no further part.
        cache.m_multipart = nullptr;
        CheckForIllegalConversion(column.m_sqlType, holderType, in_column);
        // This converter counts columns from 0, the multipart one from 1.
        cache.m_fixedWidth = OutputDataFixedWidthConverter::MakeNewResultSetFixedWidthConverter(
            m_connection, m_diagManager, static_cast<tolva_uint16>(in_column - 1), *m_result);
        rebuild = true;
    }
    cache.m_fixedWidth->SetTarget(holder, rebuild);
    return cache.m_fixedWidth->ConvertFixedWidthType(io_strLenOrInd, io_strLenOrInd, 1);
}

// In line: every SQLGetData passes here.
inline void Cursor::AimGetDataHolder(SqlCData& io_holder, tolva_uint16 in_column, SQLPOINTER out_target, SQLLEN in_bufferLength)
{
    io_holder.SetBuffer(out_target);
    io_holder.SetOffset(0);
    io_holder.GetMetadata()->SetOctetLength(in_bufferLength);
    // The hook comes last, when buffer, offset and length are in place; the callers test for a
    // probe only after it.
    if (m_hasGetDataPreHook)
    {
        TOLVA_ASSERT_AS(nullptr != m_semantics, "m_odbcSemantics");
        m_semantics->SqlGetDataPreHook(*m_statement.GetDSIStatement(), in_column,
                                       *m_columns[in_column - 1].m_metadata, io_holder);
    }
}

SQLRETURN Cursor::FinishGetData(int in_outcome, tolva_uint16 in_column)
{
    // Recorded before the outcome is judged, so a NULL without an indicator counts as read
    // although the call ends in SQL_ERROR.
    m_lastGetDataColumn = in_column;
    m_inOrder = true;
    m_getDataOnThisRow = true;
    return FinishGetDataOutcome(in_outcome, in_column);
}

SQLRETURN Cursor::FinishGetDataOutcome(int in_outcome, tolva_uint16 in_column)
{
    switch (in_outcome)
    {
    case CONVERTER_OUTPUT_DONE: return SQL_SUCCESS;
    case CONVERTER_OUTPUT_NULL_WITHOUT_INDICATOR:
        m_diagManager->PostDataWarningOrError(
            DataWarningOrError(true, DIAG_INDICATOR_VAR_NOT_SUPPLIED, tolva_wstring("NullIndPtrNotSupplied"), 1, in_column));
        return SQL_ERROR;
    case CONVERTER_OUTPUT_TRUNCATED:
    {
        const DiagManager::CellCoordinate cell = {1, in_column};
        m_diagManager->PostTruncationWarnings(&cell, 1);
        return SQL_SUCCESS_WITH_INFO;
    }
    // Callers must have sorted out -1 beforehand, because it would end here.
    default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_outcome));
    }
}

SQLRETURN Cursor::ConvertPlannedValue(tolva_uint16 in_column, SQLLEN* io_strLenOrInd)
{
    // No rebuild, since a plan exists only for an unchanged holder; the last argument keeps the
    // write that just declined from being tried again.
    const int outcome = RetrieveGetData(in_column, false, io_strLenOrInd, true);
    if (-1 == outcome)
    {
        return SQL_NO_DATA;
    }
    return FinishGetData(outcome, in_column);
}

inline bool Cursor::WriteGetDataByPlan(GetDataCache& io_cache, tolva_uint16 in_column, SQLSMALLINT in_targetType,
                                SQLPOINTER out_target, SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd,
                                SQLRETURN& out_code)
{
    // SetUpGetDataHolder would leave the holder as it is.
    SqlCData& holder = *io_cache.m_data;
    if (SQL_C_CHAR == in_targetType)
    {
        holder.SetLength(in_bufferLength);
    }
    AimGetDataHolder(holder, in_column, out_target, in_bufferLength);
    const bool probe = (0 == holder.GetMetadata()->GetOctetLength()) && !holder.GetMetadata()->HasFixedCapacity() &&
                       io_cache.m_multipart.IsNull();
    if (probe)
    {
        return false;
    }
    int outcome = -1;
    try
    {
        outcome = io_cache.m_direct.m_write(*this, io_cache.m_direct, holder, in_column, 1, out_strLenOrInd,
                                            out_strLenOrInd);
    }
    catch (...)
    {
        // As a converter that failed: made anew for the next value.
        if (io_cache.m_directMultipart)
        {
            io_cache.m_multipart = nullptr;
        }
        throw;
    }
    if (-1 == outcome)
    {
        // Cut: the converter takes the value from its start.
        out_code = ConvertPlannedValue(in_column, out_strLenOrInd);
        return true;
    }
    // A fixed-width value with no multipart converter around has nothing to mark, so the call is
    // spared.
    if (io_cache.m_directMultipart || !io_cache.m_multipart.IsNull())
    {
        MarkDirectValueDone(io_cache, in_column, false);
    }
    m_lastGetDataColumn = in_column;
    m_inOrder = true;
    m_getDataOnThisRow = true;
    out_code = (CONVERTER_OUTPUT_DONE == outcome) ? SQL_SUCCESS : FinishGetDataOutcome(outcome, in_column);
    return true;
}

// out_code is set only when this returns true. A refusal for column order leaves m_inOrder alone
// here; the general way clears it.
bool Cursor::GetDataByPlan(tolva_uint16 in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                           SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd, SQLRETURN& out_code)
{
    // CheckForGetDataErrors' refusals, as conditions: any of them sends the
    // call the general way, which refuses it.
    if ((0 == in_column) || (in_column > m_columnCount) || (IN_RESULT_SET != m_location) ||
        (in_column >= m_getDataPermissions.size()) || (0 == m_getDataPermissions[in_column]) ||
        (m_restrictedOrder && (in_column < m_lastGetDataColumn)))
    {
        return false;
    }
    GetDataCache& cache = m_getDataCaches[in_column - 1];
    return HasGetDataPlan(cache, in_column, in_targetType) &&
           WriteGetDataByPlan(cache, in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd, out_code);
}

SQLRETURN Cursor::GetData(AppDescriptor& in_ard, tolva_uint16 in_column, SQLSMALLINT in_targetType,
                          SQLPOINTER out_target, SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd)
{
    CheckForGetDataErrors(in_column);
    GetDataCache& cache = m_getDataCaches[in_column - 1];
    // A part after the first of a value, a probe and a value that does not
    // fit go the general way.
    SQLRETURN planned = SQL_SUCCESS;
    if (HasGetDataPlan(cache, in_column, in_targetType) &&
        WriteGetDataByPlan(cache, in_column, in_targetType, out_target, in_bufferLength, out_strLenOrInd, planned))
    {
        return planned;
    }
    const bool rebuild = SetUpGetDataHolder(in_ard, in_column, in_targetType, in_bufferLength);
    SqlCData& holder = *cache.m_data;
    AimGetDataHolder(holder, in_column, out_target, in_bufferLength);
    // A fixed-size C type ignores the buffer length, so 0 there is no probe.
    const bool probe = (0 == holder.GetMetadata()->GetOctetLength()) && !holder.GetMetadata()->HasFixedCapacity() &&
                       cache.m_multipart.IsNull();
    if (probe)
    {
        CheckForIllegalConversion(m_columns[in_column - 1].m_sqlType, holder.GetMetadata()->GetSqlCType(), in_column);
        if (nullptr != out_strLenOrInd)
        {
            *out_strLenOrInd = SQL_NO_TOTAL;
        }
    }
    const int outcome = RetrieveGetData(in_column, rebuild, out_strLenOrInd, false);
    // The row state stays as it was, so asking again gives SQL_NO_DATA again.
    if (-1 == outcome)
    {
        return SQL_NO_DATA;
    }
    if (probe)
    {
        // A probe must not use up the value. Without the converter and without FinishGetData's
        // bookkeeping, the next call with a real buffer starts at the first character.
        cache.m_multipart = nullptr;
        return FinishGetDataOutcome(outcome, in_column);
    }
    return FinishGetData(outcome, in_column);
}

} // namespace ODBC
} // namespace Tolva
