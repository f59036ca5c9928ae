// How a connect path reads and checks its connection-string settings.
#include "DSI/DSIConnection.h"

#include "DSI/Exceptions/DSIExceptionUtilities.h"

namespace Tolva {
namespace DSI {

namespace {

// A setting without a list of choices offers "?".
const std::vector<Variant>& RequiredIndicatorValues()
{
    // Built on the first call and kept for the life of the program, so each setting without its
    // own choices shares this one-element list by reference.
    static const std::vector<Variant> s_requiredIndicatorVec(1, Variant(tolva_wstring("?")));
    return s_requiredIndicatorVec;
}

} // namespace

// On success out_value points at the value inside in_settings, not at a copy, so it may be used
// only while that map entry exists. When the name is missing out_value is left untouched.
bool DSIConnection::GetOptionalSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                       const Variant** out_value)
{
    const DSIConnSettingRequestMap::const_iterator found = in_settings.find(in_name);
    if (in_settings.end() == found)
    {
        return false;
    }
    *out_value = &found->second;
    return true;
}

// The result refers either to the map's value or to in_default itself. A temporary passed as the
// default is gone at the end of the calling expression, so a caller that keeps the result must
// copy it.
const Variant& DSIConnection::GetOptionalSettingOrDefault(const tolva_wstring& in_name,
                                                          const DSIConnSettingRequestMap& in_settings,
                                                          const Variant& in_default)
{
    const Variant* value = nullptr;
    return GetOptionalSetting(in_name, in_settings, &value) ? *value : in_default;
}

// Only a missing name throws; a setting that is present with an empty value is returned as it is.
const Variant& DSIConnection::GetRequiredSetting(const tolva_wstring& in_name,
                                                 const DSIConnSettingRequestMap& in_settings)
{
    const Variant* value = nullptr;
    if (!GetOptionalSetting(in_name, in_settings, &value))
    {
        DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(in_name);
    }
    return *value;
}

// True means the setting is present and, unless in_allowEmpty is set, not empty. Otherwise a
// description of the setting goes into out_settings. The present value is not compared with
// in_values, which only fill that description.
bool DSIConnection::VerifySetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                  const std::vector<Variant>& in_values, DSIConnSettingResponseMap& out_settings,
                                  ConnectionSettingStatus in_status, bool in_allowEmpty)
{
    const Variant* value = nullptr;
    // The lookup has to come first, since value is still null until it succeeds.
    if (GetOptionalSetting(in_name, in_settings, &value) && (in_allowEmpty || !value->GetStringValue().empty()))
    {
        return true;
    }
    // The AutoPtr owns the new setting until it is stored, so an exception while it is filled or
    // while the map grows does not leak it.
    AutoPtr<ConnectionSetting> setting(new ConnectionSetting(in_status));
    setting->SetLabel(in_name);
    setting->SetAllowEmpty(in_allowEmpty);
    for (const Variant& allowed : in_values)
    {
        setting->InsertValue(allowed);
    }
    // A new name gets a null slot, for which delete does nothing. A name verified before has its
    // earlier setting freed and replaced, so the map holds one per name.
    ConnectionSetting*& slot = out_settings[in_name];
    delete slot;
    slot = setting.Detach();
    return false;
}

bool DSIConnection::VerifyRequiredSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                          DSIConnSettingResponseMap& out_settings, bool in_allowEmpty)
{
    return VerifySetting(in_name, in_settings, RequiredIndicatorValues(), out_settings, SETTING_REQUIRED,
                         in_allowEmpty);
}

bool DSIConnection::VerifyRequiredSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                          const std::vector<Variant>& in_values,
                                          DSIConnSettingResponseMap& out_settings, bool in_allowEmpty)
{
    return VerifySetting(in_name, in_settings, in_values, out_settings, SETTING_REQUIRED, in_allowEmpty);
}

// A missing optional setting returns false too, so the caller has to look at the recorded status
// to tell it from a missing required one.
bool DSIConnection::VerifyOptionalSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                          DSIConnSettingResponseMap& out_settings, bool in_allowEmpty)
{
    return VerifySetting(in_name, in_settings, RequiredIndicatorValues(), out_settings, SETTING_OPTIONAL,
                         in_allowEmpty);
}

bool DSIConnection::VerifyOptionalSetting(const tolva_wstring& in_name, const DSIConnSettingRequestMap& in_settings,
                                          const std::vector<Variant>& in_values,
                                          DSIConnSettingResponseMap& out_settings, bool in_allowEmpty)
{
    return VerifySetting(in_name, in_settings, in_values, out_settings, SETTING_OPTIONAL, in_allowEmpty);
}

} // namespace DSI
} // namespace Tolva
