// What each setup dialog shows for a configuration, which of its controls
// it makes available, and what its OK stores (the controls' values taken
// as the dialog reads them).
#include "setup_test_support.h"

#include "DataStore/Setup/DSLoggingDialog.h"
#include "DataStore/Setup/MDAdvancedDialog.h"
#include "DataStore/Setup/MDMainDialogForm.h"
#include "DataStore/Setup/MDSSLDialog.h"
#include "DataStore/Setup/MDWritebackDialog.h"

using namespace SetupTest;
using Tolva::DocODBC::MDAdvancedDialog;
using Tolva::DocODBC::MDMainDialogForm;
using Tolva::DocODBC::MDSSLDialog;
using Tolva::DocODBC::MDWritebackDialog;
using Tolva::DriverSupport::DSLoggingDialog;
using Tolva::Support::tolva_wstring;
namespace DS = Tolva::DriverSupport;

namespace {

tolva_wstring W(const char* in_text)
{
    return tolva_wstring::CreateFromUTF8(in_text);
}

} // namespace

TEST(MainDialogFormTest, EmptyFieldsShowTheirDefaultsAndOkStoresThem)
{
    // Empty texts make Load fill in defaults, while "scram-sha-1" and "Nearest" differ from the
    // known values just by case. Such values select row 0, and Store then writes the value of that
    // row, so pressing OK replaces them with "" and "primary".
    auto configuration = MakeConfiguration({{"Port", ""}, {"Database", ""}, {"gssapiServiceName", ""},
                                            {"authSource", ""}, {"authMechanism", "scram-sha-1"},
                                            {"ReadPreference", "Nearest"}, {"saltSource", "1"}});
    MDMainDialogForm form = MDMainDialogForm::Load(*configuration);
    EXPECT_EQ("27017", form.m_port.GetAsUTF8());
    EXPECT_EQ("test", form.m_database.GetAsUTF8());
    EXPECT_EQ("mongodb", form.m_serviceName.GetAsUTF8());
    EXPECT_EQ("admin", form.m_authSource.GetAsUTF8());
    // Values no row has (another case) show the first rows.
    EXPECT_EQ(MDMainDialogForm::MECHANISM_NONE, form.m_mechanismRow);
    EXPECT_EQ(0, form.m_readPreferenceRow);
    // The scope is read from saltSource: "1" is the machine scope, and the password test below
    // shows "0" for the other choice.
    EXPECT_TRUE(form.m_machineScope);

    form.m_dsn = W("setup form");
    MDMainDialogForm::Store(form, *configuration);
    EXPECT_EQ("27017", Stored(*configuration, "Port"));
    EXPECT_EQ("test", Stored(*configuration, "Database"));
    EXPECT_EQ("mongodb", Stored(*configuration, "gssapiServiceName"));
    EXPECT_EQ("admin", Stored(*configuration, "authSource"));
    EXPECT_EQ("", Stored(*configuration, "authMechanism"));
    EXPECT_EQ("primary", Stored(*configuration, "ReadPreference"));
    EXPECT_EQ("setup form", configuration->GetDSN().GetAsUTF8());
}

TEST(MainDialogFormTest, RowsMatchTheirValuesExactly)
{
    const struct
    {
        const char* m_mechanism;
        int m_row;
    } cases[] = {{"", 0}, {"SCRAM-SHA-1", 1}, {"GSSAPI", 2}, {"PLAIN", 3}, {"SCRAM-SHA-256", 4}, {"gssapi", 0}};
    // "gssapi" selects row 0, is stored as "" and so reads back as row 0 again. The second Load
    // proves that Load and Store use the same order of rows, which matters because the form holds
    // just the row number.
    for (const auto& c : cases)
    {
        auto configuration =
            MakeConfiguration({{"authMechanism", c.m_mechanism}, {"ReadPreference", "secondaryPreferred"}});
        const MDMainDialogForm form = MDMainDialogForm::Load(*configuration);
        EXPECT_EQ(c.m_row, form.m_mechanismRow) << c.m_mechanism;
        EXPECT_EQ(3, form.m_readPreferenceRow);
        // What a row stores reads back as the same row.
        MDMainDialogForm::Store(form, *configuration);
        EXPECT_EQ(c.m_row, MDMainDialogForm::Load(*configuration).m_mechanismRow) << c.m_mechanism;
    }
}

TEST(MainDialogFormTest, ControlsFollowTheMechanismServerNameAndMode)
{
    // Each row gives the mechanism row, service name, server, DSN and mode, then the seven
    // expected states in the order of the fields below. Rows 1 and 4 open the authentication
    // source and the credentials, row 3 the credentials alone, and row 2 the service name, without
    // which neither the test nor OK is available.
    const struct
    {
        int m_mechanism;
        const char* m_service;
        const char* m_server;
        const char* m_dsn;
        DS::DSNSetupMode m_mode;
        bool m_serviceName, m_authSource, m_credentials, m_scope, m_test, m_cartograph, m_ok;
    } cases[] = {
        {0, "", "h", "d", DS::DSN_SETUP_ADD, false, false, false, false, true, true, true},
        {1, "", "h", "d", DS::DSN_SETUP_ADD, false, true, true, true, true, true, true},
        {2, "", "h", "d", DS::DSN_SETUP_ADD, true, false, false, false, false, false, false},
        {2, "kdc", "h", "d", DS::DSN_SETUP_CONFIGURE, true, false, false, false, true, true, true},
        {3, "", "h", "d", DS::DSN_SETUP_ADD, false, false, true, true, true, true, true},
        {4, "", "h", "d", DS::DSN_SETUP_ADD, false, true, true, true, true, true, true},
        // An empty name disables OK only.
        {1, "", "h", "", DS::DSN_SETUP_ADD, false, true, true, true, true, true, false},
        // No server: nothing can be tried or stored.
        {0, "", "", "d", DS::DSN_SETUP_ADD, false, false, false, false, false, false, false},
        // The prompt needs only a server (and a service name for Kerberos).
        {1, "", "h", "", DS::DSN_SETUP_CONNECTION_DIALOG, false, true, true, false, true, false, true},
        {2, "", "h", "", DS::DSN_SETUP_CONNECTION_DIALOG, true, false, false, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        // A fresh form is enough here, with no configuration behind it: the states are computed
        // from the form's fields and the mode alone.
        MDMainDialogForm form;
        form.m_mechanismRow = c.m_mechanism;
        form.m_serviceName = W(c.m_service);
        form.m_server = W(c.m_server);
        form.m_dsn = W(c.m_dsn);
        const MDMainDialogForm::ControlStates states = MDMainDialogForm::ComputeControlStates(form, c.m_mode);
        // The label goes into each failure message, since the line number alone would not tell
        // which row of the table failed.
        const std::string label = std::to_string(c.m_mechanism) + "/" + c.m_service + "/" + c.m_server + "/" +
                                  c.m_dsn + "/" + std::to_string(c.m_mode);
        EXPECT_EQ(c.m_serviceName, states.m_serviceName) << label;
        EXPECT_EQ(c.m_authSource, states.m_authSource) << label;
        EXPECT_EQ(c.m_credentials, states.m_credentials) << label;
        EXPECT_EQ(c.m_scope, states.m_scope) << label;
        EXPECT_EQ(c.m_test, states.m_test) << label;
        EXPECT_EQ(c.m_cartograph, states.m_cartograph) << label;
        EXPECT_EQ(c.m_ok, states.m_ok) << label;
    }
    // The replica set fields follow their own checkbox, so they are checked apart from the table,
    // with the mode held constant.
    MDMainDialogForm replicaSet;
    replicaSet.m_enableReplicaSet = true;
    EXPECT_TRUE(MDMainDialogForm::ComputeControlStates(replicaSet, DS::DSN_SETUP_ADD).m_replicaSetFields);
    replicaSet.m_enableReplicaSet = false;
    EXPECT_FALSE(MDMainDialogForm::ComputeControlStates(replicaSet, DS::DSN_SETUP_ADD).m_replicaSetFields);
}

// Store writes field by field and throws at the first one it refuses. Server comes before Port and
// Database after it, so a caller that catches the error holds a partly updated configuration.
TEST(MainDialogFormTest, ARefusedFieldStopsOkAfterTheFieldsBeforeIt)
{
    // "70000" is above the 16-bit limit of 65535, "12ab" has trailing letters, and "" is refused
    // as well: Load fills in the default port for an empty setting, but Store does not do so for
    // an emptied field.
    for (const char* port : {"70000", "12ab", ""})
    {
        auto configuration = MakeConfiguration({});
        MDMainDialogForm form = MDMainDialogForm::Load(*configuration);
        form.m_dsn = W("refused");
        form.m_server = W("db.example");
        form.m_port = W(port);
        form.m_database = W("other");
        EXPECT_EQ("MDDialogInvalidUInt16", ErrorKeyOf([&]() { MDMainDialogForm::Store(form, *configuration); }))
            << port;
        EXPECT_EQ("db.example", Stored(*configuration, "Server"));
        EXPECT_EQ("27017", Stored(*configuration, "Port"));
        EXPECT_EQ("test", Stored(*configuration, "Database")) << "a field after the refused one was stored";
    }
    auto configuration = MakeConfiguration({});
    MDMainDialogForm form = MDMainDialogForm::Load(*configuration);
    form.m_dsn = W("a[b");
    // A bad name is reported as a setup error code and not as a message key like the port, so the
    // test reads it with SetupErrorOf. The '[' is what makes "a[b" invalid.
    EXPECT_EQ(static_cast<int>(DS::DS_SETUP_INVALID_DSN_CHARACTERS),
              SetupErrorOf([&]() { MDMainDialogForm::Store(form, *configuration); }));
}

// Takes a password through Store and back through Load for both scopes. The clear text may not
// appear under PWD or inside ENCRYPTED_PWD, yet Load has to recover it, which shows that the
// stored scope and the protected text fit together.
TEST(MainDialogFormTest, ThePasswordIsStoredProtectedWithTheChosenScope)
{
    for (const bool machine : {false, true})
    {
        auto configuration = MakeConfiguration({});
        MDMainDialogForm form = MDMainDialogForm::Load(*configuration);
        form.m_dsn = W("protected");
        // This mechanism is one for which the credential fields are available, as the table of
        // control states shows for row 1.
        form.m_mechanismRow = MDMainDialogForm::MECHANISM_SCRAM_SHA_1;
        form.m_uid = W("ann");
        form.m_password = W("s3cret pw");
        form.m_machineScope = machine;
        MDMainDialogForm::Store(form, *configuration);
        EXPECT_EQ(machine ? "1" : "0", Stored(*configuration, "saltSource"));
        EXPECT_EQ("<absent>", Stored(*configuration, "PWD"));
        EXPECT_EQ(std::string::npos, Stored(*configuration, "ENCRYPTED_PWD").find("s3cret"));
        const MDMainDialogForm shown = MDMainDialogForm::Load(*configuration);
        EXPECT_EQ("s3cret pw", shown.m_password.GetAsUTF8());
        EXPECT_EQ(machine, shown.m_machineScope);
    }
}

TEST(AdvancedDialogFormTest, ShownValuesFallBackOnTheAliasAndDefaults)
{
    // BatchSize is empty while its alias RowsFetchedPerBlock holds 77, so the alias supplies the
    // shown value. The other empty sizes and limits fall back on defaults. "random" matches no row
    // because of its case and shows row 0.
    auto configuration = MakeConfiguration({{"BatchSize", ""}, {"RowsFetchedPerBlock", "77"}, {"SamplingLimit", ""},
                                            {"SamplingStepSize", ""}, {"DefaultStringColumnLength", ""},
                                            {"JsonColumnSize", ""}, {"DefaultBinaryColumnLength", ""},
                                            {"SamplingStrategy", "random"}, {"LoadMetadataTable", "0"}});
    MDAdvancedDialog::Form form = MDAdvancedDialog::LoadForm(*configuration);
    EXPECT_EQ("77", form.m_batchSize.GetAsUTF8());
    EXPECT_EQ("100", form.m_samplingLimit.GetAsUTF8());
    EXPECT_EQ("1", form.m_samplingStepSize.GetAsUTF8());
    EXPECT_EQ("255", form.m_stringColumnSize.GetAsUTF8());
    EXPECT_EQ("1023", form.m_jsonColumnSize.GetAsUTF8());
    EXPECT_EQ("32767", form.m_binaryColumnSize.GetAsUTF8());
    EXPECT_EQ(0, form.m_samplingRow);
    EXPECT_EQ(MDAdvancedDialog::METADATA_LOCAL_FILE, form.m_metadataRow);

    form.m_localMetadataFile = W("C:\\maps\\schema.json");
    // Storing writes what was shown: the 77 taken from the alias now stands under BatchSize
    // itself, and the unmatched "random" becomes "Forward", the value of row 0.
    MDAdvancedDialog::StoreForm(form, *configuration);
    EXPECT_EQ("77", Stored(*configuration, "BatchSize"));
    EXPECT_EQ("Forward", Stored(*configuration, "SamplingStrategy"));
    EXPECT_EQ("0", Stored(*configuration, "LoadMetadataTable"));
    EXPECT_EQ("C:\\maps\\schema.json", Stored(*configuration, "LocalMetadataFile"));
}

// Both flags get the same text, which shows that they are parsed alike. Case and surrounding
// spaces do not count, and an empty text means off. Whatever the spelling, Store writes "1" or
// "0", so " on " comes back as "1".
TEST(AdvancedDialogFormTest, DirectFlagsReadStrictlyAndStoreOneOrZero)
{
    const struct
    {
        const char* m_text;
        bool m_checked;
    } cases[] = {{"false", false}, {"no", false}, {"0", false}, {"", false}, {"OFF", false},
                 {"1", true},      {"yes", true}, {"True", true}, {" on ", true}};
    for (const auto& c : cases)
    {
        auto configuration =
            MakeConfiguration({{"EnablePassdownOptimization", c.m_text}, {"UseSqlWVarchar", c.m_text}});
        MDAdvancedDialog::Form form = MDAdvancedDialog::LoadForm(*configuration);
        EXPECT_EQ(c.m_checked, form.m_passdown) << c.m_text;
        EXPECT_EQ(c.m_checked, form.m_wideVarchar) << c.m_text;
        MDAdvancedDialog::StoreForm(form, *configuration);
        EXPECT_EQ(c.m_checked ? "1" : "0", Stored(*configuration, "EnablePassdownOptimization")) << c.m_text;
        EXPECT_EQ(c.m_checked ? "1" : "0", Stored(*configuration, "UseSqlWVarchar")) << c.m_text;
    }
    // A text that is no yes/no value is an error, never a cleared box.
    auto configuration = MakeConfiguration({{"EnablePassdownOptimization", "sometimes"}});
    // The error comes from LoadForm, before there is a form whose unchecked box could be stored as
    // "0" over the mistyped text.
    EXPECT_EQ("MDInvalidBooleanSetting", ErrorKeyOf([&]() { MDAdvancedDialog::LoadForm(*configuration); }));
}

// Flips one flag and compares every setting that was there before. The mix is deliberate in kind:
// ordinary settings, a name the dialog does not know, a key password and log values set through
// their own setters, so a Store that rebuilt the settings from its form would lose some of them.
TEST(AdvancedDialogFormTest, StoringADirectFlagKeepsEveryOtherSetting)
{
    auto configuration = MakeConfiguration(
        {{"Server", "db.example"}, {"UID", "ann"}, {"Custom", "kept"}, {"sslPEMKeyPwd", "key pw"}});
    configuration->SetLogLevel(W("5"));
    configuration->SetLogPath(W("C:\\logs"));
    // Taken before StoreForm, so the loop compares against the earlier values and not against the
    // updated ones.
    const DS::DSDSNSettings before = configuration->GetSettings();
    MDAdvancedDialog::Form form = MDAdvancedDialog::LoadForm(*configuration);
    form.m_passdown = !form.m_passdown;
    MDAdvancedDialog::StoreForm(form, *configuration);
    for (const auto& entry : before)
    {
        // The flipped flag is the one entry that is expected to differ.
        if (!entry.first.IsEqual(W("EnablePassdownOptimization"), false))
        {
            EXPECT_EQ(entry.second.GetAsUTF8(), Stored(*configuration, entry.first.GetAsUTF8().c_str()))
                << entry.first.GetAsUTF8();
        }
    }
    // The log settings were changed above, and storing the advanced form may not take away the
    // configuration's ability to save them.
    EXPECT_TRUE(configuration->CanSaveLoggingProperties());
}

TEST(AdvancedDialogFormTest, OkNeedsTheFieldsThatCount)
{
    // The steps below build on one form, so their order matters: each check depends on the fields
    // and rows set before it.
    MDAdvancedDialog::Form form;
    form.m_stringColumnSize = W("255");
    form.m_samplingLimit = W("100");
    form.m_samplingStepSize = W("1");
    EXPECT_TRUE(MDAdvancedDialog::ComputeControlStates(form).m_ok);
    EXPECT_FALSE(MDAdvancedDialog::ComputeControlStates(form).m_localFile);

    form.m_metadataRow = MDAdvancedDialog::METADATA_LOCAL_FILE;
    EXPECT_TRUE(MDAdvancedDialog::ComputeControlStates(form).m_localFile);
    // The row has switched to the local file while its path is still empty, so the file field
    // opens and OK closes at the same moment.
    EXPECT_FALSE(MDAdvancedDialog::ComputeControlStates(form).m_ok) << "a local source needs its file";
    form.m_localMetadataFile = W("C:\\m.json");
    EXPECT_TRUE(MDAdvancedDialog::ComputeControlStates(form).m_ok);

    // Clearing the interval blocks OK while the first sampling row is selected. Choosing random
    // sampling two lines on lifts the block without filling the field, and the field itself
    // becomes unavailable.
    form.m_samplingStepSize = W("");
    EXPECT_FALSE(MDAdvancedDialog::ComputeControlStates(form).m_ok);
    form.m_samplingRow = MDAdvancedDialog::SAMPLING_RANDOM_ROW;
    EXPECT_TRUE(MDAdvancedDialog::ComputeControlStates(form).m_ok) << "random sampling needs no interval";
    EXPECT_FALSE(MDAdvancedDialog::ComputeControlStates(form).m_samplingStep);

    // The string column size counts in each mode: with random sampling and a local file given,
    // emptying it still blocks OK.
    form.m_stringColumnSize = W("");
    EXPECT_FALSE(MDAdvancedDialog::ComputeControlStates(form).m_ok);
}

TEST(WritebackDialogFormTest, TextsShowAsTheyAreAndTheBatchSizeIsBounded)
{
    auto configuration = MakeConfiguration({{"DmlBatchSize", ""}, {"WriteConcernJournaled", "yes"}});
    MDWritebackDialog::Form form = MDWritebackDialog::LoadForm(*configuration);
    // Unlike the port or the sampling limit, an empty batch size is shown empty and gets no
    // default, which leaves OK disabled until the user types one.
    EXPECT_EQ("", form.m_dmlBatchSize.GetAsUTF8());
    EXPECT_TRUE(form.m_journaled);
    EXPECT_FALSE(MDWritebackDialog::IsOkEnabled(form));

    form.m_dmlBatchSize = W("1001");
    form.m_journaled = false;
    // OK looks at whether the field is filled, not at its range. "1001" therefore enables the
    // button, and StoreForm is the one to refuse it; "1000" further down is accepted, so that is
    // the upper limit.
    EXPECT_TRUE(MDWritebackDialog::IsOkEnabled(form));
    EXPECT_EQ("MDDialogInvalidIntCustom", ErrorKeyOf([&]() { MDWritebackDialog::StoreForm(form, *configuration); }));
    // The batch size is checked before the journal flag is written, so the old text "yes" survives
    // the refusal although the form had the box cleared.
    EXPECT_EQ("yes", Stored(*configuration, "WriteConcernJournaled")) << "stored after a refused batch size";

    form.m_dmlBatchSize = W("1000");
    MDWritebackDialog::StoreForm(form, *configuration);
    EXPECT_EQ("1000", Stored(*configuration, "DmlBatchSize"));
    EXPECT_EQ("0", Stored(*configuration, "WriteConcernJournaled"));
}

TEST(SslDialogFormTest, MistypedSwitchesNeverShowChecksOff)
{
    // "maybe" has to end in an error because either reading of it would be a guess about
    // certificate checks. The texts that are understood are stored back as "1" or "0", so "on"
    // becomes "1".
    const struct
    {
        const char* m_text;
        bool m_allowed;
        bool m_fails;
    } cases[] = {{"off", false, false}, {"0", false, false}, {"on", true, false}, {"maybe", false, true}};
    for (const auto& c : cases)
    {
        auto configuration = MakeConfiguration({{"SSL", "1"}, {"sslAllowInvalidCertificates", c.m_text}});
        if (c.m_fails)
        {
            EXPECT_EQ("MDInvalidBooleanSetting", ErrorKeyOf([&]() { MDSSLDialog::LoadForm(*configuration); }));
            continue;
        }
        const MDSSLDialog::Form form = MDSSLDialog::LoadForm(*configuration);
        EXPECT_TRUE(form.m_ssl);
        EXPECT_EQ(c.m_allowed, form.m_allowInvalidCertificates) << c.m_text;
        // Opening the dialog and pressing OK keeps what was there.
        MDSSLDialog::StoreForm(form, *configuration);
        EXPECT_EQ(c.m_allowed ? "1" : "0", Stored(*configuration, "sslAllowInvalidCertificates")) << c.m_text;
    }
}

// With SSL off the dialog's fields are disabled, but StoreForm still writes them. Turning the
// switch off and later on again therefore loses no path and no key password.
TEST(SslDialogFormTest, FieldsStoreUnchangedWhateverTheSwitch)
{
    auto configuration = MakeConfiguration({});
    MDSSLDialog::Form form;
    form.m_ssl = false;
    form.m_pemKeyFile = W("C:\\k.pem");
    form.m_pemKeyPassword = W("key pw");
    form.m_caFile = W("C:\\ca.pem");
    form.m_caDirectory = W("C:\\cas");
    form.m_crlFile = W("C:\\crl.pem");
    EXPECT_FALSE(MDSSLDialog::AreFieldsEnabled(form));
    MDSSLDialog::StoreForm(form, *configuration);
    const MDSSLDialog::Form shown = MDSSLDialog::LoadForm(*configuration);
    EXPECT_FALSE(shown.m_ssl);
    EXPECT_EQ("C:\\k.pem", shown.m_pemKeyFile.GetAsUTF8());
    EXPECT_EQ("key pw", shown.m_pemKeyPassword.GetAsUTF8());
    EXPECT_EQ("C:\\ca.pem", shown.m_caFile.GetAsUTF8());
    EXPECT_EQ("C:\\cas", shown.m_caDirectory.GetAsUTF8());
    EXPECT_EQ("C:\\crl.pem", shown.m_crlFile.GetAsUTF8());
}

TEST(LoggingDialogFormTest, LevelsByNameOrNumberSelectTheirRow)
{
    // A level may be written as a name in either case, with the "LOG_" prefix or as a number;
    // these four spellings select row 4. Store writes the number, so "LOG_INFO" becomes "4".
    for (const char* level : {"Info", "LOG_INFO", "info", "4"})
    {
        auto configuration = MakeConfiguration({{"LogLevel", level}});
        const DSLoggingDialog::Form form = DSLoggingDialog::LoadForm(*configuration);
        EXPECT_EQ(4, form.m_levelRow) << level;
        DSLoggingDialog::StoreForm(form, *configuration);
        EXPECT_EQ("4", configuration->GetLogLevel().GetAsUTF8()) << level;
    }
}

// A new form has logging off, so OK is available with empty fields. At row 2 the folder, file
// count and file size become required: OK stays disabled with the first two filled and opens with
// the third.
TEST(LoggingDialogFormTest, OkNeedsTheFieldsOnlyAboveOff)
{
    DSLoggingDialog::Form form;
    EXPECT_TRUE(DSLoggingDialog::IsOkEnabled(form));
    EXPECT_FALSE(DSLoggingDialog::AreLogFieldsEnabled(form));
    form.m_levelRow = 2;
    EXPECT_TRUE(DSLoggingDialog::AreLogFieldsEnabled(form));
    EXPECT_FALSE(DSLoggingDialog::IsOkEnabled(form));
    form.m_path = W("C:\\logs");
    form.m_fileCount = W("5");
    EXPECT_FALSE(DSLoggingDialog::IsOkEnabled(form));
    form.m_fileSize = W("10");
    EXPECT_TRUE(DSLoggingDialog::IsOkEnabled(form));
}

// StoreForm sets the level, then the folder, then the size, and the count last. When the size
// "5000" is refused, the first two are already changed and the count still has its old value.
TEST(LoggingDialogFormTest, ARefusedSizeLeavesTheLevelAndFolderSet)
{
    auto configuration = MakeConfiguration({});
    DSLoggingDialog::Form form;
    form.m_levelRow = 6;
    form.m_path = W("C:\\logs");
    form.m_fileCount = W("7");
    form.m_fileSize = W("5000");
    EXPECT_EQ(static_cast<int>(DS::DS_SETUP_INVALID_LOG_FILE_SIZE),
              SetupErrorOf([&]() { DSLoggingDialog::StoreForm(form, *configuration); }));
    EXPECT_EQ("6", configuration->GetLogLevel().GetAsUTF8());
    EXPECT_EQ("C:\\logs", configuration->GetLogPath().GetAsUTF8());
    EXPECT_NE("7", configuration->GetLogFileCount().GetAsUTF8());

    // "4096" is accepted where "5000" was not. The same form can be stored again after the
    // correction, and this time the count is reached as well.
    form.m_fileSize = W("4096");
    DSLoggingDialog::StoreForm(form, *configuration);
    EXPECT_EQ("4096", configuration->GetLogFileSize().GetAsUTF8());
    EXPECT_EQ("7", configuration->GetLogFileCount().GetAsUTF8());
}
