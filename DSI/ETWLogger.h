// A logger that writes each accepted line as one event of the driver's ETW
// provider (Windows only). The first living logger registers the provider,
// the last one unregisters it; lines that no consumer takes go to the
// internal trace.
#pragma once

#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <cstdarg>
#include <string>
#include <windows.h>
#include <evntprov.h>

namespace Tolva {
namespace DSI {

class ETWLogger : public Support::ILogger
{
public:
    // Level, namespace and locale from the settings. A GUID other than the
    // one registered while other loggers live throws std::runtime_error.
    explicit ETWLogger(const GUID& in_publisherGuid);
    ~ETWLogger() override;

    ETWLogger(const ETWLogger&) = delete;
    ETWLogger& operator=(const ETWLogger&) = delete;

    const tolva_string& GetLocale() const override { return m_locale; }
    Support::LogLevel GetLogLevel() const override { return m_logLevel; }
    void LogDebug(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogError(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const Support::ErrorException& in_exception) override;
    void LogError(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogFatal(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogFunctionEntrance(const tolva_char* in_namespace, const tolva_char* in_className,
                             const tolva_char* in_functionName) override;
    void LogInfo(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                 const tolva_char* in_messageFormat, ...) override;
    void LogTrace(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const tolva_char* in_messageFormat, ...) override;
    void LogWarning(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                    const tolva_char* in_messageFormat, ...) override;
    void SetLocale(const tolva_string& in_locale) override { m_locale = in_locale; }
    void SetLogLevel(Support::LogLevel in_logLevel) override { m_logLevel = in_logLevel; }

    virtual void SetNamespace(const tolva_string& in_namespace) { m_namespace = in_namespace; }

    // The events of the provider's manifest; a subclass can name others.
    virtual const EVENT_DESCRIPTOR& GetDebugEventDescriptor() const;
    virtual const EVENT_DESCRIPTOR& GetErrorEventDescriptor() const;
    virtual const EVENT_DESCRIPTOR& GetFatalEventDescriptor() const;
    virtual const EVENT_DESCRIPTOR& GetInfoEventDescriptor() const;
    virtual const EVENT_DESCRIPTOR& GetTraceEventDescriptor() const;
    virtual const EVENT_DESCRIPTOR& GetWarningEventDescriptor() const;

    // One line, not filtered: the time, thread, namespace, class and function,
    // then the formatted message, as an event when the provider is enabled
    // for it, else to the internal trace.
    virtual void LogLine(const EVENT_DESCRIPTOR& in_descriptor, const tolva_char* in_namespace,
                         const tolva_char* in_className, const tolva_char* in_functionName,
                         const tolva_char* in_messageFormat, va_list in_args);
    void LogLineVarArgs(const EVENT_DESCRIPTOR& in_descriptor, const tolva_char* in_namespace,
                        const tolva_char* in_className, const tolva_char* in_functionName,
                        const tolva_char* in_messageFormat, ...);

    // The event of a log level: fatal, error, warning, else info (debug
    // and trace included).
    const EVENT_DESCRIPTOR& DescriptorOf(Support::LogLevel in_level) const;

    // The process-wide registration, for diagnostics: 0 when not registered.
    static REGHANDLE GetRegistrationHandle();

protected:
    // The provider's side of a line; ETW's own calls unless a subclass
    // sends events elsewhere.
    virtual bool IsEventEnabled(const EVENT_DESCRIPTOR& in_descriptor) const;
    virtual ULONG WriteEvent(const EVENT_DESCRIPTOR& in_descriptor, ULONG in_count, EVENT_DATA_DESCRIPTOR* in_data);

private:
    bool IsLogged(Support::LogLevel in_level, const tolva_char* in_namespace) const;

    tolva_string m_locale;
    tolva_string m_namespace;
    const Support::tolva_wstring m_messagePrefix;
    Support::LogLevel m_logLevel;
};

} // namespace DSI
} // namespace Tolva
