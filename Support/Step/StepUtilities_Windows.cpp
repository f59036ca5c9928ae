// The step hook on Windows: the test harness that sends step marks runs on
// Linux only, so the driver never finds one and sends nothing.
#include "Support/Step/StepUtilities.h"

using namespace Tolva;
using namespace Tolva::Support;

void StepUtilities::GetStepKey()
{
}

void StepUtilities::SendStepMessage(const std::string&)
{
}
