// Reads the connection keys into MDSettings in the order the connect path
// needs them, with each key's type, aliases, conditions and checks.
#pragma once

#include "DataStore/Core/MDSettings.h"
#include "DriverSupport/Core/DSConnectionSettingProperties.h"
#include "DriverSupport/Core/DSTypes.h"
#include "Support/ILogger.h"
#include "Support/IWarningListener.h"

#include <string>

namespace Tolva {
namespace DocODBC {

// How an authMechanism value is understood.
enum MDAuthKind
{
    // Empty: with a UID, the server's SCRAM mechanism, else no credentials.
    MD_AUTH_NONE_GIVEN,
    // "None": credentials, if any, are ignored.
    MD_AUTH_NONE,
    MD_AUTH_SCRAM_SHA_1,
    MD_AUTH_SCRAM_SHA_256,
    MD_AUTH_MONGODB_CR,
    MD_AUTH_PLAIN,
    MD_AUTH_GSSAPI,
    MD_AUTH_UNKNOWN
};

// Without regard to case.
MDAuthKind ClassifyAuthMechanism(const Support::tolva_wstring& in_mechanism);

// The user's password checked in authSource: SCRAM-SHA-1, SCRAM-SHA-256, or
// no mechanism (SCRAM-SHA-256 when the server offers it, else SCRAM-SHA-1).
inline bool IsScramAuth(MDAuthKind in_kind)
{
    return (MD_AUTH_NONE_GIVEN == in_kind) || (MD_AUTH_SCRAM_SHA_1 == in_kind) || (MD_AUTH_SCRAM_SHA_256 == in_kind);
}

class MDSettingsReader
{
public:
    // All three must outlive the reader, as must the warning listener, which
    // may be null.
    MDSettingsReader(const DriverSupport::DSSettingsMap& in_settings,
                     const DriverSupport::DSConnectionSettingProperties& in_props, Support::ILogger& in_log,
                     Support::IWarningListener* in_warningsOrNull = nullptr);

    // Every key of the connect, in order, over io_settings (already reset,
    // with its connect time-out). in_currentCatalog, when not empty, is the
    // database and Database is not read. Throws the required-setting error
    // for Server and PWD, and the data store's errors for an unknown
    // mechanism and a yes/no setting that is neither.
    void ReadAll(MDSettings& io_settings, const Support::tolva_wstring& in_currentCatalog);

    // Read after the schema-map steps.
    void ReadEnableTempTableCompression(MDSettings& io_settings);

    // Text of a key; false when absent.
    bool ReadText(const char* in_key, Support::tolva_wstring& io_value, bool in_required = false);

    // A yes/no text read strictly ("1", "true", "yes", "on"; "0", "false",
    // "no", "off", empty): anything else throws "MDInvalidBooleanSetting"
    // naming the key and the text. The connect and the setup read flags so.
    static bool ParseStrictBool(const char* in_key, const Support::tolva_wstring& in_text);

private:
    void ReadCredentials(MDSettings& io_settings);
    // Port: absent or empty keeps the default; else 1 to 65535 or an error
    // naming the key.
    void ReadPort(MDSettings& io_settings);
    void ReadPassword(MDSettings& io_settings);
    // PWD given without UID or mechanism: a warning that it is not used.
    void WarnUnusedPassword();
    void ReadTls(MDSettings& io_settings);
    void ReadReplicaSet(MDSettings& io_settings);
    void ReadSampling(MDSettings& io_settings);
    void ReadWriteConcern(MDSettings& io_settings);
    void ReadServerSelection(MDSettings& io_settings);
    void ReadSchemaMapKeys(MDSettings& io_settings);

    bool ReadBool(const char* in_key, bool& io_value);
    // Yes/no for a key that guards security: anything else fails naming it.
    bool ReadStrictBool(const char* in_key, bool& io_value);
    bool ReadUInt16(const char* in_key, tolva_uint16& io_value);
    bool ReadUInt32(const char* in_key, tolva_uint32& io_value);
    // A number key read as text and converted only when not empty; text
    // that is no number of T fails naming the key and T's range.
    template <typename T>
    bool ReadNumberText(const char* in_key, T (*in_convert)(const Support::tolva_wstring&, bool), T& io_value);
    bool ReadInt32(const char* in_key, tolva_int32& io_value);
    bool ReadUTF8(const char* in_key, std::string& io_value);
    bool IsPresent(const char* in_key);

    const DriverSupport::DSSettingsMap& m_settings;
    const DriverSupport::DSConnectionSettingProperties& m_props;
    Support::ILogger& m_log;
    Support::IWarningListener* m_warnings;
};

} // namespace DocODBC
} // namespace Tolva
