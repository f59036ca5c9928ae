// Tests of setting readers: DSConnectionUtilsSources, DSConnectionUtilsAliases, DSConnectionUtilsTyped.
#include "ds_test_support.h"

#include "DriverSupport/Product/DSProductHelper.h"
#include "DriverSupport/TLS/DSMinTLSVersion.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/tests/recording_listener.h"

using namespace DSTest;

namespace {

// Checks how DSConnectionUtils looks up settings, converts them, lists them for browsing and logs
// them. A typical test builds a map with Settings, passes it with lookup properties and a
// recording logger, then compares the return value, the output variable, the logged messages or a
// thrown ErrorException. Props and Read serve the lookup tests: one packs the flags, the other
// folds "found" and the value into one comparable text. Values such as "fromdriver" are in none of
// the maps, so they reach a result through the driver-wide configuration. Product settings are
// installed with ScopedProductSettings, which has to be in place before the read that depends on
// it.
DSConnectionSettingProperties Props(bool in_driverWide, bool in_precedence, bool in_throwOnInvalid = false)
{
    DSConnectionSettingProperties props;
    props.m_useDriverWideConfigurations = in_driverWide;
    props.m_driverConfigTakePrecedence = in_precedence;
    props.m_throwOnInvalidValue = in_throwOnInvalid;
    return props;
}

// The value read, or "<none>".
std::string Read(const DSSettingsMap& in_settings, const char* in_key, const DSConnectionSettingProperties& in_props,
                 const char* in_alias = nullptr)
{
    // The log is needed by the call but is dropped here, so tests that check messages call
    // ReadSetting directly instead of this helper.
    SupportTest::RecordingLogger log;
    tolva_wstring value;
    // The false after the log makes the key optional: an absent key comes back as false instead of
    // an ErrorException. A null in_alias becomes an empty string, meaning no extra alias.
    const bool found = DSConnectionUtils::ReadSetting(tolva_wstring(in_key), in_settings, value, log, false, in_props,
                                                      (nullptr == in_alias) ? tolva_wstring() : tolva_wstring(in_alias));
    return found ? value.GetAsUTF8() : std::string("<none>");
}

// SharedKey exists in both sources and DriverWideOnly just in the driver-wide configuration, so
// the two reads show which sources are consulted and which one wins.
TEST(DSConnectionUtilsSources, ConnectionAndDriverWidePrecedenceTable)
{
    const DSSettingsMap settings = Settings({{"SharedKey", "fromconn"}});
    struct SourceCase
    {
        const char* m_useDriverWideProduct;
        bool m_driverWide;
        bool m_precedence;
        const char* m_shared;
        const char* m_driverOnly;
    };
    // Precedence has an effect only once the driver-wide source is in use: with product "" and
    // flags false, true, the shared key still gives "fromconn". Product "1" switches the source on
    // even when the connection flag is false. Product "true" does not, so that text has to be
    // exactly "1", unlike boolean connection settings, where "true" counts.
    const SourceCase cases[] = {
        {"", false, false, "fromconn", "<none>"},        {"", false, true, "fromconn", "<none>"},
        {"", true, false, "fromconn", "fromdriver"},     {"", true, true, "fromdriver", "fromdriver"},
        {"1", false, false, "fromconn", "fromdriver"},   {"1", false, true, "fromdriver", "fromdriver"},
        {"true", false, false, "fromconn", "<none>"},
    };
    for (const SourceCase& c : cases)
    {
        // Built anew for each row and scoped to the loop body, so that a row reads under its own
        // product value.
        DSProductSettings product;
        product.m_useDriverWideConfigurations = c.m_useDriverWideProduct;
        const ScopedProductSettings scoped(product);
        const DSConnectionSettingProperties props = Props(c.m_driverWide, c.m_precedence);
        // All rows fail on the same source line, so the streamed flags are what identifies the
        // row.
        EXPECT_EQ(c.m_shared, Read(settings, "SharedKey", props))
            << c.m_useDriverWideProduct << " " << c.m_driverWide << " " << c.m_precedence;
        EXPECT_EQ(c.m_driverOnly, Read(settings, "DriverWideOnly", props))
            << c.m_useDriverWideProduct << " " << c.m_driverWide << " " << c.m_precedence;
    }
}

TEST(DSConnectionUtilsSources, EmptyValuesArePresentInBothSources)
{
    // The map holds "Key" and the read asks for "key": names match without regard to case, and an
    // empty value counts as found.
    EXPECT_EQ("", Read(Settings({{"Key", ""}}), "key", Props(false, false)));
}

// The key itself is tried first, then its aliases in the order of the alias list, not in the order
// of the settings.
TEST(DSConnectionUtilsAliases, AliasTableAndRequiredKeys)
{
    DSConnectionSettingProperties props;
    // Order matters here. Host stands before Address, so the row with both "address" and "HOST"
    // must give "h1" although the address comes first in its settings.
    props.m_aliasKeys[tolva_wstring("Server")] = {tolva_wstring("Host"), tolva_wstring("Address")};
    props.m_aliasKeys[tolva_wstring("Wide")] = {tolva_wstring("DriverWideAlias")};
    struct AliasCase
    {
        std::vector<std::pair<std::string, std::string>> m_settings;
        const char* m_key;
        const char* m_expected;
    };
    // Setting names are matched without case ("HOST" serves the alias Host), but the key that
    // selects an alias list is not, as the SERVER row shows.
    const AliasCase cases[] = {
        {{{"Host", "h1"}}, "Server", "h1"},
        {{{"address", "a1"}, {"HOST", "h1"}}, "Server", "h1"},
        {{{"Address", "a1"}}, "Server", "a1"},
        {{{"Server", "s"}, {"Host", "h"}}, "Server", "s"},
        // The alias map compares exactly: SERVER has no aliases.
        {{{"Host", "h1"}}, "SERVER", "<none>"},
        {{}, "Server", "<none>"},
    };
    for (const AliasCase& c : cases)
    {
        EXPECT_EQ(c.m_expected, Read(Settings(c.m_settings), c.m_key, props)) << c.m_key;
    }
    // Switched on after the table, whose rows rely on connection settings alone. With an empty
    // map, "Wide" can be answered only by looking up its alias in the driver-wide configuration.
    props.m_useDriverWideConfigurations = true;
    EXPECT_EQ("fromdriveralias", Read(DSSettingsMap(), "Wide", props));

    SupportTest::RecordingLogger log;
    tolva_wstring value;
    // Now the key is required, so running out of aliases ends in an exception. It carries the
    // requested key as its single parameter, not the aliases tried, and SQLSTATE 28000, the class
    // for failed authorization.
    const ErrorException missing = ErrorOf([&]() {
        DSConnectionUtils::ReadSetting(tolva_wstring("Server"), DSSettingsMap(), value, log, true, props);
    });
    EXPECT_EQ("DSIReqSettingNotFound", KeyOf(missing));
    EXPECT_EQ(std::string("28000"), SQLState::GetSQLStateText(missing.GetStateKey()));
    EXPECT_EQ(std::vector<std::string>{"Server"}, ParamsOf(missing));
}

TEST(DSConnectionUtilsAliases, TheAliasArgumentServesARequiredKeyAndErrorsNameTheKey)
{
    SupportTest::RecordingLogger log;
    tolva_wstring value;
    const DSConnectionSettingProperties props;
    // The default properties hold no alias for Port, so the value can come only through the alias
    // argument. Finding it there satisfies a required key.
    EXPECT_TRUE(DSConnectionUtils::ReadSetting(tolva_wstring("Port"), Settings({{"PortNumber", "1"}}), value, log, true,
                                               props, tolva_wstring("PortNumber")));
    EXPECT_EQ("1", value.GetAsUTF8());
    // The same call with an empty map must throw, and the parameter must be "Port", the name the
    // caller asked for, rather than "PortNumber".
    const ErrorException missing = ErrorOf([&]() {
        DSConnectionUtils::ReadSetting(tolva_wstring("Port"), DSSettingsMap(), value, log, true, props,
                                       tolva_wstring("PortNumber"));
    });
    EXPECT_EQ(std::vector<std::string>{"Port"}, ParamsOf(missing));
    // One log serves both reads above, so these checks show that each message was written at least
    // once, not by which read.
    EXPECT_TRUE(log.Saw("Port not available from connection string/DSN. Trying the aliases if any."));
    EXPECT_TRUE(log.Saw("No alias available for Port."));
}

// The return value tells whether the key was present, not whether its text was a sensible boolean:
// "yes", "on" and "" are found and read as false.
TEST(DSConnectionUtilsTyped, BooleansTable)
{
    struct BoolCase
    {
        const char* m_value;
        bool m_found;
        bool m_expected;
    };
    // True comes from "1" or from "true" in either case shown. The null row stands for an absent
    // key, where the variable keeps its previous value.
    const BoolCase cases[] = {{"TRUE", true, true}, {"1", true, true},    {"true", true, true}, {"yes", true, false},
                              {"on", true, false},  {"", true, false},    {"0", true, false},   {nullptr, false, true}};
    for (const BoolCase& c : cases)
    {
        SupportTest::RecordingLogger log;
        const DSSettingsMap settings = (nullptr == c.m_value) ? DSSettingsMap() : Settings({{"Flag", c.m_value}});
        // Starts as true so that every false in the table proves a write, and the true of the
        // absent row proves that nothing was written.
        bool value = true;
        EXPECT_EQ(c.m_found, DSConnectionUtils::ReadBooleanSetting(tolva_wstring("Flag"), settings, value, false, log,
                                                                   DSConnectionSettingProperties()))
            << (c.m_value ? c.m_value : "absent");
        EXPECT_EQ(c.m_expected, value) << (c.m_value ? c.m_value : "absent");
    }
}

TEST(DSConnectionUtilsTyped, NumbersConvertOrKeepTheDefaultWithAWarning)
{
    SupportTest::RecordingLogger log;
    const DSConnectionSettingProperties props;
    // The values sit where a narrower type would break: 65535 is the largest 16-bit value,
    // 4000000000 exceeds the signed 32-bit maximum of 2147483647, -9000000000 needs 64 bits, and
    // 18446744073709551615 is 2^64 - 1. "Big" is 65536, one too many for 16 bits.
    const DSSettingsMap settings = Settings({{"I32", "-5"}, {"I64", "-9000000000"}, {"U16", "65535"},
                                             {"U32", "4000000000"}, {"U64", "18446744073709551615"}, {"D", "2.5"},
                                             {"Big", "65536"}, {"Letters", "abc"}, {"Empty", ""}, {"Native", "12"}});
    // Each variable starts at 0, which no setting read into it holds, so a conversion that reports
    // success without writing is caught below.
    tolva_int32 i32 = 0;
    tolva_int64 i64 = 0;
    tolva_uint16 u16 = 0;
    tolva_uint32 u32 = 0;
    tolva_uint64 u64 = 0;
    tolva_double64 d = 0;
    tolva_unsigned_native native = 0;
    EXPECT_TRUE(DSConnectionUtils::ReadInt32Setting(tolva_wstring("I32"), settings, i32, false, log, props));
    EXPECT_TRUE(DSConnectionUtils::ReadInt64Setting(tolva_wstring("I64"), settings, i64, false, log, props));
    EXPECT_TRUE(DSConnectionUtils::ReadUInt16Setting(tolva_wstring("U16"), settings, u16, false, log, props));
    EXPECT_TRUE(DSConnectionUtils::ReadUInt32Setting(tolva_wstring("U32"), settings, u32, false, log, props));
    EXPECT_TRUE(DSConnectionUtils::ReadUInt64Setting(tolva_wstring("U64"), settings, u64, false, log, props));
    EXPECT_TRUE(DSConnectionUtils::ReadDouble64Setting(tolva_wstring("D"), settings, d, false, log, props));
    EXPECT_TRUE(DSConnectionUtils::ReadUnsignedNativeSetting(tolva_wstring("Native"), settings, native, false, log,
                                                             props));
    EXPECT_EQ(-5, i32);
    EXPECT_EQ(-9000000000, i64);
    EXPECT_EQ(65535, u16);
    EXPECT_EQ(4000000000u, u32);
    EXPECT_EQ(18446744073709551615ull, u64);
    EXPECT_EQ(2.5, d);
    EXPECT_EQ(12u, native);

    // Too large, not a number, and empty all end alike: false, the old value kept, one warning.
    // For numbers an empty text is a failure, while ReadBooleanSetting reports it as found.
    for (const char* bad : {"Big", "Letters", "Empty"})
    {
        // A fresh logger per text, so that the count of one warning belongs to this read alone.
        SupportTest::RecordingLogger warned;
        tolva_uint16 value = 77;
        EXPECT_FALSE(DSConnectionUtils::ReadUInt16Setting(tolva_wstring(bad), settings, value, false, warned, props))
            << bad;
        EXPECT_EQ(77, value) << bad;
        const std::vector<std::string> warnings = warned.Messages("LogWarning");
        ASSERT_EQ(1u, warnings.size()) << bad;
        // Position 0 means the message starts with this prefix. What follows "Error: " is left
        // open here and checked once below.
        EXPECT_EQ(0u, warnings[0].find("Error occurred while reading setting " + std::string(bad) + ". Error: "));
    }
    SupportTest::RecordingLogger warned;
    tolva_uint16 value = 77;
    DSConnectionUtils::ReadUInt16Setting(tolva_wstring("Big"), settings, value, false, warned, props);
    // This compares the message text itself, so it depends on the English messages being loaded.
    EXPECT_TRUE(warned.Saw("The number 65536 is too large.")) << "the English text of the error";
}

TEST(DSConnectionUtilsTyped, ThrowOnInvalidValueLetsTheConversionErrorThrough)
{
    SupportTest::RecordingLogger log;
    // The third flag is m_throwOnInvalidValue. It turns the warning and false of the previous test
    // into an exception that reaches the caller.
    const DSConnectionSettingProperties props = Props(false, false, true);
    tolva_uint16 value = 77;
    EXPECT_EQ("StrToNumConvFailedOverflow", KeyOf(ErrorOf([&]() {
                  DSConnectionUtils::ReadUInt16Setting(tolva_wstring("Big"), Settings({{"Big", "65536"}}), value,
                                                       false, log, props);
              })));
    // The output is untouched even when the call throws, so a caller's default survives a caught
    // error.
    EXPECT_EQ(77, value);
    // Unsigned native never lets it through, and logs only at DEBUG.
    tolva_unsigned_native native = 5;
    EXPECT_FALSE(DSConnectionUtils::ReadUnsignedNativeSetting(tolva_wstring("N"), Settings({{"N", "abc"}}), native,
                                                              false, log, props));
    EXPECT_EQ(5u, native);
    // The log was also used by the throwing read above, so its emptiness shows that neither path
    // writes a warning.
    EXPECT_TRUE(log.Messages("LogWarning").empty());
    EXPECT_TRUE(log.Saw("Error occurred while trying to convert abc to unsigned native. Error detail: "));
}

TEST(DSConnectionUtilsPort, PortsTable)
{
    struct PortCase
    {
        std::vector<std::pair<std::string, std::string>> m_settings;
        bool m_returns;
        tolva_uint16 m_port;
        const char* m_error;
    };
    // A port must be wholly numeric and within 0 to 65535, and even a leading blank is refused. An
    // invalid port throws unless ThrowIfInvalidPort, read from the same settings, is "0"; then it
    // is just a false with the port unchanged. An absent port returns false without an error.
    const PortCase cases[] = {
        {{{"Port", "65535"}}, true, 65535, nullptr},
        {{{"Port", "0"}}, true, 0, nullptr},
        {{{"port", "27017"}}, true, 27017, nullptr},
        {{{"Port", " 27017"}}, false, 1, "DSInvalidPortError"},
        {{{"Port", "65536"}}, false, 1, "DSInvalidPortError"},
        {{{"Port", "-1"}}, false, 1, "DSInvalidPortError"},
        {{{"Port", "80x"}}, false, 1, "DSInvalidPortError"},
        {{{"Port", "80x"}, {"ThrowIfInvalidPort", "0"}}, false, 1, nullptr},
        {{{"Port", "80x"}, {"ThrowIfInvalidPort", "TRUE"}}, false, 1, "DSInvalidPortError"},
        {{}, false, 1, nullptr},
    };
    for (const PortCase& c : cases)
    {
        SupportTest::RecordingLogger log;
        // Starts at 1, a value no row supplies as text, so the row with port 0 can be told from a
        // port left untouched.
        tolva_uint16 port = 1;
        // Declared outside the try block: when ReadPort throws, the assignment does not happen and
        // the false expected by the error rows remains.
        bool returned = false;
        const std::string label = c.m_settings.empty() ? "absent" : c.m_settings[0].second;
        try
        {
            returned = DSConnectionUtils::ReadPort(Settings(c.m_settings), port, false, log,
                                                   DSConnectionSettingProperties(), tolva_wstring("Port"));
            // Reached only when nothing was thrown, so a row that names an error fails here.
            EXPECT_EQ(nullptr, c.m_error) << label;
        }
        catch (const ErrorException& e)
        {
            // An ASSERT rather than an EXPECT, because the next comparison would otherwise use a
            // null pointer as a string.
            ASSERT_NE(nullptr, c.m_error) << label;
            EXPECT_EQ(c.m_error, KeyOf(e));
            EXPECT_EQ(std::vector<std::string>{"Port"}, ParamsOf(e));
            EXPECT_EQ(std::string("HY000"), SQLState::GetSQLStateText(e.GetStateKey()));
        }
        EXPECT_EQ(c.m_returns, returned) << label;
        EXPECT_EQ(c.m_port, port) << label;
        if (c.m_settings.empty())
        {
            EXPECT_FALSE(log.Saw("ThrowIfInvalidPort")) << "the flag is not read without a port";
        }
    }
}

TEST(DSConnectionUtilsBrowse, RequiredOrOptionalTable)
{
    DSConnectionSettingProperties props;
    props.m_aliasKeys[tolva_wstring("Server")] = {tolva_wstring("Host")};
    struct BrowseCase
    {
        std::vector<std::pair<std::string, std::string>> m_settings;
        const char* m_key;
        const char* m_alias;
        bool m_driverWide;
        int m_expected; // -1 nothing listed, else the status
    };
    // A key present in the connection settings is not listed, even with an empty value. One that
    // is satisfied through an alias or the driver-wide configuration is listed as optional, and
    // one found nowhere as required.
    const BrowseCase cases[] = {
        {{{"Server", ""}}, "Server", nullptr, false, -1},
        {{}, "Server", nullptr, false, SETTING_REQUIRED},
        {{{"Host", "h"}}, "Server", nullptr, false, SETTING_OPTIONAL},
        {{{"Other", "o"}}, "Server", "Other", false, SETTING_OPTIONAL},
        {{}, "DriverWideOnly", nullptr, true, SETTING_OPTIONAL},
        {{}, "DriverWideOnly", nullptr, false, SETTING_REQUIRED},
    };
    for (const BrowseCase& c : cases)
    {
        SupportTest::RecordingLogger log;
        DSResponseMap response;
        // The properties are shared by all rows, so this flag has to be set again for each of
        // them.
        props.m_useDriverWideConfigurations = c.m_driverWide;
        DSConnectionUtils::VerifyRequiredSetting(tolva_wstring(c.m_key), Settings(c.m_settings), response, log, props,
                                                 (nullptr == c.m_alias) ? tolva_wstring() : tolva_wstring(c.m_alias));
        if (-1 == c.m_expected)
        {
            EXPECT_TRUE(response.empty()) << c.m_key;
        }
        else
        {
            ASSERT_EQ(1u, response.size()) << c.m_key;
            EXPECT_EQ(c.m_expected, response.begin()->second->GetStatus()) << c.m_key;
            // The entry is listed under the requested key, also when the value was found through
            // an alias.
            EXPECT_EQ(c.m_key, response.begin()->first.GetAsUTF8());
        }
        // The response map holds plain pointers, and deleting them is left to the caller.
        for (auto& entry : response)
        {
            delete entry.second;
        }
    }
}

TEST(DSConnectionUtilsLocale, OneConnectionsLocaleLeavesTheOthersAlone)
{
    // The driver locale and the locale of an existing connection are noted before the update,
    // because the test is about what must not change.
    const std::string driverLocale = Support::TolvaSettingReader::GetDriverLocale();
    TestObjects other;
    const std::string otherLocale = other.m_connection->GetLocale();
    SupportTest::RecordingLogger log;
    SupportTest::RecordingWarningListener listener;
    std::string locale;
    // The new locale goes to three places: the output string, the warning listener and the logger.
    EXPECT_TRUE(DSConnectionUtils::UpdateConnectionLocale(Settings({{"locale", "fr-FR"}}), &listener, log, locale));
    EXPECT_EQ("fr-FR", locale);
    EXPECT_EQ("fr-FR", listener.GetLocale());
    EXPECT_EQ("fr-FR", log.GetLocale());
    EXPECT_EQ(driverLocale, Support::TolvaSettingReader::GetDriverLocale());
    EXPECT_EQ(otherLocale, other.m_connection->GetLocale());
    // A connection made after the update must still start with the driver locale, which would fail
    // if the update had changed the default.
    TestObjects later;
    EXPECT_EQ(driverLocale, later.m_connection->GetLocale());

    locale = "kept";
    // Without a locale key nothing is written, and a null listener is accepted.
    EXPECT_FALSE(DSConnectionUtils::UpdateConnectionLocale(DSSettingsMap(), nullptr, log, locale));
    EXPECT_EQ("kept", locale);
}

TEST(DSConnectionUtilsMinTls, ProductDefaultThenTheKey)
{
    struct MinTlsCase
    {
        const char* m_value;
        tolva_int32 m_expected;
    };
    // An absent key and an unreadable text both end at 2, the product default. Blanks around the
    // number are ignored, and UNRESTRICTED maps to 4.
    const MinTlsCase cases[] = {{nullptr, 2}, {"1.3", 3}, {" 1.1 ", 1}, {"junk", 2}, {"UNRESTRICTED", 4}};
    for (const MinTlsCase& c : cases)
    {
        SupportTest::RecordingLogger log;
        // Starts at 0, which no row expects, so the 2 of the absent row must have been written by
        // the call.
        DSMinTLSVersion version(0);
        DSConnectionUtils::ReadMinTlsConnectionSettings(
            (nullptr == c.m_value) ? DSSettingsMap() : Settings({{"min_tls", c.m_value}}), version, log);
        EXPECT_EQ(c.m_expected, version.GetValue()) << (c.m_value ? c.m_value : "absent");
    }
}

TEST(DSConnectionUtilsLogging, SensitiveValuesAreMaskedAndTheOpenSslVersionComesLast)
{
    SupportTest::RecordingLogger log(LOG_DEBUG);
    // Every value to be hidden starts with "secret", so a single search finds a leak. The names
    // vary in case on purpose of the match: "pwd" and "proxypassword" must be masked like their
    // listed forms.
    const DSSettingsMap settings =
        Settings({{"pwd", "secret-1"}, {"Password2", "visible"}, {"proxypassword", "secret-2"},
                  {"ENCRYPTED_PWD", "secret-3"}, {"Server", "host"}, {"EmptyPwd", ""}, {"PASSWORD", ""}});
    DSConnectionUtils::LogConnectionSettings(log, settings, nullptr, tolva_wstring::CIB_DEFAULT, true);
    const std::vector<std::string> lines = log.Messages("LogDebug");
    // One line per setting plus one for the OpenSSL version: 7 + 1 = 8.
    ASSERT_EQ(settings.size() + 1, lines.size());
    EXPECT_TRUE(log.Saw("pwd: *****"));
    // This password is empty and is masked all the same, so the log does not reveal that it is
    // blank.
    EXPECT_TRUE(log.Saw("PASSWORD: *****"));
    // Names are compared whole: Password2 merely begins like a masked name and stays readable.
    EXPECT_TRUE(log.Saw("Password2: visible"));
    EXPECT_TRUE(log.Saw("Server: host"));
    EXPECT_EQ(0u, lines.back().find("OpenSSL Version: OpenSSL 3"));
    for (const std::string& line : lines)
    {
        EXPECT_EQ(std::string::npos, line.find("secret")) << line;
    }
    // The defaults stay hidden whatever the caller asks, and extra keys join them.
    SupportTest::RecordingLogger second(LOG_DEBUG);
    const std::vector<std::string> extra{"Server"};
    // Passing a list adds to the built-in names instead of replacing them: Server is now masked,
    // and the passwords still are.
    DSConnectionUtils::LogConnectionSettings(second, settings, &extra, tolva_wstring::CIB_DEFAULT, false);
    EXPECT_TRUE(second.Saw("Server: *****"));
    EXPECT_FALSE(second.Saw("secret"));
    SupportTest::RecordingLogger third(LOG_DEBUG);
    DSConnectionUtils::LogSettings(third, settings, {}, tolva_wstring::CIB_DEFAULT);
    EXPECT_FALSE(third.Saw("secret"));
}

TEST(DSConnectionUtilsLogging, TheBlurListAndTheApplicationLine)
{
    const std::vector<std::string> expected{"PWD",          "PASSWORD",         "ProxyPWD",
                                            "ProxyPassword", "ClientPrivateKeyPWD", "KerberosPassword",
                                            "ENCRYPTED_PWD", "EncryptedPWD"};
    // Vector equality compares the order too, so adding or moving a name means changing this list.
    EXPECT_EQ(expected, DSConnectionUtils::GetSettingsToBlur());
    SupportTest::RecordingLogger info(LOG_INFO);
    DSConnectionUtils::LogCallingApplicationInfo(info);
    ASSERT_EQ(1u, info.Messages("LogInfo").size());
    // The pointer size of the test build decides which wording is expected, so the test holds for
    // 32-bit and 64-bit builds.
    EXPECT_NE(std::string::npos, info.Messages("LogInfo")[0].find((8 == sizeof(void*)) ? " loaded the 64-bit driver."
                                                                                          : " loaded the 32-bit driver."));
    // At warning level the informational line must not be recorded.
    SupportTest::RecordingLogger warning(LOG_WARNING);
    DSConnectionUtils::LogCallingApplicationInfo(warning);
    EXPECT_TRUE(warning.Messages("LogInfo").empty());
}

TEST(DSConnectionUtilsPrecedence, DriverConfigTakePrecedenceIsExactlyOne)
{
    SupportTest::RecordingLogger log;
    const DSAliasMap aliases;
    EXPECT_TRUE(DSConnectionUtils::IsDriverConfigTakePrecedence(Settings({{"DriverConfigTakePrecedence", "1"}}), log,
                                                                aliases));
    // Stricter than ReadBooleanSetting, which takes "true" as true.
    EXPECT_FALSE(DSConnectionUtils::IsDriverConfigTakePrecedence(Settings({{"DriverConfigTakePrecedence", "true"}}),
                                                                 log, aliases));
    EXPECT_FALSE(DSConnectionUtils::IsDriverConfigTakePrecedence(DSSettingsMap(), log, aliases));
    // This overload takes the settings by pointer, and null counts as "not set" and gives false.
    EXPECT_FALSE(DSConnectionUtils::IsDriverConfigTakePrecedence(log, aliases, nullptr));
    const DSSettingsMap settings = Settings({{"DriverConfigTakePrecedence", "1"}});
    EXPECT_TRUE(DSConnectionUtils::IsDriverConfigTakePrecedence(log, aliases, &settings));
}

} // namespace
