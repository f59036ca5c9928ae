// Signals on Windows: the run time's signals reach registered actions (kept
// ones again and again, one-shot ones once), foreign handlers stay without
// override, and signals Windows does not know are refused.
#include "Support/PlatformAbstraction/Signals/SignalHandlerImpl.h"
#include "Support/PlatformAbstraction/Signals/SignalHandlerSingleton.h"
#include "Support/tests/signal_actions.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CountingAction;
using SupportTest::ForeignHandler;
using SupportTest::g_foreignCalls;

namespace {

// The registry of one test, gone at its end.
class Registry
{
public:
    Registry() { SignalHandlerSingleton::InitializeInstance(); }
    ~Registry() { SignalHandlerSingleton::DestroyInstance(); }
    SignalHandlerSingleton* operator->() const { return SignalHandlerSingleton::GetInstance(); }
    SignalHandlerSingleton& operator*() const { return *SignalHandlerSingleton::GetInstance(); }
};

} // namespace

TEST(WindowsSignals, TheRunTimesSignalsReachTheirActions)
{
    for (const int sig : {SIGINT, SIGBREAK, SIGTERM})
    {
        Registry registry;
        int deleted = 0;
        CountingAction* kept = new CountingAction(true, deleted);
        registry->SetSignalAction(sig, kept, true);
        EXPECT_TRUE(SignalHandlerImpl::IsHandlerSet(sig)) << sig;
        // The run time resets a signal before its handler runs; a kept
        // action is installed again each time.
        ASSERT_EQ(0, raise(sig));
        ASSERT_EQ(0, raise(sig));
        EXPECT_EQ(2, kept->m_calls) << sig;
        EXPECT_EQ(sig, kept->m_last);
        EXPECT_TRUE(SignalHandlerImpl::IsHandlerSet(sig)) << sig;
        registry->UnSetSignalAction(sig);
        EXPECT_EQ(1, deleted);
        EXPECT_FALSE(SignalHandlerImpl::IsHandlerSet(sig)) << sig;

        // A one-shot action gives the signal back and is freed outside the
        // handler, at the registry's next call.
        CountingAction* once = new CountingAction(false, deleted);
        registry->SetSignalAction(sig, once, true);
        ASSERT_EQ(0, raise(sig));
        EXPECT_EQ(1, once->m_calls);
        EXPECT_FALSE(SignalHandlerImpl::IsHandlerSet(sig)) << sig;
        registry->UnSetSignalAction(sig);
        EXPECT_EQ(2, deleted) << sig;
    }
}

TEST(WindowsSignals, OneActionForTwoSignalsGoesWithTheSecond)
{
    Registry registry;
    int deleted = 0;
    CountingAction* shared = new CountingAction(true, deleted);
    registry->SetSignalAction(SIGINT, shared, true);
    registry->SetSignalAction(SIGTERM, shared, true);
    raise(SIGINT);
    raise(SIGTERM);
    EXPECT_EQ(2, shared->m_calls);
    registry->UnSetSignalAction(SIGINT);
    EXPECT_EQ(0, deleted);
    registry->UnSetSignalAction(SIGTERM);
    EXPECT_EQ(1, deleted);
}

TEST(WindowsSignals, AForeignHandlerStaysWithoutOverride)
{
    Registry registry;
    SignalHandlerImpl::SetSignalHandler(SIGTERM, &ForeignHandler);
    EXPECT_TRUE(SignalHandlerImpl::IsHandlerSet(SIGTERM));
    int deleted = 0;
    CountingAction* action = new CountingAction(true, deleted);
    registry->SetSignalAction(SIGTERM, action, false);
    g_foreignCalls = 0;
    raise(SIGTERM);
    EXPECT_EQ(1, g_foreignCalls);
    EXPECT_EQ(0, action->m_calls);
    // The registry did not take the action, so the caller still owns it.
    delete action;
    // Ignored: the signal counts as handled and reaches nobody.
    registry->SetSignalAction(SIGTERM, nullptr, true);
    EXPECT_TRUE(SignalHandlerImpl::IsHandlerSet(SIGTERM));
    raise(SIGTERM);
    EXPECT_EQ(1, g_foreignCalls);
    SignalHandlerImpl::UnSetSignalHandler(SIGTERM);
}

// Numbers that mean nothing to Windows (POSIX's SIGHUP, SIGKILL, SIGUSR1,
// SIGPIPE, SIGALRM, SIGCHLD) are refused, and the action stays the caller's.
TEST(WindowsSignals, SignalsWindowsDoesNotKnowAreRefused)
{
    Registry registry;
    for (const int sig : {1, 9, 10, 13, 14, 17, 64})
    {
        EXPECT_EQ(SIG_ERR, SignalHandlerImpl::SetSignalHandler(sig, &ForeignHandler)) << sig;
        EXPECT_FALSE(SignalHandlerImpl::IsHandlerSet(sig)) << sig;
        SupportTest::ExpectSignalRefused(*registry, sig);
    }
}
