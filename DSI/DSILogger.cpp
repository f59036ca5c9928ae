// The base of the file loggers: level, namespace filter and locale, the decision whether an event is written.
#include "DSI/DSILogger.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/DSILogOperations.h"
#include "DSI/IDriver.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/NumberConversionOutOfRangeException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/Threading/Thread.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <sys/time.h>

namespace Tolva {
namespace DSI {

namespace {

// Decides which events are logged and supplies the shared pieces of a log line: level names, local
// time, prefix and exception text. The logging methods ask IsLogged, which applies the static
// Passes to this object's level and filter, and admitted events reach the LogLine of the derived
// class. LogLineVarArgs serves callers that hold plain arguments instead of a va_list, and it does
// no filtering, so they must ask IsLogged first. The static helpers depend on no logger object,
// which lets DSILog use them without deriving from this class.
void CheckDSILoggerLevel(LogLevel in_logLevel)
{
    TOLVA_ASSERT_AS((LOG_MIN <= in_logLevel) && (in_logLevel <= LOG_MAX), "Invalid Log Level");
}

} // namespace

// The level needs no range check here, since ConvertStringToLogLevel brings any text, even an
// unknown one, to a usable level.
DSILogger::DSILogger()
    : m_logLevel(ConvertStringToLogLevel(TolvaSettingReader::GetLogLevel())),
      m_namespace(TolvaSettingReader::GetLogNamespace()),
      m_locale(TolvaSettingReader::GetDriverLocale())
{
}

DSILogger::DSILogger(LogLevel in_logLevel, const tolva_string& in_namespace)
    : m_logLevel(in_logLevel), m_namespace(in_namespace), m_locale(TolvaSettingReader::GetDriverLocale())
{
    CheckDSILoggerLevel(in_logLevel);
}

DSILogger::DSILogger(LogLevel in_logLevel, const tolva_string& in_namespace, const tolva_string& in_locale)
    : m_logLevel(in_logLevel), m_namespace(in_namespace), m_locale(in_locale)
{
    CheckDSILoggerLevel(in_logLevel);
}

DSILogger::~DSILogger()
{
}

const tolva_string& DSILogger::GetLocale() const
{
    return m_locale;
}

LogLevel DSILogger::GetLogLevel() const
{
    return m_logLevel;
}

void DSILogger::SetLocale(const tolva_string& in_locale)
{
    m_locale = in_locale;
}

void DSILogger::SetLogLevel(LogLevel in_logLevel)
{
    m_logLevel = in_logLevel;
}

bool DSILogger::Passes(LogLevel in_loggerLevel, const tolva_string& in_filter, LogLevel in_eventLevel,
                       const tolva_char* in_namespace)
{
    // The LOG_OFF test is needed on its own: a logger that is off has the same level as such an
    // event, so the comparison alone would let it through.
    if ((LOG_OFF == in_eventLevel) || (in_loggerLevel < in_eventLevel))
    {
        return false;
    }
    // Only as many characters as the filter has are compared, and case counts. The filter
    // "Tolva::DSI" admits "Tolva::DSI" and also "Tolva::DSIExtra", but not "Tolva". With a filter
    // set, in_namespace must not be null.
    return in_filter.empty() || (0 == strncmp(in_filter.c_str(), in_namespace, in_filter.size()));
}

bool DSILogger::IsLogged(LogLevel in_eventLevel, const tolva_char* in_namespace) const
{
    return Passes(m_logLevel, m_namespace, in_eventLevel, in_namespace);
}

void DSILogger::LogIfPasses(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                            const tolva_char* in_functionName, const tolva_char* in_messageFormat, va_list& in_args)
{
    if (IsLogged(in_logLevel, in_namespace))
    {
        LogLine(in_logLevel, in_namespace, in_className, in_functionName, in_messageFormat, in_args);
    }
}

TOLVA_DSI_PRINTF_LOG_OPERATIONS(DSILogger)

void DSILogger::LogFunctionEntrance(const tolva_char* in_namespace, const tolva_char* in_className,
                                    const tolva_char* in_functionName)
{
    // The test stands here because LogLineVarArgs writes whatever it is given.
    if (IsLogged(LOG_TRACE, in_namespace))
    {
        LogLineVarArgs(LOG_TRACE, in_namespace, in_className, in_functionName, "+++++ enter +++++");
    }
}

void DSILogger::LogError(const tolva_char* in_namespace, const tolva_char* in_className,
                         const tolva_char* in_functionName, const ErrorException& in_exception)
{
    if (IsLogged(LOG_ERROR, in_namespace))
    {
        const tolva_string text = GetExceptionText(in_exception, m_locale);
        // The finished text is passed as an argument, so a "%" inside it is printed and not taken
        // as a conversion.
        LogLineVarArgs(LOG_ERROR, in_namespace, in_className, in_functionName, "%s", text.c_str());
    }
}

void DSILogger::LogLineVarArgs(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                               const tolva_char* in_functionName, const tolva_char* in_messageFormat, ...)
{
    va_list args;
    va_start(args, in_messageFormat);
    // LogLine takes the list by reference and may use it up, so after the call it is good only for
    // va_end.
    LogLine(in_logLevel, in_namespace, in_className, in_functionName, in_messageFormat, args);
    va_end(args);
}

tolva_string DSILogger::GetExceptionText(const ErrorException& in_exception, const tolva_string& in_locale)
{
    IDriver* driver = DSIDriverSingleton::GetDSIDriver();
    // Without a driver there is no message source to resolve the text, so the exception's own
    // string has to do.
    if (nullptr == driver)
    {
        return in_exception.ToString().GetAsUTF8();
    }
    SharedPtr<IMessageSource> msgSource = driver->GetMessageSource();
    // An installed driver is required to have a message source; there is no fallback for a null
    // one.
    TOLVA_ASSERT(msgSource.Get());
    // The text is resolved into the copy; the caller's exception stays as it is.
    ErrorException copy(in_exception);
    return copy.GetMessageText(msgSource, in_locale).GetAsUTF8();
}

LogLevel DSILogger::ConvertStringToLogLevel(const tolva_string& in_level)
{
    struct LevelWords
    {
        const char* m_word;
        const char* m_digit;
        LogLevel m_level;
    };
    static const LevelWords s_words[] = {{"Off", "0", LOG_OFF},         {"Fatal", "1", LOG_FATAL},
                                         {"Error", "2", LOG_ERROR},     {"Warning", "3", LOG_WARNING},
                                         {"Info", "4", LOG_INFO},       {"Debug", "5", LOG_DEBUG},
                                         {"Trace", "6", LOG_TRACE}};
    if (in_level.empty())
    {
        return LOG_OFF;
    }
    // The length test leaves a bare "LOG_" whole instead of cutting it to an empty text.
    // "LOG_INFO" becomes "INFO", which matches the word "Info" without regard to case, and "LOG_4"
    // becomes "4".
    const tolva_string rest =
        ((in_level.size() > 4) && DoesStringBeginWithCI(in_level, "LOG_", 4)) ? in_level.substr(4) : in_level;
    for (const LevelWords& words : s_words)
    {
        if (IsEqualCI(rest, words.m_word, strlen(words.m_word)) || (rest == words.m_digit))
        {
            return words.m_level;
        }
    }
    try
    {
        // Texts that match no word or digit of the table get here, and the whole text is
        // converted, including any "LOG_". "42" lies above LOG_MAX and gives LOG_TRACE, while "-5"
        // lies below LOG_MIN and gives LOG_OFF.
        const tolva_int32 number = NumberConverter::ConvertStringToInt32(in_level, true);
        if (number < LOG_MIN)
        {
            return LOG_OFF;
        }
        return (number > LOG_MAX) ? LOG_TRACE : static_cast<LogLevel>(number);
    }
    catch (const NumberConversionOutOfRangeException&)
    {
        // A number too large for 32 bits is treated like one that is merely out of the level
        // range, with the sign picking the end: "99999999999" gives LOG_TRACE, "-99999999999"
        // LOG_OFF. Reading the first character is possible because empty text has already
        // returned.
        return ('-' == in_level[0]) ? LOG_OFF : LOG_TRACE;
    }
    catch (const ErrorException&)
    {
        return LOG_OFF;
    }
}

LogLevel DSILogger::ConvertStringToLogLevel(const tolva_wstring& in_level)
{
    return ConvertStringToLogLevel(in_level.GetAsUTF8());
}

const tolva_char* DSILogger::ConvertLogLevelToCString(LogLevel in_logLevel)
{
    switch (in_logLevel)
    {
        case LOG_OFF: return "OFF  ";
        case LOG_FATAL: return "FATAL";
        case LOG_ERROR: return "ERROR";
        case LOG_WARNING: return "WARN ";
        case LOG_INFO: return "INFO ";
        case LOG_DEBUG: return "DEBUG";
        case LOG_TRACE: return "TRACE";
        default: return "UNKWN";
    }
}

tolva_string DSILogger::ConvertLogLevelToString(LogLevel in_logLevel)
{
    return ConvertLogLevelToCString(in_logLevel);
}

tolva_string DSILogger::FormatLocalTime(time_t in_seconds, tolva_int32 in_milliseconds)
{
    struct tm local;
    // localtime_r fills the caller's structure instead of a static one shared by all threads, so
    // several threads can format times at once.
    localtime_r(&in_seconds, &local);
    char text[64];
    const size_t length = strftime(text, sizeof(text), "%b %d %H:%M:%S", &local);
    // strftime returns the number of characters written without the final null, which is the
    // length the string needs.
    tolva_string result(text, length);
    if (0 <= in_milliseconds)
    {
        // The remainder keeps the fraction at three digits, and the padding keeps its place value:
        // 7 gives ".007", not ".7".
        result += FormatString(".%03d", static_cast<int>(in_milliseconds % 1000));
    }
    return result;
}

tolva_string DSILogger::FormatCurrentLocalTime(bool in_withMilliseconds)
{
    struct timeval now;
    gettimeofday(&now, nullptr);
    // Microseconds are cut, not rounded, to milliseconds: 45678 becomes 45 and prints as ".045".
    // The -1 tells FormatLocalTime to leave the fraction out.
    return FormatLocalTime(now.tv_sec, in_withMilliseconds ? static_cast<tolva_int32>(now.tv_usec / 1000) : -1);
}

tolva_string DSILogger::FormatEventPrefix(bool in_withMilliseconds, LogLevel in_logLevel,
                                          const tolva_char* in_namespace, const tolva_char* in_className,
                                          const tolva_char* in_functionName)
{
    // The names are added unescaped, so a caller that uses the result as a printf format must deal
    // with any "%" in them, as DSIFileLogger does. Level names are padded, so a warning from
    // thread 17 reads "WARN  17 " with two blanks after the name.
    tolva_string prefix = FormatCurrentLocalTime(in_withMilliseconds);
    prefix += ' ';
    prefix += ConvertLogLevelToCString(in_logLevel);
    prefix += ' ';
    prefix += std::to_string(Thread::GetThreadId());
    prefix += ' ';
    prefix += in_namespace;
    prefix += "::";
    prefix += in_className;
    prefix += "::";
    prefix += in_functionName;
    prefix += ": ";
    return prefix;
}

} // namespace DSI
} // namespace Tolva
