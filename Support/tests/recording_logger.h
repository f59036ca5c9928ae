// An ILogger that keeps every call it receives, for checking what reached it.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/ILogger.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace SupportTest {

// Stores each logging call as an Entry in m_entries, in call order, for tests to look through with
// Entries, Messages or Saw. The printf-style methods come from one macro and pass their arguments
// to Record, which formats them; the exception and entrance calls store an Entry directly. The log
// level is just kept and handed back by GetLogLevel: nothing is filtered by it, so a call is
// recorded whatever the level says.
class RecordingLogger : public Tolva::Support::ILogger
{
public:
    struct Entry
    {
        // The name of the method called, except that the exception overload of LogError is stored
        // as "LogErrorException" to tell it from the printf-style one.
        std::string m_operation;
        std::string m_namespace;
        std::string m_class;
        std::string m_function;
        // The format as passed, before substitution; empty for exception and entrance entries.
        std::string m_format;
        std::string m_message;
    };

    explicit RecordingLogger(Tolva::Support::LogLevel in_level = Tolva::Support::LOG_TRACE) : m_level(in_level) {}

    const Tolva::tolva_string& GetLocale() const override { return m_locale; }
    Tolva::Support::LogLevel GetLogLevel() const override { return m_level; }
    void SetLocale(const Tolva::tolva_string& in_locale) override { m_locale = in_locale; }
    void SetLogLevel(Tolva::Support::LogLevel in_level) override { m_level = in_level; }

// A variadic argument list can't be handed on as it is, so each method needs its own va_start and
// va_end around Record. The macro's #Name turns the method name into the stored operation.
#define RECORDING_LOGGER_OP(Name)                                                                           \
    void Name(const char* in_ns, const char* in_cls, const char* in_fn, const char* in_fmt, ...) override  \
    {                                                                                                       \
        va_list args;                                                                                       \
        va_start(args, in_fmt);                                                                             \
        Record(#Name, in_ns, in_cls, in_fn, in_fmt, args);                                                  \
        va_end(args);                                                                                       \
    }
    RECORDING_LOGGER_OP(LogDebug)
    RECORDING_LOGGER_OP(LogError)
    RECORDING_LOGGER_OP(LogFatal)
    RECORDING_LOGGER_OP(LogInfo)
    RECORDING_LOGGER_OP(LogTrace)
    RECORDING_LOGGER_OP(LogWarning)
#undef RECORDING_LOGGER_OP

    void LogError(const char* in_ns, const char* in_cls, const char* in_fn,
                  const Tolva::Support::ErrorException& in_exception) override
    {
        // Bypasses Record, so a percent sign in the exception's text is not read as a format and
        // the length is not cut.
        m_entries.push_back(Entry{"LogErrorException", in_ns, in_cls, in_fn, "",
                                  in_exception.GetMessageKeyOrText().GetAsUTF8()});
    }

    void LogFunctionEntrance(const char* in_ns, const char* in_cls, const char* in_fn) override
    {
        m_entries.push_back(Entry{"LogFunctionEntrance", in_ns, in_cls, in_fn, "", ""});
    }

    const std::vector<Entry>& Entries() const { return m_entries; }

    // The messages of one operation ("LogDebug", "LogWarning", ...), in order.
    std::vector<std::string> Messages(const std::string& in_operation) const
    {
        std::vector<std::string> messages;
        for (const Entry& entry : m_entries)
        {
            // Compares the whole name, so asking for "LogError" does not bring "LogErrorException"
            // entries.
            if (entry.m_operation == in_operation)
            {
                messages.push_back(entry.m_message);
            }
        }
        return messages;
    }

    // True when some message contains in_part.
    bool Saw(const std::string& in_part) const
    {
        // Looks at the formatted messages of all operations, not at the formats. An empty in_part
        // matches as soon as there is one entry.
        for (const Entry& entry : m_entries)
        {
            if (std::string::npos != entry.m_message.find(in_part))
            {
                return true;
            }
        }
        return false;
    }

private:
    void Record(const char* in_op, const char* in_ns, const char* in_cls, const char* in_fn, const char* in_fmt,
                va_list in_args)
    {
        char text[4096];
        // Writes at most 4095 characters and a terminator, so a message of 5000 characters is kept
        // as its first 4095. m_format still holds the full format.
        vsnprintf(text, sizeof(text), in_fmt, in_args);
        m_entries.push_back(Entry{in_op, in_ns, in_cls, in_fn, in_fmt, text});
    }

    Tolva::Support::LogLevel m_level;
    Tolva::tolva_string m_locale;
    std::vector<Entry> m_entries;
};

} // namespace SupportTest
