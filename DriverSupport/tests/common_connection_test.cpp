// Tests of common connection: DSCommonConnectionTest, DSCommonDriverTest.
#include "ds_test_support.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DriverSupport/Core/DSODBCSemantics.h"
#include "Support/AttributeData.h"

using namespace DSTest;

namespace {

class DSCommonConnectionTest : public ::testing::Test
{
protected:
    // Connects with the pairs; the log goes to m_logs.
    void Connect(std::vector<std::pair<std::string, std::string>> in_pairs)
    {
        // in_pairs is a copy, so the log settings added here do not show up in the caller's list.
        in_pairs.emplace_back("LogLevel", "TRACE");
        in_pairs.emplace_back("LogPath", m_logs.Path());
        TestRequest request(Settings(in_pairs));
        m_objects.m_connection->Connect(request);
    }

    // For connects that must fail: the caller gets the exception itself and can check its key,
    // parameters and text.
    ErrorException ConnectError(const std::vector<std::pair<std::string, std::string>>& in_pairs)
    {
        return ErrorOf([&]() { Connect(in_pairs); });
    }

    tolva_uint16 Length(DSI::DSIConnPropertyKey in_key)
    {
        return m_objects.m_connection->GetProperty(in_key)->GetUInt16Value();
    }

    // Every line the connection wrote to its log.
    std::string LogText()
    {
        std::string text;
        // The whole directory is read, so the tests need not know what the log files are called.
        for (const auto& file : FilesIn(m_logs.Path()))
        {
            text += file.second;
        }
        return text;
    }

    // Declared before m_objects and so destroyed after it: the directory must still exist while
    // the connection that logs into it is taken down.
    ToolsTest::TempDir m_logs;
    TestObjects m_objects;
};

TEST_F(DSCommonConnectionTest, ConfigValToTestFailsTheConnectWithTheValueItNames)
{
    // ConfigValToTest holds the name of another setting. The connect then fails on purpose, and
    // the error carries that name and its value, in this order.
    const ErrorException value = ConnectError({{"ConfigValToTest", "Port"}, {"Port", "27017"}});
    EXPECT_EQ("DSConfigValTest", KeyOf(value));
    EXPECT_EQ(DS_ERROR, value.GetComponentId());
    EXPECT_EQ(std::string("HY000"), SQLState::GetSQLStateText(value.GetStateKey()));
    EXPECT_EQ((std::vector<std::string>{"Port", "27017"}), ParamsOf(value));
    EXPECT_NE(std::string::npos, TextOf(value).find("The configuration Port has the value 27017."));
    // The count stays at 0, so the failure comes before the data store's own connect.
    EXPECT_EQ(0, m_objects.m_connection->m_connects);

    // The blanks around the name are trimmed, as the parameter below shows. A setting that was not
    // passed gives an error of its own and is also noted in the log.
    const ErrorException unset = ConnectError({{"ConfigValToTest", " Database "}});
    EXPECT_EQ("DSTestConfigNotPassedInError", KeyOf(unset));
    EXPECT_EQ(std::vector<std::string>{"Database"}, ParamsOf(unset));
    EXPECT_NE(std::string::npos, LogText().find("The configuration, Database, was passed in via the ConfigValToTest"));

    // A name of blanks alone counts as not given, so this connect goes through. The count of 1
    // also confirms that the two failed attempts never reached the data store.
    Connect({{"ConfigValToTest", "   "}});
    EXPECT_EQ(1, m_objects.m_connection->m_connects);
}

TEST_F(DSCommonConnectionTest, SensitiveKeysAreNeverEchoedWhateverTheirCase)
{
    // The last literal is split because a hex escape takes in every hex digit that follows: the
    // "E" after the first escape would otherwise become part of it.
    const char* const sensitive[] = {"PWD", "pwd", "PASSWORD", "ProxyPWD", "proxypassword", "ClientPrivateKeyPWD",
                                     "KERBEROSPASSWORD", "ENCRYPTED_PWD", "encryptedpwd", "UID",
                                     // Dotted capital I, as the Turkish rule for setting names reads it.
                                     "CL\xC4\xB0" "ENTPR\xC4\xB0" "VATEKEYPWD"};
    for (const char* key : sensitive)
    {
        // PWD is passed along with every key, so there is a password in the settings that the
        // error could give away even when another key is named.
        const ErrorException error =
            ConnectError({{"ConfigValToTest", key}, {key, "s3cret-value"}, {"PWD", "s3cret-value"}});
        EXPECT_EQ("DSSensitiveConfigUsedInTestError", KeyOf(error)) << key;
        // The error names the key in the spelling the user gave, although the match ignores case.
        EXPECT_EQ(std::vector<std::string>{key}, ParamsOf(error)) << key;
        EXPECT_EQ(std::string::npos, TextOf(error).find("s3cret")) << key;
        EXPECT_TRUE(m_objects.m_connection->IsSensitiveAttribute(tolva_wstring::CreateFromUTF8(key))) << key;
    }
    // The whole name has to match; one that merely starts with a sensitive name is not sensitive.
    EXPECT_FALSE(m_objects.m_connection->IsSensitiveAttribute(tolva_wstring("Password2")));
}

TEST_F(DSCommonConnectionTest, ThePasswordsShowMaskedInTheConnectionLog)
{
    const char* const keys[] = {"PWD", "password", "ProxyPWD", "PROXYPASSWORD", "ClientPrivateKeyPWD",
                                "kerberosPassword", "ENCRYPTED_PWD", "EncryptedPwd"};
    std::vector<std::pair<std::string, std::string>> pairs;
    int index = 0;
    for (const char* key : keys)
    {
        // The values run from "hidden-0" to "hidden-7", so one search for the shared beginning
        // covers all of them.
        pairs.emplace_back(key, "hidden-" + std::to_string(index++));
    }
    // A plain setting that must show up unmasked. It proves that the settings are logged at all,
    // without which the search for hidden values would pass on an empty log.
    pairs.emplace_back("Server", "shown-host");
    Connect(pairs);
    const std::string text = LogText();
    EXPECT_NE(std::string::npos, text.find("Server: shown-host"));
    for (const char* key : keys)
    {
        // The key is still logged, in the spelling it was passed in; only its value is replaced.
        EXPECT_NE(std::string::npos, text.find(std::string(key) + ": *****")) << key;
    }
    EXPECT_EQ(std::string::npos, text.find("hidden-"));
    EXPECT_NE(std::string::npos, text.find("OpenSSL Version: "));
}

TEST_F(DSCommonConnectionTest, IdentifierLengthsTable)
{
    struct LengthCase
    {
        const char* m_value;
        bool m_valid;
    };
    // Read from the fixture's connection, which this test never connects, so it is the length that
    // applies without any setting.
    const tolva_uint16 defaultLength = Length(DSI::DSI_CONN_MAX_TABLE_NAME_LEN);
    // The property has 16 bits: 65535 is the largest value that fits and 65536 the first that does
    // not. Zero is accepted.
    const LengthCase cases[] = {{"65535", true}, {"0", true}, {"65536", false}, {"-1", false}, {"abc", false}};
    for (const LengthCase& c : cases)
    {
        // A fresh connection for each case, so that a length set by an earlier case cannot pass
        // for the default.
        TestObjects objects;
        TestRequest request(Settings({{"MaxTableNameLen", c.m_value}, {"LogLevel", "WARNING"}, {"LogPath", m_logs.Path()}}));
        objects.m_connection->Connect(request);
        const tolva_uint16 length = objects.m_connection->GetProperty(DSI::DSI_CONN_MAX_TABLE_NAME_LEN)->GetUInt16Value();
        if (c.m_valid)
        {
            EXPECT_EQ(std::stoi(c.m_value), length) << c.m_value;
        }
        else
        {
            // A bad length does not fail the connect. The default stays in force and the log names
            // the rejected value.
            EXPECT_EQ(defaultLength, length) << c.m_value;
            EXPECT_NE(std::string::npos,
                      LogText().find("Invalid max table name length value " + std::string(c.m_value) + ". Error: "))
                << c.m_value;
        }
    }
}

TEST_F(DSCommonConnectionTest, TheFourLengthsApplyAndComeBackAfterAReset)
{
    // The defaults have to be read before Connect changes the lengths.
    const tolva_uint16 catalogDefault = Length(DSI::DSI_CONN_MAX_CATALOG_NAME_LEN);
    const tolva_uint16 columnDefault = Length(DSI::DSI_CONN_MAX_COLUMN_NAME_LEN);
    Connect({{"MaxCatalogNameLen", "11"}, {"MaxSchemaNameLen", "12"}, {"MaxTableNameLen", "13"}});
    EXPECT_EQ(11, Length(DSI::DSI_CONN_MAX_CATALOG_NAME_LEN));
    EXPECT_EQ(12, Length(DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN));
    EXPECT_EQ(13, Length(DSI::DSI_CONN_MAX_TABLE_NAME_LEN));
    // Three of the four lengths are passed; the one left out must keep its default.
    EXPECT_EQ(columnDefault, Length(DSI::DSI_CONN_MAX_COLUMN_NAME_LEN));
    // Reset goes back to the lengths of the connection settings, 11 and 13 here, and not to the
    // defaults.
    m_objects.m_connection->Reset();
    EXPECT_EQ(1, m_objects.m_connection->m_resets);
    EXPECT_EQ(11, Length(DSI::DSI_CONN_MAX_CATALOG_NAME_LEN));
    EXPECT_EQ(13, Length(DSI::DSI_CONN_MAX_TABLE_NAME_LEN));

    // The counterpart: with no lengths in the settings, a reset leaves the default.
    TestObjects plain;
    TestRequest request;
    plain.m_connection->Connect(request);
    plain.m_connection->Reset();
    EXPECT_EQ(catalogDefault, plain.m_connection->GetProperty(DSI::DSI_CONN_MAX_CATALOG_NAME_LEN)->GetUInt16Value());
}

TEST_F(DSCommonConnectionTest, IgnoreTransactionsMakesThemSucceedWithoutATransaction)
{
    DSODBCSemantics semantics;
    // Before any connect the setting is off, so starting a transaction is refused.
    EXPECT_EQ("FuncNotSupported", KeyOf(ErrorOf([&]() { m_objects.m_connection->BeginTransaction(); })));
    EXPECT_FALSE(semantics.AllowFakeTransactions(*m_objects.m_connection));

    // "yes" does not switch the setting on, while "TRUE" does. The second Connect on the same
    // connection replaces the first result.
    Connect({{"IgnoreTransactions", "yes"}});
    EXPECT_FALSE(m_objects.m_connection->IsTransactionIgnored());
    Connect({{"IgnoreTransactions", "TRUE"}});
    EXPECT_TRUE(m_objects.m_connection->IsTransactionIgnored());
    EXPECT_TRUE(semantics.AllowFakeTransactions(*m_objects.m_connection));
    // There is nothing to compare here: an exception from any of the three calls fails the test.
    m_objects.m_connection->BeginTransaction();
    m_objects.m_connection->Commit();
    m_objects.m_connection->Rollback();
}

TEST_F(DSCommonConnectionTest, TheFileDsnOverlaysOnlyTheListedKeys)
{
    ToolsTest::TempDir dsn;
    // The lower-case "server" must match the listed "Server". "Database" is in the file but not in
    // the list, so it must not be taken over.
    ToolsTest::WriteWholeFile(dsn.File("my.dsn"), "[ODBC]\nserver=fromfile\nDatabase=filedb\n");
    // The blanks around the names and the path, and the empty entry after the last comma, must do
    // no harm. Port is listed but absent from the file, so it keeps the value of the connection
    // string and the log says so.
    Connect({{"ConfigsFromFileDSN", " Server , Port ,"}, {"FILEDSN", " " + dsn.File("my.dsn") + " "},
             {"Server", "fromstring"}, {"Port", "27017"}});
    const DSSettingsMap& used = m_objects.m_connection->m_connectedWith;
    EXPECT_EQ("fromfile", used.at(tolva_wstring("Server")).GetWStringValue().GetAsUTF8());
    EXPECT_EQ("27017", used.at(tolva_wstring("Port")).GetWStringValue().GetAsUTF8());
    EXPECT_EQ(used.end(), used.find(tolva_wstring("Database")));
    const std::string text = LogText();
    EXPECT_NE(std::string::npos, text.find("The configuration, Port, cannot be found in the file DSN."));
    EXPECT_NE(std::string::npos, text.find("Successfully read the section ODBC from the file DSN"));
}

TEST_F(DSCommonConnectionTest, AFileDsnThatCannotBeUsedChangesNothing)
{
    ToolsTest::TempDir dsn;
    ToolsTest::WriteWholeFile(dsn.File("my.dsn"), "[ODBC]\nServer=fromfile\n");
    struct FileDsnCase
    {
        std::vector<std::pair<std::string, std::string>> m_pairs;
        const char* m_message;
    };
    // In order: no list of keys, a blank list, a blank FILEDSN, and a file that does not exist.
    // The third case also passes a usable FILEDSNPATH, which must not step in for a FILEDSN that
    // is present but blank.
    const FileDsnCase cases[] = {
        {{{"FILEDSN", dsn.File("my.dsn")}}, "Unable to read a valid value for ConfigsFromFileDSN"},
        {{{"ConfigsFromFileDSN", "  "}, {"FILEDSN", dsn.File("my.dsn")}},
         "Unable to read a valid value for ConfigsFromFileDSN"},
        {{{"ConfigsFromFileDSN", "Server"}, {"FILEDSN", " "}, {"FILEDSNPATH", dsn.File("my.dsn")}},
         "Unable to read a valid value for FILEDSN"},
        {{{"ConfigsFromFileDSN", "Server"}, {"FILEDSN", dsn.File("missing.dsn")}}, "Unable to open the file DSN"},
    };
    for (const FileDsnCase& c : cases)
    {
        std::vector<std::pair<std::string, std::string>> pairs = c.m_pairs;
        pairs.emplace_back("Server", "fromstring");
        // Connect must not throw in any case: an unusable file DSN is only logged, and the
        // connection string's own value stays.
        Connect(pairs);
        EXPECT_EQ("fromstring",
                  m_objects.m_connection->m_connectedWith.at(tolva_wstring("Server")).GetWStringValue().GetAsUTF8());
        EXPECT_NE(std::string::npos, LogText().find(c.m_message)) << c.m_message;
    }
    // FILEDSNPATH serves when FILEDSN is absent.
    Connect({{"ConfigsFromFileDSN", "Server"}, {"FILEDSNPATH", dsn.File("my.dsn")}, {"Server", "fromstring"}});
    EXPECT_EQ("fromfile",
              m_objects.m_connection->m_connectedWith.at(tolva_wstring("Server")).GetWStringValue().GetAsUTF8());
}

TEST_F(DSCommonConnectionTest, BrowseConnectListsTheOptionalKeysAndTheDataStoresOwn)
{
    DSResponseMap response;
    // MaxTableNameLen is passed with an empty value, and the expected list below does not contain
    // it: a key that is already in the request is not offered again.
    TestRequest request(Settings({{"MaxTableNameLen", ""}}));
    m_objects.m_connection->UpdateConnectionSettings(request, response);
    std::map<std::string, int> statuses;
    for (const auto& entry : response)
    {
        statuses[entry.first.GetAsUTF8()] = entry.second->GetStatus();
        // The map holds plain pointers that the caller has to free; the status is read first, as
        // the object is gone afterwards.
        delete entry.second;
    }
    // The maps are compared whole, so a key too many fails as well. Server is the data store's own
    // key and the only required one.
    const std::map<std::string, int> expected{{"IgnoreTransactions", SETTING_OPTIONAL},
                                              {"MaxCatalogNameLen", SETTING_OPTIONAL},
                                              {"MaxColumnNameLen", SETTING_OPTIONAL},
                                              {"MaxSchemaNameLen", SETTING_OPTIONAL},
                                              {"Server", SETTING_REQUIRED}};
    EXPECT_EQ(expected, statuses);
}

TEST_F(DSCommonConnectionTest, SettingNamesFollowTheTurkishRuleOnlyInTurkishAndAzerbaijani)
{
    DSODBCSemantics semantics;
    {
        // The blocks make each locale object end before the next is created, so that they do not
        // overlap.
        const ScopedLocale turkish("tr_TR");
        // In Turkish and Azerbaijani the capital of "i" is a dotted "I", so a plain case-blind
        // comparison could miss setting names that contain the letter.
        EXPECT_EQ(tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I,
                  semantics.GetCaseInsensitiveBehaviourForConnSettings(*m_objects.m_connection));
    }
    {
        const ScopedLocale azeri("az_AZ");
        EXPECT_EQ(tolva_wstring::CIB_EQUATE_DOTTED_AND_DOTLESS_I,
                  semantics.GetCaseInsensitiveBehaviourForConnSettings(*m_objects.m_connection));
    }
    const ScopedLocale english("en_US");
    EXPECT_EQ(tolva_wstring::CIB_DEFAULT, semantics.GetCaseInsensitiveBehaviourForConnSettings(*m_objects.m_connection));
}

TEST(DSCommonDriverTest, ItsSemanticsAreTheLibrarys)
{
    TestDSDriver driver;
    AutoPtr<DSI::ODBCSemantics> semantics = driver.CreateODBCSemantics();
    // The driver returns the interface type; the cast gives null for any class that is not
    // DSODBCSemantics or derived from it.
    EXPECT_NE(nullptr, dynamic_cast<DSODBCSemantics*>(semantics.Get()));
}

} // namespace
