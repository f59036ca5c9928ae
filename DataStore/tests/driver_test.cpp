// The data store's driver in-process: the bootstrap reaches it through the
// factory, the chain down to connections and statements, the connection's
// fixed and custom properties, the numbering of connection logs, and where
// the client library's log lines go.
#include "md_test_support.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIDriverSingleton.h"
#include "DSI/IEnvironment.h"
#include "DSI/IStatement.h"
#include "DSI/SharedSingletonManager.h"
#include "DataStore/Core/MDConnection.h"
#include "DataStore/Core/MDDriver.h"
#include "DriverSupport/Logger/DSLogger.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/AttributeData.h"
#include "Support/tests/recording_logger.h"

#include <memory>

using namespace Tolva;
using namespace Tolva::DocODBC;

namespace {

// The number in "..._connection_N.log".
long DriverTestLogNumber(MDConnection& in_connection)
{
    // The return value is dropped. The call comes first because the next line dereferences the
    // connection's logger without a check.
    in_connection.GetLog();
    const std::string name = in_connection.GetDSLogger()->GetLogFileName().GetAsUTF8();
    const std::string::size_type start = name.rfind("_connection_");
    const std::string::size_type end = name.rfind(".log");
    // The marker is 12 characters long, so start + 12 is where the digits begin. For
    // "x_connection_7.log" start is 1 and end is 14, and the text cut out is the one character at
    // 13. A name with nothing between the two marks is refused here rather than handed to stol,
    // which would throw.
    if ((std::string::npos == start) || (std::string::npos == end) || (start + 12 >= end))
    {
        // The ASSERT macros need a void function, so the failure is recorded and -1 goes back to
        // the caller, whose own comparison then runs on.
        ADD_FAILURE() << name;
        return -1;
    }
    return std::stol(name.substr(start + 12, end - start - 12));
}

// Brings the process-wide singletons up before each test and down after it. The driver is borrowed
// from them, while the environment is owned here and must go before they do.
class MDDriverBootstrap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DSI::SharedSingletonManager::Initialize(Support::Platform::ODBC);
        m_driver = dynamic_cast<MDDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
        // A fatal failure here keeps CreateEnvironment from being called through a null pointer.
        // The test body is then skipped, but TearDown still runs.
        ASSERT_NE(nullptr, m_driver) << "the bootstrap did not reach the data store's factory";
        m_environment.reset(m_driver->CreateEnvironment());
    }
    void TearDown() override
    {
        // Released by hand: the members are destroyed after TearDown, which would be after the
        // singletons are gone.
        m_environment.reset();
        DSI::SharedSingletonManager::Uninitialize();
    }

    // The caller owns the connection and must release it before the environment. A failed cast is
    // recorded as a failure and gives null.
    MDConnection* NewConnection()
    {
        MDConnection* connection = dynamic_cast<MDConnection*>(m_environment->CreateConnection());
        EXPECT_NE(nullptr, connection);
        return connection;
    }

    MDDriver* m_driver = nullptr;
    std::unique_ptr<DSI::IEnvironment> m_environment;
};

TEST_F(MDDriverBootstrap, TheFactoryGivesTheProductAndStartsTheClientLibraryOnce)
{
    EXPECT_EQ("Tolva DocODBC Driver", DriverSupport::DSProductHelper::GetDriverName().GetAsUTF8());
    EXPECT_EQ("Tolva", DriverSupport::DSProductHelper::GetVendorName().GetAsUTF8());
    EXPECT_TRUE(MDDriver::IsMongoClientInitialized());
    EXPECT_NE(nullptr, m_driver->GetDriverLog());

    // A second bootstrap after the last shut-down makes a new driver; the
    // client library stays started.
    m_environment.reset();
    // This shut-down is balanced by the Initialize after it, so that the one in TearDown still
    // finds a bootstrap to end.
    DSI::SharedSingletonManager::Uninitialize();
    DSI::SharedSingletonManager::Initialize(Support::Platform::ODBC);
    // The old pointer belonged to the bootstrap that has just ended, so it has to be fetched again
    // before use.
    m_driver = dynamic_cast<MDDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
    ASSERT_NE(nullptr, m_driver);
    EXPECT_TRUE(MDDriver::IsMongoClientInitialized());
    m_environment.reset(m_driver->CreateEnvironment());
    // A local declared in the test body, so it is gone before TearDown releases the environment.
    std::unique_ptr<MDConnection> connection(NewConnection());
    EXPECT_NE(nullptr, connection->GetLog());
}

TEST_F(MDDriverBootstrap, AConnectionDescribesItselfAndReachesItsOwnObject)
{
    std::unique_ptr<MDConnection> connection(NewConnection());
    EXPECT_EQ("MongoDB", connection->GetProperty(DSI::DSI_CONN_DBMS_NAME)->GetWStringValue()->GetAsUTF8());
    EXPECT_EQ(4, connection->GetProperty(DSI::DSI_CONN_IDENTIFIER_CASE)->GetUInt16Value());
    EXPECT_EQ(4, connection->GetProperty(DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE)->GetUInt16Value());
    EXPECT_EQ(0, connection->GetProperty(DSI::DSI_CONN_SHOULD_COMPRESS)->GetUInt16Value());

    ASSERT_TRUE(connection->IsCustomProperty(MD_CONN_SELF_PROPERTY));
    EXPECT_EQ(Support::ATTR_POINTER, connection->GetCustomPropertyType(MD_CONN_SELF_PROPERTY));
    Support::AttributeData* self = connection->GetCustomProperty(MD_CONN_SELF_PROPERTY);
    ASSERT_NE(nullptr, self);
    // The property carries an untyped address taken from an MDConnection pointer. Whoever reads it
    // must cast it back to that same type, as a base class may lie at another address.
    EXPECT_EQ(static_cast<void*>(connection.get()), self->GetPointerValue());

    std::unique_ptr<DSI::IStatement> statement(connection->CreateStatement());
    EXPECT_NE(nullptr, statement);

    // Secrets beyond the password are masked in the settings log.
    EXPECT_TRUE(connection->IsSensitiveAttribute(Support::tolva_wstring("sslpemkeypwd")));
    EXPECT_TRUE(connection->IsSensitiveAttribute(Support::tolva_wstring("PWD")));
    EXPECT_FALSE(connection->IsSensitiveAttribute(Support::tolva_wstring("Server")));
}

TEST_F(MDDriverBootstrap, ConnectionLogsAreNumberedInOrderAndNeverReused)
{
    std::unique_ptr<MDConnection> first(NewConnection());
    std::unique_ptr<MDConnection> second(NewConnection());
    std::unique_ptr<MDConnection> third(NewConnection());
    // The first number is just a base, since connections of earlier tests in the process may have
    // used some up. With 5 here, the others must be 6, 7 and, after the three are gone, 8.
    const long number = DriverTestLogNumber(*first);
    EXPECT_EQ(number + 1, DriverTestLogNumber(*second));
    EXPECT_EQ(number + 2, DriverTestLogNumber(*third));
    first.reset();
    second.reset();
    third.reset();
    std::unique_ptr<MDConnection> fourth(NewConnection());
    EXPECT_EQ(number + 3, DriverTestLogNumber(*fourth));
}

TEST(MDDriverClientLog, LevelsMapOntoTheDriverLog)
{
    const struct
    {
        mongoc_log_level_t m_level;
        const char* m_operation;
    } cases[] = {
        {MONGOC_LOG_LEVEL_ERROR, "LogError"},    {MONGOC_LOG_LEVEL_CRITICAL, "LogFatal"},
        {MONGOC_LOG_LEVEL_WARNING, "LogWarning"}, {MONGOC_LOG_LEVEL_MESSAGE, "LogInfo"},
        {MONGOC_LOG_LEVEL_INFO, "LogInfo"},      {MONGOC_LOG_LEVEL_DEBUG, "LogDebug"},
        {MONGOC_LOG_LEVEL_TRACE, "LogTrace"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(mongoc_log_level_str(c.m_level));
        // A new logger for each case, so that exactly one entry is expected. It admits the trace
        // level, which lets the lowest of the levels through.
        SupportTest::RecordingLogger log(Support::LOG_TRACE);
        MDDriver::LoggingCallback(c.m_level, "cluster", "100% up", &log);
        // Fatal, because the next line takes the first entry without looking.
        ASSERT_EQ(1u, log.Entries().size());
        const SupportTest::RecordingLogger::Entry& entry = log.Entries()[0];
        EXPECT_EQ(c.m_operation, entry.m_operation);
        EXPECT_EQ("cluster", entry.m_namespace);
        EXPECT_EQ("MongoCDriver", entry.m_class);
        EXPECT_EQ(mongoc_log_level_str(c.m_level), entry.m_function);
        // The text is never taken as a format.
        EXPECT_EQ("100% up", entry.m_message);
    }
}

TEST(MDDriverClientLog, WhatTheDriverLogDoesNotAdmitIsDropped)
{
    SupportTest::RecordingLogger off(Support::LOG_OFF);
    SupportTest::RecordingLogger warnings(Support::LOG_WARNING);
    // The order of this list matters: the operations kept at the end are compared in the order in
    // which they were logged.
    for (const mongoc_log_level_t level : {MONGOC_LOG_LEVEL_ERROR, MONGOC_LOG_LEVEL_CRITICAL, MONGOC_LOG_LEVEL_WARNING,
                                           MONGOC_LOG_LEVEL_MESSAGE, MONGOC_LOG_LEVEL_INFO, MONGOC_LOG_LEVEL_DEBUG,
                                           MONGOC_LOG_LEVEL_TRACE})
    {
        MDDriver::LoggingCallback(level, "client", "text", &off);
        MDDriver::LoggingCallback(level, "client", "text", &warnings);
    }
    // With no logger the message has nowhere to go. The check is that the call returns.
    MDDriver::LoggingCallback(MONGOC_LOG_LEVEL_ERROR, "client", "text", nullptr);
    EXPECT_TRUE(off.Entries().empty());
    std::vector<std::string> kept;
    for (const auto& entry : warnings.Entries())
    {
        kept.push_back(entry.m_operation);
    }
    // Of the seven messages offered to this logger, the four below a warning are dropped.
    EXPECT_EQ((std::vector<std::string>{"LogError", "LogFatal", "LogWarning"}), kept);
}

} // namespace
