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
};

class StoreDriver : public DSIDriver
{
public:
    StoreDriver();

    IEnvironment* CreateEnvironment() override;
    ILogger* GetDriverLog() override;
};

class StoreEnvironment : public DSIEnvironment
{
public:
    explicit StoreEnvironment(IDriver* in_driver) : DSIEnvironment(in_driver) {}

    IConnection* CreateConnection() override;
    using DSIEnvironment::CreateConnection;
};

// Connecting needs SERVER. A connection string that carries THROW=1 makes
// Connect throw a standard exception; REFUSE=1 a data store error. The key
// QUERYTIMEOUT gives new statements their default query timeout.
class StoreConnection : public DSIConnection
{
public:
    explicit StoreConnection(IEnvironment* in_environment);

    void Connect(const DSIConnSettingRequestMap& in_connectionSettings) override;
    using DSIConnection::Connect;
    void UpdateConnectionSettings(const DSIConnSettingRequestMap& in_connectionSettings,
                                  DSIConnSettingResponseMap& out_connectionSettings) override;
    using DSIConnection::UpdateConnectionSettings;
    IStatement* CreateStatement() override;
    const DefaultConnStrBehaviourMap& GetDefaultConnStrBehaviour() override;
    void Disconnect() override {}
    void DoReset() override {}
};

} // namespace ODBCTest
