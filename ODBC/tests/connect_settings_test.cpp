// Connecting with the settings of the connection string and of odbc.ini,
// the output connection string, the negotiation of missing keys with the
// data store and SQLBrowseConnect, in-process.
#include "odbc_test_helpers.h"
#include "store/odbc_test_store.h"

#include <cstring>

using namespace ODBCTest;

namespace {

// Drives SQLDriverConnect, SQLConnect and SQLBrowseConnect against the test store and checks what
// comes back: the return code, the output string and the diagnostic records. Two helpers make the
// connecting call and pack all three into one outcome, so that a test can compare them after later
// calls have changed the handle. Where a connection succeeds, the server name read back from it
// shows which SERVER setting was used. The browsing tests depend on call order, because each round
// builds on what the handle kept from the round before.
struct SettingsOutcome
{
    SQLRETURN m_result;
    // Empty when the driver wrote nothing, because the helpers zero the buffer before the call.
    std::string m_out;
    std::vector<DiagRecordText> m_records;
};

SettingsOutcome SettingsDriverConnect(SQLHDBC in_dbc, const std::string& in_text, SQLUSMALLINT in_completion,
                             SQLSMALLINT in_capacity = 512)
{
    // The ODBC call takes a non-const pointer, so it gets a private copy of the text.
    std::string text = in_text;
    // The capacity passed in must not exceed these 512 bytes; a smaller one makes the driver cut
    // its answer.
    SQLCHAR out[512] = {0};
    SQLSMALLINT length = 0;
    SettingsOutcome outcome;
    outcome.m_result = SQLDriverConnect(in_dbc, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out,
                                        in_capacity, &length, in_completion);
    outcome.m_out = reinterpret_cast<char*>(out);
    // Read before anything else uses the handle, since the next ODBC call on it clears its
    // records.
    outcome.m_records = ReadDiagRecords(SQL_HANDLE_DBC, in_dbc);
    return outcome;
}

SettingsOutcome SettingsBrowse(SQLHDBC in_dbc, const std::string& in_text, SQLSMALLINT in_capacity = 512)
{
    std::string text = in_text;
    SQLCHAR out[512] = {0};
    SQLSMALLINT length = 0;
    SettingsOutcome outcome;
    outcome.m_result =
        SQLBrowseConnect(in_dbc, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out, in_capacity, &length);
    outcome.m_out = reinterpret_cast<char*>(out);
    outcome.m_records = ReadDiagRecords(SQL_HANDLE_DBC, in_dbc);
    return outcome;
}

// Needs a connected handle.
std::string SettingsServerName(SQLHDBC in_dbc)
{
    SQLCHAR server[64] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(in_dbc, SQL_SERVER_NAME, server, sizeof(server), nullptr));
    return reinterpret_cast<char*>(server);
}

std::string SettingsMessages(const std::vector<DiagRecordText>& in_records)
{
    std::string messages;
    for (const DiagRecordText& record : in_records)
    {
        messages += record.m_message + "\n";
    }
    return messages;
}

} // namespace

TEST(ConnectSettings, TheStringWinsOverTheSectionAndOnlyItsKeysComeBack)
{
    struct Case
    {
        const char* m_in;
        const char* m_out;
        const char* m_server;
    };
    // In the third row the key appears twice in different case: the first one wins and keeps its
    // spelling, so b vanishes. The braces there keep the semicolon inside the value, making the
    // server x;y, and stay in the output.
    const Case cases[] = {
        // Section a gives SERVER; the output keeps the application's keys in
        // name order after the leading keyword, never those of the section.
        {"DSN=a;zeta=1;Alpha=2", "DSN=a;Alpha=2;zeta=1;", "fromini"},
        {"DSN=a;SERVER=mine;", "DSN=a;SERVER=mine;", "mine"},
        {"dsn=a;DSN=b;server={x;y}", "dsn=a;server={x;y};", "x;y"},
        {"DSN=a;DRIVER={ODBC Test Store}", "DSN=a;DRIVER={ODBC Test Store};", "fromini"},
        {"DRIVER={ODBC Test Store};DSN=a;SERVER=s", "DRIVER={ODBC Test Store};DSN=a;SERVER=s;", "s"},
    };
    for (const Case& c : cases)
    {
        // Fresh handles for each row, so no connection or setting carries over.
        Handles handles(true);
        const SettingsOutcome outcome = SettingsDriverConnect(handles.m_dbc, c.m_in, SQL_DRIVER_NOPROMPT);
        ASSERT_EQ(SQL_SUCCESS, outcome.m_result) << c.m_in << ": " << SettingsMessages(outcome.m_records);
        EXPECT_EQ(c.m_out, outcome.m_out) << c.m_in;
        EXPECT_EQ(c.m_server, SettingsServerName(handles.m_dbc)) << c.m_in;
    }
}

TEST(ConnectSettings, RefusedInputs)
{
    struct Case
    {
        const char* m_in;
        SQLUSMALLINT m_completion;
        SQLRETURN m_result;
        // The SQLSTATEs of all records in order, separated by spaces; empty when no record is
        // expected.
        const char* m_states;
        const char* m_inLastMessage;
    };
    // The last record lists every missing key, credentials included. With AUTH=1 and only UID
    // given, 28000 comes first and the 08001 record after it names both PWD and SERVER.
    const Case cases[] = {
        // DRIVER first: section a is not read, so SERVER is missing.
        {"DRIVER={ODBC Test Store};DSN=a", SQL_DRIVER_NOPROMPT, SQL_ERROR, "08001", "{[SERVER]}"},
        {"UID=u;Server=s", SQL_DRIVER_NOPROMPT, SQL_ERROR, "HY000", "connection string is not valid"},
        // A credential missing too: 28000 first.
        {"DRIVER={ODBC Test Store};AUTH=1;UID=u", SQL_DRIVER_NOPROMPT, SQL_ERROR, "28000 08001", "{[PWD] [SERVER]}"},
        {"DSN=cred;SERVER=s", SQL_DRIVER_NOPROMPT, SQL_ERROR, "28000 08001", "{[PWD] [UID]}"},
        // The store's prompt is always cancelled.
        {"DRIVER={ODBC Test Store};SERVER=s", SQL_DRIVER_PROMPT, SQL_NO_DATA, "", ""},
        {"DRIVER={ODBC Test Store};", SQL_DRIVER_COMPLETE, SQL_NO_DATA, "", ""},
        {"DRIVER={ODBC Test Store};", SQL_DRIVER_COMPLETE_REQUIRED, SQL_NO_DATA, "", ""},
    };
    for (const Case& c : cases)
    {
        Handles handles(true);
        // The counter is shared by all tests in the process, so only its change counts: a refused
        // input must never reach the store's connect.
        const int connects = StoreControl::s_connectCalls;
        const SettingsOutcome outcome = SettingsDriverConnect(handles.m_dbc, c.m_in, c.m_completion);
        EXPECT_EQ(c.m_result, outcome.m_result) << c.m_in;
        EXPECT_EQ(c.m_states, StatesOf(outcome.m_records)) << c.m_in << ": " << SettingsMessages(outcome.m_records);
        // The cancelled prompts leave no records, and back() on an empty vector is undefined.
        if (!outcome.m_records.empty())
        {
            EXPECT_NE(std::string::npos, outcome.m_records.back().m_message.find(c.m_inLastMessage))
                << c.m_in << ": " << outcome.m_records.back().m_message;
        }
        EXPECT_EQ("", outcome.m_out) << c.m_in;
        EXPECT_EQ(connects, StoreControl::s_connectCalls) << c.m_in;
        // SQLDisconnect fails on a handle that has no connection, which proves that none was left
        // behind.
        EXPECT_EQ(SQL_ERROR, SQLDisconnect(handles.m_dbc)) << c.m_in << ": still not connected";
    }
}

TEST(ConnectSettings, SQLConnectTakesTheUserAndPasswordAsGiven)
{
    Handles handles(true);
    SQLCHAR dsn[] = "cred";
    SQLCHAR user[] = "u";
    SQLCHAR password[] = "secret";
    // Null names are no keys; SQLConnect reports what is missing without 28000.
    EXPECT_EQ(SQL_ERROR, SQLConnect(handles.m_dbc, dsn, SQL_NTS, nullptr, 0, nullptr, 0));
    std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc);
    ASSERT_EQ(1u, records.size()) << SettingsMessages(records);
    EXPECT_EQ("08001", records[0].m_state);
    EXPECT_NE(std::string::npos, records[0].m_message.find("{[PWD] [SERVER] [UID]}")) << records[0].m_message;
    // The same handle is used again after the failure. User and password are now supplied, so
    // SERVER is the only key left to report.
    EXPECT_EQ(SQL_ERROR, SQLConnect(handles.m_dbc, dsn, SQL_NTS, user, SQL_NTS, password, SQL_NTS));
    records = ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc);
    ASSERT_EQ(1u, records.size()) << SettingsMessages(records);
    EXPECT_NE(std::string::npos, records[0].m_message.find("{[SERVER]}")) << records[0].m_message;
}

TEST(BrowseConnect, TwoRoundsConnect)
{
    Handles handles(true);
    SettingsOutcome outcome = SettingsBrowse(handles.m_dbc, "DRIVER={ODBC Test Store};");
    EXPECT_EQ(SQL_NEED_DATA, outcome.m_result) << SettingsMessages(outcome.m_records);
    // The asterisk marks an optional key; SERVER, without one, must be answered.
    EXPECT_EQ("SERVER:SERVER=?;*DATABASE:DATABASE=?;", outcome.m_out);
    // Only the answers are sent. DRIVER is remembered from the first round and leads the final
    // string, followed by the other keys in name order.
    outcome = SettingsBrowse(handles.m_dbc, "SERVER=x;DATABASE=d;");
    EXPECT_EQ(SQL_SUCCESS, outcome.m_result) << SettingsMessages(outcome.m_records);
    EXPECT_EQ("DRIVER={ODBC Test Store};DATABASE=d;SERVER=x;", outcome.m_out);
    EXPECT_EQ("x", SettingsServerName(handles.m_dbc));
    // Browsing on a connected handle is an error, yet the connection survives it, as the
    // disconnect below shows.
    EXPECT_EQ(SQL_ERROR, SettingsBrowse(handles.m_dbc, "SERVER=y;").m_result);
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(handles.m_dbc));
}

TEST(BrowseConnect, LaterRoundsMustAnswerWhatWasAsked)
{
    Handles handles(true);
    ASSERT_EQ(SQL_NEED_DATA, SettingsBrowse(handles.m_dbc, "DSN=cred;").m_result);
    // Still missing a required key: asked again, nothing taken.
    SettingsOutcome outcome = SettingsBrowse(handles.m_dbc, "UID=u;PWD=p;");
    EXPECT_EQ(SQL_NEED_DATA, outcome.m_result);
    // UID and PWD are listed again although this round gave them: a round that lacks a required
    // key is dropped whole.
    EXPECT_EQ("PWD:PWD=?;SERVER:SERVER=?;UID:UID=?;*DATABASE:DATABASE=?;", outcome.m_out);
    // A key nobody asked for, or one already given, is refused.
    outcome = SettingsBrowse(handles.m_dbc, "UID=u;PWD=p;SERVER=s;COLOUR=red;");
    EXPECT_EQ(SQL_ERROR, outcome.m_result);
    EXPECT_NE(std::string::npos, SettingsMessages(outcome.m_records).find("COLOUR")) << SettingsMessages(outcome.m_records);
    // The error above did not end the browse. A new browse could start with DSN, but here it
    // counts as a key already given.
    outcome = SettingsBrowse(handles.m_dbc, "UID=u;PWD=p;SERVER=s;DSN=cred;");
    EXPECT_EQ(SQL_ERROR, outcome.m_result);
    EXPECT_NE(std::string::npos, SettingsMessages(outcome.m_records).find("DSN")) << SettingsMessages(outcome.m_records);
    // A refused password: its 28000 record, and the credentials asked again.
    outcome = SettingsBrowse(handles.m_dbc, "UID=u;PWD=bad;SERVER=s;");
    EXPECT_EQ(SQL_NEED_DATA, outcome.m_result);
    EXPECT_EQ("28000", StatesOf(outcome.m_records)) << SettingsMessages(outcome.m_records);
    // SERVER is asked again too, because it came in the same round as the refused password.
    EXPECT_EQ("PWD:PWD=?;SERVER:SERVER=?;UID:UID=?;*DATABASE:DATABASE=?;", outcome.m_out);
    outcome = SettingsBrowse(handles.m_dbc, "UID=u;PWD=good;SERVER=s;");
    EXPECT_EQ(SQL_SUCCESS, outcome.m_result) << SettingsMessages(outcome.m_records);
    // DATABASE was optional and never answered, so it is absent from the result.
    EXPECT_EQ("DSN=cred;PWD=good;SERVER=s;UID=u;", outcome.m_out);
}

TEST(BrowseConnect, AFirstRoundWithEverythingConnectsUnlessTheAnswerIsCut)
{
    const std::string whole = "DRIVER={ODBC Test Store};SERVER=x;";
    {
        Handles handles(true);
        // A capacity of 10 holds nine characters and the terminator, so the answer is cut to
        // "DRIVER={O".
        const SettingsOutcome outcome = SettingsBrowse(handles.m_dbc, whole, 10);
        // No key is missing, but a cut answer still leaves the handle in the middle of a browse.
        EXPECT_EQ(SQL_NEED_DATA, outcome.m_result);
        EXPECT_EQ("01004", StatesOf(outcome.m_records));
        EXPECT_EQ(whole.substr(0, 9), outcome.m_out);
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(handles.m_dbc)) << "C3 disconnects";
    }
    {
        Handles handles(true);
        const SettingsOutcome outcome =
            SettingsBrowse(handles.m_dbc, "DRIVER={ODBC Test Store};SERVER=x;AUTH=1;UID=u;PWD=bad;");
        EXPECT_EQ(SQL_NEED_DATA, outcome.m_result);
        EXPECT_EQ("28000", StatesOf(outcome.m_records));
        // UID and PWD are forgotten and asked again; SERVER was kept.
        EXPECT_EQ("PWD:PWD=?;UID:UID=?;*DATABASE:DATABASE=?;", outcome.m_out);
        // The credentials alone are enough now, because SERVER came with the first round and not
        // with a later, refused one as in the test above.
        EXPECT_EQ(SQL_SUCCESS, SettingsBrowse(handles.m_dbc, "UID=u;PWD=good;").m_result);
    }
}
