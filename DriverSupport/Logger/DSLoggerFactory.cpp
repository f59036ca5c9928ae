// Makes the driver-support loggers.
#include "DriverSupport/Logger/DSLoggerFactory.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "DriverSupport/Core/DSTypes.h"

namespace Tolva {
namespace DriverSupport {

DSLogger* DSLoggerFactory::CreateLogger(const tolva_wstring& in_logName)
{
    return new DSLogger(in_logName);
}

tolva_wstring DSLoggerFactory::GetErrorMessageEnUS(const Support::ErrorException& in_exception)
{
    DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
    if (nullptr == driver)
    {
        return tolva_wstring();
    }
    // Resolved in a copy, so the caller's exception keeps its own locale.
    Support::ErrorException copy(in_exception);
    return copy.GetMessageText(driver->GetMessageSource(), "en-US");
}

void DSLoggerFactory::SetActivityId(const tolva_wstring&, DSLogger&)
{
}

} // namespace DriverSupport
} // namespace Tolva
