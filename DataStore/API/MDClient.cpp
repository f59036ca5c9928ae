// The connection's one gateway to the server: builds the "mongodb://" URI from the settings.
#include "DataStore/API/MDClient.h"

#include "DSI/CancelScope.h"
#include "DataStore/API/MDDeadlineStream.h"
#include "DataStore/API/MDTlsFiles.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"

#include <cstdio>
#include <cstring>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

const char* const CLIENT_CLASS = "MDClient";

// The error's message and code, the parameters of every key made of it.
std::vector<tolva_wstring> ClientErrorParams(const bson_error_t& in_error)
{
    // The length is bounded by the array, so a message that fills it without a terminating NUL is
    // not read past its end.
    const std::size_t length = strnlen(in_error.message, sizeof(in_error.message));
    std::vector<tolva_wstring> params;
    params.push_back(tolva_wstring::CreateFromUTF8(in_error.message, static_cast<tolva_int32>(length)));
    params.push_back(tolva_wstring(std::to_string(in_error.code)));
    return params;
}

// The general form of a native error. CreateApiError and CreateConnectError both fall back on it
// when they find no more specific state.
Support::ErrorException ClientNativeError(const bson_error_t& in_error)
{
    return Support::ErrorException(Support::DIAG_GENERAL_ERROR, MD_ERROR, tolva_wstring("MDNativeError"),
                                   ClientErrorParams(in_error));
}

} // namespace

// Connects and then asks for the server's version, so a constructed client has answered at least
// one command. The log level is taken once here; without a log it is LOG_OFF.
MDClient::MDClient(MDSettings& io_settings, Support::ILogger* in_log, Support::ICredentials* in_credentials)
    : m_client(nullptr),
      m_writeConcern(nullptr),
      m_settings(io_settings),
      m_logLevel((nullptr == in_log) ? Support::LOG_OFF : in_log->GetLogLevel()),
      m_log(in_log),
      m_major(0),
      m_minor(0),
      m_build(0)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CLASS, "MDClient");
    try
    {
        Connect(in_credentials);
        RetrieveServerVersion();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the handles are
        // released here before the exception goes on.
        Disconnect();
        TOLVA_RETHROW;
    }
}

MDClient::~MDClient()
{
    mongoc_write_concern_destroy(m_writeConcern);
    mongoc_client_destroy(m_client);
}

bool MDClient::IsDebugLogged() const
{
    return (Support::LOG_DEBUG == m_logLevel) || (Support::LOG_TRACE == m_logLevel);
}

// Builds the client and its options without touching the network: libmongoc connects on the first
// command, which is the one in RetrieveServerVersion. TLS options and the deadline stream must
// therefore be in place by the end of this method.
void MDClient::Connect(Support::ICredentials* in_credentials)
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CLASS, "Connect");
    MDTlsFiles::Check(m_settings);
    const std::string uriText = BuildUri(m_settings, in_credentials);
    bson_error_t error;
    mongoc_uri_t* uri = mongoc_uri_new_with_error(uriText.c_str(), &error);
    mongoc_client_t* client = (nullptr == uri) ? nullptr : mongoc_client_new_from_uri(uri);
    // The client keeps its own copy of the URI, so this one is released whether or not the client
    // was made. A null URI is accepted.
    mongoc_uri_destroy(uri);
    if (nullptr == client)
    {
        // The parser's message may quote the URI, which holds the password.
        if (-1 != m_settings.m_database.Find(tolva_wstring(".")))
        {
            // A dot in the database name, as in "a.b", gets a key of its own; other failures at
            // this point share the general one.
            ThrowKey("MDDotInDBNameError");
        }
        ThrowKey("MDConnError");
    }
    // The old client goes only once the new one exists, so a failure above leaves m_client
    // unchanged.
    mongoc_client_destroy(m_client);
    m_client = client;
    ApplyTlsOptions();
    MDDeadlineStream::Install(m_client);
    if (m_settings.m_database.IsEmpty())
    {
        // Filled in after the URI was built, so the URI is made from the setting as given. The
        // version command needs a database name to run against.
        m_settings.m_database = tolva_wstring("test");
    }
    mongoc_write_concern_destroy(m_writeConcern);
    m_writeConcern = mongoc_write_concern_new();
    mongoc_write_concern_set_w(m_writeConcern, m_settings.m_writeConcern);
    mongoc_write_concern_set_journal(m_writeConcern, m_settings.m_writeConcernJournaled);
    mongoc_write_concern_set_wtimeout_int64(m_writeConcern, m_settings.m_writeConcernTimeout);
}

void MDClient::ApplyTlsOptions()
{
    if (!m_settings.m_ssl)
    {
        return;
    }
    // A copy of the defaults, so the shared structure is not altered.
    mongoc_ssl_opt_t options = *mongoc_ssl_opt_get_default();
    // Stores a pointer into the settings' string without copying it, so the string must live until
    // the options are handed over. An empty setting keeps the default.
    auto setIfGiven = [](const char*& out_field, const std::string& in_value) {
        if (!in_value.empty())
        {
            out_field = in_value.c_str();
        }
    };
    setIfGiven(options.pem_file, m_settings.m_sslPEMKeyFile);
    setIfGiven(options.pem_pwd, m_settings.m_sslPEMKeyPwd);
    setIfGiven(options.ca_file, m_settings.m_sslCAFile);
    setIfGiven(options.ca_dir, m_settings.m_sslCADir);
    setIfGiven(options.crl_file, m_settings.m_sslCRLFile);
    options.weak_cert_validation = m_settings.m_sslAllowInvalidCertificates;
    // The client copies the options.
    mongoc_client_set_ssl_opts(m_client, &options);
}

void MDClient::Disconnect()
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CLASS, "Disconnect");
    mongoc_client_destroy(m_client);
    // Null marks the handle as released, so a later Disconnect or the destructor does not free it
    // twice.
    m_client = nullptr;
    mongoc_write_concern_destroy(m_writeConcern);
    m_writeConcern = nullptr;
}

void MDClient::RetrieveServerVersion()
{
    MD_LOG_ENTRANCE(m_log, CLIENT_CLASS, "ServerVersionRetrieval");
    bson_t command;
    bson_init(&command);
    BSON_APPEND_DOUBLE(&command, "buildInfo", 1.0);
    bson_t reply;
    bson_error_t error;
    const std::string database = m_settings.m_database.GetAsUTF8();
    const bool ok = mongoc_client_command_simple(m_client, database.c_str(), &command, nullptr, &reply, &error);
    bson_destroy(&command);
    if (!ok)
    {
        // libmongoc initialises the reply even when the command fails, so it has to be destroyed
        // on this path as well.
        bson_destroy(&reply);
        TOLVA_THROW(CreateConnectError(error));
    }
    int parts[3] = {0, 0, 0};
    bool usable = false;
    bson_iter_t iter;
    bson_iter_t element;
    if (bson_iter_init_find(&iter, &reply, "versionArray") && BSON_ITER_HOLDS_ARRAY(&iter) &&
        bson_iter_recurse(&iter, &element))
    {
        int count = 0;
        // Stops after three numbers or at the first element that is not an int32. [4, 4, 29, 0]
        // gives 4, 4, 29 and ignores the last; [4, 4] ends with a count of 2 and is not usable.
        while ((count < 3) && bson_iter_next(&element) && BSON_ITER_HOLDS_INT32(&element))
        {
            parts[count++] = bson_iter_int32(&element);
        }
        usable = 3 == count;
    }
    if (usable)
    {
        // Must come before the reply is destroyed, as the capabilities are read from it.
        m_capabilities = MDServerCapabilities::FromBuildInfo(reply, parts[0], parts[1]);
    }
    bson_destroy(&reply);
    // Checked only after the reply has been released, so the throw leaks nothing. The version
    // members are set only from a complete version.
    if (!usable)
    {
        ThrowKey("MDServerVersionReadError");
    }
    m_major = parts[0];
    m_minor = parts[1];
    m_build = parts[2];
}

// The minor number counts only when the majors are equal: 4.2 passes for 3.6, but not for 4.4. The
// build number is not considered.
bool MDClient::IsServerHigherThanOrEqualTo(int in_major, int in_minor) const
{
    return (m_major > in_major) || ((m_major == in_major) && (m_minor >= in_minor));
}

bool MDClient::IsWriteAcknowledged() const
{
    // 0 and -1 are libmongoc's values for writes without acknowledgement. Its other negative
    // values, such as those for the default and for majority, count as acknowledged.
    const int32_t w = mongoc_write_concern_get_w(m_writeConcern);
    return (0 != w) && (-1 != w);
}

bool MDClient::IsConnectionFailure(const bson_error_t& in_error)
{
    return (MONGOC_ERROR_SERVER_SELECTION == in_error.domain) || (MONGOC_ERROR_STREAM == in_error.domain);
}

// Narrower than IsConnectionFailure: when server selection fails nothing was sent, while after a
// stream error it is unknown whether the server carried out the command.
bool MDClient::IsUnanswered(const bson_error_t& in_error)
{
    return MONGOC_ERROR_STREAM == in_error.domain;
}

Support::ErrorException MDClient::CreateApiError(const bson_error_t& in_error)
{
    // Errors outside the two connection domains are reported as they are, even if the statement
    // has been cancelled meanwhile.
    if (!IsConnectionFailure(in_error))
    {
        return ClientNativeError(in_error);
    }
    // The client reports a wait that the statement's query time-out or
    // cancel ended (MDDeadlineStream, MDCancelableSocket) as a failed
    // socket: it is that time-out or cancel, and the link is sound.
    const DSI::CancelFlag* flag = DSI::CancelScope::Current();
    if ((nullptr != flag) && flag->IsRaised())
    {
        return flag->GetError();
    }
    // After a failed check a single-threaded client leaves the server alone
    // for a cool-down (5 s) and says only this of it.
    const bool coolingDown = (MONGOC_ERROR_SERVER_SELECTION == in_error.domain) &&
                             (0 == strncmp(in_error.message, "No servers yet eligible for rescan",
                                           strlen("No servers yet eligible for rescan")));
    // Both cases have the state of a lost link; only the message key differs.
    return Support::ErrorException(Support::DIAG_COMM_LINK_FAILURE, MD_ERROR,
                                   tolva_wstring(coolingDown ? "MDServerCoolingDown" : "MDConnectionLost"),
                                   ClientErrorParams(in_error));
}

Support::ErrorException MDClient::CreateConnectError(const bson_error_t& in_error)
{
    // AuthenticationFailed, as a server reports it to a command.
    const uint32_t SERVER_AUTHENTICATION_FAILED = 18;
    Support::ErrorException error = ClientNativeError(in_error);
    if ((MONGOC_ERROR_SERVER_SELECTION == in_error.domain) || (MONGOC_ERROR_STREAM == in_error.domain))
    {
        error.SetStateKey(Support::DIAG_CLIENT_CANT_CONNECT);
        // The client's message names the check that failed; the connect's
        // own failure says why.
        const std::string cause = MDDeadlineStream::LastConnectFailure();
        const std::string message(in_error.message, strnlen(in_error.message, sizeof(in_error.message)));
        // The cause is added only if the message does not already contain it, so it is not said
        // twice.
        if (!cause.empty() && (std::string::npos == message.find(cause)))
        {
            // The copy keeps domain and code and changes only the text. A message "A" with cause
            // "B" becomes "A (B)", cut to the size of the array if it is too long.
            bson_error_t explained = in_error;
            snprintf(explained.message, sizeof(explained.message), "%s (%s)", message.c_str(), cause.c_str());
            Support::ErrorException withCause = ClientNativeError(explained);
            withCause.SetStateKey(Support::DIAG_CLIENT_CANT_CONNECT);
            return withCause;
        }
    }
    else if (((MONGOC_ERROR_CLIENT == in_error.domain) && (MONGOC_ERROR_CLIENT_AUTHENTICATE == in_error.code)) ||
             ((MONGOC_ERROR_SERVER == in_error.domain) && (SERVER_AUTHENTICATION_FAILED == in_error.code)))
    {
        // Rejected credentials get their own state, whether the client's handshake or the server's
        // reply reported them.
        error.SetStateKey(Support::DIAG_INVALID_AUTH_SPEC);
    }
    return error;
}

bool MDClient::IsAuthorizationError(const bson_error_t& in_error)
{
    // The bound is the whole array, so the message must be exactly "unauthorized"; a longer text
    // that starts with it does not match. The code is compared without regard to the domain.
    return (13 == in_error.code) || (0 == strncmp(in_error.message, "unauthorized", sizeof(in_error.message)));
}

} // namespace DocODBC
} // namespace Tolva
