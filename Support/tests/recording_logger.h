// A logger that keeps its debug and warning lines.
#pragma once

#include "Support/ILogger.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace SupportTest {

class RecordingLogger : public Tolva::Support::ILogger
{
public:
    std::vector<std::string> m_debug;
    std::vector<std::string> m_warnings;

    const Tolva::tolva_string& GetLocale() const override { return m_locale; }
    Tolva::Support::LogLevel GetLogLevel() const override { return Tolva::Support::LOG_TRACE; }
    void LogDebug(const char*, const char*, const char*, const char* in_format, ...) override
    {
        va_list args;
        va_start(args, in_format);
        m_debug.push_back(Format(in_format, args));
        va_end(args);
    }
    void LogError(const char*, const char*, const char*, const Tolva::Support::ErrorException&) override {}
    void LogError(const char*, const char*, const char*, const char*, ...) override {}
    void LogFatal(const char*, const char*, const char*, const char*, ...) override {}
    void LogFunctionEntrance(const char*, const char*, const char*) override {}
    void LogInfo(const char*, const char*, const char*, const char*, ...) override {}
    void LogTrace(const char*, const char*, const char*, const char*, ...) override {}
    void LogWarning(const char*, const char*, const char*, const char* in_format, ...) override
    {
        va_list args;
        va_start(args, in_format);
        m_warnings.push_back(Format(in_format, args));
        va_end(args);
    }
    void SetLocale(const Tolva::tolva_string& in_locale) override { m_locale = in_locale; }
    void SetLogLevel(Tolva::Support::LogLevel) override {}

private:
    static std::string Format(const char* in_format, va_list in_args)
    {
        char line[2048];
        vsnprintf(line, sizeof(line), in_format, in_args);
        return line;
    }

    Tolva::tolva_string m_locale;
};

} // namespace SupportTest
