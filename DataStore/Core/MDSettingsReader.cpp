// Reads the connection keys into MDSettings in the order the connect path needs them, with each key's type.
#include "DataStore/Core/MDSettingsReader.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDStoredSecret.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/Variant.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <string>

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSConnectionUtils;
using Support::tolva_wstring;

namespace {

const char* const SETTINGS_READER_CLASS = "MDSettingsReader";

bool SettingsReaderTextIs(const tolva_wstring& in_text, const char* in_name)
{
    return in_text.IsEqual(tolva_wstring(in_name), false);
}

} // namespace

// Tells three cases apart that are easily confused: an empty text is MD_AUTH_NONE_GIVEN, the word
// "None" is MD_AUTH_NONE, and a name outside the table is MD_AUTH_UNKNOWN. ReadCredentials treats
// each differently.
MDAuthKind ClassifyAuthMechanism(const tolva_wstring& in_mechanism)
{
    static const struct
    {
        const char* m_name;
        MDAuthKind m_kind;
    } s_mechanisms[] = {{"SCRAM-SHA-1", MD_AUTH_SCRAM_SHA_1}, {"SCRAM-SHA-256", MD_AUTH_SCRAM_SHA_256},
                        {"MONGODB-CR", MD_AUTH_MONGODB_CR},   {"PLAIN", MD_AUTH_PLAIN},
                        {"GSSAPI", MD_AUTH_GSSAPI},           {"None", MD_AUTH_NONE}};
    // Must come before the search: an empty text matches no name and would end as MD_AUTH_UNKNOWN,
    // so ReadCredentials would refuse each connection that names no mechanism.
    if (in_mechanism.IsEmpty())
    {
        return MD_AUTH_NONE_GIVEN;
    }
    for (const auto& mechanism : s_mechanisms)
    {
        if (SettingsReaderTextIs(in_mechanism, mechanism.m_name))
        {
            return mechanism.m_kind;
        }
    }
    return MD_AUTH_UNKNOWN;
}

MDSettingsReader::MDSettingsReader(const DriverSupport::DSSettingsMap& in_settings,
                                   const DriverSupport::DSConnectionSettingProperties& in_props,
                                   Support::ILogger& in_log, Support::IWarningListener* in_warningsOrNull)
    : m_settings(in_settings), m_props(in_props), m_log(in_log), m_warnings(in_warningsOrNull)
{
}

// Tells whether the key was given, not whether it has a useful value: an empty text counts as
// present.
bool MDSettingsReader::IsPresent(const char* in_key)
{
    tolva_wstring ignored;
    return ReadText(in_key, ignored);
}

// On false io_value is untouched, which is how the defaults in MDSettings survive a missing key.
// On true it is replaced even by an empty text, and a null value is stored as Empty(), so callers
// need not test for null.
bool MDSettingsReader::ReadText(const char* in_key, tolva_wstring& io_value, bool in_required)
{
    tolva_wstring value;
    if (!DSConnectionUtils::ReadSetting(tolva_wstring(in_key), m_settings, value, m_log, in_required, m_props))
    {
        return false;
    }
    io_value = value.IsNull() ? tolva_wstring::Empty() : value;
    return true;
}

bool MDSettingsReader::ReadBool(const char* in_key, bool& io_value)
{
    return DSConnectionUtils::ReadBooleanSetting(tolva_wstring(in_key), m_settings, io_value, false, m_log, m_props);
}

// Returns false only for a key that is not given; a text that is no boolean throws instead of
// leaving the default in place.
bool MDSettingsReader::ReadStrictBool(const char* in_key, bool& io_value)
{
    tolva_wstring text;
    if (!ReadText(in_key, text))
    {
        return false;
    }
    io_value = ParseStrictBool(in_key, text);
    return true;
}

// Replaces the conversion's own error with one that names the key and quotes the text. ThrowKey
// does not return, so the catch block needs no value.
bool MDSettingsReader::ParseStrictBool(const char* in_key, const tolva_wstring& in_text)
{
    try
    {
        return Support::Variant(in_text).GetStrictBoolValue();
    }
    catch (const Support::ErrorException&)
    {
        ThrowKey("MDInvalidBooleanSetting", {tolva_wstring(in_key), in_text});
    }
}

bool MDSettingsReader::ReadUInt16(const char* in_key, tolva_uint16& io_value)
{
    return DSConnectionUtils::ReadUInt16Setting(tolva_wstring(in_key), m_settings, io_value, false, m_log, m_props);
}

// A missing or blank Port leaves MD_PORT_NOT_GIVEN in place and is no error. "27017" is stored as
// 27017, "00080" as 80, while "0", "65536", "80a" and "-1" throw.
void MDSettingsReader::ReadPort(MDSettings& io_settings)
{
    static const char* const KEY = "Port";
    tolva_wstring text;
    if (!ReadText(KEY, text))
    {
        return;
    }
    // Trimmed on a copy, so that the error below can quote the text as it was given.
    tolva_wstring trimmed(text);
    const std::string digits = trimmed.Trim().GetAsUTF8();
    if (digits.empty())
    {
        return;
    }
    // Only a plain number from 1 to 65535: anything else must not fall back
    // to the default port, where another server may listen.
    unsigned long port = 0;
    // Five digits are enough for 65535. The limit also keeps a long digit string from wrapping
    // round to a number that looks valid.
    bool valid = digits.size() <= 5;
    for (const char c : digits)
    {
        // Once false, valid stays false, so the value that a wrong character adds to port on the
        // next line never gets used.
        valid = valid && ('0' <= c) && (c <= '9');
        port = port * 10 + static_cast<unsigned long>(c - '0');
    }
    // The range test is still needed after the length test: "65536" has five digits and "0" has
    // only digits.
    if (!valid || (0 == port) || (65535 < port))
    {
        ThrowKey("MDInvalidPortSetting", {tolva_wstring(KEY), text});
    }
    io_settings.m_port = static_cast<tolva_uint16>(port);
}

// Reads a number through the given converter. A missing or empty value returns false and keeps
// io_value; a text the converter rejects throws with the key, the text and the limits of T, for
// example -128 and 127 for tolva_int8. The throw comes before the assignment, so io_value is
// unchanged then too.
template <typename T>
bool MDSettingsReader::ReadNumberText(const char* in_key, T (*in_convert)(const tolva_wstring&, bool), T& io_value)
{
    tolva_wstring text;
    if (!ReadText(in_key, text) || text.IsEmpty())
    {
        return false;
    }
    try
    {
        io_value = in_convert(text, true);
        return true;
    }
    catch (const Support::ErrorException&)
    {
        // The converter's own words name neither the key nor what it takes.
        ThrowKey("MDInvalidNumberSetting", {tolva_wstring(in_key), text,
                                            tolva_wstring(std::to_string(+std::numeric_limits<T>::min())),
                                            tolva_wstring(std::to_string(+std::numeric_limits<T>::max()))});
    }
}

bool MDSettingsReader::ReadUInt32(const char* in_key, tolva_uint32& io_value)
{
    return DSConnectionUtils::ReadUInt32Setting(tolva_wstring(in_key), m_settings, io_value, false, m_log, m_props);
}

bool MDSettingsReader::ReadInt32(const char* in_key, tolva_int32& io_value)
{
    return DSConnectionUtils::ReadInt32Setting(tolva_wstring(in_key), m_settings, io_value, false, m_log, m_props);
}

bool MDSettingsReader::ReadUTF8(const char* in_key, std::string& io_value)
{
    return DSConnectionUtils::ReadUTF8StringSetting(tolva_wstring(in_key), m_settings, io_value, false, m_log,
                                                    m_props);
}

// Fills the record on top of what it already holds: a key that is not given mostly leaves its
// field alone, so the caller should pass a record with defaults. Several steps throw, and the
// fields read before that point keep their new values. Credentials are read before Server, so a
// bad mechanism is reported ahead of a missing server.
void MDSettingsReader::ReadAll(MDSettings& io_settings, const tolva_wstring& in_currentCatalog)
{
    MD_LOG_ENTRANCE(&m_log, SETTINGS_READER_CLASS, "ReadAll");
    ReadUInt32("DefaultStringColumnLength", io_settings.m_defaultStringColumnLength);
    ReadUInt32("DefaultBinaryColumnLength", io_settings.m_defaultBinaryColumnLength);
    ReadText("LocalMetadataFile", io_settings.m_localMetadataFile);
    // Read as a number and not as a boolean: 1 turns the field on, any other number that fits,
    // such as 0 or 2, turns it off, and 300 throws because it does not fit. Missing or empty keeps
    // the default, true.
    tolva_int8 loadMetadataTable = 0;
    if (ReadNumberText("LoadMetadataTable", &Support::NumberConverter::ConvertWStringToInt8, loadMetadataTable))
    {
        io_settings.m_loadMetadataTable = 1 == loadMetadataTable;
    }
    ReadBool("UseJsonColumn", io_settings.m_useJsonColumn);
    ReadBool("ReplaceDocumentAsJsonOnUpdate", io_settings.m_replaceDocumentAsJsonOnUpdate);
    ReadUInt32("JsonColumnSize", io_settings.m_jsonColumnSize);
    ReadBool("OmitColumns", io_settings.m_omitColumns);
    ReadInt32("DefaultContainerColumnLength", io_settings.m_defaultContainerColumnLength);
    // The base connection applies the locale from the stored settings.
    std::string locale;
    ReadUTF8("Locale", locale);
    ReadCredentials(io_settings);
    ReadText("Server", io_settings.m_server, true);
    ReadPort(io_settings);
    // A catalog that is already current wins, and the Database key is then not read at all. With
    // Database=a and current catalog b, the connection uses b.
    if (in_currentCatalog.IsEmpty())
    {
        ReadText("Database", io_settings.m_database);
    }
    else
    {
        io_settings.m_database = in_currentCatalog;
    }
    // Written first so that the key can replace it. A given but empty authSource replaces it too
    // and leaves the field empty.
    io_settings.m_authSource = tolva_wstring("admin");
    ReadText("authSource", io_settings.m_authSource);
    ReadSampling(io_settings);
    ReadNumberText("SocketTimeoutMS", &Support::NumberConverter::ConvertWStringToInt64, io_settings.m_socketTimeoutMS);
    ReadBool("UseSqlWVarchar", io_settings.m_useSqlWVarchar);
    ReadBool("UseSqlLongVarbinary", io_settings.m_useSqlLongVarbinary);
    ReadTls(io_settings);
    ReadReplicaSet(io_settings);
    ReadUInt32("BatchSize", io_settings.m_batchSize);
    // Read into a local so that a 0 can be dropped without overwriting the default: 0 keeps 500,
    // 200 gives 200 and 1500 gives 1000.
    tolva_uint16 dmlBatchSize = 0;
    if (ReadUInt16("DmlBatchSize", dmlBatchSize) && (0 != dmlBatchSize))
    {
        io_settings.m_dmlBatchSize = std::min<tolva_uint16>(dmlBatchSize, 1000);
    }
    ReadBool("EnableDoubleBuffer", io_settings.m_enableDoubleBuffer);
    ReadBool("EnablePassdownOptimization", io_settings.m_enablePassdownOptimization);
    ReadBool("EnableMixedTypeFilter", io_settings.m_enableMixedTypeFilter);
    ReadBool("NoCursorTimeout", io_settings.m_noCursorTimeout);
    ReadBool("TruncateDocument", io_settings.m_truncateDocument);
    ReadBool("AlternativeSourceTypeAsString", io_settings.m_alternativeSourceTypeAsString);
    ReadBool("BypassDocumentValidation", io_settings.m_bypassDocumentValidation);
    ReadWriteConcern(io_settings);
    ReadNumberText("CustomSourceNameColumnLength", &Support::NumberConverter::ConvertWStringToUInt32,
                   io_settings.m_customSourceNameColumnLength);
    ReadBool("SampleCollections", io_settings.m_sampleCollections);
    ReadBool("AuthorizationCheckAtConnect", io_settings.m_authorizationCheckAtConnect);
    ReadSchemaMapKeys(io_settings);
    ReadBool("PromoteVarcharToLongVarchar", io_settings.m_promoteVarcharToLongVarchar);
    ReadUInt16("DefaultTimestampPrecision", io_settings.m_defaultTimestampPrecision);
    ReadBool("IgnoreTimestampPrecisionFromSchemaMap", io_settings.m_ignoreTimestampPrecisionFromSchemaMap);
    ReadBool("FailIfNoFilterPassdown", io_settings.m_failIfNoFilterPassdown);
    ReadBool("FailIfNoAggregationPassdown", io_settings.m_failIfNoAggregationPassdown);
    ReadServerSelection(io_settings);
    ReadBool("OmitNullColumnsOnUpdate", io_settings.m_omitNullColumnsOnUpdate);
    ReadBool("UnsetNullColumnsOnUpdate", io_settings.m_unsetNullColumnsOnUpdate);
    ReadBool("EnableRelaxedExtendedJson", io_settings.m_enableRelaxedExtendedJson);
    ReadBool("EnableIdxIndicatorForEmptyVT", io_settings.m_enableIdxIndicatorForEmptyVT);
    ReadBool("EnableIdxIndicatorForNullVT", io_settings.m_enableIdxIndicatorForNullVT);
}

// The mechanism is read first because it decides which other keys count. Without one, UID decides
// whether to log in; GSSAPI takes only its service name; an unknown or unsupported name throws;
// the rest, "None" included, go on to UID and the password below the switch.
void MDSettingsReader::ReadCredentials(MDSettings& io_settings)
{
    ReadText("authMechanism", io_settings.m_authMechanism);
    const MDAuthKind kind = ClassifyAuthMechanism(io_settings.m_authMechanism);
    switch (kind)
    {
        case MD_AUTH_NONE_GIVEN:
            // A user without a mechanism logs in with the one the server
            // offers, as MongoDB clients do; a password alone is not used.
            ReadText("UID", io_settings.m_uid);
            // Without a user there is nobody to log in as, so a given password only leads to a
            // warning and the connection goes on unauthenticated.
            if (io_settings.m_uid.IsEmpty())
            {
                WarnUnusedPassword();
                return;
            }
            ReadPassword(io_settings);
            return;
        case MD_AUTH_GSSAPI:
            // The default is set only for this mechanism. UID and PWD are not read here, so both
            // fields stay as they were.
            io_settings.m_gssapiServiceName = tolva_wstring("mongodb");
            ReadText("gssapiServiceName", io_settings.m_gssapiServiceName);
            return;
        case MD_AUTH_UNKNOWN:
            // Never a connection without the authentication the user asked for.
            ThrowKey("MDUnknownAuthMechanism", {io_settings.m_authMechanism});
        case MD_AUTH_MONGODB_CR:
            // The name is known but refused, with a message of its own, so that the user can tell
            // it from a misspelled mechanism. ThrowKey does not return, so neither this case nor
            // the one above falls through.
            ThrowKey("MDAuthMechanismNotSupported", {io_settings.m_authMechanism});
        default:
            break;
    }
    ReadText("UID", io_settings.m_uid);
    // An empty user ends the reading without an error or a warning, and the password keys are not
    // looked at.
    if (io_settings.m_uid.IsEmpty())
    {
        return;
    }
    ReadPassword(io_settings);
    // "None" together with a user: the password has been read by now, so a missing one has already
    // been dealt with as a required key. Both are blanked here so that nothing further down logs
    // in with them.
    if (MD_AUTH_NONE == kind)
    {
        MD_LOG_WARNING(&m_log, SETTINGS_READER_CLASS, "ReadCredentials",
                       "Unrecognized mechanism used or blank user used when credentials are required. User: %s, "
                       "Mechanism: %s. Falling back to no authentication.",
                       io_settings.m_uid.GetAsUTF8().c_str(), io_settings.m_authMechanism.GetAsUTF8().c_str());
        io_settings.m_uid = tolva_wstring::Empty();
        io_settings.m_pwd = tolva_wstring::Empty();
    }
}

// With PWD=a and a stored password b, the result is b, or a when PwdTakesPrecedence is true. With
// no stored password it is a in both cases.
void MDSettingsReader::ReadPassword(MDSettings& io_settings)
{
    // PWD when it takes precedence, else the password the setup stored
    // protected, else PWD, which is then required.
    tolva_wstring pwd;
    // An empty PWD counts as not given, so PwdTakesPrecedence alone cannot push the stored
    // password aside.
    const bool withPwd = ReadText("PWD", pwd) && !pwd.IsEmpty();
    bool pwdTakesPrecedence = false;
    ReadBool("PwdTakesPrecedence", pwdTakesPrecedence);
    if (withPwd && pwdTakesPrecedence)
    {
        io_settings.m_pwd = pwd;
        return;
    }
    tolva_wstring stored;
    if (ReadText("ENCRYPTED_PWD", stored))
    {
        const tolva_wstring clear = UnprotectStoredSecret(stored);
        // A stored value that yields no text does not end the search; PWD gets its turn below.
        if (!clear.IsEmpty())
        {
            io_settings.m_pwd = clear;
            return;
        }
    }
    // Also reached when PWD was found above but lacked precedence and there was no usable stored
    // password. It is read again, this time as required.
    ReadText("PWD", io_settings.m_pwd, true);
}

// Does nothing when PWD is missing or empty. Otherwise the log gets the line in any case, and the
// application gets a warning only if a listener was passed to the constructor.
void MDSettingsReader::WarnUnusedPassword()
{
    tolva_wstring pwd;
    if (!ReadText("PWD", pwd) || pwd.IsEmpty())
    {
        return;
    }
    MD_LOG_WARNING(&m_log, SETTINGS_READER_CLASS, "ReadCredentials", "%s",
                   "PWD is not used: without UID the connection does not authenticate.");
    if (nullptr != m_warnings)
    {
        m_warnings->PostWarning(Support::DIAG_GENERAL_WARNING, MD_ERROR, tolva_wstring("MDCredentialsNotUsed"), -1, -1);
    }
}

// "Start" and "End" are second names for "Forward" and "Backward". A name outside the table raises
// no error and leaves the strategy as it was.
void MDSettingsReader::ReadSampling(MDSettings& io_settings)
{
    static const struct
    {
        const char* m_name;
        MDSamplingStrategy m_strategy;
    } s_strategies[] = {{"Forward", MD_SAMPLING_FORWARD},
                        {"Start", MD_SAMPLING_FORWARD},
                        {"Backward", MD_SAMPLING_BACKWARD},
                        {"End", MD_SAMPLING_BACKWARD},
                        {"Random", MD_SAMPLING_RANDOM}};
    tolva_wstring strategy;
    if (ReadText("SamplingStrategy", strategy) && !strategy.IsEmpty())
    {
        // The loop runs on after a match, which changes nothing because the names are distinct and
        // at most one can fit.
        for (const auto& known : s_strategies)
        {
            if (strategy == tolva_wstring(known.m_name))
            {
                io_settings.m_samplingStrategy = known.m_strategy;
            }
        }
    }
    ReadUInt32("SamplingLimit", io_settings.m_samplingLimit);
    ReadUInt32("SamplingStepSize", io_settings.m_samplingStepSize);
}

// SSL is read strictly, so a mistyped value stops the connection instead of quietly leaving TLS at
// its default, off.
void MDSettingsReader::ReadTls(MDSettings& io_settings)
{
    // The file keys depend on SSL being given, whatever its value.
    if (!ReadStrictBool("SSL", io_settings.m_ssl))
    {
        return;
    }
    ReadUTF8("sslPEMKeyFile", io_settings.m_sslPEMKeyFile);
    ReadUTF8("sslPEMKeyPwd", io_settings.m_sslPEMKeyPwd);
    tolva_wstring storedPemKeyPwd;
    // The plain key password wins here, and the stored one is only a fallback. This is the reverse
    // of ReadPassword, where the stored password wins unless PwdTakesPrecedence is set.
    if (io_settings.m_sslPEMKeyPwd.empty() && ReadText("ENCRYPTED_sslPEMKeyPwd", storedPemKeyPwd))
    {
        io_settings.m_sslPEMKeyPwd = UnprotectStoredSecret(storedPemKeyPwd).GetAsUTF8();
    }
    ReadUTF8("sslCAFile", io_settings.m_sslCAFile);
    ReadUTF8("sslCADir", io_settings.m_sslCADir);
    ReadUTF8("sslCRLFile", io_settings.m_sslCRLFile);
    ReadStrictBool("sslAllowInvalidCertificates", io_settings.m_sslAllowInvalidCertificates);
}

// The three keys below count only when EnableReplicaSet is given and true. Otherwise they are
// ignored without a message, and a ReplicaSet name alone has no effect.
void MDSettingsReader::ReadReplicaSet(MDSettings& io_settings)
{
    if (!ReadBool("EnableReplicaSet", io_settings.m_enableReplicaSet) || !io_settings.m_enableReplicaSet)
    {
        return;
    }
    ReadText("ReplicaSet", io_settings.m_replicaSet);
    ReadText("SecondaryServers", io_settings.m_secondaryServers);
    ReadText("ReadPreference", io_settings.m_readPreference);
}

void MDSettingsReader::ReadWriteConcern(MDSettings& io_settings)
{
    ReadUInt16("WriteConcern", io_settings.m_writeConcern);
    // With write concern 0 the server acknowledges no write, so there is nothing for the journal
    // or timeout settings to apply to.
    if (0 == io_settings.m_writeConcern)
    {
        return;
    }
    ReadBool("WriteConcernJournaled", io_settings.m_writeConcernJournaled);
    // Read as unsigned and capped before the cast: 3000000000 becomes 2147483647, where a bare
    // cast would give a negative timeout.
    tolva_uint32 timeout = 0;
    if (ReadUInt32("WriteConcernTimeout", timeout))
    {
        io_settings.m_writeConcernTimeout = static_cast<tolva_int32>(std::min<tolva_uint32>(timeout, INT_MAX));
    }
}

void MDSettingsReader::ReadSchemaMapKeys(MDSettings& io_settings)
{
    tolva_uint16 persist = 0;
    if (ReadUInt16("PersistMetadata", persist))
    {
        // Values 0 to 2 are taken as they are. A larger one such as 3 does not stop the
        // connection: it is logged and replaced by 0.
        if (persist <= 2)
        {
            io_settings.m_persistMetadata = persist;
        }
        else
        {
            MD_LOG_INFO(&m_log, SETTINGS_READER_CLASS, "ReadSchemaMapKeys",
                        "Invalid value %d for PersistMetadata. Using the default value %d.", static_cast<int>(persist),
                        0);
            // Assigned explicitly, so the result is 0 even if the record held another value
            // before.
            io_settings.m_persistMetadata = 0;
        }
    }
    ReadBool("PublishEmptySchemaMap", io_settings.m_publishEmptySchemaMap);
    ReadBool("DropSchemaMapCollection", io_settings.m_dropSchemaMapCollection);
    ReadBool("ThrowIfSchemaMapNotExists", io_settings.m_throwIfSchemaMapNotExists);
}

// The keys have an order of precedence. If ServerSelectionTimeoutMS is given,
// ServerSelectionTryOnce is not even read. If only ServerSelectionTryOnce is given, the timeout
// keeps its default of 5000. If neither is, selection is tried once and takes the connect timeout.
void MDSettingsReader::ReadServerSelection(MDSettings& io_settings)
{
    if (ReadUInt32("ServerSelectionTimeoutMS", io_settings.m_serverSelectionTimeoutMS))
    {
        return;
    }
    if (!ReadBool("ServerSelectionTryOnce", io_settings.m_serverSelectionTryOnce))
    {
        io_settings.m_serverSelectionTryOnce = true;
        io_settings.m_serverSelectionTimeoutMS = io_settings.m_connectTimeoutMS;
    }
}

// ReadAll does not read this key, so the caller has to call this method as well for it to take
// effect.
void MDSettingsReader::ReadEnableTempTableCompression(MDSettings& io_settings)
{
    ReadBool("EnableTempTableCompression", io_settings.m_enableTempTableCompression);
}

} // namespace DocODBC
} // namespace Tolva
