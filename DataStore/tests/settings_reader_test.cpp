// The connection keys as the connect path reads them: aliases, conditions,
// clamps and the refusals of values that must not be guessed at.
#include "md_test_support.h"

#include "DataStore/Core/MDConnectionKeys.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDSettingsReader.h"
#include "Support/tests/recording_logger.h"

#include <algorithm>
#include <climits>
#include <functional>

using namespace Tolva;
using namespace Tolva::DocODBC;
using MDTest::Pairs;

namespace {

// Reads connection keys into settings through MDSettingsReader and checks the filled fields, the
// thrown error's key and parameters, or the logged warnings. Most tests make a ReadResult, hand it
// with key and value pairs to ReadInto, and then look at the settings and the log it holds. Cases
// sit in tables, and every read starts from a new ReadResult, so nothing carries over from one
// case to the next. The test for a missing server drives the reader itself, because ReadInto would
// supply one. Mechanism names are also classified directly, without a reader.
struct ReadResult
{
    // Default-constructed, so a field that no key touches still shows its default after the read.
    MDSettings m_settings;
    // Kept beside the settings so that a test can look for warnings after ReadInto has returned
    // and its reader is gone.
    SupportTest::RecordingLogger m_log;
};

// The pairs read over fresh defaults, with Server given unless the pairs
// name it or its alias.
void ReadInto(ReadResult& io_result, Pairs in_pairs, const char* in_currentCatalog = "")
{
    // The name match is exact. Host has to count as well: if Server were added beside it, the
    // pairs would name two servers and the alias case would no longer show that Host alone is
    // enough.
    bool hasServer = false;
    for (const auto& pair : in_pairs)
    {
        hasServer = hasServer || ("Server" == pair.first) || ("Host" == pair.first);
    }
    if (!hasServer)
    {
        // The pairs came in by value, so the added entry does not reach the const case tables that
        // the callers pass from.
        in_pairs.emplace_back("Server", "127.0.0.1");
    }
    const DriverSupport::DSSettingsMap settings = MDTest::Settings(in_pairs);
    DriverSupport::DSConnectionSettingProperties props;
    // The alias cases rest on this map, for example Host for Server or UseReplicaSet for
    // EnableReplicaSet.
    props.m_aliasKeys = CONNECTION_KEY_ALIASES_MAP;
    MDSettingsReader reader(settings, props, io_result.m_log);
    // An empty catalog leaves the Database key in force. An error thrown here passes through to
    // the caller, and the refusal tests catch it with MDTest::ErrorOf around ReadInto.
    reader.ReadAll(io_result.m_settings, Support::tolva_wstring(in_currentCatalog));
}

// One row of the table below: the pairs to read and a check of the fields they should have filled.
struct ReadCase
{
    const char* m_name;
    Pairs m_pairs;
    // Gets the settings but not the log, so a case that needs to see a warning belongs in a test
    // of its own.
    std::function<void(const MDSettings&)> m_check;
};

TEST(MDSettingsReader, KeysAliasesClampsAndConditions)
{
    // Each check looks at the fields its keys bear on. Clamping depends on the key and the side:
    // DmlBatchSize 5000 comes down to 1000, while 0 is not raised to 1 but gives the default 500.
    // PersistMetadata 7 does not go to the nearest allowed value either, but to 0.
    const ReadCase cases[] = {
        {"defaults", {},
         [](const MDSettings& s) {
             // This address comes from ReadInto, not from the reader, which has no default server
             // and refuses to go without one.
             EXPECT_EQ("127.0.0.1", s.m_server.GetAsUTF8());
             EXPECT_EQ("admin", s.m_authSource.GetAsUTF8());
             // A value of its own for a port that was not given. The key cannot produce it by way
             // of 0, since "0" is refused.
             EXPECT_EQ(MD_PORT_NOT_GIVEN, s.m_port);
             // -1 means not given, which keeps it apart from an explicit "0"; a later case expects
             // that to arrive as 0.
             EXPECT_EQ(-1, s.m_socketTimeoutMS);
             EXPECT_EQ(500, s.m_dmlBatchSize);
             EXPECT_TRUE(s.m_serverSelectionTryOnce);
             EXPECT_EQ(5000u, s.m_serverSelectionTimeoutMS);
             EXPECT_FALSE(s.m_ssl);
         }},
        {"Host stands for Server", {{"Host", "db.example"}},
         [](const MDSettings& s) { EXPECT_EQ("db.example", s.m_server.GetAsUTF8()); }},
        {"alias of the sampling strategy", {{"SchemaDetectSampleStrategy", "End"}},
         [](const MDSettings& s) { EXPECT_EQ(MD_SAMPLING_BACKWARD, s.m_samplingStrategy); }},
        {"strategy values are exact", {{"SamplingStrategy", "end"}},
         [](const MDSettings& s) { EXPECT_EQ(MD_SAMPLING_FORWARD, s.m_samplingStrategy); }},
        {"random sampling and its size alias", {{"SamplingStrategy", "Random"}, {"SchemaDetectSampleSize", "7"}},
         [](const MDSettings& s) {
             EXPECT_EQ(MD_SAMPLING_RANDOM, s.m_samplingStrategy);
             // SchemaDetectSampleSize is an alias that fills the sampling limit, so the text "7"
             // ends up as 7 here.
             EXPECT_EQ(7u, s.m_samplingLimit);
         }},
        {"DML batches at most 1000", {{"DmlBatchSize", "5000"}},
         [](const MDSettings& s) { EXPECT_EQ(1000, s.m_dmlBatchSize); }},
        {"DML batch 0 keeps the default", {{"DmlBatchSize", "0"}},
         [](const MDSettings& s) { EXPECT_EQ(500, s.m_dmlBatchSize); }},
        {"unacknowledged writes ignore the journal and time-out",
         {{"WriteConcern", "0"}, {"WriteConcernJournaled", "1"}, {"WriteConcernTimeout", "9"}},
         [](const MDSettings& s) {
             // With WriteConcern 0 the server sends no acknowledgement, so there is nothing to
             // journal-confirm or wait for. The given "1" and "9" are dropped, leaving false and
             // 0.
             EXPECT_FALSE(s.m_writeConcernJournaled);
             EXPECT_EQ(0, s.m_writeConcernTimeout);
         }},
        {"write time-out clamped to the signed range", {{"WriteConcernTimeout", "4000000000"}},
         [](const MDSettings& s) { EXPECT_EQ(INT_MAX, s.m_writeConcernTimeout); }},
        {"selection time-out given keeps try-once",
         {{"ServerSelectionTimeoutMS", "30000"}, {"ServerSelectionTryOnce", "0"}},
         [](const MDSettings& s) {
             // The two selection keys depend on each other. Once the time-out is given it is read
             // as 30000, and the "0" for try-once is ignored, so that flag stays true.
             EXPECT_EQ(30000u, s.m_serverSelectionTimeoutMS);
             EXPECT_TRUE(s.m_serverSelectionTryOnce);
         }},
        {"try-once alone", {{"ServerSelectionTryOnce", "0"}},
         [](const MDSettings& s) {
             // Here the same "0" counts, because no selection time-out stands beside it, and the
             // time-out keeps its 5000.
             EXPECT_FALSE(s.m_serverSelectionTryOnce);
             EXPECT_EQ(5000u, s.m_serverSelectionTimeoutMS);
         }},
        {"persisting out of range is none", {{"PersistMetadata", "7"}},
         [](const MDSettings& s) { EXPECT_EQ(0, s.m_persistMetadata); }},
        {"TLS files read whenever SSL is given", {{"SSL", "0"}, {"sslCAFile", "/ca.pem"}},
         [](const MDSettings& s) {
             // The condition is that the SSL key is present, not that it is on: SSL=0 leaves TLS
             // off and still lets the CA file through. The next case leaves the key out, and the
             // file stays empty.
             EXPECT_FALSE(s.m_ssl);
             EXPECT_EQ("/ca.pem", s.m_sslCAFile);
         }},
        {"TLS files ignored without SSL", {{"sslCAFile", "/ca.pem"}},
         [](const MDSettings& s) { EXPECT_EQ("", s.m_sslCAFile); }},
        {"yes turns TLS on", {{"SSL", "yes"}, {"sslAllowInvalidCertificates", "no"}},
         [](const MDSettings& s) {
             // Flags that guard security take the words yes and no. Ordinary flags do not: the
             // last part of the test on unreadable values reads "yes" as false.
             EXPECT_TRUE(s.m_ssl);
             EXPECT_FALSE(s.m_sslAllowInvalidCertificates);
         }},
        {"replica-set keys only with EnableReplicaSet",
         {{"ReplicaSet", "rs0"}, {"SecondaryServers", "h2"}, {"ReadPreference", "secondary"}},
         [](const MDSettings& s) {
             // Both names were given and are still dropped, since the key that enables the replica
             // set is missing.
             EXPECT_EQ("", s.m_replicaSet.GetAsUTF8());
             EXPECT_EQ("", s.m_secondaryServers.GetAsUTF8());
         }},
        {"replica-set keys by their aliases", {{"UseReplicaSet", "true"}, {"ReplicaSetName", "rs0"}},
         [](const MDSettings& s) {
             // The condition has to be met through the alias too. If only the literal
             // EnableReplicaSet were looked for, the set name "rs0" would be dropped as in the
             // case before.
             EXPECT_TRUE(s.m_enableReplicaSet);
             EXPECT_EQ("rs0", s.m_replicaSet.GetAsUTF8());
         }},
        {"SCRAM reads the credentials",
         {{"authMechanism", "scram-sha-256"}, {"UID", "ann"}, {"PWD", "p@ss"}, {"AuthenticationDatabase", "users"}},
         [](const MDSettings& s) {
             // The mechanism is written in lower case and still counts as SCRAM, so user and
             // password are read. AuthenticationDatabase replaces the default source "admin" with
             // "users".
             EXPECT_EQ("ann", s.m_uid.GetAsUTF8());
             EXPECT_EQ("p@ss", s.m_pwd.GetAsUTF8());
             EXPECT_EQ("users", s.m_authSource.GetAsUTF8());
         }},
        {"PWD with a protected password beside it",
         {{"authMechanism", "PLAIN"}, {"UID", "ann"}, {"PWD", "p@ss"}, {"ENCRYPTED_PWD", "AQAAAA=="},
          {"ENCRYPTED_sslPEMKeyPwd", "AQAAAA=="}, {"SSL", "1"}},
         [](const MDSettings& s) {
             // PWD is taken as it stands and the protected value beside it changes nothing.
             EXPECT_EQ("p@ss", s.m_pwd.GetAsUTF8());
             // The protected key password is not used even though SSL is on, so the field stays
             // empty.
             EXPECT_EQ("", s.m_sslPEMKeyPwd);
         }},
        {"no mechanism reads the credentials for the server's SCRAM", {{"UID", "ann"}, {"PWD", "x"}},
         [](const MDSettings& s) {
             // A user is enough for the credentials to be read. The mechanism stays empty instead
             // of being filled with a guess, which leaves the choice of SCRAM variant to the
             // server.
             EXPECT_EQ("ann", s.m_uid.GetAsUTF8());
             EXPECT_EQ("x", s.m_pwd.GetAsUTF8());
             EXPECT_EQ("", s.m_authMechanism.GetAsUTF8());
         }},
        {"no mechanism and no user reads no password", {{"PWD", "x"}},
         [](const MDSettings& s) { EXPECT_EQ("", s.m_pwd.GetAsUTF8()); }},
        {"None clears the credentials", {{"authMechanism", "None"}, {"UID", "ann"}, {"PWD", "x"}},
         [](const MDSettings& s) {
             // An explicit None differs from no mechanism at all: the same two keys that were read
             // in the case above are dropped here.
             EXPECT_EQ("", s.m_uid.GetAsUTF8());
             EXPECT_EQ("", s.m_pwd.GetAsUTF8());
         }},
        {"GSSAPI names its service", {{"authMechanism", "GSSAPI"}, {"UID", "ann"}},
         [](const MDSettings& s) {
             // No key names the service, so this is its default.
             EXPECT_EQ("mongodb", s.m_gssapiServiceName.GetAsUTF8());
             // The user is not kept, and its missing password is no error. PLAIN with the same
             // keys is refused for want of PWD.
             EXPECT_EQ("", s.m_uid.GetAsUTF8());
         }},
        {"socket time-out 0 is given", {{"SocketTimeoutMS", "0"}},
         [](const MDSettings& s) { EXPECT_EQ(0, s.m_socketTimeoutMS); }},
        {"LoadMetadataTable is on only for 1", {{"LoadMetadataTable", "2"}},
         [](const MDSettings& s) { EXPECT_FALSE(s.m_loadMetadataTable); }},
        {"an empty LoadMetadataTable keeps the default", {{"LoadMetadataTable", ""}},
         [](const MDSettings& s) { EXPECT_TRUE(s.m_loadMetadataTable); }},
        {"port at both ends of its range, spaces around", {{"Port", " 65535 "}},
         [](const MDSettings& s) { EXPECT_EQ(65535, s.m_port); }},
        {"port 1", {{"Port", "1"}}, [](const MDSettings& s) { EXPECT_EQ(1, s.m_port); }},
        {"an empty port keeps the default", {{"Port", ""}},
         [](const MDSettings& s) { EXPECT_EQ(MD_PORT_NOT_GIVEN, s.m_port); }},
    };
    for (const ReadCase& c : cases)
    {
        // A failing check reports a line inside a lambda, so the trace is what tells which row it
        // belongs to.
        SCOPED_TRACE(c.m_name);
        ReadResult result;
        ReadInto(result, c.m_pairs);
        c.m_check(result.m_settings);
    }
}

// The catalog passed to ReadAll takes precedence over the Database key. An empty one counts as not
// given and falls back to the key.
TEST(MDSettingsReader, TheCurrentCatalogWinsOverDatabase)
{
    ReadResult withCatalog;
    ReadInto(withCatalog, {{"Database", "fromkey"}}, "fromattribute");
    EXPECT_EQ("fromattribute", withCatalog.m_settings.m_database.GetAsUTF8());
    ReadResult withoutCatalog;
    ReadInto(withoutCatalog, {{"Database", "fromkey"}});
    EXPECT_EQ("fromkey", withoutCatalog.m_settings.m_database.GetAsUTF8());
}

TEST(MDSettingsReader, NoneWithAUserWarnsThatItFallsBackToNoAuthentication)
{
    ReadResult result;
    ReadInto(result, {{"authMechanism", "none"}, {"UID", "ann"}, {"PWD", "secret-pwd"}});
    // Asserted, not just expected, because the next line takes element 0 of the list.
    ASSERT_EQ(1u, result.m_log.Messages("LogWarning").size());
    // The mechanism appears as it was typed, "none", not in the spelling the driver uses
    // elsewhere.
    EXPECT_NE(std::string::npos, result.m_log.Messages("LogWarning")[0].find("User: ann, Mechanism: none"));
    // The text occurs in no other pair, so finding it in the log could only mean that the password
    // was written there.
    EXPECT_FALSE(result.m_log.Saw("secret-pwd"));
}

TEST(MDSettingsReader, RefusesWhatItMustNotGuess)
{
    // The mechanism name is checked whether or not there is a user, as the kerberos row shows. A
    // name that is known but no longer supported gets a different error from one that is unknown.
    const struct
    {
        const char* m_name;
        Pairs m_pairs;
        // The key of the error message, not a connection key.
        const char* m_key;
        // The message parameters in order, compared exactly, so both their number and their
        // sequence matter.
        std::vector<std::string> m_params;
    } cases[] = {
        {"unknown mechanism", {{"authMechanism", "SCRAM-SHA-512"}, {"UID", "ann"}, {"PWD", "x"}},
         "MDUnknownAuthMechanism", {"SCRAM-SHA-512"}},
        {"unknown mechanism without a user", {{"authMechanism", "kerberos"}}, "MDUnknownAuthMechanism", {"kerberos"}},
        {"mechanism the client no longer has", {{"authMechanism", "MONGODB-CR"}, {"UID", "ann"}, {"PWD", "x"}},
         "MDAuthMechanismNotSupported", {"MONGODB-CR"}},
        {"certificate check neither yes nor no", {{"SSL", "1"}, {"sslAllowInvalidCertificates", "maybe"}},
         "MDInvalidBooleanSetting", {"sslAllowInvalidCertificates", "maybe"}},
        {"TLS neither yes nor no", {{"SSL", "sometimes"}}, "MDInvalidBooleanSetting", {"SSL", "sometimes"}},
        {"user without password", {{"authMechanism", "PLAIN"}, {"UID", "ann"}}, "DSIReqSettingNotFound", {"PWD"}},
        {"user without password or mechanism", {{"UID", "ann"}}, "DSIReqSettingNotFound", {"PWD"}},
        // Only the Windows setup stores a password protected; here it never stands for PWD.
        {"user with only a protected password",
         {{"authMechanism", "PLAIN"}, {"UID", "ann"}, {"ENCRYPTED_PWD", "AQAAAA=="}}, "DSIReqSettingNotFound", {"PWD"}},
        {"port not a number", {{"Port", "abc"}}, "MDInvalidPortSetting", {"Port", "abc"}},
        {"port above 65535", {{"Port", "70000"}}, "MDInvalidPortSetting", {"Port", "70000"}},
        {"port 65536 that wraps to 0", {{"Port", "65536"}}, "MDInvalidPortSetting", {"Port", "65536"}},
        {"port 0", {{"Port", "0"}}, "MDInvalidPortSetting", {"Port", "0"}},
        {"negative port", {{"Port", "-1"}}, "MDInvalidPortSetting", {"Port", "-1"}},
        {"port with trailing text", {{"Port", "27017x"}}, "MDInvalidPortSetting", {"Port", "27017x"}},
    };
    // The port has to be checked before it is narrowed to 16 bits. 65536 would wrap to 0, and
    // 70000 to 70000 - 65536 = 4464, which would look like an ordinary port and connect to the
    // wrong place.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ReadResult result;
        // ReadInto adds a Server, so a missing server cannot be the error that is caught here.
        const MDTest::ThrownError error = MDTest::ErrorOf([&] { ReadInto(result, c.m_pairs); });
        ASSERT_TRUE(error.m_thrown);
        EXPECT_EQ(c.m_key, error.m_key);
        EXPECT_EQ(c.m_params, error.m_params);
    }
}

TEST(MDSettingsReader, ServerIsRequiredUnderOneOfItsNames)
{
    // The port is a readable one, which leaves the missing server as the only thing to refuse.
    const DriverSupport::DSSettingsMap settings = MDTest::Settings({{"Port", "1"}});
    DriverSupport::DSConnectionSettingProperties props;
    props.m_aliasKeys = CONNECTION_KEY_ALIASES_MAP;
    SupportTest::RecordingLogger log;
    MDSettings read;
    MDSettingsReader reader(settings, props, log);
    const MDTest::ThrownError error = MDTest::ErrorOf([&] { reader.ReadAll(read, Support::tolva_wstring::Empty()); });
    EXPECT_EQ("DSIReqSettingNotFound", error.m_key);
    // The error names Server, although Host would have satisfied the reader as well.
    EXPECT_EQ(std::vector<std::string>{"Server"}, error.m_params);
}

// A number key whose text is no number of its size, or a flag of a key that
// guards security that is neither yes nor no, fails the connect naming the
// key and what it takes. Every other number key keeps its default, with a
// warning in the log naming the key, and every other flag is false.
TEST(MDSettingsReader, AValueThatDoesNotReadIsRefusedNamingTheKeyOrKeepsTheDefault)
{
    // The number rows pair each key with the limits of the type it is read into, as the error
    // reports them. 200 is a perfectly good number, but LoadMetadataTable is read as a signed
    // 8-bit value, which ends at 127. Twenty nines exceed even the signed 64-bit limit of the
    // socket time-out.
    const struct
    {
        const char* m_key;
        const char* m_text;
        // Empty: no error.
        const char* m_error;
        // For number keys these are the key, its text, and the smallest and largest value
        // accepted. Port and the flags have errors of their own that carry no range.
        std::vector<std::string> m_params;
    } refused[] = {
        {"SocketTimeoutMS", "abc", "MDInvalidNumberSetting",
         {"SocketTimeoutMS", "abc", "-9223372036854775808", "9223372036854775807"}},
        {"SocketTimeoutMS", "99999999999999999999", "MDInvalidNumberSetting",
         {"SocketTimeoutMS", "99999999999999999999", "-9223372036854775808", "9223372036854775807"}},
        {"CustomSourceNameColumnLength", "abc", "MDInvalidNumberSetting",
         {"CustomSourceNameColumnLength", "abc", "0", "4294967295"}},
        {"CustomSourceNameColumnLength", "-1", "MDInvalidNumberSetting",
         {"CustomSourceNameColumnLength", "-1", "0", "4294967295"}},
        {"LoadMetadataTable", "abc", "MDInvalidNumberSetting", {"LoadMetadataTable", "abc", "-128", "127"}},
        {"LoadMetadataTable", "200", "MDInvalidNumberSetting", {"LoadMetadataTable", "200", "-128", "127"}},
        {"Port", "abc", "MDInvalidPortSetting", {"Port", "abc"}},
        {"SSL", "abc", "MDInvalidBooleanSetting", {"SSL", "abc"}},
    };
    for (const auto& c : refused)
    {
        // Several rows share a key, so the trace needs the text as well to tell them apart.
        SCOPED_TRACE(std::string(c.m_key) + "=" + c.m_text);
        ReadResult result;
        const MDTest::ThrownError error = MDTest::ErrorOf([&] { ReadInto(result, {{c.m_key, c.m_text}}); });
        ASSERT_TRUE(error.m_thrown);
        EXPECT_EQ(c.m_error, error.m_key);
        EXPECT_EQ(c.m_params, error.m_params);
    }

    // The field a key fills, as text.
    typedef std::function<std::string(const MDSettings&)> Field;
    const struct
    {
        const char* m_key;
        // Turning the value into text lets fields of different integer types share one table.
        Field m_field;
    } kept[] = {
        {"DefaultStringColumnLength", [](const MDSettings& s) { return std::to_string(s.m_defaultStringColumnLength); }},
        {"DefaultBinaryColumnLength", [](const MDSettings& s) { return std::to_string(s.m_defaultBinaryColumnLength); }},
        {"JsonColumnSize", [](const MDSettings& s) { return std::to_string(s.m_jsonColumnSize); }},
        {"DefaultContainerColumnLength",
         [](const MDSettings& s) { return std::to_string(s.m_defaultContainerColumnLength); }},
        {"SamplingLimit", [](const MDSettings& s) { return std::to_string(s.m_samplingLimit); }},
        {"SamplingStepSize", [](const MDSettings& s) { return std::to_string(s.m_samplingStepSize); }},
        {"BatchSize", [](const MDSettings& s) { return std::to_string(s.m_batchSize); }},
        {"DmlBatchSize", [](const MDSettings& s) { return std::to_string(s.m_dmlBatchSize); }},
        {"WriteConcern", [](const MDSettings& s) { return std::to_string(s.m_writeConcern); }},
        {"WriteConcernTimeout", [](const MDSettings& s) { return std::to_string(s.m_writeConcernTimeout); }},
        {"PersistMetadata", [](const MDSettings& s) { return std::to_string(s.m_persistMetadata); }},
        {"DefaultTimestampPrecision", [](const MDSettings& s) { return std::to_string(s.m_defaultTimestampPrecision); }},
        {"ServerSelectionTimeoutMS", [](const MDSettings& s) { return std::to_string(s.m_serverSelectionTimeoutMS); }},
    };
    for (const auto& c : kept)
    {
        SCOPED_TRACE(c.m_key);
        ReadResult defaults;
        // The defaults come from a read without the key, so this test need not change when a
        // default does.
        ReadInto(defaults, {});
        ReadResult result;
        EXPECT_FALSE(MDTest::ErrorOf([&] { ReadInto(result, {{c.m_key, "abc"}}); }).m_thrown);
        EXPECT_EQ(c.m_field(defaults.m_settings), c.m_field(result.m_settings));
        const std::vector<std::string> warnings = result.m_log.Messages("LogWarning");
        // Other warnings may be logged too, so one match is enough. The words before the key and
        // the full stop after it make the match exact: BatchSize is not found in a warning about
        // DmlBatchSize, nor WriteConcern in one about WriteConcernTimeout.
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& in_warning) {
            return std::string::npos != in_warning.find(std::string("reading setting ") + c.m_key + ".");
        })) << c.m_key;
    }

    // A flag that guards nothing is false for any text but 1 or true.
    ReadResult flags;
    // One row of each kind: "abc" and "yes" read as false without an error, and "TRUE" shows that
    // the word counts in any letter case.
    ReadInto(flags, {{"EnableDoubleBuffer", "abc"}, {"EnablePassdownOptimization", "yes"}, {"UseJsonColumn", "TRUE"}});
    EXPECT_FALSE(flags.m_settings.m_enableDoubleBuffer);
    EXPECT_FALSE(flags.m_settings.m_enablePassdownOptimization);
    EXPECT_TRUE(flags.m_settings.m_useJsonColumn);
}

// Besides case, the whole text must match. "SCRAM-SHA-2" is only the start of a known name and
// stays unknown, and the leading space in " PLAIN" is not trimmed, although the port key allows
// spaces around its number.
TEST(MDSettingsReader, MechanismNamesAreKnownWithoutRegardToCase)
{
    const struct
    {
        const char* m_text;
        // Empty text and "none" are separate kinds because the reader treats them differently:
        // without a mechanism the credentials are read, with none they are dropped.
        MDAuthKind m_kind;
    } cases[] = {{"", MD_AUTH_NONE_GIVEN},          {"none", MD_AUTH_NONE},
                 {"scram-sha-1", MD_AUTH_SCRAM_SHA_1}, {"SCRAM-SHA-256", MD_AUTH_SCRAM_SHA_256},
                 {"Plain", MD_AUTH_PLAIN},           {"gssapi", MD_AUTH_GSSAPI},
                 {"MONGODB-CR", MD_AUTH_MONGODB_CR},  {"SCRAM-SHA-2", MD_AUTH_UNKNOWN},
                 {" PLAIN", MD_AUTH_UNKNOWN}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_kind, ClassifyAuthMechanism(Support::tolva_wstring(c.m_text))) << c.m_text;
    }
}

} // namespace
