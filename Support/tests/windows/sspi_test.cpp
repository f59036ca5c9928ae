// The SSPI security classes under Wine, which has no domain and no Kerberos
// ticket: every exchange fails with the system's text (no crash, no hang),
// the status texts, the request flags, and the authenticated credentials'
// refusals and impersonation guard.
#include "Support/Exceptions/ErrorException.h"
#include "Support/Security/SSPIWrapper.h"
#include "Support/Security/TolvaAuthenticatedCredentials.h"
#include "Support/Security/TolvaLocalCredentials.h"
#include "Support/Security/TolvaSecurity.h"
#include "Support/tests/recording_logger.h"
#include "Support/tests/thrown_error.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::ErrorOf;
using SupportTest::RecordingLogger;

namespace {

std::string U8(const tolva_wstring& in_text)
{
    return in_text.GetAsUTF8();
}

std::string KeyOf(const ErrorException& in_error)
{
    return U8(in_error.GetMessageKeyOrText());
}

std::string FirstParamOf(const ErrorException& in_error)
{
    const std::vector<tolva_wstring>* params = in_error.GetMessageParams();
    return ((nullptr == params) || params->empty()) ? std::string("<none>") : U8(params->front());
}

// The system's own text of a code, as FormatMessageW gives it.
std::string SystemText(DWORD in_code)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                       nullptr, in_code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    const std::string text = (0 == length) ? std::string() : U8(tolva_wstring(buffer, static_cast<int>(length)));
    LocalFree(buffer);
    return text;
}

// The text of one of the failures SSPI gives without a domain or a ticket
// (Wine knows no texts for them: the fallback with the status's number).
bool IsStatusTextOfAFailure(const std::string& in_text)
{
    for (SECURITY_STATUS status : {SEC_E_NO_CREDENTIALS, SEC_E_SECPKG_NOT_FOUND, SEC_E_INTERNAL_ERROR,
                                   SEC_E_NO_AUTHENTICATING_AUTHORITY, SEC_E_TARGET_UNKNOWN, SEC_E_LOGON_DENIED,
                                   SEC_E_UNSUPPORTED_FUNCTION, SEC_E_WRONG_PRINCIPAL})
    {
        if (U8(SSPIWrapper::GetSecurityStatusText(status)) == in_text)
        {
            return true;
        }
    }
    return false;
}

class NoAction : public ICredentials::PrivilegedAction
{
public:
    void* operator()() override
    {
        m_ran = true;
        return nullptr;
    }
    bool m_ran = false;
};

} // namespace

TEST(SSPIStatusText, SystemTextAsItComesElseTheUnsignedCode)
{
    // Line ends kept: the text is used as the system gives it.
    for (SECURITY_STATUS status : {SECURITY_STATUS(ERROR_ACCESS_DENIED), SECURITY_STATUS(ERROR_FILE_NOT_FOUND)})
    {
        SCOPED_TRACE(status);
        const std::string expected = SystemText(static_cast<DWORD>(status));
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(expected, U8(SSPIWrapper::GetSecurityStatusText(status)));
    }
    struct Row
    {
        SECURITY_STATUS m_status;
        const char* m_text;
    };
    const Row rows[] = {
        {static_cast<SECURITY_STATUS>(0x80097FFF), "Status Code: 2148106239"},
        {static_cast<SECURITY_STATUS>(0x0009FFF1), "Status Code: 655345"},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(SystemText(static_cast<DWORD>(row.m_status)).empty()) << "the system knows the code";
        EXPECT_EQ(row.m_text, U8(SSPIWrapper::GetSecurityStatusText(row.m_status)));
    }
}

TEST(SSPIRequestFlags, AllocatedOutputPlusTheRequestedServices)
{
    struct Row
    {
        bool m_mutual;
        bool m_delegation;
        unsigned long m_flags;
    };
    const Row rows[] = {{false, false, 0x100}, {true, false, 0x102}, {false, true, 0x101}, {true, true, 0x103}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_flags, SSPIWrapper::ClientRequestFlags(row.m_mutual, row.m_delegation));
    }
    EXPECT_EQ(0x103ul, SSPIWrapper::SERVER_REQUEST_FLAGS);
}

// Without a domain or a ticket the current user's credentials cannot be
// had: the failure names the call and carries the system's text, which the
// log line repeats; each later try fails the same way.
TEST(SSPICredentials, LocalCredentialsWithoutADomainFailWithTheSystemsText)
{
    TolvaSecurity security;
    RecordingLogger log;
    AutoPtr<ICredentialFactory> factory = security.CreateCredentialFactory(&log);
    ASSERT_FALSE(factory.IsNull());
    AutoPtr<ICredentials> credentials = factory->GetLocalCredentials();
    ASSERT_FALSE(credentials.IsNull());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        const ErrorException error = ErrorOf([&] { credentials->GetName(); });
        EXPECT_EQ("FailedToAcquireCredentials", KeyOf(error));
        const std::string text = FirstParamOf(error);
        EXPECT_TRUE(IsStatusTextOfAFailure(text)) << text;
        EXPECT_TRUE(log.Saw("Failed to acquire credentials: " + text)) << text;
        const ErrorException again = ErrorOf([&] { credentials->GetSecurityContext(tolva_wstring("mongodb/host")); });
        EXPECT_EQ("FailedToAcquireCredentials", KeyOf(again));
    }
    // A named principal fails alike, and no half-made handle stays behind.
    TolvaLocalCredentials* local = dynamic_cast<TolvaLocalCredentials*>(credentials.Get());
    ASSERT_NE(nullptr, local);
    const ErrorException named =
        ErrorOf([&] { local->GetCredentialHandle(tolva_wstring("nobody@EXAMPLE.INVALID")); });
    EXPECT_EQ("FailedToAcquireCredentials", KeyOf(named));
    // Every operation left its entrance record.
    bool sawEntrance = false;
    for (const RecordingLogger::Entry& entry : log.Entries())
    {
        if (("LogFunctionEntrance" == entry.m_operation) && ("GetCredentialHandle(Default)" == entry.m_function))
        {
            sawEntrance = ("Tolva::Support" == entry.m_namespace) && ("TolvaLocalCredentials" == entry.m_class);
        }
    }
    EXPECT_TRUE(sawEntrance);
}

// The server side without service credentials: a client's token is refused
// with the system's text, and the next exchange starts afresh.
TEST(SSPICredentials, AcceptingWithoutServiceCredentialsFailsEachTime)
{
    TolvaSecurity security;
    AutoPtr<ICredentialFactory> factory = security.CreateCredentialFactory(nullptr);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        AutoArrayPtr<unsigned char> token(16);
        for (size_t i = 0; i < token.GetLength(); ++i)
        {
            token[i] = static_cast<unsigned char>(0x60 + i);
        }
        AutoArrayPtr<unsigned char> reply(4);
        const ErrorException error = ErrorOf([&] { factory->GetAuthenticatedCredentials(token, reply); });
        const std::string key = KeyOf(error);
        EXPECT_TRUE(("FailedToAcquireCredentials" == key) || ("IntegratedSecurityAuthFailed" == key)) << key;
        EXPECT_TRUE(IsStatusTextOfAFailure(FirstParamOf(error))) << FirstParamOf(error);
    }
}

TEST(SSPIAuthenticatedCredentials, OnlyNameAndImpersonationAreOffered)
{
    SSPIWrapper api;
    RecordingLogger log;
    // A context SSPI does not know: impersonating it fails before the action.
    TolvaAuthenticatedCredentials credentials(&log, api, new CtxtHandle());
    NoAction action;
    const ErrorException impersonation = ErrorOf([&] { credentials.ExecuteAs(action); });
    EXPECT_EQ("ThreadImpersonationFailed", KeyOf(impersonation));
    EXPECT_EQ(U8(SSPIWrapper::GetSecurityStatusText(SEC_E_INVALID_HANDLE)), FirstParamOf(impersonation));
    EXPECT_FALSE(action.m_ran);
    EXPECT_TRUE(log.Saw("Failed to apply credential impersonation: "));

    const ErrorException name = ErrorOf([&] { credentials.GetName(); });
    EXPECT_EQ("FailedToGetUsername", KeyOf(name));
    EXPECT_EQ(U8(SSPIWrapper::GetSecurityStatusText(SEC_E_INVALID_HANDLE)), FirstParamOf(name));
    EXPECT_TRUE(log.Saw("Failed to query context for name: "));

    struct Row
    {
        std::function<void()> m_call;
        const char* m_operation;
    };
    const Row rows[] = {
        {[&] { credentials.GetCredentialHandle(); }, "TolvaAuthenticatedCredentials::GetCredentialHandle"},
        {[&] { credentials.GetCredentialHandle(tolva_wstring("a@B")); },
         "TolvaAuthenticatedCredentials::GetCredentialHandle"},
        {[&] { credentials.GetSecurityContext(tolva_wstring("svc/host")); },
         "TolvaAuthenticatedCredentials::GetSecurityContext"},
        {[&] { credentials.GetSecurityContext(tolva_wstring("a@B"), tolva_wstring("svc/host")); },
         "TolvaAuthenticatedCredentials::GetSecurityContext"},
    };
    for (const Row& row : rows)
    {
        const ErrorException refused = ErrorOf(row.m_call);
        EXPECT_EQ("InvalidOperation", KeyOf(refused));
        const std::vector<tolva_wstring>* params = refused.GetMessageParams();
        ASSERT_NE(nullptr, params);
        ASSERT_EQ(3u, params->size());
        EXPECT_EQ(row.m_operation, U8((*params)[0]));
        EXPECT_NE(std::string::npos, U8((*params)[1]).find("TolvaAuthenticatedCredentials_Windows.cpp"));
        EXPECT_LT(0, std::stoi(U8((*params)[2])));
    }
}
