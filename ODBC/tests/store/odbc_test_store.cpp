// A small data store behind the ODBC layer in its tests.
#include "odbc_test_store.h"
#include "odbc_test_engine.h"

#include "DSI/DSIDriverFactory.h"
#include "DSI/Exceptions/DSIException.h"

#include <sqlext.h>
#include <stdexcept>
#include <unistd.h>

namespace ODBCTest {

// Supplies the driver, environment and connection of a small data store whose behaviour a test
// chooses. The factory at the end makes the driver, and from there each object makes the next,
// down to the statement. A test steers them through the static StoreControl members, shared by the
// whole process, and through the connection settings, which Connect turns into properties, errors
// or flags. The flags for a failing begin or commit stay in the connection and take effect only
// when a transaction gets there.
std::atomic<int> StoreControl::s_factoryCalls{0};
std::atomic<bool> StoreControl::s_failConnectionAllocation{false};
std::atomic<bool> StoreControl::s_noDriverLog{false};
std::atomic<int> StoreControl::s_connectCalls{0};
std::atomic<int> StoreControl::s_commits{0};
std::atomic<int> StoreControl::s_rollbacks{0};
std::atomic<void (*)()> StoreControl::s_onStatementFunctionStart{nullptr};

namespace {

// An absent key counts as off, the same as one whose value is false.
bool StoreSettingIsOn(const DSIConnSettingRequestMap& in_settings, const char* in_key)
{
    const auto found = in_settings.find(tolva_wstring(in_key));
    return (in_settings.end() != found) && found->second.GetBoolValue();
}

} // namespace

StoreDriver::StoreDriver()
{
    SetProperty(DSI_DRIVER_DRIVER_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring("ODBC Test Store")));
}

IEnvironment* StoreDriver::CreateEnvironment()
{
    return new StoreEnvironment(this);
}

DSIEventHandler StoreDriver::GetEventHandler()
{
    return [](ThreadEventID in_event, void*) {
        // Loaded at each event, so a test can set or clear the hook while the driver is in use.
        // The local copy makes sure that the pointer called is the one tested.
        void (*hook)() = StoreControl::s_onStatementFunctionStart.load();
        if ((EVENT_START_STATEMENT_FUNCTION == in_event) && (nullptr != hook))
        {
            hook();
        }
    };
}

ILogger* StoreDriver::GetDriverLog()
{
    return StoreControl::s_noDriverLog ? nullptr : DSIDriver::GetDriverLog();
}

IConnection* StoreEnvironment::CreateConnection()
{
    // The exchange clears the flag as it reads it, so one request fails one connection and the
    // next attempt succeeds.
    if (StoreControl::s_failConnectionAllocation.exchange(false))
    {
        throw std::runtime_error("the test store refused a connection");
    }
    return new StoreConnection(this);
}

StoreConnection::StoreConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true)
{
    SetProperty(DSI_CONN_DBMS_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring("Test Store DBMS")));
}

// THROW is looked at before REFUSE, and REFUSE before the password. All of them come before any
// setting is stored, so an attempt they end leaves the connection's properties as they were,
// though it is still counted.
void StoreConnection::Connect(const DSIConnSettingRequestMap& in_connectionSettings)
{
    ++StoreControl::s_connectCalls;
    if (StoreSettingIsOn(in_connectionSettings, "THROW"))
    {
        // A standard exception and not a DSIException, so unlike the refusal below it brings no
        // diagnostic key.
        throw std::runtime_error("the test store threw while connecting");
    }
    if (StoreSettingIsOn(in_connectionSettings, "REFUSE"))
    {
        TOLVA_THROW(DSIException(DIAG_CLIENT_CANT_CONNECT, tolva_wstring("TestStoreRefused")));
    }
    const auto password = in_connectionSettings.find(tolva_wstring("PWD"));
    if ((in_connectionSettings.end() != password) && (tolva_wstring("bad") == password->second.GetWStringValue()))
    {
        TOLVA_THROW(DSIException(DIAG_INVALID_AUTH_SPEC, tolva_wstring("TestStoreBadPassword")));
    }
    SetConnectionSettings(in_connectionSettings);
    // Relies on SERVER being among the settings; UpdateConnectionSettings names it as required.
    SetProperty(DSI_CONN_SERVER_NAME, AttributeData::MakeNewWStringAttributeData(
                                          in_connectionSettings.find(tolva_wstring("SERVER"))->second.GetWStringValue()));
    // SQL_TC_ALL tells the application that a transaction may mix data and definition statements.
    // Without TXN the property keeps its earlier value.
    if (StoreSettingIsOn(in_connectionSettings, "TXN"))
    {
        SetProperty(DSI_CONN_TXN_CAPABLE, AttributeData::MakeNewUInt16AttributeData(SQL_TC_ALL));
    }
    m_failCommit = StoreSettingIsOn(in_connectionSettings, "FAILCOMMIT");
    m_failBegin = StoreSettingIsOn(in_connectionSettings, "FAILBEGIN");
    const auto escape = in_connectionSettings.find(tolva_wstring("ESCAPE"));
    if (in_connectionSettings.end() != escape)
    {
        const tolva_wstring& text = escape->second.GetWStringValue();
        // The word none is translated first, and other text is used as given. When ESCAPE is
        // absent, the property is not touched.
        SetProperty(DSI_CONN_SEARCH_PATTERN_ESCAPE,
                    AttributeData::MakeNewWStringAttributeData((tolva_wstring("none") == text) ? tolva_wstring("") : text));
    }
    const auto maxName = in_connectionSettings.find(tolva_wstring("MAXNAME"));
    if (in_connectionSettings.end() != maxName)
    {
        SetProperty(DSI_CONN_MAX_TABLE_NAME_LEN, AttributeData::MakeNewUInt16AttributeData(maxName->second.GetUInt16Value()));
    }
    if (StoreSettingIsOn(in_connectionSettings, "NOCATALOG"))
    {
        // ODBC reports support for catalog names as the text Y or N, so this denies it.
        SetProperty(DSI_CONN_CATALOG_NAME, AttributeData::MakeNewWStringAttributeData(tolva_wstring("N")));
    }
}

// No transaction state is kept here: beginning either fails on request or does nothing.
void StoreConnection::BeginTransaction()
{
    if (m_failBegin)
    {
        TOLVA_THROW(DSIException(tolva_wstring("TestStoreBeginFailed")));
    }
}

void StoreConnection::Commit()
{
    if (m_failCommit)
    {
        TOLVA_THROW(DSIException(tolva_wstring("TestStoreCommitFailed")));
    }
    // Reached only when the commit did not fail, so s_commits holds successful commits alone.
    ++StoreControl::s_commits;
}

void StoreConnection::Rollback()
{
    // Neither failure flag is looked at, so a rollback still counts after a commit that was made
    // to fail.
    ++StoreControl::s_rollbacks;
}

bool StoreConnection::PromptDialog(DSIConnSettingResponseMap& io_connResponseMap,
                                   DSIConnSettingRequestMap& io_connectionSettings, SQLHWND in_parentWindow,
                                   PromptType in_promptType)
{
    // No dialog is shown and both maps stay as they came.
    return false;
}

void StoreConnection::UpdateConnectionSettings(const DSIConnSettingRequestMap& in_connectionSettings,
                                               DSIConnSettingResponseMap& out_connectionSettings)
{
    VerifyRequiredSetting(tolva_wstring("SERVER"), in_connectionSettings, out_connectionSettings);
    VerifyOptionalSetting(tolva_wstring("DATABASE"), in_connectionSettings, out_connectionSettings);
    // UID and PWD are asked for only when AUTH is on in the request itself; otherwise a connection
    // needs no more than SERVER.
    if (StoreSettingIsOn(in_connectionSettings, "AUTH"))
    {
        VerifyRequiredSetting(tolva_wstring("UID"), in_connectionSettings, out_connectionSettings);
        VerifyRequiredSetting(tolva_wstring("PWD"), in_connectionSettings, out_connectionSettings);
    }
}

const DefaultConnStrBehaviourMap& StoreConnection::GetDefaultConnStrBehaviour()
{
    // Static because a reference is returned, which has to stay good after the call; all
    // connections share the one map.
    static const DefaultConnStrBehaviourMap s_behaviours{{CONN_LOCALE, tolva_wstring("LOCALE")},
                                                         {CONN_QUERY_TIMEOUT, tolva_wstring("QUERYTIMEOUT")}};
    return s_behaviours;
}

IStatement* StoreConnection::CreateStatement()
{
    return new StoreStatement(this);
}

} // namespace ODBCTest

// The data store of the programs and the driver this store is linked into.
Tolva::DSI::IDriver* Tolva::DSI::DSIDriverFactory(tolva_handle& out_instanceID)
{
    ++ODBCTest::StoreControl::s_factoryCalls;
    // The process id serves as the instance handle. It is widened to intptr_t first, so that the
    // cast to a handle starts from an integer of pointer size.
    out_instanceID = reinterpret_cast<tolva_handle>(static_cast<intptr_t>(getpid()));
    return new ODBCTest::StoreDriver();
}
