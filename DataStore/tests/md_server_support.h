// The data store's tests against the real local servers: settings that
// reach a server and a client of the data store's own on a scratch
// database (md_scratch_database.h).
#pragma once

#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDSettings.h"
#include "Support/tests/recording_logger.h"
#include "md_scratch_database.h"

#include <gtest/gtest.h>
#include <mongoc/mongoc.h>

#include <memory>
#include <string>
#include <vector>

namespace MDTest {

// Host and port of the URI in the settings, and the database.
void PointSettingsAt(const std::string& in_uri, const std::string& in_database,
                     Tolva::DocODBC::MDSettings& io_settings);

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

// Ends a test whose server is not running (testing/support/TestServers.h).
#define MD_REQUIRE_SERVER(database) \
    DOCODBC_REQUIRE_SERVER((database).IsAvailable(), "no test server (DOCODBC_TEST_URI, DOCODBC_TEST_URI_JAVA)")
