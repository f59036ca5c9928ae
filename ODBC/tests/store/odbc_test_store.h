// A small data store behind the ODBC layer in its tests: a driver over the
// DSI default bases whose connections need the key SERVER and connect to
// nothing. It is linked into the in-process tests and into a test driver
// that unixODBC loads.
#pragma once

#include "DSI/DSIConnection.h"
#include "DSI/DSIDriver.h"
#include "DSI/DSIEnvironment.h"

#include <atomic>
#include <string>

namespace ODBCTest {

using namespace Tolva;
using namespace Tolva::DSI;

// How the store behaves; the tests set it before they act.
struct StoreControl
{
    // Calls of the store's DSIDriverFactory.
    static std::atomic<int> s_factoryCalls;
    // The next connection allocation fails with a standard exception.
    static std::atomic<bool> s_failConnectionAllocation;
    // The driver reports no log.
    static std::atomic<bool> s_noDriverLog;
    // Calls of StoreConnection::Connect.
    static std::atomic<int> s_connectCalls;
    // Commits and rollbacks the store was asked for.
    static std::atomic<int> s_commits;
    static std::atomic<int> s_rollbacks;
    // Called, when set, with every statement function's start event: on the
    // pool thread for a posted task, before its call begins.
    static std::atomic<void (*)()> s_onStatementFunctionStart;
};

class StoreDriver : public DSIDriver
{
public:
    StoreDriver();

    IEnvironment* CreateEnvironment() override;
    ILogger* GetDriverLog() override;
    DSIEventHandler GetEventHandler() override;
};

class StoreEnvironment : public DSIEnvironment
{
public:
    explicit StoreEnvironment(IDriver* in_driver) : DSIEnvironment(in_driver) {}

    IConnection* CreateConnection() override;
    using DSIEnvironment::CreateConnection;
};

// Connecting needs SERVER, which SQLGetInfo(SQL_SERVER_NAME) then tells;
// DATABASE is offered as optional. AUTH=1 requires UID and PWD too, and the
// password "bad" is refused as a wrong credential (28000). THROW=1 makes
// Connect throw a standard exception, REFUSE=1 a data store error. TXN=1
// connects a data source with transactions; FAILCOMMIT=1 makes its commits
// fail, FAILBEGIN=1 its begins. QUERYTIMEOUT gives new statements their default query timeout,
// ESCAPE the search-pattern escape ("none" for an empty one), MAXNAME the
// longest table name and NOCATALOG=1 a store without catalogs. The
// prompt dialog is always cancelled.
class StoreConnection : public DSIConnection
{
public:
    explicit StoreConnection(IEnvironment* in_environment);

    void BeginTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool PromptDialog(DSIConnSettingResponseMap& io_connResponseMap, DSIConnSettingRequestMap& io_connectionSettings,
                      SQLHWND in_parentWindow, PromptType in_promptType) override;
    using DSIConnection::PromptDialog;

    void Connect(const DSIConnSettingRequestMap& in_connectionSettings) override;
    using DSIConnection::Connect;
    void UpdateConnectionSettings(const DSIConnSettingRequestMap& in_connectionSettings,
                                  DSIConnSettingResponseMap& out_connectionSettings) override;
    using DSIConnection::UpdateConnectionSettings;
    IStatement* CreateStatement() override;
    const DefaultConnStrBehaviourMap& GetDefaultConnStrBehaviour() override;
    void Disconnect() override {}
    void DoReset() override {}

private:
    bool m_failCommit = false;
    bool m_failBegin = false;
};

} // namespace ODBCTest
