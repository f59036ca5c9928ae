// User name and password pairs, with the password in plain text or
// encrypted, and their browse-connect entries.
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Core/DSConnectionUtilsInternal.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include "DSI/DSIConnection.h"
#include "DSI/Exceptions/DSIExceptionUtilities.h"

namespace Tolva {
namespace DriverSupport {

namespace {

// The password record of one set of key names; the encryption and the
// required flag always come from the main properties.
DSEncryptedConfigProperties PasswordRecordOf(const DSUidPwdProperties& in_keys, const DSUidPwdProperties& in_main,
                                             bool in_isRequired)
{
    DSEncryptedConfigProperties record;
    record.m_encryptionProperties = in_main.m_encryptionProperties;
    record.m_plainKey = in_keys.PwdKey();
    record.m_encryptedKey = in_keys.EncryptedPwdKey();
    record.m_isRequired = in_isRequired;
    return record;
}

} // namespace

// Looks for the encrypted key first, but a plain-text value wins when both are present: decryption
// runs only if the plain key cannot be read. The result lands in io_props.m_value, and the return
// value says whether either key was found.
bool DSConnectionUtils::ReadEncryptedConfigSetting(const DSSettingsMap& in_settings,
                                                   DSEncryptedConfigProperties& io_props, ILogger& in_logger,
                                                   const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadEncryptedConfigSetting");
    std::string encrypted;
    // Passes false for required because a missing encrypted key is no error yet; the plain key may
    // still supply the password.
    if (ReadUTF8StringSetting(io_props.m_encryptedKey, in_settings, encrypted, false, in_logger, in_readProps))
    {
        // The condition itself fills m_value. With both keys set, the encrypted text is read but
        // never decrypted.
        if (!ReadUTF8StringSetting(io_props.m_plainKey, in_settings, io_props.m_value, false, in_logger, in_readProps))
        {
            DSEncryptionUtils::DecryptFromHex(encrypted, io_props.m_value, io_props.m_encryptionProperties);
        }
        return true;
    }
    // Only this read carries m_isRequired, since it is the last place the password of this record
    // can come from.
    return ReadUTF8StringSetting(io_props.m_plainKey, in_settings, io_props.m_value, io_props.m_isRequired, in_logger,
                                 in_readProps);
}

// Tries the password under the main keys, then under the alias keys, and raises the error only
// after both fail. An optional password that is not found leaves out_settings.m_pwd as the caller
// had it.
void DSConnectionUtils::ReadUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSUidPwdSettings& out_settings,
                                                     ILogger& in_logger, const DSUidPwdProperties& in_props,
                                                     const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "ReadUidPwdConnectionSettings");
    const DSUidPwdProperties* alias = in_props.m_aliasProperties;
    // The user id needs no second pass as the password does: the alias key goes along with the
    // same read, and an empty key name is passed when there is no alias record.
    ReadUTF8StringSetting(in_props.UidKey(), in_settings, out_settings.m_uid, in_props.m_isUidRequired, in_logger,
                          in_readProps, (nullptr == alias) ? tolva_wstring() : alias->UidKey());
    // With aliases, a required password may come from either set of keys;
    // the error names the main key.
    DSEncryptedConfigProperties main =
        PasswordRecordOf(in_props, in_props, in_props.m_isPwdRequired && (nullptr == alias));
    // Reads into the local record, so m_pwd is assigned only once a value has been found.
    if (ReadEncryptedConfigSetting(in_settings, main, in_logger, in_readProps))
    {
        out_settings.m_pwd = main.m_value;
        return;
    }
    // Without an alias the read above already carried the required flag, so there is nothing
    // further to check here.
    if (nullptr == alias)
    {
        return;
    }
    // Passes false so that a missing alias password does not raise an error under the alias key.
    // An alias record attached to the alias itself is not followed; the search is one level deep.
    DSEncryptedConfigProperties second = PasswordRecordOf(*alias, in_props, false);
    if (ReadEncryptedConfigSetting(in_settings, second, in_logger, in_readProps))
    {
        out_settings.m_pwd = second.m_value;
        return;
    }
    // Reached only with an alias record, after neither set of keys gave a password. This makes up
    // for the required flag that was held back from the first read.
    if (in_props.m_isPwdRequired)
    {
        DSI::DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException(in_props.PwdKey());
    }
}

// The connection argument is unnamed and plays no part; everything is read from in_settings.
void DSConnectionUtils::ReadUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSI::DSIConnection&,
                                                     DSUidPwdSettings& out_settings, ILogger& in_logger,
                                                     const DSUidPwdProperties& in_props,
                                                     const DSConnectionSettingProperties& in_readProps)
{
    ReadUidPwdConnectionSettings(in_settings, out_settings, in_logger, in_props, in_readProps);
}

// Reads under the default key names, where both user id and password are required. A non-null
// in_key must point to 32 bytes, because GetDefaultUidPwdProperties records that length without
// being told the real one.
void DSConnectionUtils::ReadUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSI::DSIConnection&,
                                                     DSUidPwdSettings& out_settings, ILogger& in_logger,
                                                     const unsigned char* in_key, const unsigned char* in_salt)
{
    ReadUidPwdConnectionSettings(in_settings, out_settings, in_logger, GetDefaultUidPwdProperties(in_key, in_salt),
                                 PlainReadProperties());
}

// Reports to io_response which credentials are still needed or may be given, without handing any
// value back. Either form of the password satisfies a required one: with EncryptedPWD present, PWD
// is listed as optional; with it absent, PWD is verified as required.
void DSConnectionUtils::UpdateUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                                       const DSUidPwdProperties& in_props, ILogger& in_logger,
                                                       const DSConnectionSettingProperties& in_readProps)
{
    DS_LOG_ENTRANCE(&in_logger, CLASS_NAME, "UpdateUidPwdConnectionSettings");
    const DSUidPwdProperties* alias = in_props.m_aliasProperties;
    if (in_props.m_isUidRequired)
    {
        VerifyRequiredSetting(in_props.UidKey(), in_settings, io_response, in_logger, in_readProps,
                              (nullptr == alias) ? tolva_wstring() : alias->UidKey());
    }
    else
    {
        DSI::DSIConnection::VerifyOptionalSetting(in_props.UidKey(), in_settings, io_response, true);
    }
    if (in_props.m_isPwdRequired)
    {
        // Only the presence of the encrypted password matters here, so its text is read and
        // dropped without being decrypted.
        tolva_wstring unused;
        if (!ReadSetting(in_props.EncryptedPwdKey(), in_settings, unused, in_logger, false, in_readProps,
                         (nullptr == alias) ? tolva_wstring() : alias->EncryptedPwdKey()))
        {
            VerifyRequiredSetting(in_props.PwdKey(), in_settings, io_response, in_logger, in_readProps,
                                  (nullptr == alias) ? tolva_wstring() : alias->PwdKey());
            // Leaves early so that the plain key, just verified as required, is not entered a
            // second time as optional.
            return;
        }
    }
    // Two cases arrive here: the password is not required at all, or it is required and an
    // encrypted one was supplied.
    DSI::DSIConnection::VerifyOptionalSetting(in_props.PwdKey(), in_settings, io_response, true);
}

// Null key and salt are enough because the update only looks at key names and required flags and
// never uses the encryption properties.
void DSConnectionUtils::UpdateUidPwdConnectionSettings(const DSSettingsMap& in_settings, DSResponseMap& io_response,
                                                       ILogger& in_logger)
{
    UpdateUidPwdConnectionSettings(in_settings, io_response, GetDefaultUidPwdProperties(nullptr, nullptr), in_logger,
                                   PlainReadProperties());
}

// Builds the record behind the overloads that take no DSUidPwdProperties. It sets no alias record,
// so a caller wanting aliases must attach one to the result.
DSUidPwdProperties DSConnectionUtils::GetDefaultUidPwdProperties(const unsigned char* in_key,
                                                                 const unsigned char* in_salt)
{
    DSUidPwdProperties props;
    props.m_uidKey = tolva_wstring("UID");
    props.m_pwdKey = tolva_wstring("PWD");
    props.m_encryptedPwdKey = tolva_wstring("EncryptedPWD");
    props.m_isUidRequired = true;
    props.m_isPwdRequired = true;
    props.m_encryptionProperties.m_prefix = "_";
    props.m_encryptionProperties.m_usePrefix = false;
    props.m_encryptionProperties.m_isSaltRequired = true;
    props.m_encryptionProperties.m_outputMode = 0;
    props.m_encryptionProperties.m_key = in_key;
    // The length follows from the pointer alone: 0 for a null key, otherwise 32 whatever the
    // buffer really holds.
    props.m_encryptionProperties.m_keyLength = (nullptr == in_key) ? 0 : 32;
    props.m_encryptionProperties.m_salt = in_salt;
    return props;
}

} // namespace DriverSupport
} // namespace Tolva
