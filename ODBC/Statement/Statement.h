// The object behind an ODBC statement handle. It owns the data store's
// statement, its diagnostics, attributes and four implicit descriptors, the
// current state of the statement state machine, the query manager and the
// data engine. Each ODBC function enters through an entry method, which
// hands the work to the current state and applies the state that follows.
#pragma once

#include "ODBC/CatalogFunctions/CatalogFunctionId.h"
#include "ODBC/Descriptor/IDescriptorListener.h"
#include "ODBC/Driver/ODBCTaskContainer.h"
#include "ODBC/Driver/ObjectWithHandle.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/Variant.h"

#include <sqltypes.h>

#include <atomic>
#include <vector>

namespace Tolva {
namespace DSI {
class IDataEngine;
class IStatement;
} // namespace DSI

namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace ODBC {

class AppDescriptor;
class AppDescriptorRecord;
class Connection;
class ImplParamDescriptor;
class ImplRowDescriptor;
class ImplicitAppDescriptor;
class QueryManager;
class StatementAttributes;
class StatementState;

class Statement : public IDescriptorListener, public ODBCTaskContainer, public ObjectWithHandle
{
public:
    explicit Statement(Connection* in_connection);
    ~Statement() override;

    // An explicit descriptor in use is being freed.
    void DropDescriptor(Descriptor* in_descriptor) override;
    ILogger* GetLog() override { return m_log; }
    void OnTaskStarted() override;
    void OnTaskFinished() override;

    Connection* GetParentConnection() const { return m_connection; }
    DSI::IStatement* GetDSIStatement() const { return m_dsiStatement; }
    DiagManager& GetDiagManager() { return m_diagManager; }
    StatementAttributes* GetAttributes() const { return m_attributes; }
    const CriticalSection& GetCriticalSection() const { return m_criticalSection; }
    ImplParamDescriptor* GetIPD() const { return m_implParamDesc; }
    ImplRowDescriptor* GetIRD() const { return m_implRowDesc; }
    AppDescriptor* GetCurrentARD() const { return m_currentARD; }
    AppDescriptor* GetCurrentAPD() const { return m_currentAPD; }
    AppDescriptor* GetImplicitARD() const;
    AppDescriptor* GetImplicitAPD() const;
    QueryManager* GetQueryManager() const { return m_queryManager; }
    // Created on first use through the data store statement.
    DSI::IDataEngine& GetOrCreateDataEngine();
    DSI::IDataEngine* GetDataEngine() const { return m_dataEngine; }
    // For tests of the state machine.
    StatementState* GetState() const { return m_state; }

    // No lock: the name changes only under the connection's statement lock.
    const tolva_wstring& GetCursorName() const { return m_cursorName; }
    // 34000 for a name with the reserved prefix; the connection checks
    // length and uniqueness first.
    void SetCursorName(const tolva_wstring& in_name);
    bool HasCursor();

    void SetARDExplicitDescriptor(AppDescriptor* in_descriptor);
    void SetAPDExplicitDescriptor(AppDescriptor* in_descriptor);
    bool IsOriginalImplicitARD(const AppDescriptor* in_descriptor) const;
    bool IsOriginalImplicitAPD(const AppDescriptor* in_descriptor) const;

    // Null also drops the data engine.
    void ReplaceQueryManager(QueryManager* in_queryManager);
    void SetPreparedBySQLPrepare(bool in_prepared) { m_isPreparedBySQLPrepare = in_prepared; }
    bool GetPreparedBySQLPrepare() const { return m_isPreparedBySQLPrepare; }
    bool IsInCancelableFunction() const { return m_isInCancelableFunction; }
    // HY008 when a cancel arrived while a cancelable function runs.
    void CheckAndThrowCanceledOperation();
    // Takes the state over; null stays.
    void TransitionState(StatementState* in_next);

    // The attributes that define the cursor.
    static bool IsSpecialAttrToSetOnStmt(SQLINTEGER in_attribute);
    // False when character or binary pieces go to the engine as they come.
    bool ShouldVELHandlePushedParamsFor(const Support::SqlTypeMetadata& in_sqlType,
                                        AppDescriptorRecord& in_record) const;
    SQLRETURN EndTransaction(SQLSMALLINT in_completionType, bool in_flag);

    // The entry methods, one per statement-level ODBC function.
    SQLRETURN SQLBindCol(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER in_target,
                         SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd);
    SQLRETURN SQLBindParameter(SQLUSMALLINT in_parameter, SQLSMALLINT in_ioType, SQLSMALLINT in_valueType,
                               SQLSMALLINT in_parameterType, SQLULEN in_columnSize, SQLSMALLINT in_decimalDigits,
                               SQLPOINTER in_value, SQLLEN in_bufferLength, SQLLEN* in_strLenOrInd);
    SQLRETURN SQLCancel();
    SQLRETURN SQLCloseCursor();
    SQLRETURN SQLColAttributeW(SQLUSMALLINT in_column, SQLUSMALLINT in_field, SQLPOINTER out_charAttr,
                               SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttr);
    SQLRETURN SQLDescribeColW(SQLUSMALLINT in_column, SQLWCHAR* out_name, SQLSMALLINT in_bufferLength,
                              SQLSMALLINT* out_nameLength, SQLSMALLINT* out_dataType, SQLULEN* out_columnSize,
                              SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
    SQLRETURN SQLDescribeParam(SQLUSMALLINT in_parameter, SQLSMALLINT* out_dataType, SQLULEN* out_parameterSize,
                               SQLSMALLINT* out_decimalDigits, SQLSMALLINT* out_nullable);
    SQLRETURN SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length);
    SQLRETURN SQLExecute();
    SQLRETURN SQLExtendedFetch(SQLUSMALLINT in_orientation, SQLLEN in_offset, SQLULEN* out_rowCount,
                               SQLUSMALLINT* out_rowStatus);
    SQLRETURN SQLFetch();
    SQLRETURN SQLFetchScroll(SQLSMALLINT in_orientation, SQLLEN in_offset);
    SQLRETURN SQLFreeStmt(SQLUSMALLINT in_option);
    SQLRETURN SQLGetCursorNameW(SQLWCHAR* out_name, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_nameLength);
    SQLRETURN SQLGetData(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                         SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);
    SQLRETURN SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength,
                              SQLINTEGER* out_stringLength);
    SQLRETURN SQLMoreResults();
    SQLRETURN SQLNumParams(SQLSMALLINT* out_count);
    SQLRETURN SQLNumResultCols(SQLSMALLINT* out_count);
    SQLRETURN SQLParamData(SQLPOINTER* out_value);
    SQLRETURN SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length);
    SQLRETURN SQLPutData(SQLPOINTER in_data, SQLLEN in_strLenOrInd);
    SQLRETURN SQLRowCount(SQLLEN* out_rowCount);
    SQLRETURN SQLSetCursorNameW(SQLWCHAR* in_name, SQLSMALLINT in_length);
    SQLRETURN SQLSetPos(SQLSETPOSIROW in_row, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType);
    SQLRETURN SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
    SQLRETURN ExecuteCatalogFunction(CatalogFunctionId in_id, const std::vector<Variant>& in_arguments);

protected:
    void OnHandleSet() override;

private:
    enum EntryLock
    {
        NO_CONNECTION_LOCK,
        CONNECTION_LOCK
    };
    enum EntrySection
    {
        NON_CANCELABLE,
        CANCELABLE,
        // Cancelable, and bounded by the query time-out: a call that goes on
        // with the statement's work (a fetch). A time-out or cancel an
        // earlier call met still holds: the work was cut short.
        CANCELABLE_TIMED,
        // Cancelable and bounded, and starting new work (an execution, a
        // catalog function): a cancel or time-out an earlier call met is over.
        CANCELABLE_TIMED_START
    };
    class EntryFrame;

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void InitializeDescriptors(SharedPtr<IMessageSource> in_messageSource);
    void UnregisterDescriptors();
    // The frame of every entry method but SQLCancel; the body returns a code.
    template <typename Body>
    SQLRETURN Enter(const char* in_label, EntryLock in_lock, EntrySection in_section, const char* in_getLockStep,
                    const char* in_freeLockStep, Body in_body);
    // The exception in flight as one record.
    void PostCaughtFailure(const char* in_function);
    SQLRETURN Finish(SQLRETURN in_code);
    // SQLGetData inside its lock: the column's plan, else the state's way.
    SQLRETURN GetDataLocked(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                            SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);
    SQLRETURN GetDataByState(SQLUSMALLINT in_column, SQLSMALLINT in_targetType, SQLPOINTER out_target,
                             SQLLEN in_bufferLength, SQLLEN* out_strLenOrInd);

    StatementState* m_state;
    DSI::IStatement* m_dsiStatement;
    Connection* m_connection;
    StatementAttributes* m_attributes;
    DiagManager m_diagManager;
    ILogger* m_log;
    ImplParamDescriptor* m_implParamDesc;
    ImplRowDescriptor* m_implRowDesc;
    ImplicitAppDescriptor* m_implicitAPD;
    ImplicitAppDescriptor* m_implicitARD;
    AppDescriptor* m_currentARD;
    AppDescriptor* m_currentAPD;
    CriticalSection m_criticalSection;
    CriticalSection m_cancelCriticalSection;
    bool m_isCancelPending;
    bool m_isInCancelableFunction;
    // An asynchronous task is installed (from posting to its collection),
    // and a cancel came while it was not yet inside its function: the task's
    // run keeps the cancel instead of forgetting it on entry. Both under the
    // cancel lock.
    bool m_hasPostedTask = false;
    bool m_isCancelPendingForTask = false;
    // A cell is being read (SQLGetData's path, which holds the statement
    // lock alone and cannot be cancelled), and a cancel came meanwhile: the
    // next cancelable call of the statement (its fetch) ends with HY008
    // instead of the cancel being lost. The flag under the cancel lock.
    std::atomic<bool> m_isInGetData{false};
    bool m_isCancelPendingForNextCall = false;
    tolva_wstring m_cursorName;
    bool m_isPreparedBySQLPrepare;
    DSI::IDataEngine* m_dataEngine;
    QueryManager* m_queryManager;
};

} // namespace ODBC
} // namespace Tolva
