// The document store's data-source model under Wine: defaults, typed
// getters and checking setters, strict flags, the name rules, the
// connection-string and settings forms, and the protected passwords.
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "Support/Exceptions/ErrorException.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <odbcinst.h>
#include <string>
#include <vector>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::DocODBC;
using Tolva::DriverSupport::DSSetupException;
using Tolva::Support::tolva_wstring;

namespace {

std::string Text(const tolva_wstring& in_text) { return in_text.GetAsUTF8(); }

tolva_wstring W(const char* in_text) { return tolva_wstring(in_text); }

// A list of NUL-ended entries, ended by another NUL.
tolva_wstring Attributes(const std::vector<std::string>& in_entries)
{
    std::string list;
    for (const std::string& entry : in_entries)
    {
        list += entry;
        list += '\0';
    }
    return tolva_wstring(list.data(), static_cast<tolva_int32>(list.size()));
}

// A configuration with the defaults of a new data source.
std::unique_ptr<MDDSNConfiguration> Fresh(DriverSupport::DSNSetupMode in_mode = DriverSupport::DSN_SETUP_ADD)
{
    std::unique_ptr<MDDSNConfiguration> configuration(new MDDSNConfiguration(W("Test Driver"), nullptr, in_mode));
    configuration->Load(DriverSupport::DSSettingsMap(), false);
    return configuration;
}

// The message key and parameters of the ErrorException the call throws.
std::string KeyThrown(const std::function<void()>& in_call, std::vector<std::string>* out_parameters = nullptr)
{
    try
    {
        in_call();
    }
    catch (const Support::ErrorException& e)
    {
        if (nullptr != out_parameters)
        {
            for (const tolva_wstring& parameter : *e.GetMessageParams())
            {
                out_parameters->push_back(Text(parameter));
            }
        }
        return Text(e.GetMessageKeyOrText());
    }
    return "";
}

int SetupErrorThrown(const std::function<void()>& in_call)
{
    try
    {
        in_call();
    }
    catch (const DSSetupException& e)
    {
        return e.GetErrorType();
    }
    return -1;
}

TEST(MDDSNConfiguration, ANewDataSourceHasTheDriversDefaults)
{
    const auto configuration = Fresh();
    const char* const defaults[][2] = {
        {"Server", "localhost"}, {"Port", "27017"}, {"Database", "test"}, {"gssapiServiceName", "mongodb"},
        {"authSource", "admin"}, {"SamplingLimit", "100"}, {"SamplingStepSize", "1"}, {"SocketTimeoutMS", "-1"},
        {"NoCursorTimeout", "0"}, {"EnableDoubleBuffer", "1"}, {"BatchSize", "4096"}, {"LoadMetadataTable", "1"},
        {"DmlBatchSize", "500"}, {"WriteConcern", "1"}, {"WriteConcernJournaled", "0"},
        {"WriteConcernTimeout", "0"}, {"EnableReplicaSet", "0"}, {"saltSource", "0"}, {"UseSqlWVarchar", "1"},
        {"UseSqlLongVarbinary", "1"}, {"UseJsonColumn", "0"}, {"EnablePassdownOptimization", "1"},
        {"EnableMixedTypeFilter", "1"}, {"OmitColumns", "0"}, {"BypassDocumentValidation", "0"},
        {"EnableTempTableCompression", "0"}, {"DefaultStringColumnLength", "255"},
        {"DefaultBinaryColumnLength", "32767"}, {"JsonColumnSize", "1023"}, {"TruncateDocument", "0"},
        {"AlternativeSourceTypeAsString", "1"}, {"OmitNullColumnsOnUpdate", "0"}, {"SSL", "0"},
    };
    for (const auto& pair : defaults)
    {
        EXPECT_EQ(pair[1], Text(configuration->GetSetting(W(pair[0])))) << pair[0];
    }
    // The typed getters read the same keys.
    EXPECT_EQ("localhost", Text(configuration->GetServer()));
    EXPECT_EQ("27017", Text(configuration->GetPort()));
    EXPECT_TRUE(configuration->GetEnableDoubleBuffer());
    EXPECT_FALSE(configuration->GetSSL());
    EXPECT_EQ("0", Text(configuration->GetSaltSource()));
    // Absent keys read as empty or false, never as an error.
    EXPECT_EQ("", Text(configuration->GetReplicaSet()));
    EXPECT_FALSE(configuration->GetSslAllowInvalidCertificates());
    EXPECT_EQ("", Text(configuration->GetPassword()));
    EXPECT_EQ("", Text(configuration->GetSslPEMKeyPwd()));
}

TEST(MDDSNConfiguration, NumberSettersStoreTheTextOrThrowTheirKey)
{
    typedef void (MDDSNConfiguration::*Setter)(const tolva_wstring&);
    typedef const tolva_wstring& (MDDSNConfiguration::*Getter)() const;
    const struct
    {
        Setter m_set;
        Getter m_get;
        const char* m_text;
        const char* m_key; // empty: stored
        std::vector<std::string> m_parameters;
    } cases[] = {
        {&MDDSNConfiguration::SetPort, &MDDSNConfiguration::GetPort, "65535", "", {}},
        {&MDDSNConfiguration::SetPort, &MDDSNConfiguration::GetPort, "65536", "MDDialogInvalidUInt16", {"Port"}},
        {&MDDSNConfiguration::SetPort, &MDDSNConfiguration::GetPort, "", "MDDialogInvalidUInt16", {"Port"}},
        {&MDDSNConfiguration::SetDmlBatchSize, &MDDSNConfiguration::GetDmlBatchSize, "0", "", {}},
        {&MDDSNConfiguration::SetDmlBatchSize, &MDDSNConfiguration::GetDmlBatchSize, "1000", "", {}},
        {&MDDSNConfiguration::SetDmlBatchSize, &MDDSNConfiguration::GetDmlBatchSize, "1001",
         "MDDialogInvalidIntCustom", {"Batch Size", "1000"}},
        {&MDDSNConfiguration::SetBatchSize, &MDDSNConfiguration::GetBatchSize, "4294967295", "", {}},
        {&MDDSNConfiguration::SetBatchSize, &MDDSNConfiguration::GetBatchSize, "4294967296", "MDDialogInvalidUInt32",
         {"Documents to fetch per block"}},
        {&MDDSNConfiguration::SetSamplingLimit, &MDDSNConfiguration::GetSamplingLimit, "-1", "MDDialogInvalidUInt32",
         {"Documents to sample"}},
        {&MDDSNConfiguration::SetSamplingStepSize, &MDDSNConfiguration::GetSamplingStepSize, "1x",
         "MDDialogInvalidUInt32", {"Step Size"}},
        {&MDDSNConfiguration::SetWriteConcern, &MDDSNConfiguration::GetWriteConcern, "abc", "MDDialogInvalidUInt16",
         {"Write Concern"}},
        {&MDDSNConfiguration::SetWriteConcernTimeout, &MDDSNConfiguration::GetWriteConcernTimeout, "30000", "", {}},
        {&MDDSNConfiguration::SetJsonColumnSize, &MDDSNConfiguration::GetJsonColumnSize, "2.5",
         "MDDialogInvalidUInt32", {"Json Column Size"}},
        {&MDDSNConfiguration::SetDefaultStringColumnLength, &MDDSNConfiguration::GetDefaultStringColumnLength,
         "", "MDDialogInvalidUInt32", {"String Column Size"}},
    };
    for (const auto& c : cases)
    {
        const auto configuration = Fresh();
        const std::string before = Text((configuration.get()->*c.m_get)());
        std::vector<std::string> parameters;
        const std::string key = KeyThrown([&] { (configuration.get()->*c.m_set)(W(c.m_text)); }, &parameters);
        EXPECT_EQ(c.m_key, key) << c.m_text;
        if (key.empty())
        {
            // Stored as given, never normalised.
            EXPECT_EQ(c.m_text, Text((configuration.get()->*c.m_get)()));
        }
        else
        {
            EXPECT_EQ(c.m_parameters, parameters) << c.m_text;
            EXPECT_EQ(before, Text((configuration.get()->*c.m_get)())) << c.m_text;
        }
    }
}

TEST(MDDSNConfiguration, FlagsReadStrictly)
{
    const struct
    {
        const char* m_text;
        int m_expected; // 0 false, 1 true, -1 refused
    } cases[] = {
        {"", 0},      {"0", 0},     {"false", 0}, {"FALSE", 0}, {"no", 0},    {"No", 0},
        {"off", 0},   {" off ", 0}, {"OFF", 0},   {"1", 1},     {"true", 1},  {"Yes", 1},
        {"on", 1},    {" 1", 1},    {"maybe", -1}, {"2", -1},   {"Y", -1},    {"offline", -1},
    };
    for (const auto& c : cases)
    {
        for (const char* key : {"SSL", "sslAllowInvalidCertificates", "EnableReplicaSet"})
        {
            DriverSupport::DSSettingsMap settings;
            settings[W(key)] = Support::Variant(W(c.m_text));
            MDDSNConfiguration configuration(W("Test Driver"), nullptr, DriverSupport::DSN_SETUP_CONFIGURE);
            configuration.Load(settings, false);
            bool value = false;
            std::vector<std::string> parameters;
            const std::string thrown = KeyThrown(
                [&] {
                    value = (0 == strcmp(key, "SSL"))
                                ? configuration.GetSSL()
                                : (0 == strcmp(key, "EnableReplicaSet")) ? configuration.GetEnableReplicaSet()
                                                                         : configuration.GetSslAllowInvalidCertificates();
                },
                &parameters);
            if (-1 == c.m_expected)
            {
                EXPECT_EQ("MDInvalidBooleanSetting", thrown) << key << "=" << c.m_text;
                EXPECT_EQ((std::vector<std::string>{key, c.m_text}), parameters);
            }
            else
            {
                EXPECT_EQ("", thrown) << key << "=" << c.m_text;
                EXPECT_EQ(1 == c.m_expected, value) << key << "=" << c.m_text;
            }
        }
    }
    // The setters store "1" and "0".
    const auto configuration = Fresh();
    configuration->SetSslAllowInvalidCertificates(true);
    configuration->SetSSL(false);
    EXPECT_EQ("1", Text(configuration->GetSetting(W("sslAllowInvalidCertificates"))));
    EXPECT_EQ("0", Text(configuration->GetSetting(W("SSL"))));
}

TEST(MDDSNConfiguration, LoggingSettersCheckTheirRanges)
{
    const struct
    {
        bool m_count;
        const char* m_text;
        int m_type; // -1: stored
    } cases[] = {
        {true, "", -1},
        {true, "4294967295", -1},
        {true, "4294967296", DriverSupport::DS_SETUP_INVALID_LOG_FILE_COUNT},
        {true, "ten", DriverSupport::DS_SETUP_INVALID_LOG_FILE_COUNT},
        {false, "", -1},
        {false, "4096", -1},
        {false, "4097", DriverSupport::DS_SETUP_INVALID_LOG_FILE_SIZE},
        {false, "65536", DriverSupport::DS_SETUP_INVALID_LOG_FILE_SIZE},
        {false, "-1", DriverSupport::DS_SETUP_INVALID_LOG_FILE_SIZE},
    };
    for (const auto& c : cases)
    {
        const auto configuration = Fresh();
        const int type = SetupErrorThrown([&] {
            c.m_count ? configuration->SetLogFileCount(W(c.m_text)) : configuration->SetLogFileSize(W(c.m_text));
        });
        EXPECT_EQ(c.m_type, type) << c.m_text;
        if (-1 == type)
        {
            EXPECT_EQ(c.m_text, Text(c.m_count ? configuration->GetLogFileCount() : configuration->GetLogFileSize()));
        }
    }
}

TEST(MDDSNConfiguration, TheNameIsCheckedUnlessTheConfigurationIsAPrompt)
{
    const auto configuration = Fresh();
    EXPECT_EQ(DriverSupport::DS_SETUP_INVALID_DSN_CHARACTERS,
              SetupErrorThrown([&] { configuration->SetDSN(W("sales[eu]")); }));
    EXPECT_EQ("", Text(configuration->GetDSN()));
    configuration->SetDSN(W("sales"));
    EXPECT_EQ("sales", Text(configuration->GetDSN()));
    EXPECT_TRUE(configuration->CanSaveLoggingProperties());

    MDDSNConfiguration prompt(W(""), nullptr, DriverSupport::DSN_SETUP_CONNECTION_DIALOG);
    DriverSupport::DSSettingsMap settings;
    settings[W("DSN")] = Support::Variant(W("given"));
    settings[W("Driver")] = Support::Variant(W("From The Connection"));
    prompt.Load(settings, true);
    EXPECT_EQ(-1, SetupErrorThrown([&] { prompt.SetDSN(W("sales[eu]")); }));
    EXPECT_EQ("given", Text(prompt.GetDSN()));
    EXPECT_FALSE(prompt.CanSaveLoggingProperties());
    // A key spelled exactly "Driver" names the driver.
    EXPECT_EQ("From The Connection", Text(prompt.GetDriverDescription()));
}

TEST(MDDSNConfiguration, TheAttributeListWinsAndItsNameIsChecked)
{
    SQLSetConfigMode(ODBC_USER_DSN);
    MDDSNConfiguration configuration(W("Test Driver"), nullptr, DriverSupport::DSN_SETUP_ADD);
    configuration.Load(Attributes({"DSN=md_model_attributes", "Driver=b", "DESCRIPTION=c", "noequals", "=x",
                                   "Server=a=b"}));
    EXPECT_EQ("md_model_attributes", Text(configuration.GetDSN()));
    EXPECT_EQ("c", Text(configuration.GetDescription()));
    // The value is all after the first "=".
    EXPECT_EQ("a=b", Text(configuration.GetServer()));
    // The driver is the installer's description, whatever the list said.
    EXPECT_EQ("Test Driver", Text(configuration.GetSetting(W("Driver"))));
    // The defaults fill the rest without replacing the list's entries.
    EXPECT_EQ("27017", Text(configuration.GetPort()));

    const struct
    {
        const char* m_entry;
        int m_type;
    } refused[] = {
        {"DSN=a[b", DriverSupport::DS_SETUP_INVALID_DSN_CHARACTERS},
        {"dsn=a[b", DriverSupport::DS_SETUP_INVALID_KEYWORD_VALUE},
        {"DSN=a;b", DriverSupport::DS_SETUP_INVALID_DSN_CHARACTERS},
    };
    for (const auto& r : refused)
    {
        MDDSNConfiguration bad(W("Test Driver"), nullptr, DriverSupport::DSN_SETUP_ADD);
        EXPECT_EQ(r.m_type, SetupErrorThrown([&] { bad.Load(Attributes({r.m_entry})); })) << r.m_entry;
    }
    SQLSetConfigMode(ODBC_BOTH_DSN);
}

TEST(MDDSNConfiguration, TheConnectionStringBracesValuesAndLeavesOutTheNameAndLogKeys)
{
    const auto configuration = Fresh();
    configuration->SetDSN(W("named"));
    configuration->SetServer(W("a}b;c"));
    configuration->SetLogLevel(W("6"));
    configuration->SetLogPath(W("C:\\logs"));
    const std::string text = Text(configuration->GetConnectionString());
    EXPECT_EQ(0u, text.find("Driver={Test Driver};")) << text;
    EXPECT_NE(std::string::npos, text.find(";Server={a}}b;c}")) << text;
    EXPECT_NE(std::string::npos, text.find(";Port={27017}")) << text;
    for (const char* absent : {"DSN=", "LogLevel=", "LogPath="})
    {
        EXPECT_EQ(std::string::npos, text.find(absent)) << absent << " in " << text;
    }

    DriverSupport::DSSettingsMap settings;
    settings[W("server")] = Support::Variant(W("old"));
    settings[W("LogLevel")] = Support::Variant(W("1"));
    configuration->UpdateConnectionSettings(settings);
    EXPECT_EQ("a}b;c", Text(settings[W("Server")].GetWStringValue()));
    EXPECT_EQ("named", Text(settings[W("DSN")].GetWStringValue()));
    // The logging settings are the driver's, not the connection's.
    EXPECT_EQ("1", Text(settings[W("LogLevel")].GetWStringValue()));
    EXPECT_EQ(settings.end(), settings.find(W("LogPath")));
}

TEST(MDDSNConfiguration, PasswordsAreKeptProtected)
{
    const auto configuration = Fresh();
    configuration->SetPassword(W("s3cret"), W("0"));
    EXPECT_EQ("s3cret", Text(configuration->GetPassword()));
    EXPECT_EQ("0", Text(configuration->GetSaltSource()));
    const std::string stored = Text(configuration->GetSetting(W("ENCRYPTED_PWD")));
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(std::string::npos, stored.find("s3cret"));

    configuration->SetPassword(W("machine-wide"), W("1"));
    EXPECT_EQ("machine-wide", Text(configuration->GetPassword()));
    EXPECT_EQ("1", Text(configuration->GetSaltSource()));

    // Another scope number changes nothing; a scope that is no number throws.
    const std::string before = Text(configuration->GetSetting(W("ENCRYPTED_PWD")));
    configuration->SetPassword(W("other"), W("7"));
    EXPECT_EQ(before, Text(configuration->GetSetting(W("ENCRYPTED_PWD"))));
    EXPECT_NE("", KeyThrown([&] { configuration->SetPassword(W("other"), W("user")); }));
    EXPECT_EQ("machine-wide", Text(configuration->GetPassword()));
    EXPECT_EQ("1", Text(configuration->GetSaltSource()));

    // No password: an empty stored form and the chosen scope.
    configuration->SetPassword(W(""), W("0"));
    EXPECT_EQ("", Text(configuration->GetSetting(W("ENCRYPTED_PWD"))));
    EXPECT_EQ("0", Text(configuration->GetSaltSource()));
    EXPECT_EQ("", Text(configuration->GetPassword()));

    // A clear password the settings gave is the one shown; setting the
    // password replaces it.
    MDDSNConfiguration prompt(W(""), nullptr, DriverSupport::DSN_SETUP_CONNECTION_DIALOG);
    DriverSupport::DSSettingsMap settings;
    settings[W("PWD")] = Support::Variant(W("typed"));
    prompt.Load(settings, true);
    EXPECT_EQ("typed", Text(prompt.GetPassword()));
    prompt.SetPassword(W("changed"), W("0"));
    EXPECT_EQ("changed", Text(prompt.GetPassword()));
    DriverSupport::DSSettingsMap back;
    prompt.UpdateConnectionSettings(back);
    EXPECT_EQ("", Text(back[W("PWD")].GetWStringValue()));
    EXPECT_NE("", Text(back[W("ENCRYPTED_PWD")].GetWStringValue()));

    // The TLS key's password is held for the save, which protects it.
    configuration->SetSslPEMKeyPwd(W("pem-pw"));
    EXPECT_EQ("pem-pw", Text(configuration->GetSslPEMKeyPwd()));
}

} // namespace
