// Finds the test harness's per-thread step connection and sends marks on it.
#include "Support/Step/StepUtilities.h"

#include "Support/PlatformAbstraction/SharedLibrary.h"
#include "Support/Step/step.h"
#include "tools/tools.h"

#include <pthread.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Written once at start-up, before other threads send marks.
bool Tolva_EnableStep = false;
pthread_key_t* Tolva_StepKey = nullptr;

typedef pthread_key_t* (*GetStepKeyFunction)();

} // namespace

void StepUtilities::GetStepKey()
{
    void* symbol = nullptr;
    try
    {
        symbol = SharedLibrary::GetSymbolFromProcess("Tolva_GetStepKey", false, nullptr);
    }
    catch (...)
    {
        symbol = nullptr;
    }
    if (nullptr == symbol)
    {
        TR4CE(2, "can't get Tolva_stepKey");
        return;
    }
    Tolva_StepKey = reinterpret_cast<GetStepKeyFunction>(symbol)();
    Tolva_EnableStep = nullptr != Tolva_StepKey;
}

void StepUtilities::SendStepMessage(const std::string& in_message)
{
    if (!Tolva_EnableStep)
    {
        return;
    }
    step_at(static_cast<STEP*>(pthread_getspecific(*Tolva_StepKey)), in_message.c_str());
}
