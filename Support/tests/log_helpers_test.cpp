// Where a message goes: the logger, the internal trace, both or neither.
#include "Support/LogHelpers.h"
#include "Support/tests/helpers.h"
#include "Support/tests/recording_logger.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::Support::Impl;
using SupportTest::RecordingLogger;
using ::testing::KilledBySignal;

namespace {

// Checks which messages reach the logger, the internal trace, both or neither, depending on the
// logger's level, the trace level and the should-trace flag. Send passes one message through
// LogAndOrTr4ce with fixed names and the format "%s!", so "msg" has to arrive as "msg!". A
// TraceCapture is made with the wanted trace level before anything is sent and gives back the
// traced text, while a RecordingLogger keeps an entry for each call it receives. The last two
// tests ask WillLogOrTr4ce the same question without sending a message.
void Send(ILogger* in_logger, LogAndTr4ceType in_type, bool in_shouldTr4ce, const char* in_message)
{
    LogAndOrTr4ce(in_logger, in_type, in_shouldTr4ce, "file.cpp", "Ns", "Cls", "Fn", 7, "%s!", in_message);
}

} // namespace

TEST(LogHelpers, LoggerAndTraceTargets)
{
    struct Row
    {
        bool m_hasLogger;
        LogLevel m_loggerLevel;
        int m_traceLevel;
        LogAndTr4ceType m_type;
        bool m_shouldTr4ce;
        const char* m_expectedOperation;  // "" when the logger gets nothing
        bool m_expectTrace;
    };
    // Logger and trace decide separately. A logger at LOG_ERROR drops a warning that trace level 2
    // still takes, and the two rows at trace level 3 differ only in the flag, which alone switches
    // the trace off.
    const Row rows[] = {
        {true, LOG_WARNING, 0, LOG_AND_TR4CE_ERROR, true, "LogError", false},
        {true, LOG_WARNING, 0, LOG_AND_TR4CE_INFO, true, "", false},
        {false, LOG_OFF, 3, LOG_AND_TR4CE_INFO, true, "", true},
        {false, LOG_OFF, 3, LOG_AND_TR4CE_INFO, false, "", false},
        {true, LOG_DEBUG, 4, LOG_AND_TR4CE_DEBUG, false, "LogDebug", false},
        {true, LOG_DEBUG, 4, LOG_AND_TR4CE_DEBUG, true, "LogDebug", true},
        {true, LOG_ERROR, 2, LOG_AND_TR4CE_WARNING, true, "", true},
        {true, LOG_FATAL, 0, LOG_AND_TR4CE_FATAL, false, "LogFatal", false},
        {true, LOG_TRACE, 0, LOG_AND_TR4CE_TRACE, true, "LogTrace", false},
    };
    for (const Row& row : rows)
    {
        // A new capture and logger for each row keep text and entries of an earlier row out of
        // this one's checks.
        ToolsTest::TraceCapture trace(row.m_traceLevel);
        RecordingLogger logger(row.m_loggerLevel);
        // Rows without a logger pass null, but the object still exists, so the check for no
        // entries below works for them as well.
        Send(row.m_hasLogger ? &logger : nullptr, row.m_type, row.m_shouldTr4ce, "msg");
        const std::string traced = trace.Text();
        EXPECT_EQ(row.m_expectTrace, std::string::npos != traced.find("msg!")) << traced;
        if ('\0' == row.m_expectedOperation[0])
        {
            EXPECT_TRUE(logger.Entries().empty());
        }
        else
        {
            // Stops the test before entry 0 is read from an empty list.
            ASSERT_EQ(1u, logger.Entries().size());
            const RecordingLogger::Entry& entry = logger.Entries()[0];
            EXPECT_EQ(row.m_expectedOperation, entry.m_operation);
            // Formatted once here; the logger gets the finished text.
            EXPECT_EQ("%s", entry.m_format);
            EXPECT_EQ("msg!", entry.m_message);
            EXPECT_EQ("Ns/Cls/Fn", entry.m_namespace + "/" + entry.m_class + "/" + entry.m_function);
        }
    }
}

TEST(LogHelpers, FunctionEntranceAndLongMessages)
{
    ToolsTest::TraceCapture trace(0);
    RecordingLogger logger(LOG_TRACE);
    // A function entrance reaches the logger as its own operation, and the message text passed
    // along is dropped.
    LogAndOrTr4ce(&logger, LOG_AND_TR4CE_FUNCTION_ENTRANCE, true, "f.cpp", "Ns", "Cls", "Fn", 1, "unused");
    ASSERT_EQ(1u, logger.Entries().size());
    EXPECT_EQ("LogFunctionEntrance", logger.Entries()[0].m_operation);
    EXPECT_EQ("", logger.Entries()[0].m_message);

    // 3000 characters plus the "!" of the format make 3001, which must all arrive; formatting into
    // a shorter fixed buffer would cut them.
    const std::string longText(3000, 'z');
    Send(&logger, LOG_AND_TR4CE_INFO, false, longText.c_str());
    EXPECT_EQ(longText + "!", logger.Entries().back().m_message.substr(0, 3001));
}

TEST(LogHelpers, WillLogOrTr4ce)
{
    ToolsTest::TraceCapture trace(4);
    EXPECT_FALSE(WillLogOrTr4ce(nullptr, LOG_OFF));
    EXPECT_TRUE(WillLogOrTr4ce(nullptr, LOG_TRACE));
    RecordingLogger off(LOG_OFF);
    EXPECT_TRUE(WillLogOrTr4ce(&off, LOG_INVALID));
    // Without a logger the invalid level ends the process, whereas the call above, with a logger,
    // answers true even though that logger is at LOG_OFF.
    EXPECT_EXIT(WillLogOrTr4ce(nullptr, LOG_INVALID), KilledBySignal(SIGABRT), "Invalid enum value -1");
}

TEST(LogHelpers, WillLogOrTr4ceFollowsTheTraceLevel)
{
    // Level 2 lets errors and warnings through and stops at information.
    ToolsTest::TraceCapture trace(2);
    EXPECT_TRUE(WillLogOrTr4ce(nullptr, LOG_ERROR));
    EXPECT_TRUE(WillLogOrTr4ce(nullptr, LOG_WARNING));
    EXPECT_FALSE(WillLogOrTr4ce(nullptr, LOG_INFO));
    RecordingLogger info(LOG_INFO);
    // The trace refused LOG_INFO just above, so this true comes from the logger alone. For
    // LOG_DEBUG both refuse.
    EXPECT_TRUE(WillLogOrTr4ce(&info, LOG_INFO));
    EXPECT_FALSE(WillLogOrTr4ce(&info, LOG_DEBUG));
}
