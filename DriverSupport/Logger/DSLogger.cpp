// The driver log and each connection log: a DSI logger that writes through a file logger of its own.
#include "DriverSupport/Logger/DSLogger.h"

#include "DSI/DSIConnection.h"
#include "DSI/DSIDriver.h"
#include "DriverSupport/Core/DSTypes.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/FileHandler.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

#include <cstring>

#ifdef _WIN32
#include "DSI/ETWLogger.h"

#include <atomic>
#include <exception>
#endif

namespace Tolva {
namespace DriverSupport {

namespace {

// The "user_pid_" prefix of a connection that asks for one.
tolva_wstring MakeConnectionLogPrefix()
{
    const Support::Platform* platform = Support::Platform::GetPlatform();
    if (nullptr == platform)
    {
        // Without platform information there is no user name or process id to build from, so the
        // driver-wide prefix is used.
        return DSI::DSIDriver::GetDriverLogPrefix();
    }
    return platform->GetCurrentUserName() + tolva_wstring("_") + platform->GetDriverProcessId() + tolva_wstring("_");
}

// The text of a setting, or empty when it is absent.
std::string LoggingSettingText(const DSI::DSIConnSettingRequestMap& in_settings, const char* in_key)
{
    const Variant* value = nullptr;
    return DSI::DSIConnection::GetOptionalSetting(tolva_wstring(in_key), in_settings, &value)
               ? value->GetWStringValue().GetAsUTF8()
               : std::string();
}

#ifdef _WIN32
// Shared by every logger in the process. Only the pointer is kept, so the GUID must stay alive as
// long as loggers may be created or reconfigured.
std::atomic<const GUID*> s_publisherGuid{nullptr};
#endif

} // namespace

// The file logger's initialiser reads m_logPrefix, so the class must declare m_logPrefix before
// m_fileLogger: members are initialised in declaration order, not in the order written here.
DSLogger::DSLogger(const tolva_wstring& in_logName)
    : m_logFileName(in_logName),
      m_logPrefix(DSI::DSIDriver::GetDriverLogPrefix()),
      m_fileLogger(new DSFileLogger(m_logPrefix + in_logName)),
      m_maxFileSize(DSI::DSIFileLogger::GetSettingMaxFileSize()),
      m_maxFileCount(DSI::DSIFileLogger::GetSettingMaxFileCount())
{
#ifdef _WIN32
    SelectLogType(Support::TolvaSettingReader::GetLogType(), GetLogLevel());
#endif
}

DSLogger::~DSLogger()
{
}

// Filters first and takes the lock only for lines that pass. The lock keeps UpdateLoggingConfigs
// from replacing the file logger or the ETW logger while a line is being written.
void DSLogger::LogLine(LogLevel in_level, const tolva_char* in_namespace, const tolva_char* in_class,
                       const tolva_char* in_function, const tolva_char* in_format, va_list& in_args)
{
    if ((in_level < Support::LOG_FATAL) || (in_level > Support::LOG_TRACE))
    {
        return;
    }
    // A prefix test: the configured namespace also admits the longer names that begin with it, and
    // an empty one admits every line.
    if (!m_namespace.empty() && (0 != strncmp(m_namespace.c_str(), in_namespace, m_namespace.size())))
    {
        return;
    }
    CriticalSectionLock lock(m_criticalSection);
#ifdef _WIN32
    if (!m_etwLogger.IsNull())
    {
        m_etwLogger->LogLine(m_etwLogger->DescriptorOf(in_level), in_namespace, in_class, in_function, in_format,
                             in_args);
        // A line goes to one destination only; in_args has been handed over and cannot be walked a
        // second time.
        return;
    }
#endif
    m_fileLogger->LogLine(in_level, in_namespace, in_class, in_function, in_format, in_args);
}

#ifdef _WIN32
void DSLogger::SetPublisherGuid(const GUID* in_guid)
{
    // Takes effect at the next SelectLogType; an ETW logger that already exists is not rebuilt.
    s_publisherGuid.store(in_guid);
}

bool DSLogger::IsLoggingToETW() const
{
    CriticalSectionLock lock(m_criticalSection);
    return !m_etwLogger.IsNull();
}

// Changes m_etwLogger without locking: the constructor calls it before the object is shared, and
// UpdateLoggingConfigs calls it with the lock held.
void DSLogger::SelectLogType(const std::string& in_logType, LogLevel in_level)
{
    const GUID* guid = s_publisherGuid.load();
    // Exactly "ETW", as written.
    if (("ETW" != in_logType) || (nullptr == guid))
    {
        // LogLine falls back to the file logger once this is null.
        m_etwLogger = nullptr;
        return;
    }
    // An existing ETW logger is kept and only gets the new level, so repeated updates do not
    // register the provider again.
    if (m_etwLogger.IsNull())
    {
        try
        {
            m_etwLogger = new DSI::ETWLogger(*guid);
        }
        catch (const std::exception&)
        {
            // Another provider registered in this process: the file keeps the lines.
            return;
        }
    }
    m_etwLogger->SetLogLevel(in_level);
}
#endif

// Accepted and ignored; the id has no effect on this logger.
void DSLogger::SetActivityId(const tolva_wstring&)
{
}

tolva_wstring DSLogger::GetLogPrefix() const
{
    // Returns a copy made under the lock, because UpdateLoggingConfigs may change the prefix from
    // another thread.
    CriticalSectionLock lock(m_criticalSection);
    return m_logPrefix;
}

tolva_uint64 DSLogger::GetMaxFileSize() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_maxFileSize;
}

tolva_uint32 DSLogger::GetMaxFileCount() const
{
    CriticalSectionLock lock(m_criticalSection);
    return m_maxFileCount;
}

// Applies a connection's logging settings. LogLevel is the switch: without it the method returns
// at once and the other logging settings are not looked at. Otherwise the prefix, path, limits and
// destination are all worked out anew under one lock, so no line is written with half of the
// changes in place.
void DSLogger::UpdateLoggingConfigs(const DSI::DSIConnSettingRequestMap& in_settings)
{
    const Variant* levelValue = nullptr;
    if (!DSI::DSIConnection::GetOptionalSetting(tolva_wstring("LogLevel"), in_settings, &levelValue))
    {
        return;
    }
    const LogLevel level = ConvertStringToLogLevel(levelValue->GetWStringValue());
    CriticalSectionLock lock(m_criticalSection);
    SetLogLevel(level);

    const Variant* prefixValue = nullptr;
    if (DSI::DSIConnection::GetOptionalSetting(tolva_wstring("UseLogPrefix"), in_settings, &prefixValue) &&
        prefixValue->GetBoolValue())
    {
        // A prefix already present is kept, so a later update does not change the file name.
        if (m_logPrefix.IsEmpty())
        {
            m_logPrefix = MakeConnectionLogPrefix();
        }
    }
    else
    {
        m_logPrefix = tolva_wstring::Empty();
    }

    std::string path = LoggingSettingText(in_settings, "LogPath");
    if (path.empty())
    {
        // No LogPath means the current directory: "." becomes "./" below, followed by the prefix
        // and the log name.
        path = ".";
    }
    if ('/' != path.back())
    {
        path += '/';
    }
    const tolva_wstring filePath = tolva_wstring::CreateFromUTF8(path) + m_logPrefix + m_logFileName;
    const tolva_uint32 count = Support::FileHandler::ConvertStringToMaxFileCount(
        LoggingSettingText(in_settings, "LogFileCount"), DSI::DSIFileLogger::DEFAULT_MAX_FILE_COUNT);
    tolva_uint64 size = DSI::DSIFileLogger::DEFAULT_MAX_FILE_SIZE;
    const Variant* sizeValue = nullptr;
    if (DSI::DSIConnection::GetOptionalSetting(tolva_wstring("LogFileSize"), in_settings, &sizeValue))
    {
        size = DSStringUtils::ConvertStringToMaxFileSize(sizeValue->GetWStringValue().GetAsUTF8(),
                                                         DSI::DSIFileLogger::DEFAULT_MAX_FILE_SIZE);
    }
    // Built only after the prefix, path and limits are final, since they are passed to the
    // constructor.
    m_fileLogger = new DSFileLogger(filePath, level, Support::TolvaSettingReader::GetLogNamespace(),
                                    static_cast<tolva_size_t>(size), count);
    m_maxFileSize = size;
    m_maxFileCount = count;
#ifdef _WIN32
    const Variant* typeValue = nullptr;
    // The connection's LogType wins; the process-wide setting applies only when it is absent.
    SelectLogType(DSI::DSIConnection::GetOptionalSetting(tolva_wstring("LogType"), in_settings, &typeValue)
                      ? typeValue->GetWStringValue().GetAsUTF8()
                      : Support::TolvaSettingReader::GetLogType(),
                  level);
#endif
    // Comes last so that product details go to the newly chosen destination. The lock is still
    // held here, and LogLine takes it again, so the critical section must allow re-entry by the
    // same thread.
    DSProductHelper::LogProductInfo(this);
}

} // namespace DriverSupport
} // namespace Tolva
