// The connection test of the setup dialog, in this process against the
// local java server (DOCODBC_TEST_URI_JAVA), and its settings request.
#include "setup_test_support.h"

#include "DataStore/Setup/DSTestResultDialog.h"
#include "DataStore/Setup/DSTestSettingsRequest.h"
#include "Support/Variant.h"
#include "testing/support/TestServers.h"

#include <cstdlib>

using namespace SetupTest;
using Tolva::DriverSupport::DSTestResultDialog;
using Tolva::DriverSupport::DSTestSettingsRequest;
using Tolva::Support::tolva_wstring;
using Tolva::Support::Variant;

namespace {

// The host and port of a "mongodb://host:port/..." address.
bool ServerOfTestUri(std::string& out_host, std::string& out_port)
{
    // getenv gives null when the variable is not set. Like the two later refusals, this one
    // returns before either output is written.
    const char* uri = getenv("DOCODBC_TEST_URI_JAVA");
    if (nullptr == uri)
    {
        return false;
    }
    std::string rest(uri);
    const std::string scheme = "mongodb://";
    if (0 != rest.compare(0, scheme.size(), scheme))
    {
        return false;
    }
    rest = rest.substr(scheme.size());
    // Cutting after the last '@' drops the credentials even if the password holds an '@' itself.
    // "ann:p@w@db:27017,b:27018/x" becomes "db:27017,b:27018/x" here, and the next line cuts that
    // to "db:27017", the first host of the list.
    rest = rest.substr(rest.rfind('@') == std::string::npos ? 0 : rest.rfind('@') + 1);
    rest = rest.substr(0, rest.find_first_of("/?,"));
    // The last colon is the one before the port, so "[::1]:27017" splits into "[::1]" and "27017".
    // An address without a port is refused; no default is filled in.
    const std::string::size_type colon = rest.rfind(':');
    if (std::string::npos == colon)
    {
        return false;
    }
    out_host = rest.substr(0, colon);
    out_port = rest.substr(colon + 1);
    return true;
}

bool StartsWith(const std::string& in_text, const std::string& in_start)
{
    return 0 == in_text.compare(0, in_start.size(), in_start);
}

} // namespace

TEST(SetupConnectionTest, AReachableServerShowsSuccessAndTheVersions)
{
    std::string host;
    std::string port;
    DOCODBC_REQUIRE_SERVER(ServerOfTestUri(host, port), "no test server (DOCODBC_TEST_URI_JAVA)");
    // Values only held in memory (nothing is saved) are the ones tested.
    auto configuration = MakeConfiguration({{"Server", host}, {"Port", port}, {"Database", "setup_test"}});
    const std::string outcome = DSTestResultDialog::DescribeConnectionTest(*configuration).GetAsUTF8();
    EXPECT_TRUE(StartsWith(outcome, "SUCCESS! \r\n\r\nSuccessfully connected to data source!\r\n\r\nODBC Version: "))
        << outcome;
    // The tested code runs in this process, so the pointer size of the test tells which bitness
    // the outcome has to name.
    const char* const bitness = (8 == sizeof(void*)) ? "\r\nBitness: 64-bit" : "\r\nBitness: 32-bit";
    // Versions and locale differ between machines, so just the labels are looked for; the leading
    // "\r\n" requires each to start a line.
    for (const char* line : {"\r\nDriver Version: ", bitness, "\r\nLocale: "})
    {
        EXPECT_NE(std::string::npos, outcome.find(line)) << line << " in " << outcome;
    }
}

TEST(SetupConnectionTest, AnUnreachableServerShowsFailureAndTheMessageOnly)
{
    // Port 1 answers nothing; the selection gives up after a second.
    auto configuration = MakeConfiguration(
        {{"Server", "127.0.0.1"}, {"Port", "1"}, {"ServerSelectionTimeoutMS", "1000"},
         {"ServerSelectionTryOnce", "1"}});
    const std::string outcome = DSTestResultDialog::DescribeConnectionTest(*configuration).GetAsUTF8();
    ASSERT_TRUE(StartsWith(outcome, "FAILED!\r\n\r\n")) << outcome;
    // Being longer than the heading proves that some message follows it, without tying the test to
    // the wording.
    EXPECT_GT(outcome.size(), std::string("FAILED!\r\n\r\n").size()) << "no message";
    EXPECT_EQ(std::string::npos, outcome.find("ODBC Version")) << outcome;
    EXPECT_EQ(std::string::npos, outcome.find("Message not found")) << outcome;
}

TEST(SetupConnectionTest, TheRequestTakesEverySettingAsTheUsersAndChangesNone)
{
    Tolva::DSI::DSIConnSettingRequestMap settings;
    settings[tolva_wstring("Server")] = Variant(std::string("h"));
    DSTestSettingsRequest request(settings);
    // The setting was added as "Server", so this lookup has to ignore case.
    EXPECT_TRUE(request.IsUserInputSetting(tolva_wstring("SERVER")));
    EXPECT_FALSE(request.IsUserInputSetting(tolva_wstring("Port")));
    EXPECT_FALSE(request.AreSettingsModifiable());
    EXPECT_FALSE(request.HasOdbcSettings());
    request.AddOrUpdateConnectionSetting(tolva_wstring("Port"), Variant(std::string("1")));
    request.RemoveConnectionSetting(tolva_wstring("Server"));
    EXPECT_EQ(1u, request.GetSettings().size());
    // Comparing addresses shows that the request refers to the caller's map and holds no copy, so
    // the map has to outlive the request.
    EXPECT_EQ(&settings, &request.GetSettings());
    // With no ODBC settings, asking for the section has to fail with an error; which key it
    // carries is left open.
    EXPECT_NE("", ErrorKeyOf([&]() { request.GetOdbcSectionSettings(); }));
}
