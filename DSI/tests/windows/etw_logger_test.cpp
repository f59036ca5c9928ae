// The ETW logger under Wine: registration shared by the living loggers, the
// level and exact-namespace filter, the event of each operation and its one
// text field, and the internal trace when no consumer takes the line (Wine
// has no ETW consumer: its provider is never enabled).
#include "DSI/ETWLogger.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "tools/tools.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;

namespace {

// Two different GUIDs, so that one can be refused while the other is registered. The refusal test
// spells both out in its expected message, in upper case and braces, so a digit changed here must
// be changed there too.
const GUID PROVIDER = {0x880BD13D, 0x2842, 0x4A8E, {0x99, 0xF8, 0x9F, 0x64, 0x13, 0xCC, 0xB9, 0x87}};
const GUID OTHER_PROVIDER = {0xEEE3D7F3, 0xFF2D, 0x4A7B, {0xA2, 0x96, 0x5C, 0x9A, 0xA6, 0x9E, 0x99, 0x7B}};
// What a written line starts with, before its time. The trace tests look for it to see that the
// whole line arrived and not just its message. The head pattern further down repeats the same text
// and has to change with it.
const char PREFIX[] = "00000000-0000-0000-0000-000000000000:";

// Sets the process-wide log level and namespace for one scope. The tests that use it declare it
// before the logger, so the values are in place when the logger is built and stay until it is
// gone.
struct Settings
{
    Settings(const char* in_level, const char* in_namespace)
    {
        TolvaSettingReader::SetLogLevel(in_level);
        TolvaSettingReader::SetLogNamespace(in_namespace);
    }
    ~Settings()
    {
        // Both go back to empty strings, not to what they were before, so an inner Settings would
        // wipe out the values of an outer one.
        TolvaSettingReader::SetLogLevel("");
        TolvaSettingReader::SetLogNamespace("");
    }
};

// The internal trace into a temporary file, restored afterwards.
class TraceCapture
{
public:
    explicit TraceCapture(int in_mode)
        : m_savedMode(tolva_trace_mode), m_savedFile(tolva_trace_file), m_stream(tmpfile())
    {
        EXPECT_NE(nullptr, m_stream);
        tolva_trace_file = m_stream;
        tolva_trace_mode = in_mode;
    }
    // The globals are put back before the stream is closed, so the trace never points at a closed
    // file. Closing also deletes the temporary file.
    ~TraceCapture()
    {
        tolva_trace_mode = m_savedMode;
        tolva_trace_file = m_savedFile;
        fclose(m_stream);
    }
    std::string Text()
    {
        // A stream that was written must be flushed and repositioned before it can be read. The
        // loop below then reads to the end of the file, so a trace line written later is appended.
        fflush(m_stream);
        std::string text;
        rewind(m_stream);
        char chunk[4096];
        size_t got = 0;
        while (0 < (got = fread(chunk, 1, sizeof(chunk), m_stream)))
        {
            text.append(chunk, got);
        }
        return text;
    }

private:
    const int m_savedMode;
    FILE* const m_savedFile;
    FILE* const m_stream;
};

// A consumer is listening: the events are kept instead of written.
class RecordingETWLogger : public ETWLogger
{
public:
    struct Event
    {
        USHORT m_id;
        UCHAR m_level;
        UCHAR m_channel;
        ULONGLONG m_keyword;
        // A copy of the line, so it can still be read once WriteEvent has returned.
        std::wstring m_text;
    };

    // The status is what WriteEvent reports for every event. Anything but ERROR_SUCCESS makes the
    // logger see a failed write, although the event is recorded all the same.
    explicit RecordingETWLogger(ULONG in_writeStatus = ERROR_SUCCESS)
        : ETWLogger(PROVIDER), m_writeStatus(in_writeStatus)
    {
    }

    std::vector<Event> m_events;

protected:
    // Stands for an enabled provider, which Wine does not offer. It does not switch off the level
    // and namespace filter: the rows below that expect no events pass with this override in place.
    bool IsEventEnabled(const EVENT_DESCRIPTOR&) const override { return true; }
    ULONG WriteEvent(const EVENT_DESCRIPTOR& in_descriptor, ULONG in_count, EVENT_DATA_DESCRIPTOR* in_data) override
    {
        EXPECT_EQ(1u, in_count);
        // Ptr holds the address as a 64-bit integer, so it is first brought to the width of a
        // pointer and then cast.
        const wchar_t* text = reinterpret_cast<const wchar_t*>(static_cast<uintptr_t>(in_data[0].Ptr));
        // The size counts the terminating NUL.
        EXPECT_EQ((wcslen(text) + 1) * sizeof(wchar_t), in_data[0].Size);
        m_events.push_back(Event{in_descriptor.Id, in_descriptor.Level, in_descriptor.Channel, in_descriptor.Keyword,
                                 std::wstring(text)});
        return m_writeStatus;
    }

private:
    const ULONG m_writeStatus;
};

// Back to UTF-8, so that the expectations can be written as plain byte strings.
std::string Narrow(const std::wstring& in_text)
{
    return tolva_wstring(in_text.c_str()).GetAsUTF8();
}

} // namespace

TEST(ETWLogger, LivingLoggersShareOneRegistration)
{
    // The handle belongs to the class, not to one logger, so this fails if any logger is still
    // alive when the test starts.
    ASSERT_EQ(0u, ETWLogger::GetRegistrationHandle());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ETWLogger* first = new ETWLogger(PROVIDER);
        const REGHANDLE handle = ETWLogger::GetRegistrationHandle();
        ASSERT_NE(0u, handle);
        ETWLogger* second = new ETWLogger(PROVIDER);
        EXPECT_EQ(handle, ETWLogger::GetRegistrationHandle());
        // The logger that registered goes first. The handle must outlast it, since the second
        // logger still depends on the registration.
        delete first;
        EXPECT_EQ(handle, ETWLogger::GetRegistrationHandle());
        delete second;
        // The last one gone unregisters; the next round registers again.
        EXPECT_EQ(0u, ETWLogger::GetRegistrationHandle());
    }
}

TEST(ETWLogger, AnotherProviderWhileLoggersLiveIsRefused)
{
    ETWLogger* first = new ETWLogger(PROVIDER);
    const REGHANDLE handle = ETWLogger::GetRegistrationHandle();
    try
    {
        ETWLogger refused(OTHER_PROVIDER);
        // Reached only if the constructor did not throw. ADD_FAILURE records the failure and lets
        // the test run on to the checks of the handle.
        ADD_FAILURE() << "a second provider was accepted";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_EQ(std::string("Tolva::DSI::ETWLogger(): Publisher GUID ({EEE3D7F3-FF2D-4A7B-A296-5C9AA69E997B}) not "
                              "equal to the GUID used to create the first instance of ETWLogger "
                              "({880BD13D-2842-4A8E-99F8-9F6413CCB987}), which called EventRegister"),
                  error.what());
    }
    // The refused constructor must leave the existing registration as it was.
    EXPECT_EQ(handle, ETWLogger::GetRegistrationHandle());
    // The refused one was not counted: the first alone unregisters.
    delete first;
    EXPECT_EQ(0u, ETWLogger::GetRegistrationHandle());
}

TEST(ETWLogger, LevelAndExactNamespaceChooseTheEvents)
{
    struct Row
    {
        const char* m_level;
        const char* m_filter;
        const char* m_namespace;
        // Info, debug, trace and entrance all have id 0, so for them only the number of zeros
        // shows what was written. Level 3 stops after the warning and gives 2, 1, 3; level 4 adds
        // one 0 for info; level 6 gives all four zeros.
        std::vector<USHORT> m_expectedIds;  // of fatal, error, warning, info, debug, trace, entrance
    };
    const Row rows[] = {
        {"6", "Tolva::ODBC", "Tolva::ODBC", {2, 1, 3, 0, 0, 0, 0}},
        {"3", "Tolva::ODBC", "Tolva::ODBC", {2, 1, 3}},
        {"1", "Tolva::ODBC", "Tolva::ODBC", {2}},
        {"0", "Tolva::ODBC", "Tolva::ODBC", {}},
        // A namespace that merely begins with the filter is not written.
        {"6", "Tolva::ODBC", "Tolva::ODBC::Sub", {}},
        {"6", "Tolva::ODBC", "Tolva::ODB", {}},
        // An empty filter passes only the empty namespace.
        {"6", "", "Tolva::ODBC", {}},
        {"4", "", "", {2, 1, 3, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_level) + " '" + row.m_filter + "' '" + row.m_namespace + "'");
        Settings settings(row.m_level, row.m_filter);
        // A new logger for each row, built after the row's settings and starting with no events.
        RecordingETWLogger logger;
        // The calls follow the order of m_expectedIds, because the ids are compared as a sequence.
        logger.LogFatal(row.m_namespace, "Cls", "Fn", "fatal %d", 1);
        logger.LogError(row.m_namespace, "Cls", "Fn", "error %d", 2);
        logger.LogWarning(row.m_namespace, "Cls", "Fn", "warning %d", 3);
        logger.LogInfo(row.m_namespace, "Cls", "Fn", "info %d", 4);
        logger.LogDebug(row.m_namespace, "Cls", "Fn", "debug %d", 5);
        logger.LogTrace(row.m_namespace, "Cls", "Fn", "trace %d", 6);
        logger.LogFunctionEntrance(row.m_namespace, "Cls", "Fn");
        std::vector<USHORT> ids;
        for (const RecordingETWLogger::Event& event : logger.m_events)
        {
            ids.push_back(event.m_id);
            // Channel and keyword are the same for every operation; only id and level tell the
            // events apart.
            EXPECT_EQ(16, event.m_channel);
            EXPECT_EQ(0x8000000000000000ULL, event.m_keyword);
        }
        EXPECT_EQ(row.m_expectedIds, ids);
    }
}

TEST(ETWLogger, AnEventCarriesThePrefixTimeThreadNamesAndMessage)
{
    Settings settings("6", "Tolva::ODBC");
    RecordingETWLogger logger;
    // The two bytes after the t are one character in UTF-8, which has to survive the way into wide
    // text and back.
    logger.LogWarning("Tolva::ODBC", "Connection", "Connect", "%s has %d rows", "t\xC3\xA9", 42);
    logger.LogFunctionEntrance("Tolva::ODBC", "Connection", "Connect");
    const std::string longMessage(5000, 'x');
    logger.LogError("Tolva::ODBC", "Connection", "Connect", "%s", longMessage.c_str());
    ASSERT_EQ(3u, logger.m_events.size());

    // The line's head by a pattern, its message by plain comparison: a
    // pattern over the 5000 characters recurses once per character in
    // libstdc++'s matcher, past the stack of a Windows thread.
    const std::regex head("00000000-0000-0000-0000-000000000000:[A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} " +
                          std::to_string(GetCurrentThreadId()) + " Tolva::ODBC::Connection::Connect ");
    // Returns what follows the head. match_continuous ties the pattern to the first character, so
    // anything in front of the prefix counts as a missing head.
    const auto messageOf = [&head](const std::string& in_line) {
        std::smatch match;
        if (!std::regex_search(in_line, match, head, std::regex_constants::match_continuous))
        {
            // Only the first 120 characters are shown, as the line may be thousands long. The
            // empty result makes the caller's comparison fail too.
            ADD_FAILURE() << "no line head in " << in_line.substr(0, 120);
            return std::string();
        }
        return match.suffix().str();
    };
    EXPECT_EQ("t\xC3\xA9 has 42 rows", messageOf(Narrow(logger.m_events[0].m_text)));
    EXPECT_EQ(3, logger.m_events[0].m_level);
    EXPECT_EQ("+++++ enter +++++", messageOf(Narrow(logger.m_events[1].m_text)));
    // The entrance line is written here under log level 6, yet its event carries level 4: the
    // level that filters a line and the level of its event are separate.
    EXPECT_EQ(4, logger.m_events[1].m_level);
    // Beyond the stack buffer the whole line still arrives.
    EXPECT_EQ(longMessage, messageOf(Narrow(logger.m_events[2].m_text)));
    EXPECT_EQ(2, logger.m_events[2].m_level);

    // A line handed on unfiltered without names still reads.
    logger.LogLineVarArgs(logger.DescriptorOf(LOG_DEBUG), nullptr, nullptr, nullptr, "%d", 5);
    ASSERT_EQ(4u, logger.m_events.size());
    const std::string unnamed = Narrow(logger.m_events[3].m_text);
    // Three empty names joined by two "::" leave four colons, so the expected ending is 7
    // characters long. Finding it at size minus 7 proves that the line ends there.
    EXPECT_EQ(unnamed.size() - 7, unnamed.rfind(" :::: 5")) << unnamed;
    EXPECT_EQ(0, logger.m_events[3].m_id);
}

TEST(ETWLogger, LinesNoConsumerTakesGoToTheInternalTrace)
{
    // Level 4 lets info and warning through and holds debug back.
    Settings settings("4", "Ns");
    {
        // Wine's provider is never enabled.
        TraceCapture trace(3);
        // Declared after the capture, so the logger is destroyed while the trace still goes to the
        // temporary file.
        ETWLogger logger(PROVIDER);
        logger.LogInfo("Ns", "Cls", "Fn", "to the trace %d", 7);
        logger.LogDebug("Ns", "Cls", "Fn", "%s", "below the level");
        const std::string text = trace.Text();
        EXPECT_NE(std::string::npos, text.find(std::string(PREFIX))) << text;
        EXPECT_NE(std::string::npos, text.find(" Ns::Cls::Fn to the trace 7")) << text;
        EXPECT_EQ(std::string::npos, text.find("below the level")) << text;
    }
    {
        // A failed write is traced with its status, then the line.
        TraceCapture trace(3);
        // ERROR_ACCESS_DENIED is 5, the number expected in the traced failure below.
        RecordingETWLogger logger(ERROR_ACCESS_DENIED);
        logger.LogWarning("Ns", "Cls", "Fn", "%s", "written twice");
        const std::string text = trace.Text();
        EXPECT_NE(std::string::npos, text.find("EventWrite() failed: 5")) << text;
        EXPECT_NE(std::string::npos, text.find(std::string(PREFIX))) << text;
        EXPECT_NE(std::string::npos, text.find(" Ns::Cls::Fn written twice")) << text;
    }
    {
        // The trace below the logger's level writes nothing.
        TraceCapture trace(1);
        // The first block traced an info line under mode 3. Under mode 1 the same kind of line
        // must be dropped, although the logger's own level 4 admits it.
        ETWLogger logger(PROVIDER);
        logger.LogInfo("Ns", "Cls", "Fn", "%s", "not traced");
        EXPECT_EQ(std::string::npos, trace.Text().find("not traced"));
    }
}

TEST(ETWLogger, AnExceptionIsLoggedByItsTextWithoutADriver)
{
    Settings settings("2", "Ns");
    RecordingETWLogger logger;
    // The expected text is later taken from this same object, so the test does not depend on how
    // the key is turned into a message.
    const ErrorException error(DIAG_GENERAL_ERROR, 3, tolva_wstring("SomeKey"));
    logger.LogError("Ns", "Cls", "Fn", error);
    ASSERT_EQ(1u, logger.m_events.size());
    EXPECT_EQ(1, logger.m_events[0].m_id);
    // A search and not a comparison, because the line's head stands before the exception's text.
    EXPECT_NE(std::string::npos, Narrow(logger.m_events[0].m_text).find(error.ToString().GetAsUTF8()));
}
