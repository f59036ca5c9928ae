// A logger whose file is shared with other loggers.
#include "DSI/SharedFileLogger.h"

#include "DSI/DSIFileLogger.h"
#include "Support/PlatformAbstraction/Threading/Thread.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Writes log lines to a file that several loggers can share through one FileHandler. The
// constructors with a file name create the handler; those with another logger share its handler
// and take over its separator. LogLine builds one format string from the fixed fields and the
// caller's message format, and DSIFileLogger fills in the arguments and writes the line.
SharedFileLogger::SharedFileLogger(const tolva_wstring& in_fileName, const tolva_string& in_loggerId,
                                   const tolva_string& in_fieldSeparator)
    : m_loggerId(in_loggerId), m_fieldSeparator(in_fieldSeparator), m_handler(NewHandler(in_fileName))
{
}

SharedFileLogger::SharedFileLogger(const tolva_wstring& in_fileName, const tolva_string& in_loggerId,
                                   LogLevel in_logLevel, const tolva_string& in_namespace,
                                   const tolva_string& in_fieldSeparator)
    : DSILogger(in_logLevel, in_namespace),
      m_loggerId(in_loggerId),
      m_fieldSeparator(in_fieldSeparator),
      m_handler(NewHandler(in_fileName))
{
}

// The level and namespace of in_logger are not taken over: the base is default constructed here,
// and the next overload takes both as arguments.
SharedFileLogger::SharedFileLogger(const SharedFileLogger& in_logger, const tolva_string& in_loggerId)
    : m_loggerId(in_loggerId), m_fieldSeparator(in_logger.m_fieldSeparator), m_handler(in_logger.m_handler)
{
}

SharedFileLogger::SharedFileLogger(const SharedFileLogger& in_logger, const tolva_string& in_loggerId,
                                   LogLevel in_logLevel, const tolva_string& in_namespace)
    : DSILogger(in_logLevel, in_namespace),
      m_loggerId(in_loggerId),
      m_fieldSeparator(in_logger.m_fieldSeparator),
      m_handler(in_logger.m_handler)
{
}

SharedFileLogger::~SharedFileLogger()
{
}

// Runs inside the constructors' initializer lists, before the object is complete, so it is static
// and works only from its argument and the settings.
FileHandler* SharedFileLogger::NewHandler(const tolva_wstring& in_fileName)
{
    const tolva_wstring directory = TolvaSettingReader::GetLogPath();
    TOLVA_ASSERT(directory.GetAsUTF8().length() <= TOLVA_INT32_MAX);
    return new FileHandler(directory + in_fileName, DSIFileLogger::GetSettingMaxFileSize(),
                           DSIFileLogger::GetSettingMaxFileCount());
}

void SharedFileLogger::LogLine(LogLevel in_logLevel, const tolva_char* in_namespace, const tolva_char* in_className,
                               const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                               va_list& in_args)
{
    tolva_string line;
    line.reserve(256);
    CreateFormatString(in_logLevel, in_className, in_functionName, in_messageFormat, line);
    // The finished line is itself the format, so in_args must match the placeholders of
    // in_messageFormat, the last field added.
    DSIFileLogger::WriteLine(*m_handler, line.c_str(), in_args);
}

void SharedFileLogger::CreateFormatString(LogLevel in_logLevel, const tolva_char* in_className,
                                          const tolva_char* in_functionName, const tolva_char* in_messageFormat,
                                          tolva_string& io_line) const
{
    // With the id A and the separator ";" the line becomes A;time;level;thread
    // id;Class::Function;message format.
    io_line += m_loggerId;
    io_line += m_fieldSeparator;
    io_line += FormatCurrentLocalTime(false);
    io_line += m_fieldSeparator;
    io_line += ConvertLogLevelToCString(in_logLevel);
    io_line += m_fieldSeparator;
    io_line += std::to_string(Thread::GetThreadId());
    io_line += m_fieldSeparator;
    // The class and function names also become format text, so a percent sign in them would
    // consume arguments meant for the message.
    io_line += in_className;
    io_line += "::";
    io_line += in_functionName;
    io_line += m_fieldSeparator;
    io_line += in_messageFormat;
}

} // namespace DSI
} // namespace Tolva
