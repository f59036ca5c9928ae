// The exchange of ConnectionSettings with the data store: its answers of
// required, optional and processed settings, the prompt, and the checks of
// later browse-connect input.
#include "ODBC/ConnectionSettings/ConnectionSettings.h"

#include "DSI/IConnection.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Exceptions/ODBCInternalException.h"
#include "Support/ConnectionSettingParser.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/LocalizableDiagnosticBuilder.h"
#include "Support/LogHelpers.h"
#include "Support/SQLState.h"
#include "Support/TolvaAbort.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

namespace {

const char* const NEGOTIATION_NS = "Tolva::ODBC";
const char* const NEGOTIATION_CLASS = "ConnectionSettings";
// As the first allowed value of a setting, this stands for free input.
const tolva_wstring NEGOTIATION_FREE_INPUT("?");

// Deletes the data store's settings of an answer on every path.
class ResponseMapHolder
{
public:
    // The holder owns the pointers in m_map. A copy of it would delete them twice, so the map is
    // handed on by reference or by swap.
    explicit ResponseMapHolder(tolva_wstring::CaseInsensitiveBehaviour in_behaviour)
        : m_map(tolva_wstring::CaseInsensitiveComparator(in_behaviour))
    {
    }
    ~ResponseMapHolder() { Clear(); }

    // Leaves the map empty and usable again, which the dialog loop needs between two answers. Null
    // entries do no harm to delete.
    void Clear()
    {
        for (auto& entry : m_map)
        {
            delete entry.second;
        }
        m_map.clear();
    }

    DSI::DSIConnSettingResponseMap m_map;
};

// False, with the names in braces, when the data store asks again for a
// value it was given.
bool CompareRequestResponseMaps(const DSI::DSIConnSettingRequestMap& in_request,
                                const DSI::DSIConnSettingResponseMap& in_response, tolva_wstring& io_missing,
                                Connection& in_connection)
{
    // When 01S00, the warning for an invalid connection string attribute, is already posted,
    // repeated requests are not reported. The loop still runs to catch empty key names.
    const bool alreadyWarned = in_connection.GetDiagManager().HasRecordWithODBC3xState(SQLState("01S00"));
    tolva_wstring missing;
    for (const auto& entry : in_response)
    {
        // A processed setting reports a value the data store settled itself; it asks for nothing.
        if ((nullptr == entry.second) || entry.second->IsProcessed())
        {
            continue;
        }
        if (entry.first.IsEmpty())
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("EmptyKeyNameInSettings")));
        }
        if (alreadyWarned)
        {
            continue;
        }
        const auto given = in_request.find(entry.first);
        if (in_request.end() == given)
        {
            continue;
        }
        const bool hasValue = !given->second.GetWStringValue().IsEmpty();
        // An empty value counts as an answer only if the setting accepts one. If PWD was given as
        // empty and is asked for again, it is listed when AllowsEmpty is true; otherwise the
        // request is taken as a normal one for a real value.
        if (hasValue || entry.second->AllowsEmpty())
        {
            // The first name gets no leading space, so UID and PWD give "[UID] [PWD]", and "{[UID]
            // [PWD]}" once the braces are added below.
            missing += (missing.IsEmpty() ? tolva_wstring("[") : tolva_wstring(" [")) + entry.first +
                       tolva_wstring("]");
            TOLVA_LOG_AND_TR4CE(in_connection.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NEGOTIATION_NS,
                                "<Namespace Scope>", "CompareRequestResponseMaps", "Missing setting: \"%s\"",
                                entry.first.GetAsUTF8().c_str());
        }
    }
    if (missing.IsEmpty())
    {
        return true;
    }
    // Written only on failure; a caller that gets true finds its string unchanged.
    io_missing = tolva_wstring("{") + missing + tolva_wstring("}");
    return false;
}

// "?" takes any value; otherwise the value must be one of those allowed.
bool NegotiationValueAllowed(const ConnectionSetting& in_setting, const Variant& in_value)
{
    const std::vector<Variant>& values = in_setting.GetValues();
    // Testing for empty first keeps front() valid. Only the first value is checked for "?", so it
    // has to lead the list to have this effect.
    if (values.empty() || (NEGOTIATION_FREE_INPUT == values.front().GetWStringValue()))
    {
        return true;
    }
    const tolva_wstring value = in_value.GetWStringValue();
    for (const Variant& allowed : values)
    {
        if (value == allowed.GetWStringValue())
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Copies back what the user entered through the request, so that it reaches the output string.
// Settings that are not marked as user input, such as those from odbc.ini, are passed over.
void ConnectionSettings::MergeMapContents(const ODBCConnectionSettingsRequest& in_request)
{
    for (const auto& setting : in_request.GetSettings())
    {
        if (in_request.IsUserInputSetting(setting.first))
        {
            m_userInputSettings[setting.first] = setting.second;
        }
    }
}

// Sorts the answer into three groups: optional and required settings become the new unknowns, and
// processed ones become settled values. The unknowns of the previous answer are dropped first, so
// the two maps describe the latest answer alone.
void ConnectionSettings::MergeMapContents(DSI::DSIConnSettingResponseMap& io_response)
{
    ResponseMapHolder holder(m_behaviour);
    // After the swap the holder owns the settings and the caller's map is empty. They are deleted
    // even if the loop throws, and a holder in the caller has nothing left to delete a second
    // time.
    holder.m_map.swap(io_response);
    ClearRequiredAndOptionalSettings();
    ILogger* log = m_connection.GetLog();
    for (const auto& entry : holder.m_map)
    {
        TOLVA_ASSERT(entry.second);
        const ConnectionSetting& setting = *entry.second;
        const std::string name = entry.first.GetAsUTF8();
        if (setting.IsOptional())
        {
            TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NEGOTIATION_NS, NEGOTIATION_CLASS,
                                "MergeMapContents", "Optional setting: \"%s\"", name.c_str());
            // Stored as a copy, because the original is deleted when the holder goes out of scope.
            m_optionalUnknownSettings[entry.first] = setting;
        }
        else if (setting.IsRequired())
        {
            TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NEGOTIATION_NS, NEGOTIATION_CLASS,
                                "MergeMapContents", "Required setting: \"%s\"", name.c_str());
            m_requiredUnknownSettings[entry.first] = setting;
        }
        else if (setting.IsProcessed())
        {
            // A settled setting must have exactly one value; with none, front() below would be
            // invalid, and with several the choice would be unclear.
            if (1 != setting.GetValues().size())
            {
                TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, NEGOTIATION_NS, NEGOTIATION_CLASS,
                                    "MergeMapContents", "Processed setting \"%s\" has %u values, expected 1.",
                                    name.c_str(), static_cast<unsigned>(setting.GetValues().size()));
                TOLVA_THROW(InvalidArgumentException(
                    SupportError(TL_ERR_INVALID_ARG),
                    std::vector<tolva_wstring>{tolva_wstring(__FILE__), tolva_wstring(std::to_string(__LINE__))}));
            }
            const tolva_wstring value = setting.GetValues().front().GetWStringValue();
            m_masterSettings[entry.first] = Variant(value);
            // The output map gets the value formatted for a connection string, whereas
            // m_masterSettings keeps it plain for the data store.
            m_userInputSettings[entry.first] = Variant(ConnectionSettingParser::FormatAttrValue(value));
            LogSetting("MergeMapContents", "Processed setting: \"%s\" = \"%s\"", tolva_wstring(), entry.first, value);
        }
    }
}

// One round with the data store: send the current settings, check the answer, then take it in.
// What is still missing afterwards can be read from the two unknown maps.
void ConnectionSettings::UpdateSettings(Connection* in_connection)
{
    TOLVA_LOG_AND_TR4CE(m_connection.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NEGOTIATION_NS, NEGOTIATION_CLASS,
                        "UpdateSettings", "+++++ enter +++++");
    LogMasterSettings("UpdateSettings", "masterSettingsMap setting: \"%s\" = \"%s\"");
    ResponseMapHolder response(m_behaviour);
    const ODBCConnectionSettingsRequest request = GetConnectionSettingRequest();
    in_connection->GetDSIConnection()->UpdateConnectionSettings(request, response.m_map);
    tolva_wstring missing;
    // Checked before the merge, so a refused answer changes none of the maps. If UID was given a
    // value and is demanded again, the error carries "{[UID]}".
    if (!CompareRequestResponseMaps(m_masterSettings, response.m_map, missing, *in_connection))
    {
        TOLVA_THROW(ErrorException(DIAG_CLIENT_CANT_CONNECT, ODBC_ERROR, tolva_wstring("UnableToEstConn"),
                                   std::vector<tolva_wstring>{missing}, -1, -1));
    }
    MergeMapContents(response.m_map);
    TOLVA_LOG_AND_TR4CE(m_connection.GetLog(), Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NEGOTIATION_NS, NEGOTIATION_CLASS,
                        "UpdateSettings", "----- exit -----");
}

// Repeats prompt and update until the data store requires nothing more. It begins with the
// unknowns left by an earlier answer and keeps the results out of m_userInputSettings until the
// loop has ended.
SQLRETURN ConnectionSettings::UpdateSettingsWithDialog(Connection* in_connection, SQLHWND in_windowHandle,
                                                       SQLUSMALLINT in_driverCompletion)
{
    ILogger* log = m_connection.GetLog();
    TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NEGOTIATION_NS, NEGOTIATION_CLASS,
                        "UpdateSettingsWithDialog", "+++++ enter +++++");
    ResponseMapHolder response(m_behaviour);
    for (const ResponseMap* unknowns : {&m_requiredUnknownSettings, &m_optionalUnknownSettings})
    {
        for (const auto& setting : *unknowns)
        {
            // The dialog takes a map of pointers, so each unknown is copied to the heap. AutoPtr
            // holds the copy until the slot exists, in case creating the slot throws.
            AutoPtr<ConnectionSetting> copy(new ConnectionSetting(setting.second));
            ConnectionSetting*& slot = response.m_map[setting.first];
            // A name found in both unknown maps already has a copy in the slot; it is deleted
            // before the optional one takes its place.
            delete slot;
            slot = copy.Detach();
        }
    }
    // SQL_DRIVER_COMPLETE_REQUIRED limits the dialog to required settings; every other completion
    // mode shows the optional ones too.
    const DSI::PromptType promptType =
        (SQL_DRIVER_COMPLETE_REQUIRED == in_driverCompletion) ? DSI::PROMPT_REQUIRED : DSI::PROMPT_OPTIONAL_AND_REQUIRED;
    LogMasterSettings("UpdateSettingsWithDialog", "masterSettingsMap setting: \"%s\" = \"%s\"");
    ODBCConnectionSettingsRequest request = GetConnectionSettingRequest();
    DSI::IConnection* connection = in_connection->GetDSIConnection();
    for (;;)
    {
        if (!connection->PromptDialog(response.m_map, request, in_windowHandle, promptType))
        {
            // Returns before either merge; the holder deletes the settings that were on show.
            return SQL_NO_DATA;
        }
        // Deletes what the dialog has just shown so that the data store fills an empty map. If
        // something is still required, that new answer is what the next dialog displays.
        response.Clear();
        connection->UpdateConnectionSettings(request, response.m_map);
        tolva_wstring missing;
        // A setting that was filled in but is asked for again ends in an exception instead of
        // another prompt, unless 01S00 is already posted. Another round is therefore normally for
        // settings left blank or newly required.
        if (!CompareRequestResponseMaps(request.GetSettings(), response.m_map, missing, *in_connection))
        {
            TOLVA_THROW(ODBCInternalException(tolva_wstring("DataSourceDidNotGiveProperResp")));
        }
        bool stillRequired = false;
        for (const auto& entry : response.m_map)
        {
            stillRequired = stillRequired || ((nullptr != entry.second) && entry.second->IsRequired());
        }
        if (!stillRequired)
        {
            break;
        }
    }
    // The request goes first so that values settled by the data store replace those typed in the
    // dialog under the same name.
    MergeMapContents(request);
    MergeMapContents(response.m_map);
    LogMasterSettings("UpdateSettingsWithDialog", "masterSettingsMap setting: \"%s\" = \"%s\"");
    TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_INFO, LOG_INFO, NEGOTIATION_NS, NEGOTIATION_CLASS,
                        "UpdateSettingsWithDialog", "----- exit -----");
    return SQL_SUCCESS;
}

// Checks browse input against the last answer by striking keys off a copy: first every required
// setting, then the rest as optional ones. If UID and PWD are required and DB is optional,
// "UID=a;PWD=b;DB=c" passes, while leaving out PWD gives false.
bool ConnectionSettings::CheckRequestCSMap(Connection* in_connection, const DSI::DSIConnSettingRequestMap& in_settings)
{
    ILogger* log = in_connection->GetLog();
    if (in_settings.empty())
    {
        TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, NEGOTIATION_NS, NEGOTIATION_CLASS,
                            "CheckRequestCSMap", "Input map is empty.");
        return false;
    }
    DSI::DSIConnSettingRequestMap rest(in_settings);
    // Runs before the search for unexpected keys, so input that lacks a required setting and also
    // has a stray key returns false and does not throw.
    for (const auto& required : m_requiredUnknownSettings)
    {
        const auto given = rest.find(required.first);
        if (rest.end() == given)
        {
            TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, NEGOTIATION_NS, NEGOTIATION_CLASS,
                                "CheckRequestCSMap", "Missing required setting \"%s\"",
                                required.first.GetAsUTF8().c_str());
            return false;
        }
        if (!NegotiationValueAllowed(required.second, given->second))
        {
            TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, NEGOTIATION_NS, NEGOTIATION_CLASS,
                                "CheckRequestCSMap",
                                "Could not find match for \"%s\" in allowed values for required setting: \"%s\"",
                                given->second.GetWStringValue().GetAsUTF8().c_str(),
                                required.first.GetAsUTF8().c_str());
            return false;
        }
        // What remains after this loop can only be optional or unrequested.
        rest.erase(given);
    }
    while (!rest.empty())
    {
        const auto first = rest.begin();
        const auto optional = m_optionalUnknownSettings.find(first->first);
        // A key nobody asked for throws instead of returning false. The message depends on whether
        // the key already has a value: repeating DSN gives "ConnAttrAlreadyPresent", an unknown
        // key "NonRequestedConnAttr".
        if (m_optionalUnknownSettings.end() == optional)
        {
            const char* key =
                (m_masterSettings.end() != m_masterSettings.find(first->first)) ? "ConnAttrAlreadyPresent"
                                                                                : "NonRequestedConnAttr";
            TOLVA_THROW(ODBCInternalException(
                LocalizableDiagnosticBuilder(ODBC_ERROR, tolva_wstring(key)).AddParameter(first->first).Build(false)));
        }
        if (!NegotiationValueAllowed(optional->second, first->second))
        {
            TOLVA_LOG_AND_TR4CE(log, Impl::LOG_AND_TR4CE_ERROR, LOG_ERROR, NEGOTIATION_NS, NEGOTIATION_CLASS,
                                "CheckRequestCSMap",
                                "Could not find match for \"%s\" in allowed values for optional setting: \"%s\"",
                                first->second.GetWStringValue().GetAsUTF8().c_str(),
                                first->first.GetAsUTF8().c_str());
            return false;
        }
        // Comes last in the loop body because erasing invalidates the iterator used above.
        rest.erase(first);
    }
    return true;
}

// Parses into local maps and checks them before touching any member, which is what leaves the
// object unchanged on false. The unknown maps are not updated here; they stay as they are until
// the next answer is merged.
bool ConnectionSettings::AddAdditionalSettings(Connection* in_connection, const tolva_wstring& in_connectionString)
{
    DSI::DSIConnSettingRequestMap settings(Comparator());
    DSI::DSIConnSettingRequestMap written(Comparator());
    ConnectionSettingParser::ParseConnectionString(in_connectionString, settings, written);
    if (!CheckRequestCSMap(in_connection, settings))
    {
        return false;
    }
    for (const auto& setting : settings)
    {
        LogSetting("AddAdditionalSettings", "Adding setting: \"%s\" = \"%s\"", tolva_wstring(), setting.first,
                   setting.second.GetWStringValue());
    }
    // Overwrites, because a key asked for again may already be present with an empty value that
    // the new one must replace.
    MergeMapContents(settings, true);
    for (const auto& setting : written)
    {
        m_userInputSettings.insert(setting);
    }
    return true;
}

// Goes back to the bare data source or driver by loading a string of that one key. After
// "DSN=Sales;UID=a" it loads "DSN=Sales", so UID survives only if the odbc.ini section supplies
// one.
void ConnectionSettings::RemoveExceptDSNOrDriver()
{
    if (m_isSettingClear)
    {
        return;
    }
    const tolva_wstring& keyword = m_usesDriverKeyword ? DRIVER_STR : DSN_STR;
    const auto found = m_userInputSettings.find(keyword);
    TOLVA_ASSERT(m_userInputSettings.end() != found);
    // The value comes from m_userInputSettings because that map keeps the text as written, ready
    // to be parsed again. The string is complete before LoadSettings clears the map that found
    // points into.
    LoadSettings(keyword + tolva_wstring("=") + found->second.GetWStringValue());
}

// Erases the credentials from both maps, so neither the data store nor the output string sees
// them, including any that came from odbc.ini. Nothing is reloaded, and the unknowns are dropped
// since they answered a request that had those values.
void ConnectionSettings::RemoveUidPwdSettings()
{
    for (const char* name : {"UID", "PWD"})
    {
        m_masterSettings.erase(tolva_wstring(name));
        m_userInputSettings.erase(tolva_wstring(name));
    }
    ClearRequiredAndOptionalSettings();
}

// With in_credentialsOf null every name is listed; otherwise that connection decides which names
// are credentials. UID and PWD give "{[UID] [PWD]}".
tolva_wstring ConnectionSettings::ListNames(const ResponseMap& in_settings, DSI::IConnection* in_credentialsOf)
{
    tolva_wstring names;
    for (const auto& setting : in_settings)
    {
        if ((nullptr != in_credentialsOf) && !in_credentialsOf->IsCredentialAttribute(setting.first))
        {
            continue;
        }
        names += (names.IsEmpty() ? tolva_wstring("[") : tolva_wstring(" [")) + setting.first + tolva_wstring("]");
    }
    // No names give an empty string rather than "{}", so callers can test for emptiness.
    return names.IsEmpty() ? tolva_wstring::Empty() : tolva_wstring("{") + names + tolva_wstring("}");
}

tolva_wstring ConnectionSettings::GetMissingRequiredSettingsAsString() const
{
    TOLVA_ASSERT(!m_requiredUnknownSettings.empty());
    return ListNames(m_requiredUnknownSettings, nullptr);
}

// Draws on the required settings alone, so a credential that is merely optional is not reported.
tolva_wstring ConnectionSettings::GetMissingCredentialsAsString(Connection& in_connection) const
{
    return ListNames(m_requiredUnknownSettings, in_connection.GetDSIConnection());
}

} // namespace ODBC
} // namespace Tolva
