// Tests of credentials: DSCredentials.
#include "ds_test_support.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

using namespace DSTest;

namespace {

// The initializer gives four bytes and the language sets the other 28 to zero, so the key has its
// full 32 bytes and is the same in each run. Salt and key have to be passed as a pair, because
// text encrypted here is decrypted with the same two values.
const unsigned char CREDENTIAL_KEY[32] = {42, 1, 2, 3};
const unsigned char CREDENTIAL_SALT[8] = {8, 7, 6, 5, 4, 3, 2, 1};

// Encrypts with the properties that the default user and password pair gets for this key and salt,
// so a read with the same two can decrypt the result. The cipher text is random, so two calls with
// one input may differ: tests compare the decrypted value, not the hex text.
std::string EncryptedForDefaults(const std::string& in_plain)
{
    std::string hex;
    DSEncryptionUtils::EncryptToHex(in_plain, hex,
                                    DSConnectionUtils::GetDefaultUidPwdProperties(CREDENTIAL_KEY, CREDENTIAL_SALT)
                                        .m_encryptionProperties);
    return hex;
}

// The test framework builds a new fixture object for each test, so what one test logs or changes
// in the shared properties does not reach the next.
class DSCredentials : public ::testing::Test
{
protected:
    SupportTest::RecordingLogger m_log;
    DSConnectionSettingProperties m_readProps;
};

// One props object serves all five reads, and m_value keeps the result of the last successful one.
// The order matters: m_isRequired has to be true for the missing case and is then switched off for
// the rest.
TEST_F(DSCredentials, EncryptedSettingPlainWinsEncryptedDecryptsNeitherFails)
{
    DSEncryptedConfigProperties props;
    props.m_encryptionProperties =
        DSConnectionUtils::GetDefaultUidPwdProperties(CREDENTIAL_KEY, CREDENTIAL_SALT).m_encryptionProperties;
    props.m_plainKey = tolva_wstring("Secret");
    props.m_encryptedKey = tolva_wstring("EncryptedSecret");
    props.m_isRequired = true;
    const std::string encrypted = EncryptedForDefaults("from-cipher");

    // The encrypted entry is not valid hex, so success shows that a plain entry is taken without
    // decrypting the other one.
    EXPECT_TRUE(DSConnectionUtils::ReadEncryptedConfigSetting(
        Settings({{"Secret", "plain"}, {"EncryptedSecret", "not even hex"}}), props, m_log, m_readProps));
    EXPECT_EQ("plain", props.m_value);
    EXPECT_TRUE(DSConnectionUtils::ReadEncryptedConfigSetting(Settings({{"EncryptedSecret", encrypted}}), props, m_log,
                                                              m_readProps));
    EXPECT_EQ("from-cipher", props.m_value);
    // With neither entry present a required setting throws, and the error names the plain key, not
    // the encrypted one.
    const ErrorException missing = ErrorOf([&]() {
        DSConnectionUtils::ReadEncryptedConfigSetting(DSSettingsMap(), props, m_log, m_readProps);
    });
    EXPECT_EQ(std::vector<std::string>{"Secret"}, ParamsOf(missing));
    // An absent optional setting is reported by the return value false, not by an exception. The
    // flag stays off below, so the error of the damaged value cannot come from a missing required
    // setting.
    props.m_isRequired = false;
    EXPECT_FALSE(DSConnectionUtils::ReadEncryptedConfigSetting(DSSettingsMap(), props, m_log, m_readProps));
    // A damaged encrypted value fails instead of standing in for the password.
    // The last byte changes whatever it was (the cipher text is random, so a
    // fixed "00" left it unchanged once in 256 runs).
    const std::string lastByte = encrypted.substr(encrypted.size() - 2);
    // Two hex digits are one byte, so exactly one byte changes and the text stays valid hex of the
    // same length: an ending "7f" becomes "00", and "00" becomes "01".
    const std::string damaged = encrypted.substr(0, encrypted.size() - 2) + (("00" == lastByte) ? "01" : "00");
    EXPECT_EQ("DSDecryptIntegrityCheckFailedErr", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadEncryptedConfigSetting(Settings({{"EncryptedSecret", damaged}}), props, m_log,
                                                                m_readProps);
              })));
}

TEST_F(DSCredentials, DefaultPairReadsUidPwdAndEncryptedPwd)
{
    TestObjects objects;
    DSUidPwdSettings pair;
    // The lower-case "uid" is found although the key is UID, so setting names are matched without
    // regard to case.
    DSConnectionUtils::ReadUidPwdConnectionSettings(Settings({{"uid", "alice"}, {"EncryptedPWD", EncryptedForDefaults("pw")}}),
                                                    *objects.m_connection, pair, m_log, CREDENTIAL_KEY,
                                                    CREDENTIAL_SALT);
    EXPECT_EQ("alice", pair.m_uid);
    EXPECT_EQ("pw", pair.m_pwd);
    DSUidPwdSettings noKey;
    // With a null key the read reports the missing key, not the unusable text "00". A key is
    // therefore needed as soon as the password comes in encrypted form.
    EXPECT_EQ("DSOpenSSLDecryptKeyMissingErr", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadUidPwdConnectionSettings(Settings({{"UID", "a"}, {"EncryptedPWD", "00"}}),
                                                                  *objects.m_connection, noKey, m_log, nullptr,
                                                                  CREDENTIAL_SALT);
              })));
    // The default pair requires the user name, so a password on its own is refused.
    EXPECT_EQ("DSIReqSettingNotFound", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadUidPwdConnectionSettings(Settings({{"PWD", "a"}}), *objects.m_connection,
                                                                  noKey, m_log, CREDENTIAL_KEY, CREDENTIAL_SALT);
              })));
}

TEST_F(DSCredentials, PrefixedKeysAndAliasProperties)
{
    DSUidPwdProperties alias;
    alias.m_uidKey = tolva_wstring("UID");
    alias.m_pwdKey = tolva_wstring("PWD");
    alias.m_encryptedPwdKey = tolva_wstring("EncryptedPWD");
    // The copy is taken before the prefix and the alias pointer are set. The alias thus keeps its
    // unprefixed names and points to no further alias, which ends the search after one step.
    DSUidPwdProperties props = alias;
    props.m_keyPrefix = tolva_wstring("Proxy");
    // This is a plain pointer to a local object, so alias has to outlive each read made with
    // props.
    props.m_aliasProperties = &alias;
    props.m_isUidRequired = true;
    props.m_isPwdRequired = true;
    struct PairCase
    {
        std::vector<std::pair<std::string, std::string>> m_pairs;
        const char* m_uid;
        const char* m_pwd;
    };
    // The fallback is decided for each half of the pair on its own. With ProxyUID and PWD given,
    // the user name "pu" comes from the prefixed key and the password "p" from the alias.
    const PairCase cases[] = {
        {{{"proxyuid", "pu"}, {"ProxyPWD", "pp"}, {"UID", "u"}, {"PWD", "p"}}, "pu", "pp"},
        {{{"UID", "u"}, {"PWD", "p"}}, "u", "p"},
        {{{"ProxyUID", "pu"}, {"PWD", "p"}}, "pu", "p"},
    };
    for (const PairCase& c : cases)
    {
        // A new pair for each row keeps a value of the row before from hiding a setting that was
        // not read.
        DSUidPwdSettings pair;
        DSConnectionUtils::ReadUidPwdConnectionSettings(Settings(c.m_pairs), pair, m_log, props, m_readProps);
        EXPECT_EQ(c.m_uid, pair.m_uid);
        EXPECT_EQ(c.m_pwd, pair.m_pwd);
    }
    DSUidPwdSettings pair;
    const ErrorException missing = ErrorOf([&]() {
        DSConnectionUtils::ReadUidPwdConnectionSettings(Settings({{"ProxyUID", "pu"}}), pair, m_log, props, m_readProps);
    });
    // Both ProxyPWD and PWD are absent, and the error names the key with its prefix, not the
    // alias.
    EXPECT_EQ(std::vector<std::string>{"ProxyPWD"}, ParamsOf(missing));
    // Nothing found and nothing required leaves the password as it was.
    props.m_isPwdRequired = false;
    props.m_aliasProperties = nullptr;
    DSUidPwdSettings kept{"", "before"};
    DSConnectionUtils::ReadUidPwdConnectionSettings(Settings({{"ProxyUID", "pu"}}), kept, m_log, props, m_readProps);
    EXPECT_EQ("before", kept.m_pwd);
}

TEST_F(DSCredentials, BrowseConnectEntriesOfThePair)
{
    struct UpdateCase
    {
        std::vector<std::pair<std::string, std::string>> m_pairs;
        std::map<std::string, int> m_expected;
    };
    // An absent user name or password gives a required entry. An encrypted password turns PWD into
    // an optional one, and an entry that is present counts as given even when it is empty, so the
    // last row expects no entries.
    const UpdateCase cases[] = {
        {{}, {{"UID", SETTING_REQUIRED}, {"PWD", SETTING_REQUIRED}}},
        {{{"EncryptedPWD", "AB"}}, {{"UID", SETTING_REQUIRED}, {"PWD", SETTING_OPTIONAL}}},
        {{{"UID", "u"}, {"PWD", ""}}, {}},
    };
    for (const UpdateCase& c : cases)
    {
        DSResponseMap response;
        DSConnectionUtils::UpdateUidPwdConnectionSettings(Settings(c.m_pairs), response, m_log);
        std::map<std::string, int> statuses;
        for (const auto& entry : response)
        {
            // The entries are raw pointers that the caller has to delete, so the status is copied
            // out first. The map is not read again after the loop.
            statuses[entry.first.GetAsUTF8()] = entry.second->GetStatus();
            delete entry.second;
        }
        EXPECT_EQ(c.m_expected, statuses);
    }
}

TEST_F(DSCredentials, DelegationUserIdCasesTable)
{
    struct DelegationCase
    {
        std::vector<std::pair<std::string, std::string>> m_pairs;
        const char* m_expected;
    };
    // The case mode is trimmed and matched without regard to case, and an unknown one such as
    // "Title" leaves the name as it is. Only the row with the locale setting "1" follows Turkish
    // rules, where the capital of i is a dotted I, the bytes C4 B0 in UTF-8. The escape ends
    // before the S because S is no hex digit.
    const DelegationCase cases[] = {
        {{{"DelegationUID", "john"}, {"DelegationUserIDCase", "upper"}}, "JOHN"},
        {{{"DelegationUID", "JoHn"}, {"DelegationUserIDCase", " LOWER "}}, "john"},
        {{{"DelegationUID", "john"}, {"DelegationUserIDCase", "Title"}}, "john"},
        {{{"DelegationUID", "john"}}, "john"},
        {{{"DelegationUID", "istanbul"}, {"DelegationUserIDCase", "Upper"}}, "ISTANBUL"},
        {{{"DelegationUID", "istanbul"}, {"DelegationUserIDCase", "Upper"}, {"DelegationUserIDLocale", "1"}},
         "\xC4\xB0STANBUL"},
    };
    // The locale has to be Turkish for the whole loop: the last two rows differ only under a
    // locale where i has a capital of its own.
    const ScopedLocale turkish("tr_TR");
    for (const DelegationCase& c : cases)
    {
        EXPECT_EQ(c.m_expected, DSConnectionUtils::GetDelegationUID(m_log, Settings(c.m_pairs), m_readProps,
                                                                     tolva_wstring::CIB_DEFAULT)
                                    .GetAsUTF8());
    }
    // A missing user name gives a null string, which callers can tell from an empty one.
    EXPECT_TRUE(DSConnectionUtils::GetDelegationUID(m_log, DSSettingsMap(), m_readProps, tolva_wstring::CIB_DEFAULT)
                    .IsNull());
}

TEST_F(DSCredentials, AliasRegistrationGivesOneAliasEach)
{
    DSAliasMap aliases;
    // The two aliases set beforehand show that registration replaces the list instead of adding to
    // it.
    aliases[tolva_wstring("Host")] = {tolva_wstring("A"), tolva_wstring("B")};
    DSConnectionUtils::AddHostAliaskey(aliases);
    // The repeated call shows that registering twice still leaves a single alias.
    DSConnectionUtils::AddHostAliaskey(aliases);
    DSConnectionUtils::AddSchemaAliaskey(aliases);
    // This one call registers two keys, the case mode and its locale.
    DSConnectionUtils::AddDelegationUserIdCaseAliasKey(aliases);
    const DSAliasMap expected{
        {tolva_wstring("Host"), {tolva_wstring("Server")}},
        {tolva_wstring("Schema"), {tolva_wstring("Database")}},
        {tolva_wstring("DelegationUserIDCase"), {tolva_wstring("DelegationUIDCase")}},
        {tolva_wstring("DelegationUserIDLocale"), {tolva_wstring("DelegationUIDLocale")}},
    };
    EXPECT_EQ(expected, aliases);
    DSConnectionSettingProperties props;
    props.m_aliasKeys = aliases;
    tolva_wstring value;
    // The registered map is now used in a read: the settings hold no Host, but its alias Server
    // matches "server", so "h" is returned.
    EXPECT_TRUE(DSConnectionUtils::ReadSetting(tolva_wstring("Host"), Settings({{"server", "h"}}), value, m_log, true,
                                               props));
    EXPECT_EQ("h", value.GetAsUTF8());
}

TEST_F(DSCredentials, UserAgentGrammarTable)
{
    struct AgentCase
    {
        const char* m_entry;
        const char* m_key;
        const char* m_character;
    };
    // A null key marks an accepted entry, a null character an error without parameters. The
    // version may be left out, as in "MyApp", but not after a slash, as in "MyApp/". Comments may
    // follow one another but not nest, and only they may hold characters beyond ASCII. A refused
    // character is reported whole, so the two bytes of an accented e form one parameter.
    const AgentCase cases[] = {
        {"MyApp/1.0", nullptr, nullptr},
        {"MyApp/1.0 (Linux; x64) (build 7)", nullptr, nullptr},
        {"(just a comment)", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"MyApp", nullptr, nullptr},
        {"My App/1.0", "InvalidCharacterInUserAgentProductName", " "},
        {",MyApp", "InvalidCharacterInUserAgentProductName", ","},
        {"MyApp;/1", "InvalidCharacterInUserAgentProductName", ";"},
        {"M\xC3\xA9/1", "InvalidCharacterInUserAgentProductName", "\xC3\xA9"},
        {"MyApp/1 0", "InvalidCharacterInUserAgentProductVer", " "},
        {"MyApp/", "UserAgentEmptyProductVer", nullptr},
        {"/1.0", "UserAgentEmptyProductName", nullptr},
        {"MyApp (open", "UserAgentCommentNotEnclosedInParen", nullptr},
        {"MyApp (a (b))", "InvalidCharacterInUserAgentComment", "("},
        {"MyApp (a)x(b)", "InvalidCharacterInUserAgentComment", "x"},
        {"MyApp (a\tb)", "InvalidCharacterInUserAgentComment", "\t"},
        {"MyApp (caf\xC3\xA9)", nullptr, nullptr},
    };
    for (const AgentCase& c : cases)
    {
        try
        {
            DSConnectionUtils::ValidateUserAgentEntry(c.m_entry);
            // This line is reached only when nothing was thrown, so a row that names an error
            // fails here.
            EXPECT_EQ(nullptr, c.m_key) << c.m_entry;
        }
        catch (const ErrorException& e)
        {
            // This has to be an ASSERT: the next line compares the key with a string, which a null
            // pointer must not reach.
            ASSERT_NE(nullptr, c.m_key) << c.m_entry << ": " << KeyOf(e);
            EXPECT_EQ(c.m_key, KeyOf(e)) << c.m_entry;
            EXPECT_EQ(DS_ERROR, e.GetComponentId());
            const std::vector<std::string> expected =
                (nullptr == c.m_character) ? std::vector<std::string>() : std::vector<std::string>{c.m_character};
            EXPECT_EQ(expected, ParamsOf(e)) << c.m_entry;
        }
    }
}

TEST_F(DSCredentials, UserAgentSettingIsTrimmedAndChecked)
{
    // The preset text shows that an absent setting returns false and leaves the output alone.
    std::string entry = "before";
    EXPECT_FALSE(DSConnectionUtils::ReadUserAgentSettings(DSSettingsMap(), entry, false, m_log, m_readProps));
    EXPECT_EQ("before", entry);
    // Only the blanks at both ends are removed; the one between product and comment stays.
    EXPECT_TRUE(DSConnectionUtils::ReadUserAgentSettings(Settings({{"UserAgentEntry", "  App/2 (x)  "}}), entry, false,
                                                         m_log, m_readProps));
    EXPECT_EQ("App/2 (x)", entry);
    // The output is preset again to show that an entry refused by the grammar check is not stored
    // before the exception leaves.
    entry = "before";
    EXPECT_EQ("UserAgentEmptyProductVer", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadUserAgentSettings(Settings({{"UserAgentEntry", "App/"}}), entry, false, m_log,
                                                           m_readProps);
              })));
    EXPECT_EQ("before", entry);
}

TEST_F(DSCredentials, CustomPropertiesFromBothSources)
{
    std::map<std::string, std::string> properties;
    // The prefix is matched without regard to case and cut off, so the name becomes "Alpha" with
    // its own case kept.
    DSConnectionUtils::ExtractCustProperty(tolva_wstring("CUSTPROP_"), tolva_wstring("custprop_Alpha"),
                                           tolva_wstring("1"), properties, false, false, true);
    // A key that is nothing but the prefix would leave an empty name, so it adds no property.
    DSConnectionUtils::ExtractCustProperty(tolva_wstring("CUSTPROP_"), tolva_wstring("CUSTPROP_"), tolva_wstring("2"),
                                           properties, false, false, true);
    DSConnectionUtils::ExtractCustProperty(tolva_wstring("CUSTPROP_"), tolva_wstring("other"), tolva_wstring("3"),
                                           properties, false, false, true);
    // With these flags the prefix stays in the name and the whole name is turned to lower case,
    // giving "custprop_beta".
    DSConnectionUtils::ExtractCustProperty(tolva_wstring("CUSTPROP_"), tolva_wstring("CustProp_Beta"),
                                           tolva_wstring("4"), properties, true, true, false);
    const std::map<std::string, std::string> expected{{"Alpha", "1"}, {"custprop_beta", "4"}};
    EXPECT_EQ(expected, properties);

    // The settings hold neither "d" nor "fromdriver", so the values expected below under those
    // texts have to come from the driver's own configuration.
    const DSSettingsMap settings = Settings({{"CustProp_Shared", "fromconn"}, {"CustProp_ConnOnly", "c"}});
    std::map<std::string, std::string> connectionWins;
    DSConnectionUtils::ExtractCustProps(settings, tolva_wstring("CUSTPROP_"), connectionWins, false, false, false, true);
    // The index operator inserts an empty string for an absent name, so a property that was not
    // extracted shows up as a failed comparison.
    EXPECT_EQ("fromconn", connectionWins["Shared"]);
    EXPECT_EQ("c", connectionWins["ConnOnly"]);
    EXPECT_EQ("d", connectionWins["DriverOnly"]);
    std::map<std::string, std::string> driverWins;
    // Setting the fourth argument to true reverses the order of precedence for names that both
    // sources have.
    DSConnectionUtils::ExtractCustProps(settings, tolva_wstring("CUSTPROP_"), driverWins, true, false, false, true);
    EXPECT_EQ("fromdriver", driverWins["Shared"]);
}

} // namespace
