// A diagnostic dump of a parse tree.
#include "VAZAziruz/Parser/PSParseTreeLog.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TextFile.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "VAZAziruz/Parser/PSParseTreeLogVisitor.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Every message takes one path: the variadic entry points pack their arguments for Write, which
// filters by level and namespace, has the text expanded and the line shaped, then writes and
// flushes it under the lock. The exception and function-entrance calls join that path through the
// LogError and LogTrace overloads. A tree dump hands a fresh visitor either this log, so that its
// node lines are filtered like other debug messages, or a string, in which case no log object or
// file is involved.
const char* LevelName(LogLevel in_level)
{
    static const char* const s_names[] = {"OFF", "FATAL", "ERROR", "WARN", "INFO", "DEBUG", "TRACE"};
    // The level is used as the index, so the names must stay in the order of the enumerators; a
    // level outside the range yields empty text instead of a read past the table.
    return ((in_level >= LOG_OFF) && (in_level <= LOG_TRACE)) ? s_names[in_level] : "";
}

std::string FormatMessage(const char* in_format, va_list in_arguments)
{
    va_list measuring;
    // Formatting runs twice, first to measure and then to write. A va_list can be walked only
    // once, so the measuring pass uses up a copy.
    va_copy(measuring, in_arguments);
    const int length = std::vsnprintf(nullptr, 0, in_format, measuring);
    va_end(measuring);
    // Zero is an empty message and a negative length a formatting error; both become empty text,
    // and Write still puts out the line.
    if (length <= 0)
    {
        return std::string();
    }
    // The extra byte is for the terminating NUL: "abc" measures 3, needs 4 bytes here, and returns
    // as a string of 3.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), in_format, in_arguments);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

} // namespace

PSParseTreeLog::PSParseTreeLog(const tolva_wstring& in_fileName) : m_logLevel(LOG_TRACE), m_namespace("Tolva::VAZAziruz")
{
    // Statement texts are no one else's to read.
    m_file.reset(new TextFile(TolvaSettingReader::GetLogPath() + in_fileName, OPENMODE_WRITE_NEW, nullptr, true, true));
}

// Defined here because destroying the unique_ptr needs the complete TextFile, which the header
// only declares.
PSParseTreeLog::~PSParseTreeLog()
{
}

void PSParseTreeLog::FormatLogLine(LogLevel in_level, const char* in_namespace, const char* in_className,
                                   const char* in_functionName, const char* in_message, std::string& out_line)
{
    if (LOG_DEBUG == in_level)
    {
        out_line.assign(in_message);
        out_line.push_back('\n');
        return;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Taken from the same clock reading as the seconds: 5123 ms since the epoch leaves 123, and a
    // remainder of 7 prints as .007.
    const long milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local = {};
    // The reentrant form fills the caller's struct; lines are formatted outside the lock, so
    // threads may be here at once.
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%b %d %H:%M:%S", &local);
    char prefix[96];
    std::snprintf(prefix, sizeof(prefix), "%s.%03ld %-5s %llu ", stamp, milliseconds, LevelName(in_level),
                  static_cast<unsigned long long>(pthread_self()));
    out_line.assign(prefix);
    // Names and message are of unknown length, so they go into the string and not into the fixed
    // prefix buffer.
    out_line.append(in_namespace).append("::").append(in_className).append("::").append(in_functionName);
    out_line.append(": ").append(in_message).push_back('\n');
}

void PSParseTreeLog::Write(LogLevel in_level, const char* in_namespace, const char* in_className,
                           const char* in_functionName, const char* in_format, va_list in_arguments)
{
    // Higher levels are more detailed, so a log set to LOG_INFO drops debug and trace. The
    // namespace must match exactly and must not be null, as it is compared as a string.
    if ((in_level > m_logLevel) || (m_namespace != in_namespace))
    {
        return;
    }
    std::string line;
    FormatLogLine(in_level, in_namespace, in_className, in_functionName, FormatMessage(in_format, in_arguments).c_str(),
                  line);
    // The line is complete before the lock is taken, so the lock covers only the write and flush,
    // and lines of different threads cannot mix.
    CriticalSectionLock lock(m_lock);
    m_file->WriteString(line);
    m_file->Flush();
}

// A macro, since va_start works only inside the variadic function itself. It relies on the
// callers' parameter names and declares a local, so it can stand once per function body.
#define PS_PARSE_TREE_LOG_WRITE(level)                                                                     \
    va_list arguments;                                                                                     \
    va_start(arguments, in_messageFormat);                                                                 \
    Write((level), in_namespace, in_className, in_functionName, in_messageFormat, arguments);              \
    va_end(arguments)

void PSParseTreeLog::LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_messageFormat, ...)
{
    PS_PARSE_TREE_LOG_WRITE(LOG_DEBUG);
}

void PSParseTreeLog::LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const ErrorException& in_exception)
{
    const std::string text = in_exception.ToString().GetAsUTF8();
    // Passed as an argument, not as the format, so a percent sign in the exception text is not
    // read as a conversion.
    LogError(in_namespace, in_className, in_functionName, "%s", text.c_str());
}

void PSParseTreeLog::LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_messageFormat, ...)
{
    PS_PARSE_TREE_LOG_WRITE(LOG_ERROR);
}

void PSParseTreeLog::LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_messageFormat, ...)
{
    PS_PARSE_TREE_LOG_WRITE(LOG_FATAL);
}

void PSParseTreeLog::LogFunctionEntrance(const char* in_namespace, const char* in_className,
                                         const char* in_functionName)
{
    LogTrace(in_namespace, in_className, in_functionName, "%s", "+++++ enter +++++");
}

void PSParseTreeLog::LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName,
                             const char* in_messageFormat, ...)
{
    PS_PARSE_TREE_LOG_WRITE(LOG_INFO);
}

void PSParseTreeLog::LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName,
                              const char* in_messageFormat, ...)
{
    PS_PARSE_TREE_LOG_WRITE(LOG_TRACE);
}

void PSParseTreeLog::LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName,
                                const char* in_messageFormat, ...)
{
    PS_PARSE_TREE_LOG_WRITE(LOG_WARNING);
}

#undef PS_PARSE_TREE_LOG_WRITE

void PSParseTreeLog::DumpParseTreeToLog(PSParseNode* in_root)
{
    // The visitor carries indentation state, so each dump gets a new one; in_root must not be
    // null.
    PSParseTreeLogVisitor visitor(this);
    PSParseTreeLogVisitor::Dump(in_root, visitor);
}

tolva_wstring PSParseTreeLog::DumpToString(PSParseNode& in_root)
{
    tolva_wstring output(L"");
    // The visitor keeps a pointer to output, which therefore has to be declared first and outlive
    // it.
    PSParseTreeLogVisitor visitor(output);
    PSParseTreeLogVisitor::Dump(&in_root, visitor);
    return output;
}
