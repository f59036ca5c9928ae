// The DSI object behind one ODBC connection handle.
#include "DSI/IConnection.h"

#include "DSI/ConnectionSettingsRequest.h"
#include "DSI/Exceptions/DSIException.h"

namespace Tolva {
namespace DSI {

const DefaultConnStrBehaviourMap& IConnection::GetDefaultConnStrBehaviour()
{
    // Built on the first call and shared by all connections that do not override this method, so
    // the returned reference stays valid after a connection is gone.
    static const DefaultConnStrBehaviourMap s_behaviours{{CONN_LOCALE, tolva_wstring("LOCALE")}};
    return s_behaviours;
}

// End of the default chain: the request form unpacks its settings and lands here, so this throws
// when a connection overrides neither form. Overriding just one form in a derived class hides the
// other by name there, though calls through IConnection still reach both.
void IConnection::Connect(const DSIConnSettingRequestMap& in_connectionSettings)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR,
                             "Connect(const ConnectionSettingsRequest& in_connSettingsRequest) must be implemented"));
}

void IConnection::Connect(const ConnectionSettingsRequest& in_connectionSettingsRequest)
{
    Connect(in_connectionSettingsRequest.GetSettings());
}

AttributeData* IConnection::GetNewSimilarValue(DSIConnPropertyKey in_key, AttributeData& in_requestedValue)
{
    return nullptr;
}

bool IConnection::IsCredentialAttribute(const tolva_wstring& in_key)
{
    return in_key.IsEqual(tolva_wstring("UID"), false) || in_key.IsEqual(tolva_wstring("PWD"), false);
}

bool IConnection::IsValueSupported(DSIConnPropertyKey in_key, const AttributeData& in_value)
{
    if ((DSI_CONN_ACCESS_MODE == in_key) || (DSI_CONN_AUTOCOMMIT == in_key))
    {
        // The value is read as an unsigned integer for these two keys only; a 2 is refused here,
        // while other keys pass without their value being looked at.
        const tolva_uint32 value = in_value.GetUInt32Value();
        return (0 == value) || (1 == value);
    }
    return true;
}

bool IConnection::CanPrompt(const ConnectionSettingsRequest& in_connectionSettingsRequest)
{
    return true;
}

bool IConnection::PromptDialog(DSIConnSettingResponseMap& io_connResponseMap,
                               DSIConnSettingRequestMap& io_connectionSettings, SQLHWND in_parentWindow,
                               PromptType in_promptType)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR, "Tolva::DSI::IConnection::PromptDialog not implemented"));
}

// Adapts the request form to the map form. The response map is handed straight through, so
// whatever the dialog puts there remains even when the result is false.
bool IConnection::PromptDialog(DSIConnSettingResponseMap& io_connResponseMap,
                               ConnectionSettingsRequest& io_connectionSettingsRequest, SQLHWND in_parentWindow,
                               PromptType in_promptType)
{
    TR4CE(2, "Default Impl.");
    // The dialog edits a copy, which leaves the request unchanged when it returns false.
    DSIConnSettingRequestMap settings(io_connectionSettingsRequest.GetSettings());
    const bool prompted = PromptDialog(io_connResponseMap, settings, in_parentWindow, in_promptType);
    TR4CE(2, "Old PromptDialog() returned %s", prompted ? "True" : "False");
    if (prompted)
    {
        // Merges rather than replaces: a setting the dialog changed or added is written back, but
        // one it erased from the copy stays in the request.
        for (const auto& setting : settings)
        {
            io_connectionSettingsRequest.AddOrUpdateConnectionSetting(setting.first, setting.second);
        }
    }
    return prompted;
}

void IConnection::UpdateConnectionSettings(const DSIConnSettingRequestMap& in_connectionSettings,
                                           DSIConnSettingResponseMap& out_connectionSettings)
{
    TOLVA_THROW(DSIException(DIAG_GENERAL_ERROR,
                             "UpdateConnectionSettings(const ConnectionSettingsRequest& in_connectionSettingsHelper, "
                             "DSIConnSettingResponseMap& out_connectionSettings) must be implemented"));
}

// The same fallback as Connect: the map form receives the plain settings and throws unless it is
// overridden.
void IConnection::UpdateConnectionSettings(const ConnectionSettingsRequest& in_connectionSettingsRequest,
                                           DSIConnSettingResponseMap& out_connectionSettings)
{
    UpdateConnectionSettings(in_connectionSettingsRequest.GetSettings(), out_connectionSettings);
}

// By default the settings for the result string stay as they are.
void IConnection::UpdateResultConnectionString(DSIConnSettingRequestMap& io_connectionSettings)
{
}

// Needs a property that exists, because the pointer from GetProperty is used without a null test.
// Any value other than 1 counts as not set.
bool IConnection::IsFlagSet(DSIConnPropertyKey in_key)
{
    return 1 == GetProperty(in_key)->GetUInt32Value();
}

// This and the four methods below read their property anew at each call, so a changed property
// takes effect at the next query.
bool IConnection::ShouldNumericToStringKeepLeadingZero()
{
    return IsFlagSet(DSI_CONN_KEEP_NUMSTRING_LEADING_ZERO);
}

bool IConnection::ShouldNumericToStringTruncateZero()
{
    return IsFlagSet(DSI_CONN_TRUNCATE_NUMSTRING_ZERO);
}

bool IConnection::IsPaddingIntervalLeadingField()
{
    return IsFlagSet(DSI_CONN_PAD_LEADING_INTERVAL_FIELD);
}

bool IConnection::IsKeepTimestampZeroFraction()
{
    return IsFlagSet(DSI_CONN_KEEP_TIMESTAMPSTRING_FRACTION_ZERO);
}

bool IConnection::IsKeepTimeZeroFraction()
{
    return IsFlagSet(DSI_CONN_KEEP_TIMESTRING_FRACTION_ZERO);
}

} // namespace DSI
} // namespace Tolva
