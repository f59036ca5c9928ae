// What browse-connect asks for: the credentials when a mechanism (or a user) needs them,
// Server under any of its names, and the optional keys.
#include "DataStore/Core/MDConnection.h"

#include "DataStore/Core/MDConnectionKeys.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDStoredSecret.h"
#include "DriverSupport/Core/DSConnectionUtils.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

void MDConnection::HandleUpdateConnectionSettings(const DriverSupport::DSSettingsMap& in_settings,
                                                  DriverSupport::DSResponseMap& io_response)
{
    MD_LOG_ENTRANCE(GetLog(), "MDConnection", "HandleUpdateConnectionSettings");
    const Support::AutoPtr<DriverSupport::DSConnectionSettingProperties> props(
        GetConnectionSettingProperties(in_settings));
    tolva_wstring mechanism;
    DriverSupport::DSConnectionUtils::ReadSetting(tolva_wstring("authMechanism"), in_settings, mechanism,
                                                  ConnectionLog(), false, *props);
    const bool needsCredentials = !mechanism.IsNull() && !mechanism.IsEmpty() &&
                                  !mechanism.IsEqual(tolva_wstring("GSSAPI"), false) &&
                                  !mechanism.IsEqual(tolva_wstring("None"), false);
    // A user without a mechanism logs in with the server's SCRAM: it needs its password too.
    const DriverSupport::DSSettingsMap::const_iterator uid = in_settings.find(tolva_wstring("UID"));
    const bool negotiates = (mechanism.IsNull() || mechanism.IsEmpty()) && (in_settings.end() != uid) &&
                            !uid->second.GetWStringValue().IsEmpty();
    if (needsCredentials || negotiates)
    {
        VerifyRequiredSetting(tolva_wstring("UID"), in_settings, io_response, true);
        const DriverSupport::DSSettingsMap::const_iterator pwd = in_settings.find(tolva_wstring("PWD"));
        const DriverSupport::DSSettingsMap::const_iterator stored = in_settings.find(tolva_wstring("ENCRYPTED_PWD"));
        // A password the setup stored protected does for PWD when it unprotects.
        const bool withStored = (in_settings.end() != stored) &&
                                !UnprotectStoredSecret(stored->second.GetWStringValue()).IsEmpty();
        if (!withStored && ((in_settings.end() == pwd) || pwd->second.GetWStringValue().IsEmpty()))
        {
            VerifyRequiredSetting(tolva_wstring("PWD"), in_settings, io_response, true);
        }
    }
    else
    {
        for (const char* key : {"UID", "PWD", "ENCRYPTED_PWD"})
        {
            VerifyOptionalSetting(tolva_wstring(key), in_settings, io_response, true);
        }
    }
    DriverSupport::DSConnectionUtils::VerifyRequiredSetting(tolva_wstring("Server"), in_settings, io_response,
                                                            ConnectionLog(), *props);
    for (const char* key : BrowseConnectOptionalKeys())
    {
        VerifyOptionalSetting(tolva_wstring(key), in_settings, io_response, true);
    }
}

} // namespace DocODBC
} // namespace Tolva
