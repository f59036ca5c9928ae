// A diagnostic dump of a parse tree, one line per node indented four blanks
// per level: into a log file of its own under the LogPath setting, or into a
// string. The file is created readable by its owner only, since it holds
// statement texts. Node lines are written at debug level and bare; every
// other line carries the usual log prefix.
#pragma once

#include "Support/ILogger.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "tools/tools.h"

#include <cstdarg>
#include <memory>
#include <string>

namespace Tolva {
namespace Support {
class TextFile;
} // namespace Support

namespace VAZAziruz {

class PSParseNode;

class PSParseTreeLog : public Support::ILogger
{
public:
    // Opens the file under the LogPath setting; trace level, namespace "Tolva::VAZAziruz".
    explicit PSParseTreeLog(const Support::tolva_wstring& in_fileName);
    ~PSParseTreeLog() override;

    const tolva_string& GetLocale() const override { return m_locale; }
    Support::LogLevel GetLogLevel() const override { return m_logLevel; }
    void LogDebug(const char* in_namespace, const char* in_className, const char* in_functionName,
                  const char* in_messageFormat, ...) override TOLVA_PRINTF(5, 6);
    void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                  const Support::ErrorException& in_exception) override;
    void LogError(const char* in_namespace, const char* in_className, const char* in_functionName,
                  const char* in_messageFormat, ...) override TOLVA_PRINTF(5, 6);
    void LogFatal(const char* in_namespace, const char* in_className, const char* in_functionName,
                  const char* in_messageFormat, ...) override TOLVA_PRINTF(5, 6);
    void LogFunctionEntrance(const char* in_namespace, const char* in_className, const char* in_functionName) override;
    void LogInfo(const char* in_namespace, const char* in_className, const char* in_functionName,
                 const char* in_messageFormat, ...) override TOLVA_PRINTF(5, 6);
    void LogTrace(const char* in_namespace, const char* in_className, const char* in_functionName,
                  const char* in_messageFormat, ...) override TOLVA_PRINTF(5, 6);
    void LogWarning(const char* in_namespace, const char* in_className, const char* in_functionName,
                    const char* in_messageFormat, ...) override TOLVA_PRINTF(5, 6);
    void SetLocale(const tolva_string& in_locale) override { m_locale = in_locale; }
    void SetLogLevel(Support::LogLevel in_logLevel) override { m_logLevel = in_logLevel; }
    // Only messages of this namespace are written.
    void SetLogNamespace(const std::string& in_namespace) { m_namespace = in_namespace; }

    // Debug lines are the message alone; others get date, level, thread and names.
    virtual void FormatLogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                               const char* in_functionName, const char* in_message, std::string& out_line);

    void DumpParseTreeToLog(PSParseNode* in_root);
    static Support::tolva_wstring DumpToString(PSParseNode& in_root);

private:
    void Write(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
               const char* in_functionName, const char* in_format, va_list in_arguments);

    std::unique_ptr<Support::TextFile> m_file;
    Support::CriticalSection m_lock;
    Support::LogLevel m_logLevel;
    std::string m_namespace;
    tolva_string m_locale;
};

} // namespace VAZAziruz
} // namespace Tolva
