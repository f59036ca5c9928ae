// A logger that drops everything, for readers called without a logger.
#include "DriverSupport/Core/DSNullLogger.h"

namespace Tolva {
namespace DriverSupport {

DSNullLogger& DSNullLogger::Instance()
{
    static DSNullLogger s_instance;
    return s_instance;
}

const tolva_string& DSNullLogger::GetLocale() const
{
    static const tolva_string s_locale("en-US");
    return s_locale;
}

} // namespace DriverSupport
} // namespace Tolva
