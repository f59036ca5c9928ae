// The signal registry, the step hook's handshake and translation libraries.
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Signals/SignalHandlerImpl.h"
#include "Support/PlatformAbstraction/Signals/SignalHandlerSingleton.h"
#include "Support/PlatformAbstraction/SqlTranslation.h"
#include "Support/Step/StepUtilities.h"
#include "Support/Step/step.h"
#include "Support/tests/signal_actions.h"
#include "testing/support/TestPaths.h"
#include "tools/sock.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CountingAction;
using SupportTest::ForeignHandler;
using SupportTest::g_foreignCalls;

TEST(Signals, ActionsRunAndAreOwned)
{
    SignalHandlerSingleton::InitializeInstance();
    SignalHandlerSingleton* registry = SignalHandlerSingleton::GetInstance();
    int deleted = 0;
    CountingAction* shared = new CountingAction(true, deleted);
    // One action serves two signals. The registry owns it from here on and deletes it once, when
    // the last of its signals is removed.
    registry->SetSignalAction(SIGUSR1, shared, true);
    registry->SetSignalAction(SIGUSR2, shared, true);
    // raise returns only after the handler has run on this thread, so the calls can be counted
    // without waiting.
    raise(SIGUSR1);
    raise(SIGUSR1);
    raise(SIGUSR2);
    EXPECT_EQ(3, shared->m_calls);
    // One signal gone, the other still holds the action.
    registry->UnSetSignalAction(SIGUSR1);
    EXPECT_EQ(0, deleted);
    EXPECT_FALSE(SignalHandlerImpl::IsHandlerSet(SIGUSR1));
    registry->UnSetSignalAction(SIGUSR2);
    EXPECT_EQ(1, deleted);

    // An action that gives the signal back is dropped after one run.
    CountingAction* once = new CountingAction(false, deleted);
    registry->SetSignalAction(SIGUSR1, once, true);
    raise(SIGUSR1);
    // The action can still be read here, although it has been dropped, because it is not freed
    // before the next call into the registry.
    EXPECT_EQ(1, once->m_calls);
    EXPECT_FALSE(SignalHandlerImpl::IsHandlerSet(SIGUSR1));
    // Freed outside the handler, at the registry's next call.
    EXPECT_EQ(1, deleted);
    // SIGUSR2 has no action at this point. The call only gives the registry the occasion to free
    // the dropped one.
    registry->UnSetSignalAction(SIGUSR2);
    EXPECT_EQ(2, deleted);
    SignalHandlerSingleton::DestroyInstance();
    EXPECT_EQ(nullptr, SignalHandlerSingleton::GetInstance());
}

TEST(Signals, ForeignHandlerStaysWithoutOverride)
{
    SignalHandlerSingleton::InitializeInstance();
    SignalHandlerSingleton* registry = SignalHandlerSingleton::GetInstance();
    // Installed past the registry, which therefore finds a handler that it did not set itself.
    SignalHandlerImpl::SetSignalHandler(SIGUSR1, &ForeignHandler);
    int deleted = 0;
    CountingAction* action = new CountingAction(true, deleted);
    // With false an existing handler wins: the action is not registered and the foreign handler
    // keeps receiving the signal.
    registry->SetSignalAction(SIGUSR1, action, false);
    g_foreignCalls = 0;
    raise(SIGUSR1);
    EXPECT_EQ(1, g_foreignCalls);
    // The registry did not take the action, so the caller still owns it.
    delete action;
    // A null action means that the signal is ignored, and true lets this replace the foreign
    // handler. Ignoring counts as a handler being set, and the next raise leaves g_foreignCalls at
    // 1.
    registry->SetSignalAction(SIGUSR1, nullptr, true);
    EXPECT_TRUE(SignalHandlerImpl::IsHandlerSet(SIGUSR1)); // ignored
    raise(SIGUSR1);
    EXPECT_EQ(1, g_foreignCalls);
    SignalHandlerImpl::UnSetSignalHandler(SIGUSR1);
    SignalHandlerSingleton::DestroyInstance();
}

// A signal the system will not let a process handle, or a number it does
// not know, is refused: the action stays the caller's and nothing changes.
TEST(Signals, SignalsTheSystemRefusesAreErrors)
{
    SignalHandlerSingleton::InitializeInstance();
    SignalHandlerSingleton* registry = SignalHandlerSingleton::GetInstance();
    // SIGKILL and SIGSTOP cannot be caught or ignored; 0 and 1000 are not signals that can be
    // given a handler.
    for (const int sig : {SIGKILL, SIGSTOP, 0, 1000})
    {
        SupportTest::ExpectSignalRefused(*registry, sig);
    }
    SignalHandlerSingleton::DestroyInstance();
}

namespace {

// A harness that takes one connection, reads marks and answers each with
// the next byte of its script.
class Harness
{
public:
    // Port 0 lets the system pick a free port, which sock_addr reads back for Port(). The thread
    // starts last because Serve needs the listening socket.
    explicit Harness(std::string in_answers) : m_answers(std::move(in_answers))
    {
        sock_init();
        m_listen = sock_bind("127.0.0.1", 0);
        char ip[64];
        sock_addr(m_listen, ip, &m_port, nullptr, 0);
        m_thread = std::thread([this] { Serve(); });
    }
    // Waits until Serve has answered its whole script or the client has gone. Serve first blocks
    // in sock_accept, so a test must connect, or this join does not return.
    ~Harness()
    {
        m_thread.join();
        sock_close(m_listen);
        sock_exit();
    }
    int Port() const { return m_port; }
    std::vector<std::string> m_marks;

private:
    void Serve()
    {
        const int skt = sock_accept(m_listen);
        // The length of the script sets how many marks are read before the connection is closed.
        for (char answer : m_answers)
        {
            std::string mark;
            // Marks end with a zero byte. Starting at 1 keeps c non-zero if the first read already
            // fails, so the check after the loop sees a lost connection and drops the incomplete
            // mark.
            unsigned char c = 1;
            while ((1 == sock_recv(skt, &c, 1)) && (0 != c))
            {
                mark.push_back(static_cast<char>(c));
            }
            if (0 != c)
            {
                break;
            }
            // Recorded before the answer goes out, so a client that has received its answer can
            // rely on the mark being in the list.
            m_marks.push_back(mark);
            const unsigned char reply = static_cast<unsigned char>(answer);
            sock_send(skt, &reply, 1);
        }
        sock_close(skt);
    }

    std::string m_answers;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

// Sets STEP for the length of a scope and then puts the earlier state back.
class StepVariable
{
public:
    explicit StepVariable(const std::string& in_value)
    {
        const char* old = getenv("STEP");
        m_had = nullptr != old;
        // Copied because setenv may invalidate the text that getenv returned. m_had keeps an unset
        // variable apart from an empty one, so that the destructor can unset it again.
        m_old = m_had ? old : "";
        setenv("STEP", in_value.c_str(), 1);
    }
    ~StepVariable()
    {
        if (m_had)
        {
            setenv("STEP", m_old.c_str(), 1);
        }
        else
        {
            unsetenv("STEP");
        }
    }

private:
    bool m_had;
    std::string m_old;
};

} // namespace

TEST(Step, RefusedAnswerEndsTheConnection)
{
    std::vector<std::string> marks;
    {
        // The explicit length is needed because the script begins with a zero byte, which would
        // otherwise end the string. The answer 0 lets the first mark pass, and 1 refuses the
        // second.
        Harness harness(std::string("\0\1", 2));
        // Declared after the harness, whose port it needs. The name in the variable loses against
        // the one passed to step_create: the marks carry "given", not "fromvar".
        StepVariable step("fromvar:127.0.0.1:" + std::to_string(harness.Port()));
        STEP* sp = step_create("given");
        ASSERT_NE(nullptr, sp);
        step_at(sp, "lock taken");
        step_at(sp, "lock freed");
        // The refusal has closed the connection, so the third mark below goes nowhere and is
        // missing from the list.
        EXPECT_EQ(-1, sp->skt);
        step_at(sp, "never sent");
        step_destroy(sp);
        marks = harness.m_marks;
    }
    EXPECT_EQ((std::vector<std::string>{"@given:lock taken", "@given:lock freed"}), marks);
}

TEST(Step, NothingWithoutAHarness)
{
    unsetenv("STEP");
    EXPECT_EQ(nullptr, step_create("name"));
    {
        StepVariable empty("");
        EXPECT_EQ(nullptr, step_create("name"));
    }
    {
        // No host: the socket layer has nothing to connect to.
        StepVariable noHost("name");
        EXPECT_EQ(nullptr, step_create(nullptr));
    }
    // A null step is accepted, so callers can pass on the result of step_create without checking
    // for a harness.
    step_at(nullptr, "mark");
    // No harness in this process: marks go nowhere.
    StepUtilities::GetStepKey();
    StepUtilities::SendStepMessage("mark");
}

TEST(SqlTranslation, EntryPointsAreForwarded)
{
    AutoPtr<SqlTranslation> translation =
        SqlTranslation::MakeNewSqlTranslationFromPath(tolva_wstring(DocodbcTest::ModulePath("test_translation")));
    char in[] = "abc";
    char out[8] = {0};
    tolva_int32 outLength = 0;
    tolva_int16 messageLength = -1;
    EXPECT_EQ(1, translation->SqlDriverToDataSource(0, 1, in, 3, out, sizeof(out), &outLength, nullptr, 0,
                                                    &messageLength));
    // The length reported by the library decides how much of the buffer is compared.
    EXPECT_EQ("ABC", std::string(out, outLength));
    // The option 42 comes back as the output length, which shows that the argument arrives. The
    // return value 7 shows that the library's own result is handed on rather than reduced to 0 or
    // 1.
    EXPECT_EQ(7, translation->SqlDataSourceToDriver(42, 1, in, 3, out, sizeof(out), &outLength, nullptr, 0,
                                                    &messageLength));
    EXPECT_EQ(42, outLength);
}

TEST(SqlTranslation, LoadFailuresAreTranslationErrors)
{
    // The first path cannot be loaded at all. The second is a real library without the translation
    // entry points, so it fails later, at the symbol lookup.
    for (const char* path : {"/nonexistent/libtranslate.so", "libz.so.1"})
    {
        try
        {
            SqlTranslation::MakeNewSqlTranslationFromPath(tolva_wstring(path));
            ADD_FAILURE() << path;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_CANT_LOAD_TRANS_DLL, e.GetStateKey()) << path;
            // Both failures share one state key, but the message key still tells them apart: the
            // path with a leading slash must give LibLoadErr, the other LibFunctLoadErr.
            EXPECT_EQ(std::string(('/' == path[0]) ? "LibLoadErr" : "LibFunctLoadErr"),
                      e.GetMessageKeyOrText().GetAsUTF8());
        }
    }
}
