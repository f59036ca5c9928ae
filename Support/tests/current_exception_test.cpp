// Tests of current exception: CurrentException.
#include "helpers.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportException.h"
#include "Support/ILogger.h"
#include "Support/LocalizableMacros.h"

#include <cstdarg>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::TableMessageSource;
using SupportTest::U8;

namespace {

// Runs in_diagnose inside a handler of whatever in_throw throws.
template <typename Result>
Result Handled(const std::function<void()>& in_throw, const std::function<Result()>& in_diagnose)
{
    // The try block covers only in_throw. The logic_error for a callback that throws nothing sits
    // after the handler, so catch (...) can't swallow it and pass it to in_diagnose as if it were
    // the exception under test.
    try
    {
        in_throw();
    }
    catch (...)
    {
        // The diagnosis has to run here, inside the handler. The functions under test take no
        // exception argument and look at the one being handled, which is gone once this block is
        // left. The result is returned by value, so it outlives that exception.
        return in_diagnose();
    }
    throw std::logic_error("nothing thrown");
}

// Turns whatever in_throw throws into a diagnostic. The 7 is an arbitrary native error code that
// the AsDiagnostic test expects to read back.
LocalizableDiagnostic DiagnosticOf(const std::function<void()>& in_throw)
{
    return Handled<LocalizableDiagnostic>(in_throw, [] {
        return ErrorException::GetCurrentExceptionLocalizableDiagnostic(7);
    });
}

// With no source the message comes back unresolved or as plain text. With one, keys are looked up
// under the locale "en", which then shows up as the "[en]" prefix in the expected strings.
std::string MessageOf(const std::function<void()>& in_throw, IMessageSource* in_source = nullptr)
{
    return Handled<std::string>(in_throw, [in_source] {
        return U8(ErrorException::GetCurrentExceptionMessage(in_source, "en"));
    });
}

class ExceptionLogger : public ILogger
{
public:
    // The level matters only through GetLogLevel, since none of the Log methods here filter by it.
    // An empty m_logged therefore shows that the caller checked the level before logging.
    explicit ExceptionLogger(LogLevel in_level) : m_level(in_level) {}
    const tolva_string& GetLocale() const override { return m_locale; }
    LogLevel GetLogLevel() const override { return m_level; }
    void LogDebug(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    // The one overload that records anything. The variadic ones drop their arguments, so an entry
    // in m_logged proves that the exception arrived as an ErrorException object and not as a
    // format string.
    void LogError(const tolva_char* in_namespace, const tolva_char* in_className, const tolva_char* in_functionName,
                  const ErrorException& in_exception) override
    {
        m_logged.push_back(std::string(in_namespace) + "::" + in_className + "::" + in_functionName + " " +
                           U8(in_exception.ToString()));
    }
    void LogError(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogFatal(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogFunctionEntrance(const tolva_char*, const tolva_char*, const tolva_char*) override {}
    void LogInfo(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogTrace(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void LogWarning(const tolva_char*, const tolva_char*, const tolva_char*, const tolva_char*, ...) override {}
    void SetLocale(const tolva_string& in_locale) override { m_locale = in_locale; }
    void SetLogLevel(LogLevel in_level) override { m_level = in_level; }

    std::vector<std::string> m_logged;

private:
    LogLevel m_level;
    tolva_string m_locale;
};

} // namespace

TEST(CurrentException, AsDiagnostic)
{
    // Each row throws a type that carries no message key, so its text must come through unchanged
    // as a preformatted message. The int row stands for types with no text to extract, which get a
    // fixed sentence instead.
    const struct
    {
        const char* m_what;
        std::function<void()> m_throw;
        const char* m_text;
    } preformatted[] = {
        {"std::runtime_error", [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"std::wstring", [] { throw std::wstring(L"wide"); }, "wide"},
        {"std::string", [] { throw std::string("narrow"); }, "narrow"},
        {"tolva_wstring", [] { throw tolva_wstring("own"); }, "own"},
        {"char const*", [] { throw "c text"; }, "c text"},
        {"wchar_t const*", [] { throw L"wide c text"; }, "wide c text"},
        {"int", [] { throw 5; }, "Unknown exception type."},
    };
    for (const auto& c : preformatted)
    {
        const LocalizableDiagnostic diag = DiagnosticOf(c.m_throw);
        // The type name is streamed into each failure message, because the loop would otherwise
        // not tell which row failed.
        EXPECT_TRUE(diag.IsPreFormatted()) << c.m_what;
        EXPECT_EQ(c.m_text, U8(diag.GetMessageKeyOrMessage())) << c.m_what;
        EXPECT_EQ(7, diag.GetNativeErrorCode()) << c.m_what;
        EXPECT_EQ(0, diag.GetComponentID()) << c.m_what;
    }

    // Exceptions that already hold a key keep it: the diagnostic returns the key itself, not a
    // finished sentence.
    const LocalizableDiagnostic fromError =
        DiagnosticOf([] { throw SupportException(SupportError(TL_ERR_NUMERIC_OUT_OF_RANGE)); });
    EXPECT_EQ("NumericValOutOfRange", U8(fromError.GetMessageKeyOrMessage()));
    const LocalizableDiagnostic fromDiag = DiagnosticOf([] { throw VEL_LOCALIZABLE_DIAG(DSI_ERROR, "Thrown"); });
    EXPECT_EQ(DSI_ERROR, fromDiag.GetComponentID());
    // A LocalizableString has no key of its own, so its literal "lit" becomes the single parameter
    // of the key "WrapperMessage".
    const LocalizableDiagnostic wrapped = DiagnosticOf([] { throw LocalizableString(tolva_wstring("lit")); });
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"WrapperMessage\" ComponentID=3 Params=[lit])",
              U8(wrapped.GetStringForLogging()));
}

TEST(CurrentException, AsErrorException)
{
    // An ErrorException type passes through with its key and position intact: the 4 comes back as
    // the row and the 5 as the column.
    const ErrorException kept = Handled<ErrorException>(
        [] { throw SupportException(SupportError(TL_ERR_SEM_MAX_VALUE, 4, 5)); },
        [] { return ErrorException::GetCurrentExceptionAsErrorException(0); });
    EXPECT_EQ("ErrSemaphoreMaxValue", U8(kept.GetMessageKeyOrText()));
    EXPECT_EQ(4, kept.GetRowNumber());
    EXPECT_EQ(5, kept.GetColumnNumber());

    // Anything else is wrapped as a general error of component 0 that holds the text. Row and
    // column are -1 because a plain C string has no position.
    const ErrorException text =
        Handled<ErrorException>([] { throw "c text"; }, [] { return ErrorException::GetCurrentExceptionAsErrorException(3); });
    EXPECT_EQ(DIAG_GENERAL_ERROR, text.GetStateKey());
    EXPECT_EQ(0, text.GetComponentId());
    EXPECT_EQ("c text", U8(text.GetMessageKeyOrText()));
    EXPECT_EQ(-1, text.GetRowNumber());
    EXPECT_EQ(-1, text.GetColumnNumber());
}

TEST(CurrentException, Message)
{
    SharedPtr<TableMessageSource> source(new TableMessageSource());
    source->Add(SUPPORT_ERROR, "Key", "resolved %1", 1);
    const auto throwError = [] {
        throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "Key", std::vector<tolva_wstring>{"p"});
    };
    // Without a source the result is a dump of the exception. Only its beginning is pinned, by
    // requiring the match at offset 0.
    EXPECT_EQ(0u, MessageOf(throwError).find("Unformatted ErrorException: {Message="));
    EXPECT_EQ("[en] resolved p", MessageOf(throwError, source.Get()));
    EXPECT_EQ("x", MessageOf([] { throw std::logic_error("x"); }));
    EXPECT_EQ("Unknown exception type.", MessageOf([] { throw 1.5; }));
    EXPECT_EQ("LocalizableDiagnostic(MessageKey=\"Key\" ComponentID=3)",
              MessageOf([] { throw VEL_LOCALIZABLE_DIAG(SUPPORT_ERROR, "Key"); }));
    // This diagnostic carries no parameter for %1, so the placeholder comes out as "?" where
    // throwError's "p" gave "resolved p".
    EXPECT_EQ("[en] resolved ?", MessageOf([] { throw VEL_LOCALIZABLE_DIAG(SUPPORT_ERROR, "Key"); }, source.Get()));
    EXPECT_EQ("w", MessageOf([] { throw L"w"; }));
    EXPECT_EQ("plain", Handled<std::string>([] { throw std::string("plain"); },
                                            [] { return U8(ErrorException::GetCurrentExceptionMessage()); }));
}

TEST(CurrentException, Logging)
{
    ToolsTest::QuietTrace quiet;
    ExceptionLogger logger(LOG_ERROR);
    Handled<int>([] { throw std::runtime_error("lost"); },
                 [&logger] {
                     ErrorException::LogCurrentException(&logger, "f.cpp", "Ns", "Cls", "Fn", 3);
                     return 0;
                 });
    // A fatal assertion, so that m_logged[0] is not read from an empty vector.
    ASSERT_EQ(1u, logger.m_logged.size());
    EXPECT_EQ("Ns::Cls::Fn lost", logger.m_logged[0]);

    // A logger at LOG_FATAL with the trace off: nothing to do.
    ExceptionLogger quietLogger(LOG_FATAL);
    Handled<int>([] { throw 1; },
                 [&quietLogger] {
                     ErrorException::LogCurrentException(&quietLogger, "f.cpp", "Ns", "Cls", "Fn", 3);
                     return 0;
                 });
    EXPECT_TRUE(quietLogger.m_logged.empty());

    // With a null logger the trace is the only place the exception can show up. The text is
    // searched, not compared whole, so anything else around it in the trace doesn't matter.
    ToolsTest::TraceCapture trace(1);
    Handled<int>([] { throw std::runtime_error("traced"); },
                 [] {
                     ErrorException::LogCurrentException(nullptr, "f.cpp", "Ns", "Cls", "Fn", 3);
                     return 0;
                 });
    EXPECT_NE(std::string::npos, trace.Text().find("Exception: traced"));
}
