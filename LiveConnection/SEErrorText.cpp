/*
 * Turns a caught error into text to show, trying sources in falling order of quality: finished
 * text, the driver's localized message, the error's own description, then a fixed string. Whatever
 * one source throws is swallowed, so control falls to the next.
 */
#include "LiveConnection/SEErrorText.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"

namespace Tolva {
namespace LiveConnection {

std::string SEErrorText::Of(Support::ErrorException& in_error)
{
    try
    {
        if (in_error.HasPreformattedMessage())
        {
            return in_error.GetMessageKeyOrText().GetAsUTF8();
        }
        DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
        // Without a driver there is no message source; control then leaves the block normally and
        // reaches the description below.
        if (nullptr != driver)
        {
            return in_error.GetMessageText(driver->GetMessageSource(), Support::TolvaSettingReader::GetDriverLocale())
                .GetAsUTF8();
        }
    }
    catch (...)
    {
        // A message file without the key, or no driver: the description below.
    }
    try
    {
        return in_error.ToString().GetAsUTF8();
    }
    catch (...)
    {
        return "Unknown error.";
    }
}

} // namespace LiveConnection
} // namespace Tolva
