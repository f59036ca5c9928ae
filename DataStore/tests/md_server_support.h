// The data store's tests against the real local servers: settings that
// reach a server, a client of the data store's own, and scratch databases
// with uniquely named collections that are dropped afterwards.
#pragma once

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDSettings.h"
#include "Support/tests/recording_logger.h"

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>

#include <memory>
#include <string>
#include <vector>

namespace MDTest {

enum ServerKind
{
    FERRETDB,
    JAVA_SERVER
};

// The URI of a running test server, empty when the variable is not set.
std::string ServerUri(ServerKind in_kind);

// Host and port of the URI in the settings, and the database.
void PointSettingsAt(const std::string& in_uri, const std::string& in_database,
                     Tolva::DocODBC::MDSettings& io_settings);

// A name no other test (or test process) uses.
std::string UniqueName(const std::string& in_prefix);

// A database of one test: created on first insert, dropped when it ends.
class ScratchDatabase
{
public:
    ScratchDatabase(ServerKind in_kind, const std::string& in_prefix);
    ~ScratchDatabase();

    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    bool IsAvailable() const { return nullptr != m_client; }
    const std::string& Name() const { return m_name; }
    const std::string& Uri() const { return m_uri; }
    mongoc_client_t* RawClient() { return m_client; }

    // Each text is one document in extended JSON; fails the test when the
    // server refuses.
    void Insert(const std::string& in_collection, const std::vector<std::string>& in_documents);

private:
    std::string m_uri;
    std::string m_name;
    mongoc_client_t* m_client = nullptr;
};

// A data-store client on the scratch database with a recording log.
class StoreClient
{
public:
    explicit StoreClient(const ScratchDatabase& in_database,
                         Tolva::Support::LogLevel in_level = Tolva::Support::LOG_DEBUG);

    Tolva::DocODBC::MDSettings m_settings;
    SupportTest::RecordingLogger m_log;
    std::unique_ptr<Tolva::DocODBC::MDClient> m_client;
};

} // namespace MDTest

// Skips a test whose server is not running.
#define MD_REQUIRE_SERVER(database)                                          \
    do                                                                       \
    {                                                                        \
        if (!(database).IsAvailable())                                       \
        {                                                                    \
            GTEST_SKIP() << "no test server: run the tests with ./dev test"; \
        }                                                                    \
    } while (false)
