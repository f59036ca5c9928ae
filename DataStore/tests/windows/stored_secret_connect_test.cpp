// The connection's reading of the secrets the setup stored protected, under
// Wine: which password a connect uses, and the TLS key's password.
#include "DataStore/Core/MDConnectionKeys.h"
#include "DataStore/Core/MDSettingsReader.h"
#include "DriverSupport/Core/DSNullLogger.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/ErrorException.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace Tolva;
using namespace Tolva::DocODBC;
using Tolva::Support::tolva_wstring;

namespace {

typedef std::vector<std::pair<std::string, std::string>> Pairs;

// Reads the pairs as a connect does; "<required>" when a required key is missing.
MDSettings Read(const Pairs& in_pairs, bool* out_missingRequired = nullptr)
{
    DriverSupport::DSSettingsMap settings;
    // Set before the pairs, so that a test need not name a server but can still replace this one
    // with a pair of its own.
    settings[tolva_wstring("Server")] = Support::Variant(tolva_wstring("127.0.0.1"));
    for (const auto& pair : in_pairs)
    {
        settings[tolva_wstring::CreateFromUTF8(pair.first)] =
            Support::Variant(tolva_wstring::CreateFromUTF8(pair.second));
    }
    DriverSupport::DSConnectionSettingProperties props;
    props.m_aliasKeys = CONNECTION_KEY_ALIASES_MAP;
    MDSettingsReader reader(settings, props, DriverSupport::DSNullLogger::Instance());
    MDSettings result;
    if (nullptr != out_missingRequired)
    {
        *out_missingRequired = false;
    }
    // With the flag given, an ErrorException of whatever key counts as a missing setting, and the
    // result returns with what was read up to then. Without the flag the exception goes on to the
    // test, so a read that was expected to work cannot fail unnoticed.
    try
    {
        reader.ReadAll(result, tolva_wstring(""));
    }
    catch (const Support::ErrorException&)
    {
        if (nullptr == out_missingRequired)
        {
            throw;
        }
        *out_missingRequired = true;
    }
    return result;
}

TEST(StoredSecretsAtConnect, ThePasswordComesFromPwdOrTheStoredForm)
{
    const std::string stored = DriverSupport::DSEncryptionUtils::ProtectPassword("from-setup", false);
    // An empty stored form would turn the first rows of the table into the row for an empty one,
    // and their failures would mislead.
    ASSERT_FALSE(stored.empty());
    const Pairs login = {{"authMechanism", "SCRAM-SHA-256"}, {"UID", "reader"}};
    // The order of choice: the stored form wins over PWD unless PwdTakesPrecedence is 1, and PWD
    // steps in when the stored form is empty or cannot be unprotected. With neither, this login
    // lacks a required password and the read fails.
    const struct
    {
        const char* m_what;
        Pairs m_pairs;
        const char* m_password; // null: PWD is reported missing
    } cases[] = {
        {"the stored form alone", {{"ENCRYPTED_PWD", stored}}, "from-setup"},
        {"the stored form over PWD", {{"ENCRYPTED_PWD", stored}, {"PWD", "typed"}}, "from-setup"},
        {"PWD when it takes precedence",
         {{"ENCRYPTED_PWD", stored}, {"PWD", "typed"}, {"PwdTakesPrecedence", "1"}},
         "typed"},
        {"PWD when the stored form is empty", {{"ENCRYPTED_PWD", ""}, {"PWD", "typed"}}, "typed"},
        {"PWD when the stored form does not unprotect", {{"ENCRYPTED_PWD", "AAAA"}, {"PWD", "typed"}}, "typed"},
        {"neither", {{"ENCRYPTED_PWD", ""}}, nullptr},
    };
    for (const auto& c : cases)
    {
        // The login comes first and the row's pairs after it, so a row could also override the
        // login.
        Pairs pairs = login;
        pairs.insert(pairs.end(), c.m_pairs.begin(), c.m_pairs.end());
        bool missing = false;
        const MDSettings settings = Read(pairs, &missing);
        // After a failed read the password field has no meaning, so only the flag is looked at.
        if (nullptr == c.m_password)
        {
            EXPECT_TRUE(missing) << c.m_what;
        }
        else
        {
            EXPECT_FALSE(missing) << c.m_what;
            EXPECT_EQ(c.m_password, settings.m_pwd.GetAsUTF8()) << c.m_what;
        }
    }
}

// The order is the reverse of PWD's: a password given in plain wins over the stored form without
// any further switch. With neither the value is empty and no error arises; these reads pass no
// flag, so a missing required key would throw out of the test.
TEST(StoredSecretsAtConnect, TheTlsKeyPasswordComesFromTheStoredFormWhenNotGiven)
{
    const std::string stored = DriverSupport::DSEncryptionUtils::ProtectPassword("pem-pass", false);
    EXPECT_EQ("pem-pass", Read({{"SSL", "1"}, {"ENCRYPTED_sslPEMKeyPwd", stored}}).m_sslPEMKeyPwd);
    EXPECT_EQ("typed", Read({{"SSL", "1"}, {"ENCRYPTED_sslPEMKeyPwd", stored}, {"sslPEMKeyPwd", "typed"}})
                           .m_sslPEMKeyPwd);
    EXPECT_EQ("", Read({{"SSL", "1"}}).m_sslPEMKeyPwd);
}

} // namespace
