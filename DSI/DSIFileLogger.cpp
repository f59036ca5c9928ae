// A logger that writes one line per event to a file rotated by size and count.
#include "DSI/DSIFileLogger.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "tools/CRTFunctions.h"

#include <cstdio>

namespace Tolva {
namespace DSI {

// Turns each event handed over by the base class into one printf format and writes it through a
// FileHandler, with standard error as the fallback. LogLine has CreateFormatString join the event
// prefix and the caller's format, then passes the result through WriteFormattedLine to the static
// WriteLine. The arguments stay unformatted until that last step, so the joined text must remain a
// valid format for them.
DSIFileLogger::DSIFileLogger(const tolva_wstring& in_fileName)
    : m_handler(new FileHandler(TolvaSettingReader::GetLogPath() + in_fileName, GetSettingMaxFileSize(),
                                GetSettingMaxFileCount()))
{
}

DSIFileLogger::DSIFileLogger(const tolva_wstring& in_filePath, LogLevel in_logLevel, const tolva_string& in_namespace)
    : DSILogger(in_logLevel, in_namespace),
      m_handler(new FileHandler(in_filePath, GetSettingMaxFileSize(), GetSettingMaxFileCount()))
{
}

DSIFileLogger::DSIFileLogger(const tolva_wstring& in_filePath, LogLevel in_logLevel, const tolva_string& in_namespace,
                             tolva_size_t in_maxFileSize, tolva_uint32 in_maxFileCount)
    : DSILogger(in_logLevel, in_namespace), m_handler(new FileHandler(in_filePath, in_maxFileSize, in_maxFileCount))
{
}

DSIFileLogger::~DSIFileLogger()
{
}

tolva_size_t DSIFileLogger::GetSettingMaxFileSize()
{
    // The setting is text. The default handed to the conversion is 20971520, which is 20 * 1024 *
    // 1024.
    return FileHandler::ConvertStringToMaxFileSize(TolvaSettingReader::GetLogFileSize(), DEFAULT_MAX_FILE_SIZE);
}

tolva_uint32 DSIFileLogger::GetSettingMaxFileCount()
{
    return FileHandler::ConvertStringToMaxFileCount(TolvaSettingReader::GetLogFileCount(), DEFAULT_MAX_FILE_COUNT);
}

void DSIFileLogger::SetFilename(const tolva_wstring& in_filePath)
{
    m_handler->SetFilepath(in_filePath);
}

void DSIFileLogger::LogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                            const tolva_char* in_functionName, const tolva_char* in_messageFormat, va_list& in_args)
{
    tolva_string line;
    line.reserve(256);
    CreateFormatString(in_logLevel, in_namespace, in_className, in_functionName, in_messageFormat, line);
    WriteFormattedLine(line.c_str(), in_args);
}

void DSIFileLogger::CreateFormatString(LogLevel in_logLevel, const tolva_char* in_namespace,
                                       const tolva_char* in_className, const tolva_char* in_functionName,
                                       const tolva_char* in_messageFormat, tolva_string& io_line)
{
    tolva_string prefix = FormatEventPrefix(true, in_logLevel, in_namespace, in_className, in_functionName);
    // The names are text, not format: a "%" in them must stay a "%".
    ReplaceAll(prefix, '%', "%%");
    // The prefix is escaped before the caller's format joins it. Escaping the joined line would
    // turn a caller's "%s" into "%%s", which prints as "%s" and leaves its argument unused.
    io_line += prefix;
    io_line += in_messageFormat;
}

void DSIFileLogger::WriteFormattedLine(const tolva_char* in_lineFormat, va_list& in_args)
{
    WriteLine(*m_handler, in_lineFormat, in_args);
}

void DSIFileLogger::WriteLine(FileHandler& in_handler, const tolva_char* in_lineFormat, va_list& in_args)
{
    // The handler consumes its arguments even when it fails.
    va_list fallback;
    va_copy(fallback, in_args);
    bool written = false;
    try
    {
        // When CanWrite refuses, the second call is skipped and written stays false, so the line
        // takes the fallback below.
        written = in_handler.CanWrite() && in_handler.WriteFormattedLine(in_lineFormat, in_args, false);
    }
    catch (...)
    {
        // The throw came before the assignment to written, which is therefore still false: the
        // line is printed to standard error.
        TR4CE(1, "Writing a log line failed: %s", ErrorException::GetCurrentExceptionMessage().GetAsUTF8().c_str());
    }
    if (!written)
    {
        // This uses the copied list because in_args may already be used up. The format carries no
        // line end, so one is added separately.
        tolva_vfprintf(stderr, in_lineFormat, fallback);
        fputc('\n', stderr);
        fflush(stderr);
    }
    // A list made by va_copy needs its own va_end, whether or not the fallback was used.
    va_end(fallback);
}

} // namespace DSI
} // namespace Tolva
