// Loading libraries by path, from candidates, and the process's own symbols.
#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/tests/recording_logger.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::RecordingLogger;

namespace {

// Accepts only a library that exports the symbol.
class ExportsSymbol : public SharedLibrary::Predicate
{
public:
    explicit ExportsSymbol(const char* in_symbol) : m_symbol(in_symbol) {}
    bool IsAcceptable(const SharedLibrary& in_library) const override
    {
        // With false, a missing symbol comes back as null instead of raising an exception, so a
        // library without it is turned down and the search can go on to the next candidate.
        return nullptr != in_library.GetSymbol(m_symbol, false);
    }

private:
    // The pointer is kept, not the text, so the string must outlive the predicate; the tests pass
    // literals.
    const char* m_symbol;
};

// What a SupportException carried, as UTF-8 text. An empty key means that the call raised none.
struct Failure
{
    std::string m_key;
    std::vector<std::string> m_params;
};

// Runs the call and turns a SupportException into a Failure that a test can compare. Other
// exception types pass through and fail the test by themselves.
template <typename F>
Failure FailureOf(F in_call)
{
    try
    {
        in_call();
    }
    catch (const SupportException& e)
    {
        Failure failure{e.GetMessageKeyOrText().GetAsUTF8(), {}};
        // The parameter list may be absent; m_params then stays empty.
        if (nullptr != e.GetMessageParams())
        {
            for (const tolva_wstring& param : *e.GetMessageParams())
            {
                failure.m_params.push_back(param.GetAsUTF8());
            }
        }
        return failure;
    }
    return Failure{"", {}};
}

} // namespace

TEST(SharedLibrary, FirstAcceptableCandidateIsKept)
{
    RecordingLogger logger;
    const std::vector<tolva_wstring> candidates{tolva_wstring("/nonexistent/libnothing.so"),
                                                tolva_wstring("libm.so.6"), tolva_wstring("libz.so.1")};
    SharedLibrary library(candidates, ExportsSymbol("zlibVersion"), &logger);
    EXPECT_EQ("libz.so.1", library.GetPath().GetAsUTF8());
    EXPECT_NE(nullptr, library.GetSymbol("zlibVersion", true));
    ASSERT_EQ(2U, logger.Messages("LogWarning").size());
    // A result of 0 from find means that the message starts with this text. The reason that
    // follows is left out of the comparison.
    EXPECT_EQ(0U, logger.Messages("LogWarning")[0].find("Failed to load \"/nonexistent/libnothing.so\": "));
    EXPECT_EQ("\"libm.so.6\" rejected by passed-in predicate.", logger.Messages("LogWarning")[1]);
    EXPECT_EQ((std::vector<std::string>{"\"libz.so.1\" accepted by passed-in predicate."}), logger.Messages("LogDebug"));
}

TEST(SharedLibrary, NoAcceptableCandidateNamesThemAll)
{
    // The quote in the first path checks the escaping: a"b.so must appear as a""b.so inside its
    // quotes. Both candidates end up in a single parameter, joined by a comma.
    const std::vector<tolva_wstring> candidates{tolva_wstring("/nonexistent/a\"b.so"), tolva_wstring("libm.so.6")};
    const Failure failure = FailureOf([&] { SharedLibrary library(candidates, ExportsSymbol("zlibVersion"), nullptr); });
    EXPECT_EQ("LibsLoadErr", failure.m_key);
    EXPECT_EQ((std::vector<std::string>{"\"/nonexistent/a\"\"b.so\", \"libm.so.6\""}), failure.m_params);
}

TEST(SharedLibrary, LoadAndSymbolErrors)
{
    RecordingLogger logger;
    SharedLibrary library(tolva_wstring("libz.so.1"), &logger);
    EXPECT_EQ((std::vector<std::string>{"\"libz.so.1\" has been loaded"}), logger.Messages("LogDebug"));
    EXPECT_EQ(nullptr, library.GetSymbol("no_such_symbol_here", false));

    // The same lookup with true raises instead. Its parameters are the quoted library path, the
    // symbol and a reason that must mention the symbol.
    Failure failure = FailureOf([&] { library.GetSymbol("no_such_symbol_here", true); });
    EXPECT_EQ("LibFunctLoadErr", failure.m_key);
    ASSERT_EQ(3U, failure.m_params.size());
    EXPECT_EQ("\"libz.so.1\"", failure.m_params[0]);
    EXPECT_EQ("no_such_symbol_here", failure.m_params[1]);
    EXPECT_NE(std::string::npos, failure.m_params[2].find("no_such_symbol_here"));

    failure = FailureOf([] { SharedLibrary missing(tolva_wstring("/nonexistent/lib\"q.so"), nullptr); });
    EXPECT_EQ("LibLoadErr", failure.m_key);
    ASSERT_EQ(2U, failure.m_params.size());
    EXPECT_EQ("\"/nonexistent/lib\"\"q.so\"", failure.m_params[0]);
    EXPECT_FALSE(failure.m_params[1].empty());
}

TEST(SharedLibrary, SymbolsOfTheProcess)
{
    EXPECT_NE(nullptr, SharedLibrary::GetSymbolFromProcess("malloc", true, nullptr));
    EXPECT_EQ(nullptr, SharedLibrary::GetSymbolFromProcess("no_such_symbol_here", false, nullptr));
    // No library path is involved here, so there are two parameters and the symbol comes first.
    const Failure failure = FailureOf([] { SharedLibrary::GetSymbolFromProcess("no_such_symbol_here", true, nullptr); });
    EXPECT_EQ("MainProcFunctLoadErr", failure.m_key);
    ASSERT_EQ(2U, failure.m_params.size());
    EXPECT_EQ("no_such_symbol_here", failure.m_params[0]);
    // A default-constructed string yields the bare marker, without the quotes that a real path
    // gets.
    EXPECT_EQ("<NULL>", SharedLibrary::EscapePath(tolva_wstring()).GetAsUTF8());
}
