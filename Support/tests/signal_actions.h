// Signal actions of the signal registry's tests: one that counts its runs
// and its deletion, and a foreign handler that counts its calls.
#pragma once

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/Signals/ISignalAction.h"
#include "Support/PlatformAbstraction/Signals/SignalHandlerSingleton.h"

#include <csignal>
#include <gtest/gtest.h>

namespace SupportTest {

inline volatile sig_atomic_t g_foreignCalls = 0;
inline void ForeignHandler(int)
{
    g_foreignCalls = g_foreignCalls + 1;
}

class CountingAction : public Tolva::Support::ISignalAction
{
public:
    CountingAction(bool in_keep, int& io_deleted) : m_keep(in_keep), m_deleted(io_deleted) {}
    ~CountingAction() override { ++m_deleted; }
    void DoSignalAction(Tolva::tolva_int32 in_signal) override
    {
        ++m_calls;
        m_last = in_signal;
    }
    // True: the action stays for the next signal.
    bool ResetSignal(Tolva::tolva_int32) override { return m_keep; }
    int m_calls = 0;
    Tolva::tolva_int32 m_last = 0;

private:
    bool m_keep;
    int& m_deleted;
};

// Registering an action or "ignore" for in_signal is refused with
// "InvalidArgument", the action stays the caller's, and removing the
// signal afterwards changes nothing.
inline void ExpectSignalRefused(Tolva::Support::SignalHandlerSingleton& io_registry, int in_signal)
{
    int deleted = 0;
    CountingAction action(true, deleted);
    bool refused = false;
    try
    {
        io_registry.SetSignalAction(in_signal, &action, true);
    }
    catch (const Tolva::Support::ErrorException& e)
    {
        refused = true;
        EXPECT_EQ("InvalidArgument", e.GetMessageKeyOrText().GetAsUTF8());
    }
    EXPECT_TRUE(refused) << in_signal;
    EXPECT_THROW(io_registry.SetSignalAction(in_signal, nullptr, true), Tolva::Support::ErrorException) << in_signal;
    io_registry.UnSetSignalAction(in_signal);
    EXPECT_EQ(0, deleted) << in_signal;
}

} // namespace SupportTest
