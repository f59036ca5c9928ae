// A stand-alone logger appending to a plain stream: its file, or standard error when the file cannot be opened.
#include "DSI/DSILog.h"

#include "DSI/DSILogOperations.h"
#include "DSI/DSILogger.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/BinaryFile.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"
#include "tools/CRTFunctions.h"

namespace Tolva {
namespace DSI {

// Appends admitted events to a stream that is held while the level is not LOG_OFF. The
// constructors, SetLogLevel and SetFilename open, close or swap that stream through PrepareOStream
// and ReleaseOStream, which rely on their caller holding m_criticalSection. An event is first
// checked against level and namespace, then LogLine builds its format and writes and flushes it
// under the same lock. m_outputStream and m_isFileStream change together, since the flag decides
// whether the stream may be closed.
DSILog::DSILog(const tolva_wstring& in_fileName)
    : m_outputStream(nullptr),
      m_level(DSILogger::ConvertStringToLogLevel(TolvaSettingReader::GetLogLevel())),
      m_namespace(TolvaSettingReader::GetLogNamespace()),
      m_isFileStream(false),
      m_locale(TolvaSettingReader::GetDriverLocale())
{
    // An empty name would leave m_fileName as the log path alone, with no file to open in it.
    TOLVA_ASSERT(0 < in_fileName.GetLength());
    m_fileName = TolvaSettingReader::GetLogPath() + in_fileName;
    if (LOG_OFF != m_level)
    {
        CriticalSectionLock lock(m_criticalSection);
        PrepareOStream();
    }
}

DSILog::DSILog(const tolva_string& in_fileName, LogLevel in_logLevel, const tolva_string& in_logNamespace)
    : m_outputStream(nullptr),
      m_level(in_logLevel),
      m_namespace(in_logNamespace),
      m_isFileStream(false),
      m_locale(TolvaSettingReader::GetDriverLocale())
{
    TOLVA_ASSERT(!in_fileName.empty());
    // The narrow name is read as UTF-8 and gets no log path in front, unlike in the constructor
    // above.
    m_fileName = tolva_wstring::CreateFromUTF8(in_fileName);
    if (LOG_OFF != m_level)
    {
        CriticalSectionLock lock(m_criticalSection);
        PrepareOStream();
    }
}

DSILog::~DSILog()
{
    CriticalSectionLock lock(m_criticalSection);
    ReleaseOStream();
}

const tolva_string& DSILog::GetLocale() const
{
    return m_locale;
}

LogLevel DSILog::GetLogLevel() const
{
    return m_level;
}

void DSILog::SetLocale(const tolva_string& in_locale)
{
    m_locale = in_locale;
}

bool DSILog::IsInLevel(LogLevel in_logLevel) const
{
    return (LOG_OFF != m_level) && (m_level >= in_logLevel);
}

bool DSILog::IsInNamespace(const tolva_char* in_namespace) const
{
    // Passing LOG_MAX as both the logger's and the event's level makes the level test succeed, so
    // the answer depends on the namespace filter alone.
    return DSILogger::Passes(LOG_MAX, m_namespace, LOG_MAX, in_namespace);
}

bool DSILog::IsLogged(LogLevel in_eventLevel, const tolva_char* in_namespace) const
{
    return DSILogger::Passes(m_level, m_namespace, in_eventLevel, in_namespace);
}

TOLVA_DSI_PRINTF_LOG_OPERATIONS(DSILog)

void DSILog::LogFunctionEntrance(const tolva_char* in_namespace, const tolva_char* in_className,
                                 const tolva_char* in_functionName)
{
    // No check is needed here, because LogTrace applies the level and namespace test itself.
    LogTrace(in_namespace, in_className, in_functionName, "+++++ enter +++++");
}

void DSILog::LogError(const tolva_char* in_namespace, const tolva_char* in_className,
                      const tolva_char* in_functionName, const ErrorException& in_exception)
{
    // Testing first spares the message lookup for an event that would be dropped anyway.
    if (DSILogger::Passes(m_level, m_namespace, LOG_ERROR, in_namespace))
    {
        const tolva_string text = DSILogger::GetExceptionText(in_exception, m_locale);
        // The text goes in as an argument, not as the format: a message such as "100% full" would
        // otherwise have its "%" read as a conversion.
        LogError(in_namespace, in_className, in_functionName, "%s", text.c_str());
    }
}

void DSILog::SetLogLevel(LogLevel in_logLevel)
{
    CriticalSectionLock lock(m_criticalSection);
    // The level is stored before the stream is touched, because PrepareOStream asserts that it is
    // not LOG_OFF. Going from one active level to another keeps the open stream, as PrepareOStream
    // returns early when there is one.
    m_level = in_logLevel;
    if (LOG_OFF == m_level)
    {
        ReleaseOStream();
    }
    else
    {
        PrepareOStream();
    }
}

void DSILog::SetLogNamespace(const tolva_string& in_logNamespace)
{
    m_namespace = in_logNamespace;
}

void DSILog::SetFilename(const tolva_wstring& in_fileName)
{
    CriticalSectionLock lock(m_criticalSection);
    if (LOG_OFF == m_level)
    {
        // While logging is off there is no stream to swap. The name is only kept, and a later
        // SetLogLevel opens it.
        m_fileName = in_fileName;
        return;
    }
    // The old stream has to go first: PrepareOStream does nothing while one is set, so lines would
    // continue into the previous file.
    ReleaseOStream();
    m_fileName = in_fileName;
    PrepareOStream();
}

void DSILog::FormatLogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                           const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                           tolva_string& out_line)
{
    out_line = DSILogger::FormatEventPrefix(false, in_logLevel, in_namespace, in_className, in_functionName);
    out_line += in_messageFormat;
    out_line += '\n';
}

void DSILog::LogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                     const tolva_char* in_functionName, const tolva_char* in_messageFormat, va_list& in_args)
{
    tolva_string line;
    line.reserve(256);
    FormatLogLine(in_logLevel, in_namespace, in_className, in_functionName, in_messageFormat, line);
    // The format is built before the lock is taken, which keeps the locked part down to the write
    // and the flush. Lines from several threads therefore do not mix within this logger.
    CriticalSectionLock lock(m_criticalSection);
    // The stream is null after SetLogLevel(LOG_OFF), which another thread may have called since
    // the event was admitted.
    if (nullptr != m_outputStream)
    {
        tolva_vfprintf(m_outputStream, line.c_str(), in_args);
        // Flushing after each line hands it to the system at once, so lines already logged survive
        // a crash of the process.
        fflush(m_outputStream);
    }
}

void DSILog::PrepareOStream()
{
    TOLVA_ASSERT(LOG_OFF != m_level);
    if (nullptr != m_outputStream)
    {
        return;
    }
    if (!m_fileName.IsEmpty())
    {
        // A log of the engine's trees holds statement text and literal
        // values: the file is created readable by its owner only.
        FILE* file = nullptr;
        try
        {
            // Detach gives the stream to this object, and ReleaseOStream closes it later.
            file = BinaryFile::Open(m_fileName, OPENMODE_APPEND, nullptr, false, true).Detach();
        }
        catch (const ErrorException&)
        {
            // A directory that cannot be made: the log goes to standard error.
        }
        if (nullptr != file)
        {
            m_outputStream = file;
            m_isFileStream = true;
            return;
        }
    }
    m_outputStream = stderr;
    // The cleared flag keeps ReleaseOStream from closing standard error, which the whole process
    // shares.
    m_isFileStream = false;
}

void DSILog::ReleaseOStream()
{
    if (m_isFileStream && (nullptr != m_outputStream))
    {
        fflush(m_outputStream);
        fclose(m_outputStream);
    }
    m_outputStream = nullptr;
    m_isFileStream = false;
}

} // namespace DSI
} // namespace Tolva
