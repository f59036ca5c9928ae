// The ETW logger: one event of the driver's provider per accepted log line, the internal trace otherwise.
#include "DSI/ETWLogger.h"

#include "DSI/DSILogger.h"
#include "Support/LogHelpers.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "tools/tools.h"

#include <cstring>
#include <ctime>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;

namespace {

// The manifest's events: id, version, channel, level, opcode, task, keyword.
const ULONGLONG DRIVER_KEYWORD = 0x8000000000000000ULL;
// Every event below shares this channel and the keyword above, so a consumer tells them apart by
// id and level only.
const UCHAR DRIVER_CHANNEL = 16;
// Debug and trace lines go out under this event too, so its level 4 does not tell them from info
// lines.
const EVENT_DESCRIPTOR INFO_EVENT = {0, 0, DRIVER_CHANNEL, 4, 0, 0, DRIVER_KEYWORD};
const EVENT_DESCRIPTOR ERROR_EVENT = {1, 0, DRIVER_CHANNEL, 2, 0, 0, DRIVER_KEYWORD};
// Ids do not follow severity, but levels do: the lower the number, the graver the event, with
// fatal at 1, error at 2 and warning at 3.
const EVENT_DESCRIPTOR FATAL_EVENT = {2, 0, DRIVER_CHANNEL, 1, 0, 0, DRIVER_KEYWORD};
const EVENT_DESCRIPTOR WARNING_EVENT = {3, 0, DRIVER_CHANNEL, 3, 0, 0, DRIVER_KEYWORD};

// The process-wide registration, under g_registrationLock.
std::mutex g_registrationLock;
// Counts the fully constructed loggers; the step from 0 to 1 registers the provider and the step
// back to 0 unregisters it.
tolva_uint32 g_loggerCount = 0;
// Stays 0 while loggers live if the registration failed; their lines then go to the internal
// trace.
REGHANDLE g_publisherHandle = 0;
GUID g_registeredGuid = {};

// The braced text of a GUID, upper case, as the registry writes them.
std::string GuidText(const GUID& in_guid)
{
    // The text takes 32 hex digits, 4 hyphens and 2 braces, 38 characters, plus the terminator: 39
    // of the 40 bytes.
    char text[40];
    snprintf(text, sizeof(text), "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned long>(in_guid.Data1), in_guid.Data2, in_guid.Data3, in_guid.Data4[0],
             in_guid.Data4[1], in_guid.Data4[2], in_guid.Data4[3], in_guid.Data4[4], in_guid.Data4[5],
             in_guid.Data4[6], in_guid.Data4[7]);
    return text;
}

// Keeps errno and the thread's last Win32 error over the release of a line.
class SaveErrors
{
public:
    // Must be the first local of the scope it guards: locals are destroyed in reverse order, so
    // the values come back after the buffers declared later are freed.
    SaveErrors() : m_errno(errno), m_lastError(GetLastError()) {}
    ~SaveErrors()
    {
        errno = m_errno;
        SetLastError(m_lastError);
    }

private:
    const int m_errno;
    const DWORD m_lastError;
};

} // namespace

// Reads the settings before taking the lock, then joins the shared registration or creates it. A
// failed registration does not fail the constructor, whereas a differing GUID does.
ETWLogger::ETWLogger(const GUID& in_publisherGuid)
    : m_locale(TolvaSettingReader::GetDriverLocale()),
      m_namespace(TolvaSettingReader::GetLogNamespace()),
      m_messagePrefix("00000000-0000-0000-0000-000000000000:"),
      m_logLevel(DSILogger::ConvertStringToLogLevel(TolvaSettingReader::GetLogLevel()))
{
    // Held over both the count check and the registration, so that two loggers built at once
    // cannot both act as the first.
    std::lock_guard<std::mutex> lock(g_registrationLock);
    TOLVA_ASSERT(g_loggerCount < TOLVA_UINT32_MAX);
    if (0 < g_loggerCount)
    {
        if (0 != std::memcmp(&in_publisherGuid, &g_registeredGuid, sizeof(GUID)))
        {
            // Thrown before the count is raised. The destructor does not run for an object whose
            // constructor threw, so the count stays right.
            throw std::runtime_error("Tolva::DSI::ETWLogger(): Publisher GUID (" + GuidText(in_publisherGuid) +
                                     ") not equal to the GUID used to create the first instance of ETWLogger (" +
                                     GuidText(g_registeredGuid) + "), which called EventRegister");
        }
    }
    else
    {
        TOLVA_ASSERT(!g_publisherHandle);
        REGHANDLE handle = 0;
        // No enable callback is passed, so whether a consumer listens is asked for each line in
        // IsEventEnabled. The handle goes to a local first, and the global one changes only on
        // success.
        const ULONG status = EventRegister(&in_publisherGuid, nullptr, nullptr, &handle);
        if (ERROR_SUCCESS == status)
        {
            g_publisherHandle = handle;
            g_registeredGuid = in_publisherGuid;
        }
        else
        {
            TR4CE(1, "ERROR: EventRegister(&%s, nullptr, nullptr, &g_publisherHandle) Failed with Status code = %d",
                  GuidText(in_publisherGuid).c_str(),
                  static_cast<int>(status));
        }
    }
    // Also reached after a failed registration, because the destructor lowers the count for every
    // constructed logger.
    ++g_loggerCount;
}

ETWLogger::~ETWLogger()
{
    std::lock_guard<std::mutex> lock(g_registrationLock);
    TOLVA_ASSERT(g_loggerCount);
    --g_loggerCount;
    // With three loggers the count goes 3, 2, 1, 0 and only the last destructor unregisters. The
    // handle test skips this when the registration had failed.
    if ((0 == g_loggerCount) && (0 != g_publisherHandle))
    {
        const ULONG status = EventUnregister(g_publisherHandle);
        // A destructor is noexcept by default and cannot report the failure by throwing, so the
        // process is aborted.
        if (ERROR_SUCCESS != status)
        {
            tolva_abort(__func__, __FILE__, __LINE__, "EventUnregister(g_publisherHandle) Failed with Status code = %d",
                        static_cast<int>(status));
        }
        // Lets a later first logger register again, even with another GUID.
        g_publisherHandle = 0;
    }
}

REGHANDLE ETWLogger::GetRegistrationHandle()
{
    std::lock_guard<std::mutex> lock(g_registrationLock);
    return g_publisherHandle;
}

const EVENT_DESCRIPTOR& ETWLogger::GetDebugEventDescriptor() const { return INFO_EVENT; }
const EVENT_DESCRIPTOR& ETWLogger::GetErrorEventDescriptor() const { return ERROR_EVENT; }
const EVENT_DESCRIPTOR& ETWLogger::GetFatalEventDescriptor() const { return FATAL_EVENT; }
const EVENT_DESCRIPTOR& ETWLogger::GetInfoEventDescriptor() const { return INFO_EVENT; }
const EVENT_DESCRIPTOR& ETWLogger::GetTraceEventDescriptor() const { return INFO_EVENT; }
const EVENT_DESCRIPTOR& ETWLogger::GetWarningEventDescriptor() const { return WARNING_EVENT; }

// A line passes when its level is not above the logger's own. The null test must precede the
// comparison, since a string cannot be compared with a null pointer.
bool ETWLogger::IsLogged(LogLevel in_level, const tolva_char* in_namespace) const
{
    // The exact namespace, not a prefix of it.
    return (m_logLevel >= in_level) && (nullptr != in_namespace) && (m_namespace == in_namespace);
}

// Goes through the virtual getters, so a subclass that overrides one changes the event of that
// level for the logging methods as well.
const EVENT_DESCRIPTOR& ETWLogger::DescriptorOf(LogLevel in_level) const
{
    switch (in_level)
    {
        case LOG_FATAL: return GetFatalEventDescriptor();
        case LOG_ERROR: return GetErrorEventDescriptor();
        case LOG_WARNING: return GetWarningEventDescriptor();
        case LOG_INFO: return GetInfoEventDescriptor();
        case LOG_DEBUG: return GetDebugEventDescriptor();
        // Takes LOG_TRACE and any value not listed above.
        default: return GetTraceEventDescriptor();
    }
}

// Variadic arguments cannot be passed on as they are, so each generated method turns them into a
// va_list for LogLine. The filter comes first, so a rejected line costs no formatting.
#define ETW_LOGGER_OPERATION(Name, Level)                                                                       \
    void ETWLogger::Name(const tolva_char* in_namespace, const tolva_char* in_className,                        \
                         const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...)            \
    {                                                                                                           \
        if (IsLogged(Level, in_namespace))                                                                      \
        {                                                                                                       \
            va_list args;                                                                                       \
            va_start(args, in_messageFormat);                                                                   \
            LogLine(DescriptorOf(Level), in_namespace, in_className, in_functionName, in_messageFormat, args); \
            va_end(args);                                                                                       \
        }                                                                                                       \
    }
ETW_LOGGER_OPERATION(LogFatal, LOG_FATAL)
ETW_LOGGER_OPERATION(LogError, LOG_ERROR)
ETW_LOGGER_OPERATION(LogWarning, LOG_WARNING)
ETW_LOGGER_OPERATION(LogInfo, LOG_INFO)
ETW_LOGGER_OPERATION(LogDebug, LOG_DEBUG)
ETW_LOGGER_OPERATION(LogTrace, LOG_TRACE)
#undef ETW_LOGGER_OPERATION

void ETWLogger::LogError(const tolva_char* in_namespace, const tolva_char* in_className,
                         const tolva_char* in_functionName, const ErrorException& in_exception)
{
    if (IsLogged(LOG_ERROR, in_namespace))
    {
        // Built only once the line is accepted, in the logger's current locale.
        const tolva_string text = DSILogger::GetExceptionText(in_exception, m_locale);
        // The text is passed as an argument of "%s", so a percent sign in it is not taken for a
        // conversion.
        LogLineVarArgs(GetErrorEventDescriptor(), in_namespace, in_className, in_functionName, "%s", text.c_str());
    }
}

void ETWLogger::LogFunctionEntrance(const tolva_char* in_namespace, const tolva_char* in_className,
                                    const tolva_char* in_functionName)
{
    if (IsLogged(LOG_TRACE, in_namespace))
    {
        LogLineVarArgs(GetTraceEventDescriptor(), in_namespace, in_className, in_functionName, "%s",
                       "+++++ enter +++++");
    }
}

// Gives callers with plain arguments a way into LogLine. It does not filter, so the level and
// namespace must be checked before the call.
void ETWLogger::LogLineVarArgs(const EVENT_DESCRIPTOR& in_descriptor, const tolva_char* in_namespace,
                               const tolva_char* in_className, const tolva_char* in_functionName,
                               const tolva_char* in_messageFormat, ...)
{
    va_list args;
    va_start(args, in_messageFormat);
    LogLine(in_descriptor, in_namespace, in_className, in_functionName, in_messageFormat, args);
    va_end(args);
}

// A consumer listening at level 3 gets warning, error and fatal events but not info, which is
// level 4; the keyword has to match as well. The handle does not change while this logger lives,
// because the logger is counted.
bool ETWLogger::IsEventEnabled(const EVENT_DESCRIPTOR& in_descriptor) const
{
    return (0 != g_publisherHandle) &&
           (FALSE != EventProviderEnabled(g_publisherHandle, in_descriptor.Level, in_descriptor.Keyword));
}

ULONG ETWLogger::WriteEvent(const EVENT_DESCRIPTOR& in_descriptor, ULONG in_count, EVENT_DATA_DESCRIPTOR* in_data)
{
    return EventWrite(g_publisherHandle, &in_descriptor, in_count, in_data);
}

void ETWLogger::LogLine(const EVENT_DESCRIPTOR& in_descriptor, const tolva_char* in_namespace,
                        const tolva_char* in_className, const tolva_char* in_functionName,
                        const tolva_char* in_messageFormat, va_list in_args)
{
    // Whatever the formatting, the writing and the release of the line do
    // to errno and the last Win32 error, the caller sees its own values.
    SaveErrors keepErrors;
    // A caller that names no namespace, class or function gets empty ones.
    in_namespace = (nullptr == in_namespace) ? "" : in_namespace;
    in_className = (nullptr == in_className) ? "" : in_className;
    in_functionName = (nullptr == in_functionName) ? "" : in_functionName;
    in_messageFormat = (nullptr == in_messageFormat) ? "" : in_messageFormat;
    // "<time> <thread> <namespace>::<class>::<function> <message>", sized
    // exactly; on the stack when short.
    const time_t now = time(nullptr);
    const tolva_string timeText = DSILogger::FormatLocalTime(now, -1);
    char head[160];
    const int headLength = snprintf(head, sizeof(head), "%s %llu ", timeText.c_str(),
                                    static_cast<unsigned long long>(GetCurrentThreadId()));
    va_list sizing;
    // Measuring uses up a va_list, so it works on a copy and leaves in_args for the real
    // formatting below.
    va_copy(sizing, in_args);
    // With no buffer, vsnprintf only returns the length without the terminator, or a negative
    // value when formatting fails.
    const int messageLength = vsnprintf(nullptr, 0, in_messageFormat, sizing);
    va_end(sizing);
    // The 5 stands for two "::" and the space before the message. A head of 30, names of 2, 3 and
    // 2 and a message of 10 give 30 + 7 + 5 + 10 = 52.
    const size_t length = static_cast<size_t>(headLength) + strlen(in_namespace) + strlen(in_className) +
                          strlen(in_functionName) + 5 + static_cast<size_t>((messageLength < 0) ? 0 : messageLength);
    char stackLine[1024];
    std::vector<char> heapLine;
    char* line = stackLine;
    // A line of 1023 characters still fits the stack buffer with its terminator; one of 1024 goes
    // to the heap.
    if (length + 1 > sizeof(stackLine))
    {
        heapLine.resize(length + 1);
        line = heapLine.data();
    }
    int used = snprintf(line, length + 1, "%s%s::%s::%s ", head, in_namespace, in_className, in_functionName);
    // An empty message, or one that failed to format, leaves the line with its prefix alone.
    if ((0 <= used) && (0 < messageLength))
    {
        // Continues over the prefix's terminator. In the example above used is 42, which leaves 53
        // - 42 = 11 bytes: the message and its terminator.
        vsnprintf(line + used, length + 1 - used, in_messageFormat, in_args);
    }

    if (IsEventEnabled(in_descriptor))
    {
        const std::wstring text = (m_messagePrefix + tolva_wstring::CreateFromUTF8(line)).GetAsPlatformWString();
        // The size is in bytes and includes the terminator: 100 UTF-16 units give 202.
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        // The descriptor holds a 32-bit size; a longer line goes to the trace instead.
        if (bytes <= 0xFFFFFFFFu)
        {
            EVENT_DATA_DESCRIPTOR data;
            // The descriptor only points at the text, which therefore has to live until WriteEvent
            // returns.
            EventDataDescCreate(&data, text.c_str(), static_cast<ULONG>(bytes));
            const ULONG status = WriteEvent(in_descriptor, 1, &data);
            // Only a written event ends the call here. After a failure, such as an event over
            // ETW's size limit, the line falls through to the trace.
            if (ERROR_SUCCESS == status)
            {
                return;
            }
            TR4CE(2, "EventWrite() failed: %llu", static_cast<unsigned long long>(status));
        }
    }
    const int traceLevel = Impl::ToTR4CELevel(m_logLevel);
    // Asked first, so that the prefix is not converted to UTF-8 when the trace is off.
    if (tolva_trace_enabled(traceLevel))
    {
        tolva_trace(traceLevel, in_functionName, "<Unknown>", 0, "%s%s", m_messagePrefix.GetAsUTF8().c_str(), line);
    }
}
