// A sampling method the editor may offer: its name and the code it passes
// back when sampling.
#pragma once

#include <string>

namespace Tolva {
namespace LiveConnection {

struct SamplingMethod
{
    std::string m_name;
    int m_code;
};

} // namespace LiveConnection
} // namespace Tolva
