// Finds the test harness's per-thread step connection and sends marks on it.
#pragma once

#include <string>

namespace Tolva {
namespace Support {

class StepUtilities
{
public:
    // Looks the harness up in the process once, at driver start-up.
    static void GetStepKey();
    // Nothing happens unless the harness was found.
    static void SendStepMessage(const std::string& in_message);
};

} // namespace Support
} // namespace Tolva
