// Connecting and disconnecting: the keys read in order, the settings logged
// with their secrets masked, the one authentication the user configured, the
// server version check and the properties that describe the session.
#include "DataStore/Core/MDConnection.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DSI/DSIEnvPropertyKey.h"
#include "DSI/IEnvironment.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/API/MDDeadline.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettingsReader.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Metadata/MDSchemaMapLoader.h"
#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Logger/DSLogger.h"
#include "DriverSupport/Logger/DSLoggerFactory.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/AttributeData.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Tolva {
namespace DocODBC {

using Support::AttributeData;
using Support::tolva_wstring;

namespace {

const char* const CONNECT_CLASS = "MDConnection";

// The "%s" format keeps a percent sign in the message from being read as a format, and snprintf
// cuts a message that is too long for the fixed buffer and still ends it with a null.
void ConnectSetError(bson_error_t& out_error, uint32_t in_domain, uint32_t in_code, const char* in_message)
{
    out_error.domain = in_domain;
    out_error.code = in_code;
    snprintf(out_error.message, sizeof(out_error.message), "%s", in_message);
}

// Puts the settings' mechanism and source back however the attempt ends.
class ConnectAttemptRestorer
{
public:
    // The old values are copied in the initializer list, before the body overwrites them.
    // Authenticate passes references to fields of these same settings, so in_mechanism may be the
    // very field assigned to.
    ConnectAttemptRestorer(MDSettings& io_settings, const tolva_wstring& in_mechanism, const tolva_wstring& in_source)
        : m_settings(io_settings), m_mechanism(io_settings.m_authMechanism), m_source(io_settings.m_authSource)
    {
        m_settings.m_authMechanism = in_mechanism;
        m_settings.m_authSource = in_source;
    }
    // Runs on a normal exit and also when the MDClient constructor throws, so a failed attempt
    // does not leave its source in the settings.
    ~ConnectAttemptRestorer()
    {
        m_settings.m_authMechanism = m_mechanism;
        m_settings.m_authSource = m_source;
    }

    ConnectAttemptRestorer(const ConnectAttemptRestorer&) = delete;
    ConnectAttemptRestorer& operator=(const ConnectAttemptRestorer&) = delete;

private:
    MDSettings& m_settings;
    const tolva_wstring m_mechanism;
    const tolva_wstring m_source;
};

} // namespace

// Works in a fixed order: read the keys into fresh settings, connect under the time limits, and
// only then publish the session's properties. A connect that fails throws before that last part,
// so the server, user and catalog properties keep their earlier values.
void MDConnection::HandleConnect(const DriverSupport::DSSettingsMap& in_settings)
{
    static const char* const FUNCTION = "HandleConnect";
    MD_LOG_ENTRANCE(GetLog(), CONNECT_CLASS, FUNCTION);
    const Support::AutoPtr<DriverSupport::DSConnectionSettingProperties> props(
        GetConnectionSettingProperties(in_settings));
    MDSettingsReader reader(in_settings, *props, ConnectionLog(), GetWarningListener());

    tolva_wstring activityId;
    // Done before the settings are logged, so that those entries are written with the activity id
    // already set. m_log is dereferenced directly, which relies on GetLog having created it.
    if (reader.ReadText("ActivityId", activityId) && !activityId.IsEmpty())
    {
        DriverSupport::DSLoggerFactory::SetActivityId(activityId, *m_log);
    }
    const std::vector<std::string> secrets{"sslPEMKeyPwd"};
    DriverSupport::DSConnectionUtils::LogConnectionSettings(
        ConnectionLog(), in_settings, &secrets, DriverSupport::DSProductHelper::GetSettingNameCaseBehaviour(), true);
    SetConnectionSettings(in_settings);

    // The flag is cleared by each connect, even one that fails later. A second attempt therefore
    // starts from new settings and inherits nothing from the first, while settings not yet used by
    // a connect are kept as they are.
    if (!m_settings.m_holdsDefaults)
    {
        m_settings = MDSettings();
    }
    m_settings.m_holdsDefaults = false;
    // The property is in seconds and the settings are in milliseconds: 30 becomes 30000. With 0
    // there is no login timeout and m_connectTimeoutMS is left as it was.
    const tolva_uint32 loginTimeout = GetProperty(DSI::DSI_CONN_LOGIN_TIMEOUT)->GetUInt32Value();
    if (0 != loginTimeout)
    {
        m_settings.m_connectTimeoutMS = loginTimeout * 1000;
    }
    reader.ReadAll(m_settings, *GetProperty(DSI::DSI_CONN_CURRENT_CATALOG)->GetWStringValue());
    // Only the value 2 marks an ODBC 2 application; later versions than 3 count as ODBC 3 here.
    m_settings.m_isOdbc3Application = 2 != GetParentEnvironment()->GetProperty(DSI::DSI_ENV_ODBC_VERSION)->GetInt32Value();

    // Everything that asks the server, the schema map included, within the
    // login timeout; without one, reaching the server within the connect
    // time-out and the rest until the server has been silent for that long.
    const MDDeadline deadline(static_cast<tolva_uint64>(loginTimeout) * 1000,
                              (0 == loginTimeout) ? m_settings.m_connectTimeoutMS : 0);
    // Set by ConnectToServer through its reference, so the value is still there after that call
    // throws.
    bool reachTimedOut = false;
    std::string stoppedAt;
    try
    {
        // With a login timeout of 30 the deadline is 30000 ms in all and the reach limit is 0,
        // meaning none. Without one, and with a connect time-out of 5000, the deadline has no
        // total, allows 5000 ms of silence, and reaching the server gets 5000 ms.
        ConnectToServer((0 == loginTimeout) ? m_settings.m_connectTimeoutMS : 0, reachTimedOut);
    }
    catch (const Support::ErrorException& e)
    {
        // With no limit passed the error is a real one and goes to the caller. Otherwise it is
        // most likely a result of the time running out, so it is kept as text for the log and a
        // timeout error is thrown further down.
        if (!deadline.HasPassed() && !reachTimedOut)
        {
            if (Support::DIAG_COMM_LINK_FAILURE == e.GetStateKey())
            {
                // A link that broke before the connection was made: it could
                // not be made, as with a server that refuses it.
                Support::ErrorException notMade(e);
                // Only the state of the copy changes; the message stays that of the original
                // error.
                notMade.SetStateKey(Support::DIAG_CLIENT_CANT_CONNECT);
                TOLVA_THROW(notMade);
            }
            TOLVA_RETHROW;
        }
        const std::vector<tolva_wstring>* params = e.GetMessageParams();
        stoppedAt = e.GetMessageKeyOrText().GetAsUTF8() +
                    (((nullptr != params) && !params->empty()) ? " " + params->front().GetAsUTF8() : std::string());
    }
    // Also a connect that got to its end late, past errors it let go by.
    if (deadline.HasPassed() || reachTimedOut)
    {
        // The reach limit is looked at first, so one cause is reported when both have passed. The
        // log text and the throws below choose in the same order: reach, silence, login timeout.
        const bool stalled = !reachTimedOut && deadline.HasStalled();
        MD_LOG_ERROR(GetLog(), CONNECT_CLASS, FUNCTION, "The connect did not finish %s of %u ms%s%s",
                     reachTimedOut ? "reaching the server within the connect time-out"
                     : stalled     ? "as the server was silent for the connect time-out"
                                   : "within the login timeout",
                     (0 == loginTimeout) ? m_settings.m_connectTimeoutMS : loginTimeout * 1000,
                     stoppedAt.empty() ? "" : "; it stopped at: ", stoppedAt.c_str());
        // Closed while the deadline still holds: nothing waits on the server.
        m_metadata.Clear();
        m_client.Clear();
        if (reachTimedOut)
        {
            // This error and "MDConnectStalled" give the limit in milliseconds, while
            // "MDLoginTimeout" gives seconds, as the application set it.
            ThrowKeyWithState(Support::DIAG_TIMEOUT_EXPIRED, "MDConnectTimedOut",
                              {tolva_wstring(std::to_string(m_settings.m_connectTimeoutMS))});
        }
        if (stalled)
        {
            ThrowKeyWithState(Support::DIAG_TIMEOUT_EXPIRED, "MDConnectStalled",
                              {tolva_wstring(std::to_string(m_settings.m_connectTimeoutMS))});
        }
        ThrowKeyWithState(Support::DIAG_TIMEOUT_EXPIRED, "MDLoginTimeout",
                          {tolva_wstring(std::to_string(loginTimeout))});
    }

    // Has to come before the DSI_CONN_SHOULD_COMPRESS property is set below, which is taken from
    // the setting read here.
    reader.ReadEnableTempTableCompression(m_settings);
    SetProperty(DSI::DSI_CONN_SERVER_NAME, AttributeData::MakeNewWStringAttributeData(m_settings.m_server));
    SetProperty(DSI::DSI_CONN_USER_NAME, AttributeData::MakeNewWStringAttributeData(m_settings.m_uid));
    SetProperty(DSI::DSI_CONN_CURRENT_CATALOG, AttributeData::MakeNewWStringAttributeData(m_settings.m_database));
    SetProperty(DSI::DSI_CONN_SHOULD_COMPRESS,
                AttributeData::MakeNewUInt16AttributeData(m_settings.m_enableTempTableCompression ? 1 : 0));
    // Reads the version from m_client, so it can run only after a connect that succeeded.
    SetServerVersionProperty();
}

// The order matters: the client must be in place before its version is read, and the version is
// checked before the catalog and the schema map are built on that client. A return without an
// exception means that all of it is done.
void MDConnection::ConnectToServer(tolva_uint32 in_reachMs, bool& out_reachTimedOut)
{
    // Log lines from here carry the name of the calling method.
    static const char* const FUNCTION = "HandleConnect";
    bson_error_t error;
    bool authenticated = false;
    {
        // A bound on the whole of it, not on silence: a server that trickles
        // its answers in is never silent for long.
        const MDDeadline reach(in_reachMs);
        // The reach limit ends with this block, so loading or sampling the schema map afterwards
        // does not count against it.
        try
        {
            authenticated = Authenticate(error);
        }
        catch (const Support::ErrorException&)
        {
            // Asked before the rethrow, because the reach object is gone once the block is left;
            // HandleConnect needs the answer in its own catch.
            out_reachTimedOut = reach.HasPassed();
            TOLVA_RETHROW;
        }
        // A client that was obtained late still counts as connected, so passing the limit matters
        // only when the attempt failed.
        out_reachTimedOut = !authenticated && reach.HasPassed();
    }
    if (!authenticated)
    {
        if (MDClient::IsAuthorizationError(error))
        {
            // The authorization check found no right to read: ODBC's 28000,
            // in the words of the same refusal when the catalog is read.
            MD_LOG_INFO(GetLog(), CONNECT_CLASS, FUNCTION, "The user may not read the database %s: %.504s (code %u)",
                        m_settings.m_database.GetAsUTF8().c_str(), error.message, error.code);
            ThrowKeyWithState(Support::DIAG_INVALID_AUTH_SPEC, "MDUnauthorizedDatabaseField", {m_settings.m_database});
        }
        TOLVA_THROW(MDClient::CreateConnectError(error));
    }
    // Stored before the settings are handed to MDMetadata and the loader, so both get them with
    // the version filled in.
    m_settings.m_serverVersionMajor = m_client->GetVersionMajor();
    m_settings.m_serverVersionMinor = m_client->GetVersionMinor();
    MD_LOG_INFO(GetLog(), CONNECT_CLASS, FUNCTION, "Connected to MongoDB server version %d.%d.%d",
                m_client->GetVersionMajor(), m_client->GetVersionMinor(), m_client->GetVersionBuild());
    // The oldest server accepted is 2.4; a 2.2 server ends here, before anything is read from its
    // catalog.
    if (!m_client->IsServerHigherThanOrEqualTo(2, 4))
    {
        ThrowKey("MDServerVersionNotSupported");
    }
    m_metadata = new MDMetadata(*m_client, m_settings, GetLog());
    // The loader lives for this statement only. m_loadMetadata is false after SkipLoadingMetadata.
    MDSchemaMapLoader(*m_client, *m_metadata, m_settings, GetLog(), GetWarningListener()).LoadAtConnect(m_loadMetadata);
}

// The numbers are padded with zeros, not cut: 4.2.8 gives "04.02.0008" and 10.0.12 gives
// "10.00.0012".
void MDConnection::SetServerVersionProperty()
{
    char version[64];
    snprintf(version, sizeof(version), "%02d.%02d.%04d", m_client->GetVersionMajor(), m_client->GetVersionMinor(),
             m_client->GetVersionBuild());
    SetProperty(DSI::DSI_CONN_DBMS_VER, AttributeData::MakeNewWStringAttributeData(tolva_wstring(version)));
}

bool MDConnection::Authenticate(bson_error_t& out_error)
{
    MD_LOG_ENTRANCE(GetLog(), CONNECT_CLASS, "Authenticate");
    // Gives the caller a usable message should the attempt return false without filling in an
    // error.
    ConnectSetError(out_error, 0, 0, "Unknown connection error.");
    // Only what the user configured: no weaker mechanism and no other source
    // is ever tried behind their back.
    const bool scram = IsScramAuth(ClassifyAuthMechanism(m_settings.m_authMechanism));
    // authSource counts only for SCRAM with a user name. With another mechanism, or without a
    // user, the Database setting is the source, even if authSource was given.
    const tolva_wstring& source =
        (scram && !m_settings.m_uid.IsEmpty()) ? m_settings.m_authSource : m_settings.m_database;
    return TryToAuthenticate(m_settings.m_authMechanism, source, out_error);
}

// The new client stays in a local pointer until the check has passed. A failed attempt destroys it
// on return and leaves m_client untouched.
bool MDConnection::TryToAuthenticate(const tolva_wstring& in_mechanism, const tolva_wstring& in_source,
                                     bson_error_t& io_error)
{
    static const char* const FUNCTION = "TryToAuthenticate";
    MD_LOG_ENTRANCE(GetLog(), CONNECT_CLASS, FUNCTION);
    MD_LOG_INFO(GetLog(), CONNECT_CLASS, FUNCTION, "Mechanism: %s, Database: %s",
                (in_mechanism.IsEmpty() && !m_settings.m_uid.IsEmpty()) ? "the server's SCRAM"
                                                                        : in_mechanism.GetAsUTF8().c_str(),
                in_source.GetAsUTF8().c_str());
    Support::AutoPtr<MDClient> client;
    {
        // The changed mechanism and source hold only while the client is constructed; the end of
        // this block restores the user's own values before the check below.
        const ConnectAttemptRestorer restorer(m_settings, in_mechanism, in_source);
        client = new MDClient(m_settings, GetLog(), m_credentials);
    }
    // Optional, by a setting: listing the collections shows whether the user may read the
    // database. Without it a missing right is not noticed in this method.
    if (m_settings.m_authorizationCheckAtConnect)
    {
        const std::string database = m_settings.m_database.GetAsUTF8();
        mongoc_database_t* handle = client->GetDatabase(database);
        bson_error_t listError;
        char** names = client->GetCollectionNames(handle, listError);
        // Released before the result is tested, so the failure path does not leak it.
        mongoc_database_destroy(handle);
        if (nullptr == names)
        {
            io_error = listError;
            return false;
        }
        // Only the success of the listing matters, so the names are freed unread.
        bson_strfreev(names);
    }
    // Detach gives up ownership; without it the local pointer would destroy the client that
    // m_client now holds.
    m_client = client.Detach();
    return true;
}

void MDConnection::Disconnect()
{
    MD_LOG_ENTRANCE(GetLog(), CONNECT_CLASS, "Disconnect");
    m_metadata.Clear();
    m_client.Clear();
    // Drops the user, the password and every other key of the session, along with any sampling
    // settings set since the connect.
    m_settings = MDSettings();
    // HandleConnect passes this property to ReadAll, so a name left here would carry the old
    // database into the next connect.
    SetProperty(DSI::DSI_CONN_CURRENT_CATALOG, AttributeData::MakeNewWStringAttributeData(tolva_wstring::Empty()));
}

} // namespace DocODBC
} // namespace Tolva
