// A user name and password pair, UTF-8.
#pragma once

#include <string>

namespace Tolva {
namespace DriverSupport {

struct DSUidPwdSettings
{
    std::string m_uid;
    std::string m_pwd;
};

} // namespace DriverSupport
} // namespace Tolva
