// The driver log and each connection log: a DSI logger that writes through
// a file logger of its own, which a connection re-points at connect time
// from its LogLevel, UseLogPrefix, LogPath, LogFileCount and LogFileSize.
// On Windows, LogType "ETW" sends the lines to the driver's ETW provider
// instead.
#pragma once

#include "DSI/DSILogger.h"
#include "DSI/DSITypes.h"
#include "DriverSupport/Logger/DSFileLogger.h"
#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Tolva {
#ifdef _WIN32
namespace DSI {
class ETWLogger;
}
#endif
namespace DriverSupport {

class DSLogger : public DSI::DSILogger
{
public:
    // Level, filter and locale from the settings; the file is the log
    // prefix followed by in_logName in the LogPath directory.
    explicit DSLogger(const Support::tolva_wstring& in_logName);
    ~DSLogger() override;

    // Drops levels outside FATAL..TRACE and namespaces outside the filter.
    void LogLine(Support::LogLevel in_level, const tolva_char* in_namespace, const tolva_char* in_class,
                 const tolva_char* in_function, const tolva_char* in_format, va_list& in_args) override;

    void SetActivityId(const Support::tolva_wstring& in_activityId);

    // Without "LogLevel" in the settings nothing changes. Otherwise the
    // level, the prefix and a new file logger from the settings; the product
    // lines are then written to the new file.
    void UpdateLoggingConfigs(const DSI::DSIConnSettingRequestMap& in_settings);

    const Support::tolva_wstring& GetLogFileName() const { return m_logFileName; }
    Support::tolva_wstring GetLogPrefix() const;
    // What the current file rotates at.
    tolva_uint64 GetMaxFileSize() const;
    tolva_uint32 GetMaxFileCount() const;

#ifdef _WIN32
    // The driver's ETW provider, set once by the driver; in_guid lives for
    // the whole process. Without it LogType "ETW" keeps the file logger.
    static void SetPublisherGuid(const GUID* in_guid);
    // Whether the lines go to ETW.
    bool IsLoggingToETW() const;
#endif

private:
    DSLogger(const DSLogger&) = delete;
    DSLogger& operator=(const DSLogger&) = delete;

    const Support::tolva_wstring m_logFileName;
    Support::tolva_wstring m_logPrefix;
    Support::AutoPtr<DSFileLogger> m_fileLogger;
    tolva_uint64 m_maxFileSize;
    tolva_uint32 m_maxFileCount;
#ifdef _WIN32
    // Set while LogType is "ETW" (and a provider is known): takes the lines
    // in place of m_fileLogger.
    Support::AutoPtr<DSI::ETWLogger> m_etwLogger;
    void SelectLogType(const std::string& in_logType, Support::LogLevel in_level);
#endif
    // Serialises LogLine and UpdateLoggingConfigs.
    Support::CriticalSection m_criticalSection;
};

} // namespace DriverSupport
} // namespace Tolva
