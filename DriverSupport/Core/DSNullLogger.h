// A logger that drops everything, for readers called without a logger.
#pragma once

#include "Support/ILogger.h"

namespace Tolva {
namespace DriverSupport {

// Implements the logger interface with empty methods and reports its level as off. Code that
// checks the level first, as ReadTypedSetting does, therefore skips building its message. One
// shared instance serves the whole process.
class DSNullLogger : public Support::ILogger
{
public:
    // One per process; it keeps no state that calls could change.
    static DSNullLogger& Instance();

    // Refers to a static object, so the reference stays good after the call.
    const tolva_string& GetLocale() const override;
    Support::LogLevel GetLogLevel() const override { return Support::LOG_OFF; }
    void LogDebug(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogError(const tolva_char*, const tolva_char*, const tolva_char*, const Support::ErrorException&) override {}
    void LogError(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogFatal(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogFunctionEntrance(const tolva_char*, const tolva_char*, const tolva_char*) override {}
    void LogInfo(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogTrace(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogWarning(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void SetLocale(const tolva_string&) override {}
    // Ignored like SetLocale: the instance is shared, and one user must not change what the others
    // get.
    void SetLogLevel(Support::LogLevel) override {}
};

} // namespace DriverSupport
} // namespace Tolva
