// The object behind an ODBC connection handle.
#include "ODBC/Connection/Connection.h"

#include "DSI/ConnectionSettingsRequest.h"
#include "DSI/DSIConnProperties.h"
#include "DSI/DSIDriverProperties.h"
#include "DSI/DSIEnvProperties.h"
#include "DSI/IConnection.h"
#include "DSI/IDriver.h"
#include "DSI/IEnvironment.h"
#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/ConnectionSettings/ConnectionSettings.h"
#include "ODBC/Environment/Environment.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <limits>
#include <sqlext.h>
#include <stdexcept>

namespace Tolva {
namespace ODBC {

namespace {

// Builds and tears down the object around a data store connection, and keeps the values and counts
// other code asks it for. Construction hooks the transaction manager and the string encodings into
// the data store connection and fills a table of info values, which GetInfo consults after the
// driver, environment and connection properties. CompleteConnection makes the connection; the
// functions that refresh the source name, locale, character encoding and autocommit then copy what
// the data store or the attributes report. The info table and the child statement counts each have
// a lock of their own.
const char* const CONNECTION_NS = "Tolva::ODBC";
const char* const CONNECTION_CLASS = "Connection";

// The connection must have a property for the key; its 16-bit value is taken as an EncodingType
// without a range check.
EncodingType ConnectionEncodingProperty(DSI::IConnection& in_connection, DSI::DSIConnPropertyKey in_key)
{
    return static_cast<EncodingType>(in_connection.GetProperty(in_key)->GetInt16Value());
}

} // namespace

// Members are initialised in the order the header declares them, so m_transactionManager has to
// stay declared ahead of m_stateManager, which is built from it. m_attributes starts as null so
// that the cleanup below can delete it even when its own construction threw.
Connection::Connection(Environment* in_environment, DSI::IConnection* in_connection,
                       AutoPtr<ICredentials> in_credentials)
    : m_transactionManager(*this),
      m_stateManager(m_transactionManager),
      m_dsiConnection(in_connection),
      m_diagMgr(in_connection->GetMessageSource(), tolva_wstring::Empty(), tolva_wstring::Empty()),
      m_attributes(nullptr),
      m_parentEnvironment(in_environment),
      m_log(in_connection->GetLog()),
      m_defaultQueryTimeout(0),
      m_isCancelable(false),
      m_credentials(in_credentials),
      m_appCharEncoding(tolva_wstring::GetAppCharEncoding()),
      m_delayedAutocommitOff(false),
      m_numChildStatementsInAsync(0),
      m_numChildStatementsInNeedData(0),
      m_asyncExecutionMode(false),
      m_cancelPending(false)
{
    try
    {
        m_attributes = new ConnectionAttributes(this, &in_environment->GetAttributes());
        m_diagMgr.SetODBCVersion(in_environment->GetDiagManager().GetODBCVersion());
        FillDefaultInfoValues();
        m_dsiConnection->RegisterTransactionStateListener(&m_transactionManager);
        SqlTypeMetadataFactory& factory = m_dsiConnection->GetSqlTypeMetadataFactory();
        factory.SetSqlCharEncoding(ConnectionEncodingProperty(*m_dsiConnection, DSI::DSI_CONN_STRING_DATA_ENCODING));
        factory.SetSqlWCharEncoding(
            ConnectionEncodingProperty(*m_dsiConnection, DSI::DSI_CONN_WIDE_STRING_DATA_ENCODING));
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so whatever is held
        // by raw pointer is released here. That includes the data store connection: the caller
        // must not delete it again after a failure in this block.
        delete m_attributes;
        for (auto& entry : m_infoValues)
        {
            delete entry.second;
        }
        // The listener is a member of the object being abandoned, so it is withdrawn before the
        // connection goes.
        m_dsiConnection->RegisterTransactionStateListener(nullptr);
        delete m_dsiConnection;
        throw;
    }
}

Connection::~Connection()
{
    // A task still on the pool uses this connection: it goes first.
    DestroyPendingTask();
    if (m_stateManager.GetIsConnected() || m_stateManager.GetNeedsData())
    {
        try
        {
            m_dsiConnection->Disconnect();
        }
        catch (...)
        {
            // An exception leaving a destructor would end the process, so a failed disconnect
            // stops here and the rest of the cleanup still runs.
            Impl::SwallowLoggingFailure(__FILE__, CONNECTION_NS, CONNECTION_CLASS, "~Connection", __LINE__);
        }
    }
    // Statements and descriptors go first, while the attributes and the data store connection they
    // can reach through this object still exist.
    DeleteAllStatements();
    DeleteAllExplicitAppDescriptors();
    delete m_attributes;
    delete m_dsiConnection;
    for (auto& entry : m_infoValues)
    {
        delete entry.second;
    }
}

// Owns the value from the first line on, so it is freed if taking the lock or growing the map
// throws. Replacing a value deletes the old one, which ends the life of a pointer GetInfo returned
// for that type.
void Connection::StoreInfoValue(tolva_uint16 in_infoType, AttributeData* in_value)
{
    AutoPtr<AttributeData> value(in_value);
    CriticalSectionLock lock(m_infoValuesLock);
    // A type seen for the first time gets a null slot, and deleting null does nothing.
    AttributeData*& slot = m_infoValues[in_infoType];
    delete slot;
    slot = value.Detach();
}

void Connection::FillDefaultInfoValues()
{
    const AttributeData* restriction = m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(
        DSI::DSI_RETRIEVE_DATA_ORDER_RESTRICTION);
    // A missing property counts as restricted; just the value 1 lifts the restriction.
    const bool anyOrder = (nullptr != restriction) && (1 == restriction->GetInt32Value());
    StoreInfoValue(SQL_NEED_LONG_DATA_LEN, AttributeData::MakeNewWStringAttributeData(tolva_wstring("N")));
    StoreInfoValue(SQL_SCROLL_OPTIONS, AttributeData::MakeNewUInt32AttributeData(SQL_SO_FORWARD_ONLY));
    StoreInfoValue(SQL_FETCH_DIRECTION, AttributeData::MakeNewInt32AttributeData(SQL_FD_FETCH_NEXT));
    StoreInfoValue(SQL_LOCK_TYPES, AttributeData::MakeNewInt32AttributeData(SQL_LCK_EXCLUSIVE));
    StoreInfoValue(SQL_ODBC_API_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(SQL_OAC_LEVEL2));
    StoreInfoValue(SQL_POS_OPERATIONS, AttributeData::MakeNewInt32AttributeData(0));
    StoreInfoValue(SQL_POSITIONED_STATEMENTS, AttributeData::MakeNewInt32AttributeData(0));
    StoreInfoValue(SQL_SCROLL_CONCURRENCY, AttributeData::MakeNewInt32AttributeData(SQL_SCCO_READ_ONLY));
    StoreInfoValue(SQL_STATIC_SENSITIVITY,
                   AttributeData::MakeNewInt32AttributeData(SQL_SS_ADDITIONS | SQL_SS_DELETIONS));
    StoreInfoValue(SQL_ODBC_SAG_CLI_CONFORMANCE, AttributeData::MakeNewInt16AttributeData(SQL_OSCC_NOT_COMPLIANT));
    // With the property at 1 the mask is 1 + 2 + 4 + 8 = 15; otherwise it is SQL_GD_BLOCK alone,
    // 4.
    StoreInfoValue(SQL_GETDATA_EXTENSIONS,
                   AttributeData::MakeNewUInt32AttributeData(
                       anyOrder ? (SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND) : SQL_GD_BLOCK));
}

// The first map that knows the type decides, even if its property turns out to be null. A value in
// m_infoValues is therefore seen only for types that none of the three maps knows.
const AttributeData* Connection::GetInfo(tolva_uint16 in_infoType)
{
    DSI::DSIDriverPropertyKey driverKey;
    if (DSI::DSIDriverProperties::GetInstance().MapDriverInfoKeyToDSIDriverPropKey(in_infoType, driverKey))
    {
        return m_dsiConnection->GetParentEnvironment()->GetParentDriver()->GetProperty(driverKey);
    }
    DSI::DSIEnvPropertyKey environmentKey;
    if (DSI::DSIEnvProperties::GetInstance().MapEnvInfoKeyToDSIEnvPropKey(in_infoType, environmentKey))
    {
        return m_dsiConnection->GetParentEnvironment()->GetProperty(environmentKey);
    }
    DSI::DSIConnPropertyKey connectionKey;
    if (DSI::DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(in_infoType, connectionKey))
    {
        return m_dsiConnection->GetProperty(connectionKey);
    }
    // The lock covers the lookup, not the caller's later use of the pointer, which still belongs
    // to the table.
    CriticalSectionLock lock(m_infoValuesLock);
    const auto found = m_infoValues.find(in_infoType);
    return (m_infoValues.end() == found) ? nullptr : found->second;
}

bool Connection::IsTransactionsSupported()
{
    // A type nobody answers for counts as no transaction support.
    const AttributeData* capable = GetInfo(SQL_TXN_CAPABLE);
    return (nullptr != capable) && (SQL_TC_NONE != capable->GetUInt16Value());
}

bool Connection::IsCancelable()
{
    CriticalSectionLock lock(m_cancelLock);
    return m_isCancelable;
}

void Connection::SetDataSourceName()
{
    StoreInfoValue(SQL_DATA_SOURCE_NAME, AttributeData::MakeNewWStringAttributeData(m_dsiConnection->GetDataSourceName()));
}

void Connection::SetConnectionLocale()
{
    m_locale = m_dsiConnection->GetLocale();
    // A data store without a locale falls back to the driver's setting. The diagnostics get the
    // resolved value, replacing the one CompleteConnection gave them.
    if (m_locale.empty())
    {
        m_locale = TolvaSettingReader::GetDriverLocale();
    }
    m_diagMgr.SetLocale(m_locale);
}

void Connection::CacheAppCharEncoding()
{
    // The release store pairs with the acquire load in GetAppCharEncoding, which takes no lock.
    // Until this runs, readers see the default picked up in the constructor.
    m_appCharEncoding.store(ConnectionEncodingProperty(*m_dsiConnection, DSI::DSI_CONN_APP_CHAR_ENCODING),
                            std::memory_order_release);
}

void Connection::GetAndSetAutocommitEnabled()
{
    const AttributeData* autocommit = nullptr;
    try
    {
        autocommit = m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT);
    }
    catch (const ErrorException&)
    {
        autocommit = nullptr;
    }
    // An attribute that is missing or fails with an ErrorException means autocommit on, the ODBC
    // default. Other exceptions pass through to the caller.
    m_transactionManager.SetAutoCommitEnabled((nullptr == autocommit) ||
                                              (SQL_AUTOCOMMIT_ON == autocommit->GetUInt32Value()));
}

void Connection::SetDelayedAutocommitOff(bool in_autocommitSetting)
{
    TOLVA_LOG_AND_TR4CE(m_log, Impl::LOG_AND_TR4CE_DEBUG, LOG_DEBUG, CONNECTION_NS, CONNECTION_CLASS,
                        "SetDelayedAutocommitOff", "in_autocommitSetting=%s", in_autocommitSetting ? "True" : "False");
    m_delayedAutocommitOff = in_autocommitSetting;
}

void Connection::ApplyDelayedAutocommitSetting()
{
    // Without transaction support the request is dropped silently and autocommit stays as it was.
    if (!m_delayedAutocommitOff || !IsTransactionsSupported())
    {
        return;
    }
    m_attributes->SetAttribute(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_INTEGER);
    // The value is read back so that the transaction manager follows what the attribute now holds,
    // not what was asked for.
    const AttributeData* autocommit = m_attributes->GetAttribute(SQL_ATTR_AUTOCOMMIT);
    TOLVA_ASSERT(autocommit);
    SetAutocommitEnabled(SQL_AUTOCOMMIT_ON == autocommit->GetUInt32Value());
}

void Connection::SetSettings(AutoPtr<ConnectionSettings>& io_settings)
{
    // Handing in the object already held changes nothing.
    if (io_settings.Get() != m_settings.Get())
    {
        m_settings = io_settings;
    }
}

void Connection::CompleteConnection(ConnectionSettings& in_settings)
{
    const DSI::DSIConnSettingRequestMap& userInput = in_settings.GetUserInputSettings();
    // Read before connecting: a value that is no number then fails the
    // connect without leaving the data store connected behind an error.
    tolva_uint64 queryTimeout = m_defaultQueryTimeout;
    const DSI::DefaultConnStrBehaviourMap& behaviours = m_dsiConnection->GetDefaultConnStrBehaviour();
    // The data store names the connection string key for the timeout, so the key is looked up, not
    // fixed here. If the behaviour or the user's entry is absent, the present default stays.
    const auto timeoutKey = behaviours.find(DSI::CONN_QUERY_TIMEOUT);
    if (behaviours.end() != timeoutKey)
    {
        const auto timeout = userInput.find(timeoutKey->second);
        if (userInput.end() != timeout)
        {
            queryTimeout = timeout->second.GetUIntNativeValue();
        }
    }
    // Set ahead of Connect so that the data store can already read the string while connecting.
    m_dsiConnection->SetProperty(DSI::DSI_CONN_CONNECTION_STRING,
                                 AttributeData::MakeNewWStringAttributeData(in_settings.GetResultConnectionString()));
    try
    {
        m_dsiConnection->Connect(in_settings.GetConnectionSettingRequest());
    }
    catch (...)
    {
        // A failed attempt must not leave its connection string behind as a property.
        m_dsiConnection->SetProperty(DSI::DSI_CONN_CONNECTION_STRING,
                                     AttributeData::MakeNewWStringAttributeData(tolva_wstring()));
        TOLVA_RETHROW;
    }
    m_diagMgr.SetLocale(m_dsiConnection->GetLocale());
    // Assigned last, so only a successful connect changes the default: an entry of 30 makes it 30,
    // while a failed connect keeps the old value.
    m_defaultQueryTimeout = queryTimeout;
}

void Connection::OnChildStatementStartAsync()
{
    CriticalSectionLock lock(m_childStatementsLock);
    // Checked before the increment: at 4294967295 one more would wrap to 0 and make the connection
    // look idle. The throw leaves the count unchanged.
    if (std::numeric_limits<tolva_uint32>::max() == m_numChildStatementsInAsync)
    {
        throw std::overflow_error("Too many async statements.");
    }
    ++m_numChildStatementsInAsync;
}

void Connection::OnChildStatementFinishAsync()
{
    CriticalSectionLock lock(m_childStatementsLock);
    // Each finish must match an earlier start. Decrementing 0 would wrap to 4294967295, so an
    // unmatched call aborts as a programming error.
    if (0 == m_numChildStatementsInAsync)
    {
        TOLVA_ABORT("Should not be called when no m_numChildStatementsInAsync is 0.");
    }
    --m_numChildStatementsInAsync;
}

void Connection::OnChildStatementEnteringNeedData()
{
    CriticalSectionLock lock(m_childStatementsLock);
    // The same guard as for the async count, under the same lock, but the two counts move
    // independently.
    if (std::numeric_limits<tolva_uint32>::max() == m_numChildStatementsInNeedData)
    {
        throw std::overflow_error("Too many NEED DATA statements.");
    }
    ++m_numChildStatementsInNeedData;
}

void Connection::OnChildStatementExitingNeedData()
{
    CriticalSectionLock lock(m_childStatementsLock);
    // An exit without a matching entry aborts here too, before the count can wrap.
    if (0 == m_numChildStatementsInNeedData)
    {
        TOLVA_ABORT("Should not be called when no m_numChildStatementsInNeedData is 0.");
    }
    --m_numChildStatementsInNeedData;
}

bool Connection::HasStatementsInAsyncOrNeedData(tolva_uint32& out_numAsync, tolva_uint32& out_numNeedData)
{
    // One lock for both reads gives a pair from the same moment, though it may be out of date once
    // the function returns. Both outputs are written even when the result is false; counts of 0
    // and 2 give true.
    CriticalSectionLock lock(m_childStatementsLock);
    out_numAsync = m_numChildStatementsInAsync;
    out_numNeedData = m_numChildStatementsInNeedData;
    return (0 != out_numAsync) || (0 != out_numNeedData);
}

} // namespace ODBC
} // namespace Tolva
