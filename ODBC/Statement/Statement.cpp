// The object behind an ODBC statement handle.
#include "ODBC/Statement/Statement.h"

#include "DSI/Exceptions/OperationCanceledException.h"
#include "DSI/IConnection.h"
#include "DSI/IDataEngine.h"
#include "DSI/IStatement.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/StatementAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/ImplParamDescriptor.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Descriptor/ImplicitAppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/QueryManager/QueryManager.h"
#include "ODBC/Statement/StatementState1.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Builds, swaps and tears down the objects behind a statement handle. The constructor creates the
// DSI statement, attributes, descriptors and first state, and the destructor releases them along
// with any query. In between, TransitionState installs each following state and reports cursor and
// need-data changes to the connection, while ReplaceQueryManager exchanges the query and retires
// or reuses its data engine. State and query manager are exchanged under m_cancelCriticalSection,
// so that a cancel holding it does not meet a half-made change.
const char* const STATEMENT_OBJECT_NS = "Tolva::ODBC";
const char* const STATEMENT_OBJECT_CLASS = "Statement";

// The prefixes of the names the driver generates.
bool HasReservedCursorPrefix(const tolva_wstring& in_name)
{
    // The comparison is case-sensitive and looks only at the start: "SQL_CUR7" and "SQLCURSOR"
    // match, while "sql_cur7" and the shorter "SQL" do not.
    const std::string name = in_name.GetAsUTF8();
    return (0 == name.compare(0, 7, "SQL_CUR")) || (0 == name.compare(0, 6, "SQLCUR"));
}

} // namespace

// The owned pointers start as null because the destructor does not run when a constructor throws;
// the catch block deletes whatever exists by then. The log starts as the connection's, so that a
// failing CreateStatement can still be logged.
Statement::Statement(Connection* in_connection)
    : m_state(nullptr), m_dsiStatement(nullptr), m_connection(in_connection), m_attributes(nullptr),
      m_diagManager(in_connection->GetDSIConnection()->GetMessageSource(), tolva_wstring::Empty(),
                    tolva_wstring::Empty()),
      m_log(in_connection->GetDSIConnection()->GetLog()), m_implParamDesc(nullptr), m_implRowDesc(nullptr),
      m_implicitAPD(nullptr), m_implicitARD(nullptr), m_currentARD(nullptr), m_currentAPD(nullptr),
      m_isCancelPending(false), m_isInCancelableFunction(false), m_isPreparedBySQLPrepare(false),
      m_dataEngine(nullptr), m_queryManager(nullptr)
{
    try
    {
        m_dsiStatement = in_connection->GetDSIConnection()->CreateStatement();
        m_log = m_dsiStatement->GetLog();
        m_attributes = new StatementAttributes(*this, *in_connection);
        m_dsiStatement->RegisterWarningListener(&m_diagManager);
        // Locale and ODBC version must be set before InitializeDescriptors, which copies both from
        // here into each descriptor's diagnostics.
        m_diagManager.SetLocale(in_connection->GetDiagManager().GetLocale());
        m_diagManager.SetODBCVersion(in_connection->GetDiagManager().GetODBCVersion());
        InitializeDescriptors(in_connection->GetDSIConnection()->GetMessageSource());
        m_state = new StatementState1(this);
        // A new statement takes over asynchronous execution from its connection; when the
        // attribute is missing or off, the statement's own default stays.
        const AttributeData* async = in_connection->GetAttributes().GetODBCAttribute(SQL_ATTR_ASYNC_ENABLE);
        if ((nullptr != async) && (SQL_ASYNC_ENABLE_ON == async->GetUIntNativeValue()))
        {
            m_attributes->SetAttribute(SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON),
                                       SQL_IS_UINTEGER);
        }
    }
    catch (...)
    {
        // Logging may throw as well. That second exception is swallowed so that the cleanup still
        // runs and the final throw passes on the original one.
        try
        {
            ErrorException::LogCurrentException(m_log, __FILE__, STATEMENT_OBJECT_NS, STATEMENT_OBJECT_CLASS,
                                                "Statement", __LINE__);
        }
        catch (...)
        {
            TR4CE(1, "Exception thrown during %s", "EXCEPTION_LOG_SWALLOW_EXCEPTIONS");
        }
        // Unregistering comes before the deletes because it reads the descriptors, and the driver
        // must not keep pointers to freed ones.
        UnregisterDescriptors();
        delete m_state;
        delete m_implicitARD;
        delete m_implicitAPD;
        delete m_implRowDesc;
        delete m_implParamDesc;
        delete m_attributes;
        delete m_dsiStatement;
        throw;
    }
}

Statement::~Statement()
{
    // The pending task goes first, while everything it could use still exists.
    DestroyPendingTask();
    // A statement freed while it needs data never leaves that state through TransitionState, so
    // the connection is told here to keep its view balanced.
    if (m_state->IsNeedDataState())
    {
        m_connection->OnChildStatementExitingNeedData();
    }
    // An explicit descriptor is not owned here and can outlive the statement; left registered, it
    // could later call DropDescriptor on a destroyed object.
    if (m_currentAPD->IsExplicit())
    {
        m_currentAPD->UnregisterListener(this);
    }
    if (m_currentARD->IsExplicit())
    {
        m_currentARD->UnregisterListener(this);
    }
    UnregisterDescriptors();
    // The order matters: the query manager's destructor may still reset the IRD, and its executor
    // was prepared through the data engine, so it goes before both. The engine in turn goes before
    // the DSI statement that created it.
    delete m_queryManager;
    delete m_dataEngine;
    delete m_implicitARD;
    delete m_implicitAPD;
    delete m_implRowDesc;
    delete m_implParamDesc;
    delete m_attributes;
    delete m_dsiStatement;
    delete m_state;
}

void Statement::InitializeDescriptors(SharedPtr<IMessageSource> in_messageSource)
{
    Driver* driver = Driver::GetDriverUnchecked();
    auto adopt = [this](Descriptor& io_descriptor) {
        io_descriptor.GetDiagManager().SetLocale(m_diagManager.GetLocale());
        io_descriptor.GetDiagManager().SetODBCVersion(m_diagManager.GetODBCVersion());
    };
    m_implParamDesc = new ImplParamDescriptor(in_messageSource, m_log, *this);
    adopt(*m_implParamDesc);
    driver->RegisterImplDescriptor(m_implParamDesc);
    m_implRowDesc = new ImplRowDescriptor(in_messageSource, m_log, *this);
    adopt(*m_implRowDesc);
    driver->RegisterImplDescriptor(m_implRowDesc);
    // The boolean tells the two application descriptors apart: false for the parameter side, true
    // for the row side.
    m_implicitAPD = new ImplicitAppDescriptor(in_messageSource, m_log, false, *this);
    adopt(*m_implicitAPD);
    driver->RegisterAppDescriptor(m_implicitAPD);
    m_implicitARD = new ImplicitAppDescriptor(in_messageSource, m_log, true, *this);
    adopt(*m_implicitARD);
    driver->RegisterAppDescriptor(m_implicitARD);
    // The implicit pair is current until the application sets an explicit descriptor, and
    // DropDescriptor falls back to it.
    m_currentARD = m_implicitARD;
    m_currentAPD = m_implicitAPD;
}

void Statement::UnregisterDescriptors()
{
    Driver* driver = Driver::GetDriverUnchecked();
    for (Descriptor* descriptor : {static_cast<Descriptor*>(m_implParamDesc), static_cast<Descriptor*>(m_implRowDesc)})
    {
        // The null and registration tests let this run after a constructor that failed halfway,
        // when some descriptors do not exist or never got a handle.
        if ((nullptr != descriptor) && descriptor->IsRegistered())
        {
            // The driver finds the entry by handle, so the handle may be cleared only afterwards.
            driver->UnregisterImplDescriptor(descriptor->GetHandle());
            descriptor->ClearHandle();
        }
    }
    for (AppDescriptor* descriptor : {static_cast<AppDescriptor*>(m_implicitAPD), static_cast<AppDescriptor*>(m_implicitARD)})
    {
        if ((nullptr != descriptor) && descriptor->IsRegistered())
        {
            driver->UnregisterAppDescriptor(descriptor->GetHandle());
            descriptor->ClearHandle();
        }
    }
}

void Statement::OnHandleSet()
{
    // The default name is the prefix plus the handle's numeric value, so a handle of value 4096
    // gives "SQL_CUR4096". It is stored directly because SetCursorName would refuse the prefix.
    const tolva_unsigned_native value = reinterpret_cast<tolva_unsigned_native>(GetHandle());
    m_cursorName = tolva_wstring("SQL_CUR") + NumberConverter::ConvertUInt64ToWString(value);
    m_dsiStatement->NotifyCursorNameChange(m_cursorName);
}

void Statement::OnTaskStarted()
{
    {
        // The inner scope releases the cancel lock before the connection is called, so the
        // connection's own work does not run under it.
        CriticalSectionLock lock(m_cancelCriticalSection);
        m_hasPostedTask = true;
    }
    m_connection->OnChildStatementStartAsync();
}

void Statement::OnTaskFinished()
{
    {
        CriticalSectionLock lock(m_cancelCriticalSection);
        m_hasPostedTask = false;
        // A cancel kept for this task ends with it; otherwise it would carry over to the next
        // task.
        m_isCancelPendingForTask = false;
    }
    m_connection->OnChildStatementFinishAsync();
}

AppDescriptor* Statement::GetImplicitARD() const
{
    return m_implicitARD;
}

AppDescriptor* Statement::GetImplicitAPD() const
{
    return m_implicitAPD;
}

DSI::IDataEngine& Statement::GetOrCreateDataEngine()
{
    // The engine is kept for later queries until ReplaceQueryManager receives null.
    if (nullptr == m_dataEngine)
    {
        m_dataEngine = m_dsiStatement->CreateDataEngine();
        TOLVA_ASSERT_AS(nullptr != m_dataEngine, "dataEngine");
    }
    return *m_dataEngine;
}

void Statement::SetCursorName(const tolva_wstring& in_name)
{
    CriticalSectionLock lock(m_criticalSection);
    if (HasReservedCursorPrefix(in_name))
    {
        TOLVA_THROW(ErrorException(DIAG_INVALID_CURSOR_NAME, ODBC_ERROR,
                                   tolva_wstring("CursorNameBeginWithReservedPrefix"), -1, -1));
    }
    // The data store hears of the name first: if it throws, m_cursorName still holds the old one.
    m_dsiStatement->NotifyCursorNameChange(in_name);
    m_cursorName = in_name;
}

bool Statement::HasCursor()
{
    // TransitionState deletes the old state under this lock, so without it m_state could disappear
    // during the call.
    CriticalSectionLock lock(m_cancelCriticalSection);
    return m_state->HasCursor();
}

void Statement::SetARDExplicitDescriptor(AppDescriptor* in_descriptor)
{
    // Only explicit descriptors carry a listener registration. The old one is released before the
    // new one is registered, so setting the same descriptor again leaves it registered.
    if (m_currentARD->IsExplicit())
    {
        m_currentARD->UnregisterListener(this);
    }
    if (in_descriptor->IsExplicit())
    {
        in_descriptor->RegisterListener(this);
    }
    m_currentARD = in_descriptor;
}

void Statement::SetAPDExplicitDescriptor(AppDescriptor* in_descriptor)
{
    if (m_currentAPD->IsExplicit())
    {
        m_currentAPD->UnregisterListener(this);
    }
    if (in_descriptor->IsExplicit())
    {
        in_descriptor->RegisterListener(this);
    }
    m_currentAPD = in_descriptor;
}

bool Statement::IsOriginalImplicitARD(const AppDescriptor* in_descriptor) const
{
    return in_descriptor == m_implicitARD;
}

bool Statement::IsOriginalImplicitAPD(const AppDescriptor* in_descriptor) const
{
    return in_descriptor == m_implicitAPD;
}

void Statement::DropDescriptor(Descriptor* in_descriptor)
{
    if (!in_descriptor->IsExplicit())
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("DropImplicitAppDesc")));
    }
    if (in_descriptor == m_currentAPD)
    {
        SetAPDExplicitDescriptor(m_implicitAPD);
        // One explicit descriptor may serve as both APD and ARD. Both roles must then fall back to
        // the implicit ones, or the other pointer would refer to a freed descriptor.
        if (in_descriptor == m_currentARD)
        {
            SetARDExplicitDescriptor(m_implicitARD);
        }
        return;
    }
    if (in_descriptor == m_currentARD)
    {
        SetARDExplicitDescriptor(m_implicitARD);
        return;
    }
    // An explicit descriptor in neither role should not have reported to this statement, so this
    // is an internal error.
    TOLVA_THROW(ODBCInternalException(tolva_wstring("ExplAppDescNotFound")));
}

void Statement::ReplaceQueryManager(QueryManager* in_queryManager)
{
    QueryManager* oldQueryManager = nullptr;
    DSI::IDataEngine* oldDataEngine = nullptr;
    {
        // A cancel sees either query manager whole. The old one goes after
        // the cancel lock: closing its cursor takes the statement's lock,
        // which comes before the cancel lock.
        CriticalSectionLock lock(m_cancelCriticalSection);
        // Passing the manager already installed retires nothing; otherwise the code below would
        // delete the one still in use.
        if (in_queryManager != m_queryManager)
        {
            oldQueryManager = m_queryManager;
            m_queryManager = in_queryManager;
        }
        // With a new manager the engine stays, since that manager may have been built on it; only
        // null takes the engine out as well.
        if (nullptr == in_queryManager)
        {
            oldDataEngine = m_dataEngine;
            m_dataEngine = nullptr;
        }
    }
    // The old manager goes before the engine is asked to forget the query, because its executor
    // still refers to that engine's work.
    delete oldQueryManager;
    // An engine that forgot the query serves the next one: one engine per
    // statement rather than one per prepare.
    if ((nullptr != oldDataEngine) && oldDataEngine->ForgetQuery())
    {
        CriticalSectionLock lock(m_cancelCriticalSection);
        // The lock was released in between, so another engine may have been created by now. The
        // old one is put back only into an empty slot; otherwise it is deleted below.
        if (nullptr == m_dataEngine)
        {
            m_dataEngine = oldDataEngine;
            oldDataEngine = nullptr;
        }
    }
    delete oldDataEngine;
}

void Statement::CheckAndThrowCanceledOperation()
{
    CriticalSectionLock lock(m_cancelCriticalSection);
    // A pending cancel counts only inside a cancelable function. The flag is not cleared here, so
    // a repeated check in the same call throws again.
    if (m_isInCancelableFunction && m_isCancelPending)
    {
        TOLVA_THROW(DSI::OperationCanceledException(ODBC_ERROR, tolva_wstring("OperationCanceled")));
    }
}

void Statement::TransitionState(StatementState* in_next)
{
    if (nullptr == in_next)
    {
        return;
    }
    bool hadCursor = false;
    bool hasCursor = false;
    bool wasNeedingData = false;
    bool isNeedingData = false;
    {
        CriticalSectionLock lock(m_cancelCriticalSection);
        // All four answers are taken before the swap, because the old state is deleted inside this
        // block.
        hadCursor = m_state->HasCursor();
        hasCursor = in_next->HasCursor();
        wasNeedingData = m_state->IsNeedDataState();
        isNeedingData = in_next->IsNeedDataState();
        // A state may return itself to stay current; deleting it then would leave m_state
        // dangling.
        if (in_next != m_state)
        {
            StatementState* old = m_state;
            m_state = in_next;
            delete old;
        }
    }
    // The connection is told after the lock is released, and only of changes: moving between two
    // states that both have a cursor reports nothing. Cursor and need-data are tested separately,
    // so one transition can report both.
    if (hadCursor && !hasCursor)
    {
        m_connection->NotifyCursorClosed();
    }
    else if (!hadCursor && hasCursor)
    {
        m_connection->NotifyCursorOpened();
    }
    if (!wasNeedingData && isNeedingData)
    {
        m_connection->OnChildStatementEnteringNeedData();
    }
    else if (wasNeedingData && !isNeedingData)
    {
        m_connection->OnChildStatementExitingNeedData();
    }
}

bool Statement::IsSpecialAttrToSetOnStmt(SQLINTEGER in_attribute)
{
    switch (in_attribute)
    {
        case SQL_ATTR_CURSOR_SENSITIVITY:
        case SQL_ATTR_CURSOR_SCROLLABLE:
        case SQL_ATTR_CURSOR_TYPE:
        case SQL_ATTR_CONCURRENCY:
        case SQL_ATTR_SIMULATE_CURSOR:
        case SQL_ATTR_USE_BOOKMARKS: return true;
        default: return false;
    }
}

bool Statement::ShouldVELHandlePushedParamsFor(const SqlTypeMetadata& in_sqlType,
                                               AppDescriptorRecord& in_record) const
{
    // Only textual SQL types paired with textual C types give false. SQL_VARCHAR from SQL_C_CHAR
    // gives false, while SQL_VARCHAR from SQL_C_SLONG and SQL_INTEGER from SQL_C_CHAR both give
    // true.
    const bool textualSql = in_sqlType.IsBinaryType() || in_sqlType.IsCharacterType() || in_sqlType.IsWideCharacterType();
    if (!textualSql)
    {
        return true;
    }
    const SqlCTypeMetadata& cType = *in_record.GetData().GetMetadata();
    // SQL_C_DEFAULT takes its C type from the SQL type, which is known to be character or binary
    // at this point, so it counts as textual.
    const bool textualC = (SQL_C_DEFAULT == cType.GetSqlCType()) || cType.IsBinaryType() ||
                          cType.IsCharacterType() || cType.IsWideCharacterType();
    return !textualC;
}

} // namespace ODBC
} // namespace Tolva
