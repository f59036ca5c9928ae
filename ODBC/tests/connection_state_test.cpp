// The connection state machine: which state answers which call, how, and
// what each refusal says; transactions; SQLGetFunctions' tables; the
// connection's attribute listeners under concurrent change; the statements'
// execution mode that follows the connection's.
#include "odbc_test_helpers.h"
#include "store/odbc_test_store.h"

#include "ODBC/Attributes/ConnectionAttributes.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Statement/Statement.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace ODBCTest;
using Tolva::ODBC::Connection;

namespace {

// Goes from the handle an application holds to the driver's own object through the connection map,
// so that tests can call methods and read the state number that the C functions don't give. The
// handle must belong to an allocated connection, since the result is dereferenced.
Connection& StateTestConnection(SQLHDBC in_dbc)
{
    Connection* connection = Tolva::ODBC::Driver::GetDriver()->GetConnectionMap().MapHandle(in_dbc);
    EXPECT_NE(nullptr, connection);
    return *connection;
}

// A wide copy of ASCII text, terminated.
std::vector<SQLWCHAR> StateTestWide(const std::string& in_text)
{
    // Each char becomes one unit, which is right for ASCII alone. The zero at the end lets callers
    // pass SQL_NTS instead of a length.
    std::vector<SQLWCHAR> wide(in_text.begin(), in_text.end());
    wide.push_back(0);
    return wide;
}

// A connection brought to one of the states C2 to C6. C5 and C6 stand on
// counts a statement would report (statements cannot be allocated yet);
// they are taken back before the handles go.
class ConnectionInState
{
public:
    // The steps add up: state 6 connects, reports a statement and then reports a cursor, while
    // state 2 runs none of them and keeps the freshly allocated connection. m_connection can be
    // initialised from m_handles because members are built in the order they are declared, handles
    // first.
    explicit ConnectionInState(int in_state) : m_handles(true), m_connection(StateTestConnection(m_handles.m_dbc)), m_state(in_state)
    {
        if (3 == in_state)
        {
            // DRIVER without SERVER leaves the browse asking for more, which is what C3 means. The
            // text sits in a std::string because the call takes a non-const pointer.
            std::string text = "DRIVER={ODBC Test Store};";
            EXPECT_EQ(SQL_NEED_DATA, SQLBrowseConnect(m_handles.m_dbc, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS,
                                                      nullptr, 0, nullptr));
        }
        if (4 <= in_state)
        {
            EXPECT_EQ(SQL_SUCCESS, m_handles.Connect());
        }
        if (5 <= in_state)
        {
            // Only the state manager hears of this statement; no handle stands behind it. The
            // freeing tests rely on that: in C5 a statement counts as allocated, yet the handle
            // they pass matches none.
            m_connection.GetStateManager().NotifyStatementAllocated();
        }
        if (6 == in_state)
        {
            m_connection.GetStateManager().NotifyCursorOpened();
        }
        // Confirms the setup itself, so that a connection in the wrong state shows up here and not
        // as a puzzling result of the call under test.
        EXPECT_EQ(in_state, m_connection.GetStateManager().GetCurrentStateNumber());
    }

    // Undoes the reports in reverse order, the cursor before its statement. The members are
    // destroyed after this body has run, so the counts are back before m_handles releases the
    // connection.
    ~ConnectionInState()
    {
        if (6 == m_state)
        {
            m_connection.GetStateManager().NotifyCursorClosed(1);
        }
        if (5 <= m_state)
        {
            m_connection.GetStateManager().NotifyStatementFreed(1);
        }
    }

    // Must stay declared before m_connection, which refers to the object behind m_dbc: it is built
    // first and destroyed last.
    Handles m_handles;
    Connection& m_connection;
    // The state asked for at construction, not the current one. The call under test may have
    // connected or disconnected since, and the destructor must still take back exactly what the
    // constructor reported.
    int m_state;
};

// One call under test. It takes the driver's object, so the call goes straight to the connection's
// method and not through the exported C function.
typedef std::function<SQLRETURN(Connection&)> StateOperation;

// What a call must return and the SQLSTATE it must leave, in the form StatesOf gives. An empty
// text demands that no record is left at all, so a success with a stray warning fails too.
struct StateExpected
{
    SQLRETURN m_result;
    const char* m_state;
};

const StateExpected STATE_OK = {SQL_SUCCESS, ""};
StateExpected StateErr(const char* in_state)
{
    return {SQL_ERROR, in_state};
}

// One operation and its outcomes by state. m_inState starts at C2: index 0 is C2 and index 4 is
// C6.
struct StateMatrixRow
{
    const char* m_operation;
    StateOperation m_call;
    StateExpected m_inState[5];
};

// Integer attributes travel by value inside the pointer argument, so the number is cast and not
// pointed to.
SQLRETURN StateSetAttr(Connection& io_connection, SQLINTEGER in_attribute, SQLULEN in_value)
{
    return io_connection.SQLSetConnectAttr(in_attribute, reinterpret_cast<SQLPOINTER>(in_value), SQL_IS_UINTEGER);
}

// Two rows use this in mirror image. The whole string completes a browse from C2 but is refused in
// C3, where DRIVER was already given; SERVER alone completes the browse begun in C3 but is refused
// in C2. The text written to out is dropped, as the rows compare just the result and the records.
SQLRETURN StateBrowseWith(Connection& io_connection, const std::string& in_text)
{
    std::vector<SQLWCHAR> text = StateTestWide(in_text);
    SQLWCHAR out[256];
    SQLSMALLINT length = 0;
    return io_connection.SQLBrowseConnectW(text.data(), SQL_NTS, out, 256, &length);
}

} // namespace

// Pairs each row with each state from C2 to C6 on a connection of its own. A change to the state
// machine that alters one answer fails under the name of the operation and the state number.
TEST(ConnectionStates, EveryOperationInEveryState)
{
    // Scratch outputs for the rows whose lambdas capture by reference. Their contents are not
    // compared.
    SQLWCHAR wide[64];
    SQLINTEGER length = 0;
    SQLUINTEGER number = 0;
    const StateExpected C2_C3_REFUSED_C4_ON[5] = {StateErr("08003"), StateErr("08003"), STATE_OK, STATE_OK, STATE_OK};
    // Some patterns help in reading the columns. During a browse (C3) the attribute calls answer
    // HY010. PACKET_SIZE is fixed once connected, so HY011 starts at C4, while TXN_ISOLATION stays
    // open until C6. SQLDisconnect works from C3 to C5, ending a browse as well as a connection,
    // and C6 refuses it with 25000.
    const StateMatrixRow rows[] = {
        {"SQLAllocHandle(STMT)",
         [](Connection& c) {
             // A browse in progress is not yet a connection, so C3 refuses with 08003 just as C2
             // does.
             SQLHANDLE out = nullptr;
             return c.SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &out);
         },
         {StateErr("08003"), StateErr("08003"), STATE_OK, STATE_OK, STATE_OK}},
        {"SQLAllocHandle(DBC)",
         [](Connection& c) {
             // Connections are allocated from an environment, so asking a connection for one fails
             // in every state with the same HY000.
             SQLHANDLE out = nullptr;
             return c.SQLAllocHandle(SQL_HANDLE_DBC, nullptr, &out);
         },
         {StateErr("HY000"), StateErr("HY000"), StateErr("HY000"), StateErr("HY000"), StateErr("HY000")}},
        {"SQLBrowseConnect(whole string)",
         [](Connection& c) { return StateBrowseWith(c, "DRIVER={ODBC Test Store};SERVER=x;"); },
         {STATE_OK, StateErr("HY000"), StateErr("08002"), StateErr("08002"), StateErr("08002")}},
        {"SQLBrowseConnect(SERVER only)", [](Connection& c) { return StateBrowseWith(c, "SERVER=x;"); },
         {StateErr("HY000"), STATE_OK, StateErr("08002"), StateErr("08002"), StateErr("08002")}},
        {"SQLConnect(a)",
         [](Connection& c) {
             // The name is enough to connect because the data source's section supplies SERVER. In
             // C3 the answer is 08002 although nothing is connected yet: a browse has to be
             // finished or given up first.
             std::vector<SQLWCHAR> dsn = StateTestWide("a");
             return c.SQLConnectW(dsn.data(), SQL_NTS, nullptr, 0, nullptr, 0);
         },
         {STATE_OK, StateErr("08002"), StateErr("08002"), StateErr("08002"), StateErr("08002")}},
        {"SQLDriverConnect",
         [](Connection& c) {
             // With no output buffer there is nothing to cut, so C2 expects plain success and not
             // the 01004 that a short buffer brings.
             std::vector<SQLWCHAR> text = StateTestWide(ConnectionString());
             return c.SQLDriverConnectW(nullptr, text.data(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
         },
         {STATE_OK, StateErr("08002"), StateErr("08002"), StateErr("08002"), StateErr("08002")}},
        {"SQLDisconnect", [](Connection& c) { return c.SQLDisconnect(); },
         {StateErr("08003"), STATE_OK, STATE_OK, STATE_OK, StateErr("25000")}},
        {"SQLEndTran(7) without a transaction", [](Connection& c) { return c.SQLEndTran(SQL_HANDLE_DBC, 7); },
         {STATE_OK, STATE_OK, STATE_OK, STATE_OK, STATE_OK}},
        {"SQLFreeHandle(STMT)", [](Connection& c) { return c.SQLFreeHandle(SQL_HANDLE_STMT, &c); },
         {StateErr("HY000"), StateErr("HY000"), StateErr("HY000"), StateErr("HY000"), StateErr("HY000")}},
        {"SQLFreeHandle(DESC)", [](Connection& c) { return c.SQLFreeHandle(SQL_HANDLE_DESC, &c); },
         {StateErr("HY000"), StateErr("HY000"), StateErr("HY000"), StateErr("HY000"), StateErr("HY000")}},
        {"SQLGetFunctions",
         [](Connection& c) {
             // Before the connection is made the answer is HY010, not the 08003 that statement
             // allocation gives in the same states.
             SQLUSMALLINT supported = 0;
             return c.SQLGetFunctions(SQL_API_SQLGETINFO, &supported);
         },
         {StateErr("HY010"), StateErr("HY010"), STATE_OK, STATE_OK, STATE_OK}},
        {"SQLGetInfo",
         [&](Connection& c) { return c.SQLGetInfoW(SQL_DBMS_NAME, wide, sizeof(wide), nullptr); },
         {STATE_OK, STATE_OK, STATE_OK, STATE_OK, STATE_OK}},
        {"SQLNativeSql",
         [&](Connection& c) {
             // The 64 counts characters, whereas the SQLGetInfoW row passes sizeof(wide), a count
             // of bytes. Mixing the two up would misstate the buffer's size.
             std::vector<SQLWCHAR> text = StateTestWide("SELECT 1");
             return c.SQLNativeSqlW(text.data(), SQL_NTS, wide, 64, &length);
         },
         {C2_C3_REFUSED_C4_ON[0], C2_C3_REFUSED_C4_ON[1], STATE_OK, STATE_OK, STATE_OK}},
        {"SQLGetConnectAttr(METADATA_ID)",
         [&](Connection& c) { return c.SQLGetConnectAttr(SQL_ATTR_METADATA_ID, &number, sizeof(number), &length); },
         {STATE_OK, StateErr("HY010"), STATE_OK, STATE_OK, STATE_OK}},
        {"SQLSetConnectAttr(METADATA_ID)", [](Connection& c) { return StateSetAttr(c, SQL_ATTR_METADATA_ID, 1); },
         {STATE_OK, StateErr("HY010"), STATE_OK, STATE_OK, STATE_OK}},
        {"SQLSetConnectAttr(TRANSLATE_OPTION)",
         [](Connection& c) { return StateSetAttr(c, SQL_ATTR_TRANSLATE_OPTION, 1); },
         {StateErr("08003"), StateErr("HY010"), StateErr("HY092"), StateErr("HY092"), StateErr("HY092")}},
        {"SQLSetConnectAttr(PACKET_SIZE)", [](Connection& c) { return StateSetAttr(c, SQL_ATTR_PACKET_SIZE, 512); },
         {STATE_OK, StateErr("HY010"), StateErr("HY011"), StateErr("HY011"), StateErr("HY011")}},
        {"SQLSetConnectAttr(TXN_ISOLATION)",
         [](Connection& c) { return StateSetAttr(c, SQL_ATTR_TXN_ISOLATION, SQL_TXN_READ_COMMITTED); },
         {STATE_OK, StateErr("HY010"), STATE_OK, STATE_OK, StateErr("HY011")}},
        // Connected, the data source is read-only: nothing to commit, nothing stored.
        {"SQLSetConnectAttr(AUTOCOMMIT off, no transactions)",
         [](Connection& c) { return StateSetAttr(c, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF); },
         {StateErr("HYC00"), StateErr("HY010"), STATE_OK, STATE_OK, STATE_OK}},
        {"SQLSetConnectAttr(CURRENT_CATALOG)",
         [](Connection& c) { return c.SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, const_cast<char*>(""), 0); },
         {STATE_OK, StateErr("HY010"), STATE_OK, STATE_OK, StateErr("24000")}},
        {"SQLCancelHandle", [](Connection& c) { return c.SQLCancelHandle(); }, {STATE_OK, STATE_OK, STATE_OK, STATE_OK, STATE_OK}},
    };
    for (const StateMatrixRow& row : rows)
    {
        for (int state = 2; state <= 6; ++state)
        {
            // A fresh connection for every pair, since the call may move the state: SQLConnect run
            // in C2 leaves C4 behind, which would spoil the next row.
            ConnectionInState connection(state);
            const StateExpected& expected = row.m_inState[state - 2];
            const SQLRETURN result = row.m_call(connection.m_connection);
            // Read at once, because the next call on the handle replaces the records.
            const std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_DBC, connection.m_handles.m_dbc);
            EXPECT_EQ(expected.m_result, result) << row.m_operation << " in C" << state << ": " << StatesOf(records);
            EXPECT_EQ(expected.m_state, StatesOf(records)) << row.m_operation << " in C" << state;
        }
    }
}

// Several refusals share a SQLSTATE, so the text is what tells an application the cause. This test
// pins a fragment of the message for each cause.
TEST(ConnectionStates, RefusalsSayWhy)
{
    struct Case
    {
        int m_state;
        SQLSMALLINT m_handleType;
        // A fragment looked for anywhere in the message, so the wording around it may change.
        const char* m_inMessage;
    };
    // Freeing: a statement before any can exist, a stale one, a descriptor
    // nobody allocated, a handle of another kind.
    const Case cases[] = {
        {2, SQL_HANDLE_STMT, "No statement is allocated"}, {4, SQL_HANDLE_STMT, "No statement is allocated"},
        {5, SQL_HANDLE_STMT, "Invalid statement handle"},  {6, SQL_HANDLE_STMT, "Invalid statement handle"},
        {4, SQL_HANDLE_DESC, "Invalid application descriptor"}, {4, SQL_HANDLE_ENV, "Only statement and descriptor"},
    };
    for (const Case& c : cases)
    {
        ConnectionInState connection(c.m_state);
        // The connection's own address serves as a handle that is no statement and no descriptor.
        // Which message comes back for a statement depends on the state: C2 and C4 have none
        // allocated, while C5 and C6 count one and so find the handle itself invalid.
        EXPECT_EQ(SQL_ERROR, connection.m_connection.SQLFreeHandle(c.m_handleType, &connection.m_connection));
        const std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_DBC, connection.m_handles.m_dbc);
        // Stops the test here when there is no record, since the next check reads records[0].
        ASSERT_EQ(1u, records.size());
        EXPECT_NE(std::string::npos, records[0].m_message.find(c.m_inMessage))
            << "C" << c.m_state << ": " << records[0].m_message;
    }
}

// Walks one connection through manual commit: begin, the refusals while a transaction is open,
// rollback, commit through the environment, and the commit that comes with turning autocommit on.
// The store's counters show whether an end really reached the data store.
TEST(Transactions, ManualCommitBeginsEndsAndSuspends)
{
    Handles handles(true);
    Connection& connection = StateTestConnection(handles.m_dbc);
    // TXN=1 gives the test store transactions. Without it the AUTOCOMMIT call would leave
    // autocommit on and no begin could follow.
    ASSERT_EQ(SQL_SUCCESS, handles.Connect("TXN=1;"));
    ASSERT_EQ(SQL_SUCCESS, StateSetAttr(connection, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
    EXPECT_FALSE(connection.IsAutocommitEnabled());
    ASSERT_TRUE(connection.BeginTransaction(nullptr));
    EXPECT_TRUE(connection.BeginTransaction(nullptr)) << "a second begin finds the transaction open";
    // An open transaction counts as C6, just as an open cursor does, and that is why the
    // disconnect below gets 25000.
    EXPECT_EQ(6, connection.GetStateManager().GetCurrentStateNumber());
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(handles.m_dbc)) << "a transaction is open";
    EXPECT_EQ("25000", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // 7 is neither commit nor rollback. The value is judged only when there is something to end:
    // here it is HY012, while the state matrix expects success for the same call without a
    // transaction. The refusal leaves the transaction open.
    EXPECT_EQ(SQL_ERROR, SQLEndTran(SQL_HANDLE_DBC, handles.m_dbc, 7));
    EXPECT_EQ("HY012", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    EXPECT_TRUE(connection.IsTransactionInProgress());

    // The counters are static and outlive a test, so each check compares with a value taken just
    // before.
    const int rollbacks = StoreControl::s_rollbacks;
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, handles.m_dbc, SQL_ROLLBACK));
    EXPECT_EQ(rollbacks + 1, StoreControl::s_rollbacks);
    EXPECT_EQ(4, connection.GetStateManager().GetCurrentStateNumber());
    // Through the environment: only connections with a transaction end it.
    const int commits = StoreControl::s_commits;
    // Nothing has been begun since the rollback, so the call succeeds without a commit in the
    // store. After the next begin the same call adds one.
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_ENV, handles.m_env, SQL_COMMIT));
    EXPECT_EQ(commits, StoreControl::s_commits);
    ASSERT_TRUE(connection.BeginTransaction(nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_ENV, handles.m_env, SQL_COMMIT));
    EXPECT_EQ(commits + 1, StoreControl::s_commits);
    EXPECT_FALSE(connection.IsTransactionInProgress());

    // Autocommit back on ends what is open.
    ASSERT_TRUE(connection.BeginTransaction(nullptr));
    EXPECT_EQ(SQL_SUCCESS, StateSetAttr(connection, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_ON));
    // One commit came from the environment's SQLEndTran and the second from switching autocommit
    // on, hence commits + 2.
    EXPECT_EQ(commits + 2, StoreControl::s_commits);
    // True means that work may go on, not that a transaction is open; the next line shows that
    // none is.
    EXPECT_TRUE(connection.BeginTransaction(nullptr)) << "autocommit begins nothing";
    EXPECT_FALSE(connection.IsTransactionInProgress());
}

// FAILCOMMIT=1 makes the store's commit fail. The transaction then counts as in progress and
// suspended at once, and unlike a healthy open one, which blocks SQLDisconnect with 25000, it lets
// the connection go.
TEST(Transactions, AFailedCommitSuspendsAndDisconnectIsAllowed)
{
    Handles handles(true);
    Connection& connection = StateTestConnection(handles.m_dbc);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect("TXN=1;FAILCOMMIT=1;"));
    ASSERT_EQ(SQL_SUCCESS, StateSetAttr(connection, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
    ASSERT_TRUE(connection.BeginTransaction(nullptr));
    EXPECT_EQ(SQL_ERROR, SQLEndTran(SQL_HANDLE_DBC, handles.m_dbc, SQL_COMMIT));
    EXPECT_TRUE(connection.IsTransactionInProgress());
    EXPECT_TRUE(connection.GetTransactionManager().IsInSuspendedState());
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(handles.m_dbc));
    // The disconnect also resets the mode: autocommit was turned off above and is on again for the
    // next connect.
    EXPECT_TRUE(connection.IsAutocommitEnabled());
    EXPECT_EQ(2, connection.GetStateManager().GetCurrentStateNumber());
}

TEST(Transactions, WithoutTransactionSupportNothingBegins)
{
    Handles handles(true);
    Connection& connection = StateTestConnection(handles.m_dbc);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    // The data store has none and is read-only: manual commit is accepted
    // and changes nothing, and a begin asked for anyway is refused with the
    // reason on the connection.
    EXPECT_EQ(SQL_SUCCESS, StateSetAttr(connection, SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
    // Success from the attribute call is not proof of a change. Both the connection's flag and the
    // value read back through the API still say on.
    EXPECT_TRUE(connection.IsAutocommitEnabled());
    SQLUINTEGER autocommit = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(handles.m_dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr));
    EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_AUTOCOMMIT_ON), autocommit);
    // Sets the flag directly, past the attribute call that would have kept it on. This is how the
    // test reaches a begin on a store that has no transactions.
    connection.SetAutocommitEnabled(false);
    EXPECT_FALSE(connection.BeginTransaction(nullptr));
    EXPECT_EQ("HYC00", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    EXPECT_FALSE(connection.IsTransactionInProgress());
    connection.SetAutocommitEnabled(true);
}

// Runs two failing begins through two statement calls, SQLPrepare and SQLMoreResults. In both the
// error must land on the statement the application used, with nothing left on the connection.
TEST(Transactions, AFailedBeginIsReportedOnTheStatementThatStartsTheWork)
{
    const struct
    {
        const char* m_name;
        const char* m_settings;
        const char* m_state;
    } cases[] = {
        {"no transaction support", "", "HYC00"},
        {"the data store's begin fails", "TXN=1;FAILBEGIN=1;", "HY000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Handles handles(true);
        Connection& connection = StateTestConnection(handles.m_dbc);
        ASSERT_EQ(SQL_SUCCESS, handles.Connect(c.m_settings));
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &stmt));
        // Switched off only after the statement exists, so the next piece of work on it has to
        // begin a transaction and fails there.
        connection.SetAutocommitEnabled(false);
        SQLCHAR query[] = "SELECT a";
        // A warning left by an earlier call on the statement goes.
        ASSERT_EQ(SQL_SUCCESS_WITH_INFO,
                  SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0));
        EXPECT_EQ(SQL_ERROR, SQLPrepare(stmt, query, SQL_NTS));
        // The exact comparison also proves that the warning from SQLSetStmtAttr is gone; had it
        // stayed, two states would show.
        EXPECT_EQ(c.m_state, StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, stmt)));
        EXPECT_EQ("", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
        EXPECT_FALSE(connection.IsTransactionInProgress());
        // SQLMoreResults on a result starts work too, and reports the same way.
        connection.SetAutocommitEnabled(true);
        // Runs with autocommit on so that it needs no begin and leaves a result. Turning
        // autocommit off afterwards makes SQLMoreResults the first call that has to begin.
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(stmt, query, SQL_NTS));
        connection.SetAutocommitEnabled(false);
        EXPECT_EQ(SQL_ERROR, SQLMoreResults(stmt));
        EXPECT_EQ(c.m_state, StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, stmt)));
        EXPECT_EQ("", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
        connection.SetAutocommitEnabled(true);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
}

// Asks the same question in three forms: the old array of 100 flags, the ODBC 3 bitmap and one id
// at a time. They differ on purpose for the older functions, so the expectations of one form can't
// be copied to another.
TEST(GetFunctions, TheTablesOfSupportedFunctions)
{
    Handles handles(true);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    SQLUSMALLINT all[100];
    ASSERT_EQ(SQL_SUCCESS, SQLGetFunctions(handles.m_dbc, SQL_API_ALL_FUNCTIONS, all));
    for (int id = 0; id < 100; ++id)
    {
        // The ranges hold 23 + 28 + 3 = 54 ids. SQLSetPos, number 68, falls into the gap after 67,
        // which agrees with its FALSE among the single ids below.
        const bool expected = ((1 <= id) && (id <= 23)) || ((40 <= id) && (id <= 67)) || ((70 <= id) && (id <= 72));
        EXPECT_EQ(expected ? SQL_TRUE : SQL_FALSE, all[id]) << id;
    }
    // One bit for each id: the word is id >> 4 and the bit is id & 15. SQL_API_SQLFETCHSCROLL is
    // 1021, so it sits in word 63, bit 13.
    SQLUSMALLINT bitmap[SQL_API_ODBC3_ALL_FUNCTIONS_SIZE];
    ASSERT_EQ(SQL_SUCCESS, SQLGetFunctions(handles.m_dbc, SQL_API_ODBC3_ALL_FUNCTIONS, bitmap));
    const SQLUSMALLINT present[] = {SQL_API_SQLALLOCHANDLE, SQL_API_SQLFETCHSCROLL, SQL_API_SQLBINDCOL,
                                    SQL_API_SQLCANCELHANDLE, SQL_API_SQLBROWSECONNECT, SQL_API_SQLTABLES};
    // SQLAllocConnect and SQLError are TRUE in the array above yet absent here: the bitmap leaves
    // out these older functions.
    const SQLUSMALLINT absent[] = {SQL_API_SQLALLOCCONNECT, SQL_API_SQLERROR, SQL_API_SQLSETPOS,
                                   SQL_API_SQLBINDPARAM, SQL_API_SQLBULKOPERATIONS, SQL_API_SQLALLOCHANDLESTD};
    for (SQLUSMALLINT id : present)
    {
        EXPECT_TRUE(SQL_FUNC_EXISTS(bitmap, id)) << id;
    }
    for (SQLUSMALLINT id : absent)
    {
        EXPECT_FALSE(SQL_FUNC_EXISTS(bitmap, id)) << id;
    }
    int bits = 0;
    for (int word = 0; word < SQL_API_ODBC3_ALL_FUNCTIONS_SIZE; ++word)
    {
        bits += __builtin_popcount(bitmap[word]);
        // SQL_API_SQLCANCELHANDLE is 1550 and lies in word 96, the last one that may hold a bit.
        // From word 97 on all must be zero.
        if (word > (SQL_API_SQLCANCELHANDLE >> 4))
        {
            EXPECT_EQ(0, bitmap[word]) << word;
        }
    }
    // The total catches a function added or dropped that neither list names. Supporting another
    // function means raising it.
    EXPECT_EQ(60, bits);

    struct Single
    {
        SQLUSMALLINT m_id;
        SQLUSMALLINT m_supported;
    };
    // SQLError is TRUE here although its bit is missing from the bitmap. The id 5000 lies beyond
    // the bitmap's 250 * 16 = 4000 bits, and the answer is FALSE with success, not an error.
    const Single singles[] = {{SQL_API_SQLERROR, SQL_TRUE},      {SQL_API_SQLTRANSACT, SQL_TRUE},
                              {SQL_API_SQLSETPOS, SQL_FALSE},    {SQL_API_SQLBULKOPERATIONS, SQL_FALSE},
                              {5000, SQL_FALSE},                 {SQL_API_SQLBROWSECONNECT, SQL_TRUE}};
    for (const Single& single : singles)
    {
        // 99 is neither SQL_TRUE nor SQL_FALSE, so a call that succeeds without writing its answer
        // is caught.
        SQLUSMALLINT supported = 99;
        EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(handles.m_dbc, single.m_id, &supported));
        EXPECT_EQ(single.m_supported, supported) << single.m_id;
    }
}

// Repeats the single-id question under an ODBC 2 environment, where the older functions must be
// reported as supported too.
TEST(GetFunctions, AnOldApplicationAsksByTheOldNumbers)
{
    Handles handles(true, SQL_OV_ODBC2);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    for (SQLUSMALLINT id : {SQL_API_SQLERROR, SQL_API_SQLSETPARAM, SQL_API_SQLALLOCSTMT})
    {
        SQLUSMALLINT supported = 99;
        EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(handles.m_dbc, id, &supported));
        EXPECT_EQ(SQL_TRUE, supported) << id;
    }
}

namespace {

// Stands in for a statement's attribute store, which listens to its
// connection's attributes from allocation to free.
class ListeningStatementAttributes : public Tolva::ODBC::IAttributeChangedListener
{
public:
    void AttributeChanged(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override
    {
        m_changes.fetch_add(1);
    }

    // Atomic because a listener can be called by the thread that sets an attribute while another
    // thread registers or unregisters it.
    std::atomic<int> m_changes{0};
};

} // namespace

// One thread allocates statements and adds and removes listeners while this one keeps setting an
// attribute. It checks that changing the listener list neither loses nor doubles a notification
// for a listener that stays.
TEST(ConnectionAttributes, StatementsComeAndGoWhileTheConnectionChanges)
{
    Handles handles(true);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    Tolva::ODBC::ConnectionAttributes& attributes = StateTestConnection(handles.m_dbc).GetAttributes();
    std::atomic<bool> stop{false};
    std::thread statements([&] {
        for (int round = 0; round < 2000; ++round)
        {
            // Lives for one round on the stack, so it has to be unregistered before the round
            // ends; otherwise the attributes would keep a pointer to a dead object.
            ListeningStatementAttributes listener;
            SQLHSTMT statement = SQL_NULL_HSTMT;
            SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &statement);
            attributes.RegisterListener(&listener);
            attributes.UnregisterListener(&listener);
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        }
        stop = true;
    });
    ListeningStatementAttributes kept;
    // Registered before the first set, which is what lets the final count be exact.
    attributes.RegisterListener(&kept);
    int sets = 0;
    // Goes on until the other thread has finished its rounds, and for at least 100 sets if that
    // thread is quick.
    while (!stop || (sets < 100))
    {
        ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_METADATA_ID,
                                                 reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(sets % 2)), 0));
        ++sets;
    }
    statements.join();
    attributes.UnregisterListener(&kept);
    // One notification for each set. The first set writes 0 over the default 0, so setting a value
    // already held notifies as well.
    EXPECT_EQ(sets, kept.m_changes);
}

TEST(ConnectionAttributes, AStatementsExecutionModeFollowsTheConnectionAcrossAReset)
{
    Handles handles(true);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    auto setAsync = [&](SQLULEN in_value) {
        return SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(in_value), 0);
    };
    // The reset puts the mode back with the value: a statement allocated
    // after it runs synchronously, and turning the connection's setting on
    // again reaches it.
    ASSERT_EQ(SQL_SUCCESS, setAsync(SQL_ASYNC_ENABLE_ON));
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_RESET_CONNECTION,
                                             reinterpret_cast<SQLPOINTER>(SQL_RESET_CONNECTION_YES), 0));
    SQLULEN value = 99;
    EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(handles.m_dbc, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr));
    EXPECT_EQ(static_cast<SQLULEN>(SQL_ASYNC_ENABLE_OFF), value);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &stmt));
    Tolva::ODBC::Statement* statement = Tolva::ODBC::Driver::GetDriver()->GetStatementMap().MapHandle(stmt);
    ASSERT_NE(nullptr, statement);
    // Looks at the object's own flag, which decides how the statement runs, and not just at the
    // attribute's value. The two could drift apart, so the loop below compares both after every
    // change.
    EXPECT_FALSE(statement->IsAsyncEnabled());
    // The first ON follows a reset from ON, then OFF and ON show that later changes in both
    // directions arrive too.
    for (SQLULEN mode : {SQL_ASYNC_ENABLE_ON, SQL_ASYNC_ENABLE_OFF, SQL_ASYNC_ENABLE_ON})
    {
        ASSERT_EQ(SQL_SUCCESS, setAsync(mode));
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(stmt, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr));
        EXPECT_EQ(mode, value);
        EXPECT_EQ(SQL_ASYNC_ENABLE_ON == mode, statement->IsAsyncEnabled()) << mode;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}
