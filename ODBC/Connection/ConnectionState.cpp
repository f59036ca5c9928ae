// How a connection answers each connection-level call in its current ODBC state (C2 allocated, C3 browsing.
#include "ODBC/Connection/ConnectionState.h"

#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "DSI/ODBCSemantics.h"
#include "ODBC/Attributes/Attributes.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Attributes/EnvironmentAttributes.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/ConnectionState2.h"
#include "ODBC/Connection/ConnectionState3.h"
#include "ODBC/Connection/ConnectionState4.h"
#include "ODBC/Connection/ConnectionState5.h"
#include "ODBC/Connection/ConnectionState6.h"
#include "ODBC/Connection/ODBCFunctionsHelper.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "ODBC/ODBCDiagnostics/TolvaWStringHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/ICU/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

// Gives the connection-level answers that the state classes inherit or call by name, and manages
// the one instance of each state class. The state objects hold no data, so each call brings its
// Connection, and the work is passed on to that connection's attributes, its data store connection
// or the driver's handle registry. Refusals leave as exceptions, except that SQLGetInfoW posts an
// unknown type itself and returns SQL_ERROR. InstallSingletons has to run before GetStateObject is
// used, and UninstallSingletons ends that use.
const char* const CONNECTION_STATE_NS = "Tolva::ODBC";
const char* const CONNECTION_STATE_CLASS = "ConnectionState";

template <typename State>
void InstallConnectionState()
{
    SingletonWrapperT<State>::SetInstance(new State());
}

// Clears the slot that ConnectionStateInstance reads, so no state object may be asked for
// afterwards.
template <typename State>
void UninstallConnectionState()
{
    SingletonWrapperT<State>::SetInstance(nullptr);
}

// Hands out a reference, so an instance must be installed; the assertion catches a call made
// before InstallSingletons or after UninstallSingletons.
template <typename State>
ConnectionState& ConnectionStateInstance()
{
    State* instance = SingletonWrapperT<State>::GetInstance();
    TOLVA_ASSERT_AS(nullptr != instance, "s_instance");
    return *instance;
}

// The length is handed on untouched, so a special value such as SQL_NTS is left to the converter.
// The cast is needed because the converter takes bytes.
tolva_wstring ConnectionStateText(const SQLWCHAR* in_text, SQLINTEGER in_length)
{
    tolva_wstring text;
    Platform::GetPlatform()->GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(
        reinterpret_cast<const tolva_byte*>(in_text), in_length, false, text, false);
    return text;
}

} // namespace

void ConnectionState::InstallSingletons()
{
    InstallConnectionState<ConnectionState2>();
    InstallConnectionState<ConnectionState3>();
    InstallConnectionState<ConnectionState4>();
    InstallConnectionState<ConnectionState5>();
    InstallConnectionState<ConnectionState6>();
}

// Takes the instances down in the reverse order of InstallSingletons.
void ConnectionState::UninstallSingletons()
{
    UninstallConnectionState<ConnectionState6>();
    UninstallConnectionState<ConnectionState5>();
    UninstallConnectionState<ConnectionState4>();
    UninstallConnectionState<ConnectionState3>();
    UninstallConnectionState<ConnectionState2>();
}

ConnectionState& ConnectionState::GetStateObject(int in_stateNumber)
{
    switch (in_stateNumber)
    {
        case 2: return ConnectionStateInstance<ConnectionState2>();
        case 3: return ConnectionStateInstance<ConnectionState3>();
        case 4: return ConnectionStateInstance<ConnectionState4>();
        case 5: return ConnectionStateInstance<ConnectionState5>();
        case 6: return ConnectionStateInstance<ConnectionState6>();
        // A number outside 2 to 6, such as 1 or 7, is a programming error. There is no state
        // object to return a reference to, so the process stops here.
        default: TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_stateNumber));
    }
}

// Does not return, so a method may end with this call and need no return value after it.
void ConnectionState::Refuse(DiagState in_state, const char* in_key)
{
    TOLVA_THROW(ErrorException(in_state, ODBC_ERROR, tolva_wstring(in_key), -1, -1));
}

void ConnectionState::RefuseNotYetSupported(const char* in_what)
{
    TOLVA_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, tolva_wstring("NotYetSupported"),
                               std::vector<tolva_wstring>{tolva_wstring(in_what)}, -1, -1));
}

// The caller passes the message key, so that allocating and freeing report a wrong handle type
// with different messages.
void ConnectionState::CheckChildHandleType(SQLSMALLINT in_handleType, const char* in_key)
{
    if ((SQL_HANDLE_STMT != in_handleType) && (SQL_HANDLE_DESC != in_handleType))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring(in_key)));
    }
}

// The class name comes from the caller, so that an override logs under its own name, such as
// "ConnectionState2", and not under that of the base.
void ConnectionState::LogEntrance(Connection& in_connection, const char* in_class, const char* in_function)
{
    TOLVA_LOG_AND_TR4CE(in_connection.GetLog(), Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, LOG_TRACE,
                        CONNECTION_STATE_NS, in_class, in_function, "unused");
}

// in_inputHandle is not read, since the parent is already given as in_connection. Only the
// statement branch can move the connection to another state, through the notification in
// AllocateStatement; a descriptor leaves the state alone.
SQLRETURN ConnectionState::SQLAllocHandle(Connection& in_connection, SQLSMALLINT in_handleType,
                                          SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
{
    LogEntrance(in_connection, CONNECTION_STATE_CLASS, "SQLAllocHandle");
    CheckChildHandleType(in_handleType, "AllocNonStmtDescInConn");
    TOLVA_ASSERT_AS(nullptr != out_handle, "OutputHandlePtr");
    if (SQL_HANDLE_DESC == in_handleType)
    {
        *out_handle = in_connection.AllocateExplicitAppDescriptor();
        return SQL_SUCCESS;
    }
    *out_handle = in_connection.AllocateStatement();
    return SQL_SUCCESS;
}

// The handle type is checked first, so a wrong type is reported as such and not as a missing
// connection.
void ConnectionState::RefuseAllocWithoutConnection(Connection& in_connection, const char* in_class,
                                                   SQLSMALLINT in_handleType)
{
    LogEntrance(in_connection, in_class, "SQLAllocHandle");
    CheckChildHandleType(in_handleType, "AllocNonStmtDescInConn");
    Refuse(DIAG_CONN_DOES_NOT_EXIST, "NoEstConn");
}

SQLRETURN ConnectionState::SetConnectAttrWhenConnected(ConnectionState& in_state, Connection& in_connection,
                                                       SQLINTEGER in_attribute, SQLPOINTER in_value,
                                                       SQLINTEGER in_stringLength)
{
    if (SQL_ATTR_PACKET_SIZE == in_attribute)
    {
        Refuse(DIAG_ATTR_CANT_BE_SET, "AttrCantBeSetNow");
    }
    // The qualified name switches off virtual dispatch. A plain call would land in the override of
    // the state that called this helper, which would call the helper again without end.
    return in_state.ConnectionState::SQLSetConnectAttr(in_connection, in_attribute, in_value, in_stringLength);
}

SQLRETURN ConnectionState::SQLCancelHandle(Connection& in_connection)
{
    LogEntrance(in_connection, CONNECTION_STATE_CLASS, "SQLCancelHandle");
    // With nothing to cancel the call still succeeds, and the data store is not told.
    if (in_connection.IsCancelable())
    {
        in_connection.GetDSIConnection()->OnCancel();
    }
    return SQL_SUCCESS;
}

// Statements are not touched here, so the caller must have dealt with them. If Disconnect throws,
// the descriptors are already gone, but the stored connection string has not been cleared.
SQLRETURN ConnectionState::DisconnectDataStore(Connection& in_connection)
{
    // A disconnect frees what was allocated on the connection.
    in_connection.DeleteAllExplicitAppDescriptors();
    DSI::IConnection* connection = in_connection.GetDSIConnection();
    connection->Disconnect();
    // Replaces the stored string by an empty one, so the old one cannot be read back from the
    // property after the disconnect.
    connection->SetProperty(DSI::DSI_CONN_CONNECTION_STRING,
                            AttributeData::MakeNewWStringAttributeData(tolva_wstring::Empty()));
    return SQL_SUCCESS;
}

// Succeeds without ending anything and looks at neither the origin nor the completion type. A
// state with a transaction in progress needs an answer of its own; EndTransaction does the real
// work.
SQLRETURN ConnectionState::SQLEndTran(Connection& in_connection, SQLSMALLINT in_originHandleType,
                                      SQLSMALLINT in_completionType)
{
    LogEntrance(in_connection, CONNECTION_STATE_CLASS, "SQLEndTran");
    return SQL_SUCCESS;
}

void ConnectionState::EndTransaction(Connection& in_connection, SQLSMALLINT in_completionType)
{
    switch (in_completionType)
    {
        case SQL_COMMIT: in_connection.CommitAllTransactions(false); break;
        case SQL_ROLLBACK: in_connection.RollbackAllTransactions(false); break;
        // A value other than commit or rollback is refused before any transaction is touched.
        default: Refuse(DIAG_INVALID_TRANSACTION_OPCODE, "InvalidTransType");
    }
}

// Turns away statement handles before any lookup and leaves the rest to FreeChildHandle, which
// handles descriptors and refuses other types.
SQLRETURN ConnectionState::FreeHandleWithoutStatements(Connection& in_connection, SQLSMALLINT in_handleType,
                                                       SQLHANDLE in_handle)
{
    if (SQL_HANDLE_STMT == in_handleType)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("FreeStmtWithoutAllocStmt")));
    }
    return FreeChildHandle(in_connection, in_handleType, in_handle);
}

SQLRETURN ConnectionState::SQLFreeHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    return FreeChildHandle(in_connection, in_handleType, in_handle);
}

// Validates a handle in two steps: the driver's registry turns it into an object, then the
// connection's own list confirms that the object belongs here. A live handle of another connection
// passes the first step and fails the second; it is refused and its object stays intact.
SQLRETURN ConnectionState::FreeChildHandle(Connection& in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    CheckChildHandleType(in_handleType, "FreeNonStmtDescInConn");
    if (SQL_HANDLE_DESC == in_handleType)
    {
        AppDescriptor* descriptor = Driver::GetDriverUnchecked()->GetAppDescriptor(in_handle);
        // The order matters: the null test keeps an unknown handle from reaching the delete call,
        // and the delete itself tells whether the descriptor was on this connection.
        if ((nullptr == descriptor) || !in_connection.DeleteExplicitAppDescriptor(descriptor))
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidAppDesc")));
        }
        return SQL_SUCCESS;
    }
    Statement* statement = Driver::GetDriverUnchecked()->GetStatement(in_handle);
    if ((nullptr == statement) || !in_connection.DeleteStatement(statement))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("InvalidStmt")));
    }
    return SQL_SUCCESS;
}

// How much is written depends on the id. The two all-functions ids fill an array that the
// application must have sized, 250 elements for the ODBC 3 id and 100 for the older one; any other
// id writes a single flag.
SQLRETURN ConnectionState::SQLGetFunctions(Connection& in_connection, SQLUSMALLINT in_functionId,
                                           SQLUSMALLINT* out_supported)
{
    LogEntrance(in_connection, CONNECTION_STATE_CLASS, "SQLGetFunctions");
    switch (in_functionId)
    {
        case SQL_API_ODBC3_ALL_FUNCTIONS: ODBCFunctionsHelper::GetFunctionsODBC3(out_supported); break;
        case SQL_API_ALL_FUNCTIONS: ODBCFunctionsHelper::GetFunctionsODBC2(out_supported); break;
        default:
        {
            // Support for a single function is judged by the version the application set on the
            // environment. If none is stored, ODBC 3 is assumed.
            const AttributeData* version =
                in_connection.GetParentEnvironment()->GetAttributes().GetAttribute(SQL_ATTR_ODBC_VERSION);
            ODBCFunctionsHelper::FunctionIsSupported(in_functionId, out_supported,
                                                     (nullptr == version) ? SQL_OV_ODBC3 : version->GetInt32Value());
            break;
        }
    }
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState::SQLGetInfoW(Connection& in_connection, SQLUSMALLINT in_infoType, SQLPOINTER out_infoValue,
                                       SQLSMALLINT in_bufferLength, SQLSMALLINT* out_stringLength)
{
    // Answered here without asking the data store; zero means that the driver offers neither
    // feature. The value is always four bytes, whatever in_bufferLength says.
    if ((SQL_DRIVER_AWARE_POOLING_SUPPORTED == in_infoType) || (SQL_ASYNC_NOTIFICATION == in_infoType))
    {
        // Each output pointer is tested on its own, because an application may ask for the value,
        // the length or both.
        if (nullptr != out_infoValue)
        {
            *static_cast<SQLUINTEGER*>(out_infoValue) = 0;
        }
        if (nullptr != out_stringLength)
        {
            *out_stringLength = sizeof(SQLUINTEGER);
        }
        return SQL_SUCCESS;
    }
    const AttributeData* value = in_connection.GetInfo(in_infoType);
    // Posts the record itself and returns SQL_ERROR where other methods throw, so a caller has to
    // look at the return code as well.
    if (nullptr == value)
    {
        TOLVA_LOG_AND_TR4CE(in_connection.GetLog(), Impl::LOG_AND_TR4CE_WARNING, LOG_WARNING, CONNECTION_STATE_NS,
                            CONNECTION_STATE_CLASS, "SQLGetInfoW", "Unknown property %u",
                            static_cast<unsigned>(in_infoType));
        in_connection.GetDiagManager().PostError(DIAG_INVALID_INFO_TYPE, ODBC_ERROR,
                                                 tolva_wstring("GetInfoPropNotFound"),
                                                 std::vector<tolva_wstring>{tolva_wstring(std::to_string(in_infoType))},
                                                 -1, -1);
        return SQL_ERROR;
    }
    // Written by hand to fix the size: a native-width value may be eight bytes, and copying it
    // whole would overrun the application's four. Any other stored type is read as a 32-bit value,
    // and the reported length is four in both cases.
    if (SQL_CURSOR_SENSITIVITY == in_infoType)
    {
        // The data store keeps it as a native-width value; the application gets four bytes.
        const SQLUINTEGER sensitivity = static_cast<SQLUINTEGER>(
            (ATTR_UINT_NATIVE == value->GetType()) ? value->GetUIntNativeValue() : value->GetUInt32Value());
        if (nullptr != out_infoValue)
        {
            *static_cast<SQLUINTEGER*>(out_infoValue) = sensitivity;
        }
        if (nullptr != out_stringLength)
        {
            *out_stringLength = sizeof(SQLUINTEGER);
        }
        return SQL_SUCCESS;
    }
    CInterfaceUtilities::GetInfoSqlType(in_infoType);
    // Extraction counts in SQLINTEGER while SQLGetInfo reports an SQLSMALLINT. The local takes the
    // length, which is narrowed only if the application asked for it.
    SQLINTEGER length = 0;
    Attributes::ExtractAttrData(&in_connection.GetDiagManager(), *value, in_bufferLength, out_infoValue, &length);
    if (nullptr != out_stringLength)
    {
        *out_stringLength = static_cast<SQLSMALLINT>(length);
    }
    return SQL_SUCCESS;
}

// Converts the text, lets the data store translate it and writes the translation to the
// application's buffer. At debug level the statement text goes to the log both before and after,
// including any literals in it.
SQLRETURN ConnectionState::SQLNativeSqlW(Connection& in_connection, SQLWCHAR* in_statementText,
                                         SQLINTEGER in_textLength1, SQLWCHAR* out_statementText,
                                         SQLINTEGER in_bufferLength, SQLINTEGER* out_textLength2)
{
    const tolva_wstring text = ConnectionStateText(in_statementText, in_textLength1);
    ILogger* log = in_connection.GetLog();
    TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, CONNECTION_STATE_NS, CONNECTION_STATE_CLASS,
                        "SQLNativeSqlW", "Query Before: %s", text.GetAsUTF8().c_str());
    tolva_wstring native;
    in_connection.GetDSIConnection()->ToNativeSQL(text, native);
    TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, CONNECTION_STATE_NS, CONNECTION_STATE_CLASS,
                        "SQLNativeSqlW", "Query After: %s", native.GetAsUTF8().c_str());
    // The helper is given the diagnostics manager along with the buffer and its length, so the
    // copy and what there is to report about it are left to it.
    TolvaWStringHelper::ExtractWStringForODBCReturnValue(native, true, out_statementText, in_bufferLength,
                                                         out_textLength2, &in_connection.GetDiagManager(), nullptr);
    return SQL_SUCCESS;
}

// A failure leaves as an exception, not as a return code. An attribute without a value can raise
// NoDataException, which ConnectionState2 catches to give its own answer.
SQLRETURN ConnectionState::SQLGetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value,
                                             SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
{
    LogEntrance(in_connection, CONNECTION_STATE_CLASS, "SQLGetConnectAttr");
    in_connection.GetAttributes().GetAttribute(in_attribute, out_value, in_bufferLength, out_stringLength);
    return SQL_SUCCESS;
}

SQLRETURN ConnectionState::SQLSetConnectAttr(Connection& in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value,
                                             SQLINTEGER in_stringLength)
{
    LogEntrance(in_connection, CONNECTION_STATE_CLASS, "SQLSetConnectAttr");
    // Every case but autocommit returns or throws inside the switch, so the code after it deals
    // with SQL_ATTR_AUTOCOMMIT alone.
    switch (in_attribute)
    {
        case SQL_ATTR_AUTOCOMMIT: break;
        case SQL_ATTR_CURRENT_CATALOG:
            // Tested before the attribute is stored, so a refused call leaves the current catalog
            // unchanged.
            if (in_connection.HasOpenCursors())
            {
                Refuse(DIAG_INVALID_CURSOR_STATE, "InvalidCursorStateSetCatalog");
            }
            in_connection.GetAttributes().SetAttribute(in_attribute, in_value, in_stringLength);
            return SQL_SUCCESS;
        case SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE:
            // The attribute came with ODBC 3.80, so for an application that declared an older
            // version it is an invalid identifier, and nothing is stored.
            if (!in_connection.GetDiagManager().IsAtLeastODBCVersion(SQL_OV_ODBC3_80))
            {
                TOLVA_THROW(ErrorException(DIAG_INVALID_ATTR_OPT_IDENT, ODBC_ERROR, OdbcErrInvalidAttrIdent,
                                           std::vector<tolva_wstring>{tolva_wstring("SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE")},
                                           -1, -1));
            }
            in_connection.GetAttributes().SetAttribute(in_attribute, in_value, in_stringLength);
            return SQL_SUCCESS;
        case 1041:
        case 1042:
            // Under the driver manager named by DDDM_NAME the call succeeds without storing
            // anything; under any other the value is stored as usual. IsSet is asked first because
            // the characteristics may not have been installed.
            if (SingletonWrapperT<DMCharacteristics>::IsSet() &&
                (DDDM_NAME == SingletonWrapperT<DMCharacteristics>::GetInstance()->GetDriverManagerName()))
            {
                return SQL_SUCCESS;
            }
            in_connection.GetAttributes().SetAttribute(in_attribute, in_value, in_stringLength);
            return SQL_SUCCESS;
        default: in_connection.GetAttributes().SetAttribute(in_attribute, in_value, in_stringLength); return SQL_SUCCESS;
    }
    // Autocommit: off needs transactions, or the data store's consent.
    const SQLUINTEGER requested = static_cast<SQLUINTEGER>(reinterpret_cast<SQLULEN>(in_value));
    // Any value but "off" is stored here and left to SetAttribute to judge, and so is "off" when
    // transactions are supported. Only "off" without transaction support goes on to the checks
    // below.
    if ((SQL_AUTOCOMMIT_OFF != requested) || in_connection.IsTransactionsSupported())
    {
        ConnectionAttributes& attributes = in_connection.GetAttributes();
        attributes.SetAttribute(SQL_ATTR_AUTOCOMMIT, in_value, in_stringLength);
        // Reads the attribute back and derives the connection's flag from what was stored, not
        // from what was asked for, so the two cannot disagree.
        const AttributeData* stored = attributes.GetAttribute(SQL_ATTR_AUTOCOMMIT);
        TOLVA_ASSERT_AS(stored, "readOnlyAttrData");
        in_connection.SetAutocommitEnabled(SQL_AUTOCOMMIT_ON == stored->GetUInt32Value());
        return SQL_SUCCESS;
    }
    DSI::IConnection* connection = in_connection.GetDSIConnection();
    // Once connected, the data source itself can answer. Before that only a property of the driver
    // is available, which is read further down.
    if (in_connection.IsConnected())
    {
        const AttributeData* readOnly = in_connection.GetInfo(SQL_DATA_SOURCE_READ_ONLY);
        // The type is tested before the text is read, so a missing or differently typed value
        // counts as not read-only. For "Y" the call succeeds while the attribute and the
        // autocommit flag stay as they are.
        if ((nullptr != readOnly) && (ATTR_WSTRING == readOnly->GetType()) &&
            readOnly->GetWStringValue()->IsEqual(tolva_wstring("Y")))
        {
            return SQL_SUCCESS;
        }
        DSI::ODBCSemantics* semantics = Driver::GetDriverUnchecked()->GetODBCSemantics();
        TOLVA_ASSERT_AS(nullptr != semantics, "!m_odbcSemantics.IsNull()");
        // The last way to succeed without transactions: the driver's semantics may accept the
        // request for this data store. As for a read-only source, nothing is stored.
        if (semantics->AllowFakeTransactions(*connection))
        {
            return SQL_SUCCESS;
        }
        Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported");
    }
    const AttributeData* known =
        connection->GetParentEnvironment()->GetParentDriver()->GetProperty(DSI::DSI_DRIVER_TRANSACTION_CAPABILITY_KNOWN);
    // A missing property counts the same as any value other than 1.
    if ((nullptr == known) || (1 != known->GetUInt32Value()))
    {
        in_connection.SetDelayedAutocommitOff(true);
    }
    Refuse(DIAG_OPTL_FEAT_NOT_IMPLD, "TransNotSupported");
}

} // namespace ODBC
} // namespace Tolva
