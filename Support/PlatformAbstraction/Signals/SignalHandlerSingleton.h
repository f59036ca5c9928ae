// Maps each handled signal to an action it owns. Registration belongs to
// start-up and shut-down: there is no lock.
#pragma once

#include "Support/PlatformAbstraction/Signals/ISignalAction.h"
#include "Support/PlatformAbstraction/Signals/SignalHandlerImpl.h"

#include <csignal>
#include <map>
#include <memory>

namespace Tolva {
namespace Support {

class SignalHandlerSingleton
{
public:
    static void InitializeInstance();
    static void DestroyInstance();
    // Null until created.
    static SignalHandlerSingleton* GetInstance();

    // Takes ownership of the action once it is registered (a refused one
    // stays the caller's). A null action ignores the signal. A signal the
    // system cannot handle throws "InvalidArgument", and nothing changes.
    void SetSignalAction(tolva_int32 in_signal, ISignalAction* in_signalAction, bool in_allowOverride);
    void UnSetSignalAction(tolva_int32 in_signal);

    static void StaticHandler(int in_signal);

    SignalHandlerSingleton(const SignalHandlerSingleton&) = delete;
    SignalHandlerSingleton& operator=(const SignalHandlerSingleton&) = delete;

private:
    SignalHandlerSingleton() = default;
    ~SignalHandlerSingleton();

    // A signal's action; one given back inside the handler is only marked,
    // as nothing may be freed in signal context.
    struct Registration
    {
        ISignalAction* m_action;
        volatile sig_atomic_t m_retired;
    };

    // Throws when the system refuses the handler.
    static void Install(tolva_int32 in_signal, SignalHandlerFunction in_handler);
    void HandleSignal(tolva_int32 in_signal);
    void Forget(tolva_int32 in_signal);
    void Release(ISignalAction* in_action);
    // Frees what handlers gave back.
    void Sweep();

    // An action serves every signal it was set for, and goes with the last.
    struct OwnedAction
    {
        std::unique_ptr<ISignalAction> m_action;
        unsigned int m_uses = 0;
    };

    std::map<tolva_int32, Registration> m_signalActionMap;
    std::map<ISignalAction*, OwnedAction> m_ownedActions;

    static SignalHandlerSingleton* s_signalHandler;
};

} // namespace Support
} // namespace Tolva
