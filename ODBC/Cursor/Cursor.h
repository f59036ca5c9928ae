// The base of the statement's cursor over a DSI result: the column
// bookkeeping, the validation of the bound columns, the conversion of one
// row into the bound buffers and SQLGetData. The forward-only cursor adds
// positioning, the row limit and the rowset loop.
#pragma once

#include "DSI/DirectCellReader.h"
#include "ODBC/DataProcessing/OutputDataFixedWidthConverter.h"
#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"
#include "Support/AutoPtr.h"
#include "tools/uuid.h"

#include <sqlext.h>
#include <sqltypes.h>
#include <vector>

namespace Tolva {
namespace DSI {
class IConnection;
class IResult;
class ODBCSemantics;
} // namespace DSI

namespace Support {
class SqlCData;
class SqlCDataPool;
class SqlTypeMetadata;
class TypeConversionInfo;
} // namespace Support

namespace ODBC {

class AppDescriptor;
class AppDescriptorRecord;
class DiagManager;
class Statement;
struct CursorDirectWrites;

class Cursor
{
public:
    enum Location
    {
        BEFORE_RESULT_SET = 0,
        IN_RESULT_SET = 1,
        AFTER_RESULT_SET = 2
    };

    Cursor(Statement& in_statement, DSI::IResult* in_result, DiagManager* in_diagManager, bool in_useBookmarks,
           bool in_restrictedOrder);
    // Closes the result's cursor; a failure becomes a diagnostic.
    virtual ~Cursor();

    virtual tolva_uint64 GetCurrentRow() = 0;

    SQLRETURN FetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, tolva_uint64 in_rowsetSize,
                          AppDescriptor& in_ard, SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched);
    SQLRETURN GetData(AppDescriptor& in_ard, tolva_uint16 in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                      SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);
    Location GetLocation() const { return m_location; }
    // 07006 "DataConvNotSupported" for a pair without a converter.
    void CheckForIllegalConversion(SQLSMALLINT in_sqlType, SQLSMALLINT in_cType, tolva_uint16 in_column);

    // Off, every SQLGetData takes the general way (for the tests, which
    // compare the two).
    static bool s_getDataPlans;

protected:
    struct ColumnInfo
    {
        SqlTypeMetadata* m_metadata;
        SQLSMALLINT m_sqlType;
        bool m_isCharOrBinary;
    };

    // How the cells of a column go from the result's reader into a C
    // buffer, when they need no converter: chosen once per binding.
    struct DirectOutput;
    // One cell from the reader into the target at its offset; the outcome
    // of a converter (ConverterOutput), or -1 (not written: the converter
    // must do it).
    typedef int (*DirectWrite)(Cursor& io_cursor, const DirectOutput& in_output, SqlCData& io_target,
                               tolva_uint16 in_column, tolva_int64 in_row, SQLLEN* io_length, SQLLEN* io_indicator);
    struct DirectOutput
    {
        DSI::DirectCellReader m_reader;
        DirectWrite m_write = nullptr;
        // Character data: the read-ahead rule of a bound column and its budget.
        bool m_readAhead = false;
        tolva_int64 m_readAheadBudget = 0;
        // Only what fits: a part that would be cut goes through the converter.
        bool m_wholeOnly = false;
        // A timestamp: the digits of the fraction the column keeps.
        tolva_uint32 m_precision = 0;

        bool IsChosen() const { return nullptr != m_write; }
    };

    // One bound column and its converter, or its direct output.
    struct RecordCache
    {
        AppDescriptorRecord* m_record = nullptr;
        SqlCData* m_data = nullptr;
        bool m_seen = false;
        tolva_uint64 m_changeCounter = 0;
        bool m_changed = false;
        AutoPtr<OutputDataMultipartConverter> m_multipart;
        AutoPtr<OutputDataFixedWidthConverter> m_fixedWidth;
        DirectOutput m_direct;
    };

    // One column's SQLGetData state.
    struct GetDataCache
    {
        bool m_initialized = false;
        SQLSMALLINT m_previousType = 0;
        AutoPtr<SqlCData> m_data;
        AutoPtr<OutputDataMultipartConverter> m_multipart;
        AutoPtr<OutputDataFixedWidthConverter> m_fixedWidth;
        bool m_usesArd = false;
        tolva_uint64 m_ardRecordCounter = 0;
        // Chosen with the holder: valid while the holder's type stands.
        DirectOutput m_direct;
        bool m_directChosen = false;
        // The column's multipart converter follows a value written direct.
        bool m_directMultipart = false;
    };

    // The plan of a column's further SQLGetData calls: a call of the plain C
    // type of the column's last call, whose cells go direct, on a row whose
    // value of that column was not started, with every check of GetData
    // passed, writes the cell at once. False when the call needs the
    // general way (bookmarks, parts of a value, a probe, another C type,
    // ARD types, any refusal): then nothing observable was done.
    bool GetDataByPlan(tolva_uint16 in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                       SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd, SQLRETURN& out_code);

    virtual SQLRETURN DoFetchRowset(SQLSMALLINT in_orientation, SQLLEN in_offset, tolva_uint64 in_rowsetSize,
                                    AppDescriptor& in_ard, SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched) = 0;
    virtual void CheckForGetDataErrors(tolva_uint16 in_column);
    virtual void OnTruncation(tolva_uint64 in_row, tolva_uint16 in_column) = 0;
    virtual void FlushTruncationWarnings() = 0;

    // True when a binding changed since the last validation.
    bool CheckBoundColumns(AppDescriptor& in_ard);
    void CreateConverters();
    // SQL_ROW_SUCCESS, SQL_ROW_SUCCESS_WITH_INFO or SQL_ROW_ERROR.
    // Row in_rowInRowset of the rowset into the bound records, whose strides
    // AddressBoundRecords took for the rowset.
    SQLUSMALLINT FetchRow(tolva_uint64 in_rowInRowset);
    // Every bound record addresses row in_row of its arrays.
    void AddressBoundRecords(tolva_uint64 in_row);
    void EmptyGetDataPermissions() { m_getDataPermissions.clear(); }
    // The C type SQL_C_DEFAULT stands for on column in_column (from 1).
    SQLSMALLINT ResolveDefaultCType(tolva_uint16 in_column, SQLSMALLINT in_cType) const;
    bool IsTextualCType(SQLSMALLINT in_cType) const;
    // The direct output of column in_column (from 1) into in_target, or none
    // (the converters then serve): when the pair's conversion is a copy, a
    // timestamp's structure or a plain copy of characters and the result
    // offers a reader. With in_forBoundColumn a value that is cut keeps the
    // bound column's rules, else (SQLGetData) only a value that fits goes direct.
    DirectOutput ChooseDirectOutput(tolva_uint16 in_column, const SqlCData& in_target, bool in_forBoundColumn);

    Statement& m_statement;
    DSI::IResult* m_result;
    DiagManager* m_diagManager;
    DSI::IConnection& m_connection;
    tolva_uint16 m_columnCount;
    std::vector<ColumnInfo> m_columns;
    tolva_uint16 m_highestBoundRecord;
    std::vector<RecordCache> m_recordCaches;
    std::vector<GetDataCache> m_getDataCaches;
    Location m_location;
    bool m_useBookmarks;
    bool m_restrictedOrder;
    TypeConversionInfo& m_typeConversionInfo;
    SqlCDataPool& m_cDataPool;
    // The driver's, which lives longer than any cursor.
    DSI::ODBCSemantics* m_semantics;
    // Whether the semantics' SQLGetData hook does anything (asked once).
    bool m_hasGetDataPreHook;
    bool m_hasArdSnapshot;
    UUID m_ardIdentity;
    tolva_uint64 m_ardChangeCounter;
    std::vector<tolva_byte> m_getDataPermissions;
    tolva_uint16 m_lastGetDataColumn;
    bool m_inOrder;
    bool m_getDataOnThisRow;
    bool m_boundColumnsValidatedForFetch;
    // A binding changed since CreateConverters last ran.
    bool m_convertersStale;

private:
    friend struct CursorDirectWrites;

    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    void ComputeGetDataPermissions();
    // The column's cache holds the plan for in_targetType (see GetDataByPlan).
    bool HasGetDataPlan(const GetDataCache& in_cache, tolva_uint16 in_column, SQLSMALLINT in_targetType) const
    {
        return s_getDataPlans && in_cache.m_initialized && !in_cache.m_usesArd && (in_cache.m_previousType == in_targetType) &&
               (SQL_ARD_TYPE != in_targetType) && (SQL_C_DEFAULT != in_targetType) && in_cache.m_directChosen &&
               in_cache.m_direct.IsChosen() && !(m_getDataOnThisRow && (m_lastGetDataColumn == in_column));
    }
    // The planned write of a call GetData's checks passed; false for a probe.
    // Its rare turns (a value the write leaves to the converter, a warning)
    // are apart.
    bool WriteGetDataByPlan(GetDataCache& io_cache, tolva_uint16 in_column, SQLSMALLINT in_targetType,
                            SQLPOINTER out_target, SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd,
                            SQLRETURN& out_code);
    // The GetData steps: the value holder for the call, then the retrieval.
    bool SetUpGetDataHolder(AppDescriptor& in_ard, tolva_uint16 in_column, SQLSMALLINT in_targetType,
                            SQLLEN in_bufferLength);
    // With in_directTried the direct write is not tried (again).
    int RetrieveGetData(tolva_uint16 in_column, bool in_rebuild, SQLLEN* io_strLenOrInd, bool in_directTried);
    // The column's direct write (chosen anew with in_rebuild) and the
    // converter's state it leaves; -1 when it wrote nothing.
    int WriteGetDataDirect(GetDataCache& cache, tolva_uint16 in_column, bool in_rebuild, SQLLEN* io_strLenOrInd);
    // The holder at the application's buffer, then the semantics' hook.
    void AimGetDataHolder(SqlCData& io_holder, tolva_uint16 in_column, SQLPOINTER out_target, SQLLEN in_bufferLength);
    // The column is the last one read on the row; the outcome as a code
    // and its diagnostics.
    SQLRETURN FinishGetData(int in_outcome, tolva_uint16 in_column);
    SQLRETURN FinishGetDataOutcome(int in_outcome, tolva_uint16 in_column);
    // The converter's state after a value written direct.
    void MarkDirectValueDone(GetDataCache& io_cache, tolva_uint16 in_column, bool in_rebuild);
    // A planned value the write left: the converter takes it from its start.
    SQLRETURN ConvertPlannedValue(tolva_uint16 in_column, SQLLEN* io_strLenOrInd);
    // The column's multipart converter, made when missing, set for a new
    // value into the holder.
    OutputDataMultipartConverter& PrepareGetDataMultipart(GetDataCache& io_cache, tolva_uint16 in_column,
                                                          SQLSMALLINT in_holderType, bool in_rebuild);
};

} // namespace ODBC
} // namespace Tolva
