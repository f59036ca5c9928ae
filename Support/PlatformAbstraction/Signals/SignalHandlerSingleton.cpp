// Maps each handled signal to an action it owns.
#include "Support/PlatformAbstraction/Signals/SignalHandlerSingleton.h"

#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Signals/SignalHandlerImpl.h"

#include <csignal>
#include <iterator>

using namespace Tolva;
using namespace Tolva::Support;

// Routes registered signals through one static handler to the action mapped to each. One map leads
// from signal to action, the other owns each action and counts the signals that use it.
// SetSignalAction and UnSetSignalAction change both maps in normal context; HandleSignal, in
// signal context, looks the entry up, runs its action and at most marks the entry as retired.
// Sweep erases marked entries at the next registration change or at destruction.
// InitializeInstance has to come first, as GetInstance creates nothing.
SignalHandlerSingleton* SignalHandlerSingleton::s_signalHandler = nullptr;

void SignalHandlerSingleton::InitializeInstance()
{
    if (nullptr == s_signalHandler)
    {
        s_signalHandler = new SignalHandlerSingleton();
    }
}

void SignalHandlerSingleton::DestroyInstance()
{
    delete s_signalHandler;
    s_signalHandler = nullptr;
}

SignalHandlerSingleton* SignalHandlerSingleton::GetInstance()
{
    return s_signalHandler;
}

// The handlers go before the actions they call.
SignalHandlerSingleton::~SignalHandlerSingleton()
{
    // Retired signals are already back at their default; dropping them first keeps the loop from
    // resetting a handler that someone else has set since.
    Sweep();
    for (const auto& entry : m_signalActionMap)
    {
        SignalHandlerImpl::UnSetSignalHandler(entry.first);
    }
}

// Drops one use and deletes the action with the last. An action set for two signals has a count of
// 2: the first call leaves 1 and keeps it, the second reaches 0 and erases it.
void SignalHandlerSingleton::Release(ISignalAction* in_action)
{
    std::map<ISignalAction*, OwnedAction>::iterator owned = m_ownedActions.find(in_action);
    if ((m_ownedActions.end() != owned) && (0 == --owned->second.m_uses))
    {
        m_ownedActions.erase(owned);
    }
}

void SignalHandlerSingleton::Forget(tolva_int32 in_signal)
{
    std::map<tolva_int32, Registration>::iterator entry = m_signalActionMap.find(in_signal);
    if (m_signalActionMap.end() != entry)
    {
        // Copied out first, because the erase destroys the entry that holds the pointer.
        ISignalAction* action = entry->second.m_action;
        m_signalActionMap.erase(entry);
        Release(action);
    }
}

void SignalHandlerSingleton::Sweep()
{
    std::map<tolva_int32, Registration>::iterator entry = m_signalActionMap.begin();
    while (m_signalActionMap.end() != entry)
    {
        // Forget may erase this entry and so invalidate its iterator; the successor stays valid in
        // a std::map.
        std::map<tolva_int32, Registration>::iterator next = std::next(entry);
        if (0 != entry->second.m_retired)
        {
            Forget(entry->first);
        }
        entry = next;
    }
}

// A signal the system cannot handle (SIGKILL, a number it does not know) is
// an error of the caller, never a registration that would not run.
void SignalHandlerSingleton::Install(tolva_int32 in_signal, SignalHandlerFunction in_handler)
{
    if (SIG_ERR == SignalHandlerImpl::SetSignalHandler(in_signal, in_handler))
    {
        TOLVA_THROW(InvalidArgumentException(
            SupportError(TL_ERR_INVALID_ARG),
            std::vector<tolva_wstring>{tolva_wstring(__FILE__), NumberConverter::ConvertInt64ToWString(__LINE__)}));
    }
}

void SignalHandlerSingleton::SetSignalAction(tolva_int32 in_signal, ISignalAction* in_signalAction,
                                             bool in_allowOverride)
{
    Sweep();
    // This also holds for a signal that is ignored or already registered here: the call does
    // nothing and the caller keeps the action.
    if (!in_allowOverride && SignalHandlerImpl::IsHandlerSet(in_signal))
    {
        return;
    }
    std::map<tolva_int32, Registration>::iterator entry = m_signalActionMap.find(in_signal);
    if (m_signalActionMap.end() != entry)
    {
        // One signal holds one use, so setting the same action again must not raise the count.
        if (entry->second.m_action == in_signalAction)
        {
            return;
        }
        Forget(in_signal);
    }
    if (nullptr == in_signalAction)
    {
        Install(in_signal, SIG_IGN);
        return;
    }
    // Comes before any ownership is taken: if this throws, the action still belongs to the caller.
    Install(in_signal, &SignalHandlerSingleton::StaticHandler);
    OwnedAction& owned = m_ownedActions[in_signalAction];
    // Only the first use takes ownership; resetting the pointer to the object it already holds
    // would delete that object.
    if (!owned.m_action)
    {
        owned.m_action.reset(in_signalAction);
    }
    ++owned.m_uses;
    m_signalActionMap[in_signal] = Registration{in_signalAction, 0};
}

void SignalHandlerSingleton::UnSetSignalAction(tolva_int32 in_signal)
{
    Sweep();
    // A handler that was not registered here is left alone.
    if (0 == m_signalActionMap.count(in_signal))
    {
        return;
    }
    // The default returns before Forget can delete the action, so the handler cannot run into a
    // deleted one.
    SignalHandlerImpl::UnSetSignalHandler(in_signal);
    Forget(in_signal);
}

// The system takes a plain function without a context argument, so the instance is reached through
// the static pointer.
void SignalHandlerSingleton::StaticHandler(int in_signal)
{
    if (nullptr != s_signalHandler)
    {
        s_signalHandler->HandleSignal(in_signal);
    }
}

void SignalHandlerSingleton::HandleSignal(tolva_int32 in_signal)
{
    std::map<tolva_int32, Registration>::iterator entry = m_signalActionMap.find(in_signal);
    if ((m_signalActionMap.end() == entry) || (0 != entry->second.m_retired))
    {
        return;
    }
    ISignalAction* action = entry->second.m_action;
    action->DoSignalAction(in_signal);
    if (action->ResetSignal(in_signal))
    {
        // Needed where the run time resets a signal before calling its handler, as on Windows;
        // elsewhere it just sets the same handler again.
        SignalHandlerImpl::SetSignalHandler(in_signal, &SignalHandlerSingleton::StaticHandler);
        return;
    }
    SignalHandlerImpl::UnSetSignalHandler(in_signal);
    // Until a Sweep erases the entry, the check at the top ignores any further delivery.
    entry->second.m_retired = 1;
}
