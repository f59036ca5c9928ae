// Tests of gssapi: GssApi.
#include "Support/Security/GSSAPIWrapper.h"
#include "Support/Security/TolvaAuthenticatedCredentials.h"
#include "Support/Security/TolvaSecurity.h"
#include "Support/Security/TolvaSecurityContext.h"

#include "Support/tests/platform_helpers.h"
#include "tools/tests/helpers.h"

#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CatchError;

namespace {

// Provokes failures in the GSSAPI wrapper, the credentials and the security context, and checks
// the message key and parameters of the error each one raises. The tests that need a real Kerberos
// library ask HaveKerberos first and skip without it; the other two pass library names of their
// own and run everywhere. Where a missing ticket is the cause under test, a NoTicketEnvironment is
// made before the security objects, so that the machine's own tickets cannot turn the expected
// failure into a success.
bool HaveKerberos()
{
    // RTLD_NOW resolves the symbols at once, so a library that is present but cannot be linked
    // also counts as missing.
    void* handle = dlopen("libgssapi_krb5.so.2", RTLD_NOW);
    if (nullptr == handle)
    {
        return false;
    }
    dlclose(handle);
    return true;
}

// Points Kerberos at a ticket cache that does not exist and at an empty
// configuration, so nothing outside the test is read.
class NoTicketEnvironment
{
public:
    // Both variables are overwritten even if the caller's shell had set them. The directory exists
    // but the cache file in it is never created, so a lookup finds no ticket.
    NoTicketEnvironment()
    {
        m_config = m_dir.Path() + "/krb5.conf";
        ToolsTest::WriteWholeFile(m_config, "");
        setenv("KRB5CCNAME", ("FILE:" + m_dir.Path() + "/no-such-cache").c_str(), 1);
        setenv("KRB5_CONFIG", m_config.c_str(), 1);
    }
    // The body runs before the members are destroyed, so the variables stop naming the directory
    // before m_dir goes away.
    ~NoTicketEnvironment()
    {
        unsetenv("KRB5CCNAME");
        unsetenv("KRB5_CONFIG");
    }

private:
    ToolsTest::TempDir m_dir;
    std::string m_config;
};

// The size check has to come first: with a text shorter than the ending the unsigned subtraction
// would wrap round and compare would throw for a position out of range.
bool EndsWith(const std::string& in_text, const std::string& in_end)
{
    return in_text.size() >= in_end.size() && 0 == in_text.compare(in_text.size() - in_end.size(), in_end.size(), in_end);
}

} // namespace

TEST(GssApi, LoadFailureNamesTheLastLibraryTriedAtTheFirstCall)
{
    // Each row lists the libraries to try, in order, and the one the error must name. In the
    // second row the last library lacks the functions; were it not installed, the row would fail
    // to open it and still expect the same name.
    const struct
    {
        std::vector<std::string> m_names;
        std::string m_named;
    } cases[] = {
        {{"libgssapi-absent.so.9", "libgssapi-also-absent.so"}, "libgssapi-also-absent.so"},
        // Opens, but has none of the entry points.
        {{"libgssapi-absent.so.9", "libcrypto.so.3"}, "libcrypto.so.3"},
    };
    for (const auto& c : cases)
    {
        // Making the objects loads nothing.
        TolvaSecurity security(c.m_names);
        AutoPtr<ICredentialFactory> factory = security.CreateCredentialFactory(nullptr);
        AutoPtr<ICredentials> credentials = factory->GetLocalCredentials();

        // GetName is the first call that needs the library, so the load failure surfaces here and
        // not while the objects above were made.
        const auto caught = CatchError([&] { credentials->GetName(); });
        ASSERT_TRUE(caught.m_thrown) << c.m_named;
        EXPECT_EQ("GSSAPILoadFailed", caught.m_key);
        // Comparing the whole vector also proves that the name is the only parameter.
        EXPECT_EQ(std::vector<std::string>{c.m_named}, caught.m_params);
    }
}

TEST(GssApi, MissingTicketGivesTheLibrarysErrorText)
{
    if (!HaveKerberos())
    {
        GTEST_SKIP() << "MIT Kerberos is not installed";
    }
    // Must precede the security objects and outlive them, because the acquisition inside GetName
    // depends on the variables it sets.
    NoTicketEnvironment environment;
    TolvaSecurity security;
    AutoPtr<ICredentialFactory> factory = security.CreateCredentialFactory(nullptr);
    AutoPtr<ICredentials> credentials = factory->GetLocalCredentials();

    const auto caught = CatchError([&] { credentials->GetName(); });
    ASSERT_TRUE(caught.m_thrown);
    EXPECT_EQ("FailedToAcquireCredentials", caught.m_key);
    // An ASSERT, since the next line indexes the vector.
    ASSERT_EQ(1u, caught.m_params.size());
    const std::string& text = caught.m_params[0];
    // Position 0 means that the text opens with this section and nothing stands before it.
    EXPECT_EQ(0u, text.find("Routine Error: \n")) << text;
    EXPECT_NE(std::string::npos, text.find("Mechanism Info: \n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nMajor: ")) << text;
    // This sentence would mean that the library's own message could not be fetched.
    EXPECT_EQ(std::string::npos, text.find("Error retrieving GSS error message.")) << text;

}

// A first GetToken that fails must not lock the context: the request flags can still be changed
// afterwards.
TEST(GssApi, FailedFirstTokenKeepsTheRequestFlagsOpen)
{
    if (!HaveKerberos())
    {
        GTEST_SKIP() << "MIT Kerberos is not installed";
    }
    NoTicketEnvironment environment;
    // Declared before the context, which is handed the wrapper, so that it is destroyed after it.
    GSSAPIWrapper api;
    // GSS_C_NO_CREDENTIAL asks for the default credentials, which the environment above leaves
    // without a ticket. The top-level domain "invalid" is reserved, so the host cannot be a real
    // one.
    TolvaSecurityContext context(nullptr, api, GSS_C_NO_CREDENTIAL, tolva_wstring("host@server.invalid"));
    context.SetRequestDelegation(true);
    context.SetRequestMutualAuthentication(true);

    const auto caught = CatchError([&] { context.GetToken(); });
    ASSERT_TRUE(caught.m_thrown);
    EXPECT_EQ("IntegratedSecurityAuthFailed", caught.m_key);
    ASSERT_EQ(1u, caught.m_params.size());
    EXPECT_NE(std::string::npos, caught.m_params[0].find("\nMajor: ")) << caught.m_params[0];

    // Only one flag is switched off, so the checks also show that the other keeps its value.
    context.SetRequestDelegation(false);
    EXPECT_FALSE(context.GetRequestDelegation());
    EXPECT_TRUE(context.GetRequestMutualAuthentication());
}

TEST(GssApi, ErrorTextHasOneSectionPerKindOfStatus)
{
    if (!HaveKerberos())
    {
        GTEST_SKIP() << "MIT Kerberos is not installed";
    }
    GSSAPIWrapper api;
    const struct
    {
        // A major status packs three fields: the calling error in the top 8 bits, the routine
        // error in the next 8 and the supplementary bits in the lower 16. GSS_S_NO_CRED is 7 << 16
        // = 458752, and (3 << 24) + (2 << 16) = 50462720 gives both a calling and a routine
        // section.
        OM_uint32 m_major;
        // Zero in each row, which is why the rows that list "Mechanism Info" expect it to be
        // absent.
        OM_uint32 m_minor;
        std::vector<std::string> m_present;
        std::vector<std::string> m_absent;
        // The closing line starts with a newline only when a section precedes it.
        std::string m_end;
    } cases[] = {
        {GSS_S_CONTINUE_NEEDED, 0, {"Supplementary Info: \n"}, {"Routine Error", "Calling Error", "Mechanism Info"},
         "\nMajor: 1 Minor: 0"},
        {GSS_S_NO_CRED, 0, {"Routine Error: \n"}, {"Supplementary Info", "Mechanism Info"},
         "\nMajor: 458752 Minor: 0"},
        {GSS_S_CALL_BAD_STRUCTURE | GSS_S_BAD_NAME, 0, {"Routine Error: \n", "\nCalling Error: \n"}, {},
         "\nMajor: 50462720 Minor: 0"},
        {0, 0, {}, {"Info", "Error"}, "Major: 0 Minor: 0"},
    };
    for (const auto& c : cases)
    {
        const std::string text = api.GetErrorMessage(c.m_major, c.m_minor).GetAsUTF8();
        for (const auto& part : c.m_present)
        {
            EXPECT_NE(std::string::npos, text.find(part)) << text;
        }
        for (const auto& part : c.m_absent)
        {
            EXPECT_EQ(std::string::npos, text.find(part)) << text;
        }
        EXPECT_TRUE(EndsWith(text, c.m_end)) << text;
        EXPECT_EQ(std::string::npos, text.find("Error retrieving GSS error message.")) << text;
    }
    // The row for 0 and 0 checks just the ending and some absent words; this pins down the entire
    // text.
    EXPECT_EQ("Major: 0 Minor: 0", api.GetErrorMessage(0, 0).GetAsUTF8());
}

TEST(GssApi, AuthenticatedCredentialsOnlyGiveTheirName)
{
    // The library cannot be loaded, so a call that reached it would report GSSAPILoadFailed.
    // Expecting InvalidOperation shows that the calls are refused before that.
    GSSAPIWrapper api(std::vector<std::string>{"libgssapi-absent.so.9"});
    TolvaAuthenticatedCredentials credentials(nullptr, api, GSS_C_NO_CONTEXT);
    // ExecuteAs needs an action to refer to. If it were run it would return quietly, and the check
    // for a thrown error would fail.
    struct NoAction : ICredentials::PrivilegedAction
    {
        void* operator()() override { return nullptr; }
    } action;
    const struct
    {
        // Overloads share one operation name, so two rows may expect the same text.
        const char* m_operation;
        std::function<void()> m_call;
    } cases[] = {
        {"TolvaAuthenticatedCredentials::GetCredentialHandle", [&] { credentials.GetCredentialHandle(); }},
        {"TolvaAuthenticatedCredentials::GetCredentialHandle",
         [&] { credentials.GetCredentialHandle(tolva_wstring("u@R")); }},
        {"TolvaAuthenticatedCredentials::GetSecurityContext",
         [&] { credentials.GetSecurityContext(tolva_wstring("s@h")); }},
        {"TolvaAuthenticatedCredentials::GetSecurityContext",
         [&] { credentials.GetSecurityContext(tolva_wstring("u@R"), tolva_wstring("s@h")); }},
        {"TolvaAuthenticatedCredentials::ExecuteAs", [&] { credentials.ExecuteAs(action); }},
    };
    for (const auto& c : cases)
    {
        const auto caught = CatchError(c.m_call);
        ASSERT_TRUE(caught.m_thrown) << c.m_operation;
        EXPECT_EQ("InvalidOperation", caught.m_key);
        ASSERT_EQ(3u, caught.m_params.size());
        EXPECT_EQ(c.m_operation, caught.m_params[0]);
        // Only the end is compared, because the directory part of a source path depends on the
        // build.
        EXPECT_TRUE(EndsWith(caught.m_params[1], "TolvaAuthenticatedCredentials.cpp")) << caught.m_params[1];
        // atoi gives 0 for text that is not a number, so this requires a real, positive line
        // number.
        EXPECT_LT(0, std::atoi(caught.m_params[2].c_str()));
    }
}
