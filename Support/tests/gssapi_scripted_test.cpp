// The security classes against a GSS-API library with scripted answers.
#include "Support/Security/TolvaLocalCredentials.h"
#include "Support/Security/TolvaSecurityContext.h"
#include "Support/Security/TolvaCredentialFactory.h"

#include "Support/tests/helpers.h"
#include "Support/tests/platform_helpers.h"
#include "Support/tests/security/fake_gssapi.h"
#include "testing/support/TestPaths.h"

#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CatchError;
using SupportTest::W;

namespace {

// Runs the credentials, security context and factory classes against a fake GSS-API library whose
// script and counters sit in one fake_gss_state record. The fixture opens the same module that it
// names to GSSAPIWrapper, resets the record and sets the default principal and the number of
// rounds for each side. A test may then adjust the script, calls the classes and reads the
// counters. Objects often live in an inner block, so that the live counts can be checked for 0
// once they are destroyed.
class ScriptedGss : public ::testing::Test
{
protected:
    ScriptedGss() : m_api(std::vector<std::string>{DocodbcTest::ModulePath("fake_gssapi")})
    {
        // Opening the same module again yields the mapping that the wrapper uses, so m_state is
        // the very record its calls change.
        m_handle = dlopen(DocodbcTest::ModulePath("fake_gssapi"), RTLD_NOW);
        EXPECT_NE(nullptr, m_handle);
        fake_gss_state_fn get = reinterpret_cast<fake_gss_state_fn>(dlsym(m_handle, "fake_gss_state_get"));
        EXPECT_NE(nullptr, get);
        m_state = get();
        // The library stays mapped between tests of one process: start afresh.
        *m_state = fake_gss_state();
        std::strcpy(m_state->default_principal, "Default.User@EXAMPLE.ORG");
        m_state->accept_rounds = 1;
        m_state->init_rounds = 2;
    }
    // m_state points into the library and must not be used after this.
    ~ScriptedGss() override { dlclose(m_handle); }

    static AutoArrayPtr<unsigned char> Token(const std::string& in_text)
    {
        // Holds the bytes without a terminator, so the token's length is that of the text.
        AutoArrayPtr<unsigned char> token(in_text.size());
        std::memcpy(token.Get(), in_text.data(), in_text.size());
        return token;
    }

    static std::string Text(const AutoArrayPtr<unsigned char>& in_token)
    {
        // A null token reads as empty text; tests that need to tell the two apart ask IsNull.
        return in_token.IsNull() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(in_token.Get()), in_token.GetLength());
    }

    GSSAPIWrapper m_api;
    // Keeps the library mapped, and m_state valid, even while m_api has it unloaded.
    void* m_handle;
    fake_gss_state* m_state;
};

} // namespace

TEST_F(ScriptedGss, CredentialsAreAcquiredOncePerPrincipalWhateverTheCase)
{
    {
        // The last argument selects the usage: false acquires credentials for initiating, true for
        // accepting, as the next test shows.
        TolvaLocalCredentials credentials(nullptr, m_api, false);
        gss_cred_id_t defaultHandle = credentials.GetCredentialHandle();
        EXPECT_EQ(defaultHandle, credentials.GetCredentialHandle());
        EXPECT_EQ(1, m_state->acquire_calls);
        EXPECT_EQ(GSS_C_INITIATE, m_state->last_acquire_usage);
        EXPECT_EQ("Default.User@EXAMPLE.ORG", credentials.GetName().GetAsUTF8());

        // The default is stored under its principal's name.
        EXPECT_EQ(defaultHandle, credentials.GetCredentialHandle(W("default.user@example.org")));
        // Found under the principal's name in another case, so the library was not asked again.
        EXPECT_EQ(1, m_state->acquire_calls);

        gss_cred_id_t other = credentials.GetCredentialHandle(W("Other@EXAMPLE.ORG"));
        EXPECT_NE(defaultHandle, other);
        EXPECT_EQ(other, credentials.GetCredentialHandle(W("OTHER@example.org")));
        EXPECT_EQ(2, m_state->acquire_calls);
        EXPECT_EQ(2, m_state->live_creds);
    }
    // Destroying the credentials object releases both handles and the names behind them.
    EXPECT_EQ(0, m_state->live_creds);
    EXPECT_EQ(0, m_state->live_names);
}

TEST_F(ScriptedGss, DefaultCredentialsReuseAStoredPrincipal)
{
    TolvaLocalCredentials credentials(nullptr, m_api, true);
    gss_cred_id_t named = credentials.GetCredentialHandle(W("DEFAULT.USER@example.org"));
    gss_cred_id_t defaultHandle = credentials.GetCredentialHandle();
    EXPECT_EQ(named, defaultHandle);
    // The default principal's name is known only once its credentials are acquired, hence the
    // second call. The name then matches the stored entry, so the new handle is released and the
    // earlier one returned, leaving one alive.
    EXPECT_EQ(2, m_state->acquire_calls);
    EXPECT_EQ(1, m_state->release_cred_calls);
    EXPECT_EQ(1, m_state->live_creds);
    EXPECT_EQ(GSS_C_ACCEPT, m_state->last_acquire_usage);
}

TEST_F(ScriptedGss, RequestFlagsGoIntoTheFirstCallAndThenFreeze)
{
    {
        TolvaLocalCredentials credentials(nullptr, m_api, false);
        AutoPtr<ISecurityContext> context = credentials.GetSecurityContext(W("mongodb/db.example.org"));
        // Both flags must be set before the first GetToken, which passes them to the library.
        context->SetRequestDelegation(true);
        context->SetRequestMutualAuthentication(true);
        EXPECT_EQ("client-token", Text(context->GetToken()));
        EXPECT_EQ(static_cast<unsigned int>(GSS_C_DELEG_FLAG | GSS_C_MUTUAL_FLAG), m_state->first_init_flags);
        // The initiator speaks first, so there is no input yet.
        EXPECT_EQ(0ul, m_state->last_input_token_length);

        EXPECT_EQ("SecurityContextInProgress", CatchError([&] { context->SetRequestDelegation(false); }).m_key);
        EXPECT_EQ("SecurityContextInProgress",
                  CatchError([&] { context->SetRequestMutualAuthentication(false); }).m_key);
        // The refused change left the earlier setting in place.
        EXPECT_TRUE(context->GetRequestDelegation());

        // With init_rounds at 2 this call completes the exchange. Nothing is left to send, so the
        // token is null, and the library has seen the 13 bytes of "server-answer".
        EXPECT_TRUE(context->UpdateToken(Token("server-answer")).IsNull());
        EXPECT_EQ(13ul, m_state->last_input_token_length);
    }
    EXPECT_EQ(0, m_state->live_contexts);
    EXPECT_EQ(0, m_state->live_names);

    TolvaLocalCredentials credentials(nullptr, m_api, false);
    AutoPtr<ISecurityContext> plain = credentials.GetSecurityContext(W("u@EXAMPLE.ORG"), W("svc@host"));
    plain->GetToken();
    // Neither flag is requested unless the caller sets it.
    EXPECT_EQ(0u, m_state->first_init_flags);
}

TEST_F(ScriptedGss, ServerExchangeNeedsAsManyRoundsAsTheLibraryAsks)
{
    // One more round than the fixture's default, so the first call ends with a reply to send and
    // no credentials.
    m_state->accept_rounds = 2;
    {
        TolvaCredentialFactory factory(nullptr, m_api);
        AutoArrayPtr<unsigned char> reply;
        AutoPtr<ICredentials> client = factory.GetAuthenticatedCredentials(Token("alice@EXAMPLE.ORG"), reply);
        EXPECT_TRUE(client.IsNull());
        EXPECT_EQ("server-token", Text(reply));
        EXPECT_EQ(GSS_C_ACCEPT, m_state->last_acquire_usage);

        // Has to be the same factory, since the unfinished context carries over from the first
        // call. The client's name below comes from the first token, not from this one.
        client = factory.GetAuthenticatedCredentials(Token("second"), reply);
        ASSERT_FALSE(client.IsNull());
        // The finished exchange also clears the reply left from the first round.
        EXPECT_TRUE(reply.IsNull());
        EXPECT_EQ("alice@EXAMPLE.ORG", client->GetName().GetAsUTF8());
        EXPECT_EQ(1, m_state->live_contexts) << "handed over to the credentials";
    }
    EXPECT_EQ(0, m_state->live_contexts);
    EXPECT_EQ(0, m_state->live_creds);
    EXPECT_EQ(0, m_state->live_names);
}

TEST_F(ScriptedGss, RefusedNamesAndTokensCarryTheErrorText)
{
    TolvaLocalCredentials credentials(nullptr, m_api, false);
    const auto principal = CatchError([&] { credentials.GetCredentialHandle(W("!nobody")); });
    EXPECT_EQ("FailedToAcquireCredentials", principal.m_key);
    // The service name is already refused while the context is constructed, before a token is
    // asked for.
    const auto spn = CatchError([&] { TolvaSecurityContext context(nullptr, m_api, GSS_C_NO_CREDENTIAL, W("!svc")); });
    EXPECT_EQ("IntegratedSecurityAuthFailed", spn.m_key);
    ASSERT_EQ(1u, spn.m_params.size());
    // The major code's messages come first, then those of the mechanism for the minor code, then
    // both numbers. 131072 is 2 << 16, which lies in the bits for routine errors.
    EXPECT_EQ("Routine Error: \ngss 131072 message 1\ngss 131072 message 2\n"
              "Mechanism Info: \nmech 77 message 1\nmech 77 message 2\nMajor: 131072 Minor: 77",
              spn.m_params[0]);

    TolvaCredentialFactory factory(nullptr, m_api);
    AutoArrayPtr<unsigned char> reply = Token("stale");
    // A null token is an error, not the start of an exchange, and has the same key as the refused
    // service name.
    const auto empty = CatchError([&] { factory.GetAuthenticatedCredentials(AutoArrayPtr<unsigned char>(), reply); });
    EXPECT_EQ("IntegratedSecurityAuthFailed", empty.m_key);
    // Checked while credentials and factory are still alive: the failed calls themselves left no
    // name behind.
    EXPECT_EQ(0, m_state->live_names);
}

TEST_F(ScriptedGss, ErrorTextFollowsTheMessageContext)
{
    // The bits that are set choose the heading: 1 is supplementary, and 50331648, or 3 << 24, is a
    // calling error. A part that is zero gets no section. The numbered messages come one per call,
    // so reading continues until the message context is 0 again. For minor code 0xDEAD a fixed
    // sentence replaces the messages.
    const struct
    {
        OM_uint32 m_major;
        OM_uint32 m_minor;
        const char* m_text;
    } cases[] = {
        {GSS_S_CONTINUE_NEEDED, 0,
         "Supplementary Info: \ngss 1 message 1\ngss 1 message 2\nMajor: 1 Minor: 0"},
        {0, 0xDEAD, "Mechanism Info: \nError retrieving GSS error message.\nMajor: 0 Minor: 57005"},
        {GSS_S_CALL_BAD_STRUCTURE, 0,
         "Calling Error: \ngss 50331648 message 1\ngss 50331648 message 2\nMajor: 50331648 Minor: 0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_text, m_api.GetErrorMessage(c.m_major, c.m_minor).GetAsUTF8());
    }
}

TEST_F(ScriptedGss, UnloadedLibraryLoadsAgainOnTheNextCall)
{
    TolvaLocalCredentials credentials(nullptr, m_api, false);
    credentials.GetCredentialHandle();
    // The credentials acquired above outlive the unloading. GetName needs the library once more,
    // so the wrapper must load it and resolve its functions again.
    m_api.Unload();
    // Our own handle keeps the library and its record mapped.
    EXPECT_EQ("Default.User@EXAMPLE.ORG", credentials.GetName().GetAsUTF8());
}
