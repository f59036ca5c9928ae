// Connection functions, SQLGetInfo and connection attributes, in-process.
#include "odbc_test_helpers.h"
#include "store/odbc_test_store.h"

#include "ODBC/Connection/Connection.h"
#include "ODBC/Driver/Driver.h"

#include <cstring>

using namespace ODBCTest;

namespace {

// Gives an empty text when there is no record, so callers can search the result without checking
// for success first.
std::string FirstMessage(SQLHDBC in_dbc)
{
    const std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_DBC, in_dbc);
    return records.empty() ? std::string() : records[0].m_message;
}

} // namespace

// Each connection string steers the test store to one outcome. The table shows how a missing key,
// an exception, the store's own refusal and a string that can't be parsed each reach the
// application.
TEST(Connect, TheDataStoreDecidesWhatIsMissingAndWhatFails)
{
    struct Case
    {
        const char* m_connectionString;
        SQLRETURN m_result;
        const char* m_states;
        // Empty means that the text isn't checked: find("") gives position 0 for any message, even
        // the empty one of a successful connect.
        const char* m_inMessage;
    };
    const Case cases[] = {
        {"DRIVER={ODBC Test Store};", SQL_ERROR, "08001", "SERVER"},
        {"DRIVER={ODBC Test Store};SERVER=x;THROW=1;", SQL_ERROR, "HY000", "the test store threw while connecting"},
        {"DRIVER={ODBC Test Store};SERVER=x;REFUSE=1;", SQL_ERROR, "08001", "TestStoreRefused"},
        {"DRIVER={ODBC Test Store};SERVER=x;UNCLOSED={", SQL_ERROR, "HY000", ""},
        {"DRIVER={ODBC Test Store};SERVER=x;", SQL_SUCCESS, "", ""},
    };
    for (const Case& c : cases)
    {
        // New handles for each case, so no state or record carries over from the one before.
        Handles handles(true);
        SQLCHAR out[256] = {0};
        SQLSMALLINT length = 0;
        const SQLRETURN result =
            SQLDriverConnect(handles.m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(c.m_connectionString)),
                             SQL_NTS, out, sizeof(out), &length, SQL_DRIVER_NOPROMPT);
        EXPECT_EQ(c.m_result, result) << c.m_connectionString;
        EXPECT_EQ(c.m_states, StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc))) << c.m_connectionString;
        EXPECT_NE(std::string::npos, FirstMessage(handles.m_dbc).find(c.m_inMessage)) << FirstMessage(handles.m_dbc);
        if (SQL_SUCCEEDED(result))
        {
            // The completed string repeats the keys used, and the length leaves out the
            // terminator: 34 characters here.
            EXPECT_STREQ("DRIVER={ODBC Test Store};SERVER=x;", reinterpret_cast<char*>(out));
            EXPECT_EQ(static_cast<SQLSMALLINT>(std::strlen(reinterpret_cast<char*>(out))), length);
        }
    }
}

// Follows one handle from C2 to C4 and back through the C functions, including the calls refused
// at either end.
TEST(Connect, ConnectingTwiceAndDisconnectingFollowTheConnectionStates)
{
    Handles handles(true);
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(handles.m_dbc));
    EXPECT_EQ("08003", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    // The refusal must leave the first connection in place, since the SQLDisconnect further down
    // still succeeds.
    EXPECT_EQ(SQL_ERROR, handles.Connect());
    EXPECT_EQ("08002", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // 7 is no valid way to end a transaction, but with none open the value isn't looked at.
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, handles.m_dbc, 7)) << "no transaction to end";
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(handles.m_dbc));
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(handles.m_dbc));
    EXPECT_EQ(SQL_SUCCESS, handles.Connect()) << "back in C2, it connects again";
}

// The completed string is output only, so too little room for it costs a warning and not the
// connection. Capacity 0 and a small capacity are both tried because just the second has room for
// a terminator.
TEST(Connect, ACutConnectionStringStillConnectsWithAWarning)
{
    for (SQLSMALLINT capacity : {0, 10})
    {
        Handles handles(true);
        std::string text = ConnectionString();
        const std::string completed = "DRIVER={ODBC Test Store};SERVER=nowhere;";
        SQLCHAR out[16];
        // A known filler, so that a write into a buffer of capacity 0 can be seen.
        std::memset(out, 'x', sizeof(out));
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLDriverConnect(handles.m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]),
                                                          SQL_NTS, out, capacity, &length, SQL_DRIVER_NOPROMPT));
        // The length is that of the whole string, 40 here, whatever the capacity; an application
        // can size its buffer by it.
        EXPECT_EQ(static_cast<SQLSMALLINT>(completed.size()), length);
        EXPECT_EQ("01004", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
        if (0 == capacity)
        {
            EXPECT_EQ('x', out[0]) << "nothing is written into no room";
        }
        else
        {
            // Capacity 10 leaves nine characters and the terminator: "DRIVER={O".
            EXPECT_EQ(completed.substr(0, capacity - 1), std::string(reinterpret_cast<char*>(out)));
        }
    }
}

// Follows the key from the connection string to the default the connection holds. The lower-case
// row shows that the key's case doesn't matter.
TEST(Connect, TheQueryTimeoutKeyOfTheDataStoreSetsTheStatementDefault)
{
    struct Case
    {
        const char* m_extra;
        SQLRETURN m_result;
        tolva_uint64 m_timeout;
    };
    const Case cases[] = {
        {"", SQL_SUCCESS, 0},
        {"QUERYTIMEOUT=30;", SQL_SUCCESS, 30},
        {"querytimeout=7;", SQL_SUCCESS, 7},
        // Not a number: the connect fails before the data store connects.
        {"QUERYTIMEOUT=soon;", SQL_ERROR, 0},
    };
    for (const Case& c : cases)
    {
        Handles handles(true);
        // The counter is static and runs on across cases, so the check uses the difference: one
        // call to the store for a good value and none for a bad one.
        const int connectsBefore = StoreControl::s_connectCalls;
        EXPECT_EQ(c.m_result, handles.Connect(c.m_extra)) << c.m_extra;
        EXPECT_EQ(SQL_SUCCEEDED(c.m_result) ? 1 : 0, StoreControl::s_connectCalls - connectsBefore) << c.m_extra;
        Tolva::ODBC::Connection* connection =
            Tolva::ODBC::Driver::GetDriver()->GetConnectionMap().MapHandle(handles.m_dbc);
        ASSERT_NE(nullptr, connection);
        // Checked after a failure as well: the default must still be 0 when the value couldn't be
        // read.
        EXPECT_EQ(c.m_timeout, connection->GetDefaultQueryTimeout()) << c.m_extra;
        if (!SQL_SUCCEEDED(c.m_result))
        {
            EXPECT_EQ("HY000", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
            EXPECT_NE(std::string::npos, FirstMessage(handles.m_dbc).find("soon is not a number"));
            EXPECT_EQ(SQL_SUCCESS, handles.Connect()) << "the failed connect left the connection unconnected";
        }
    }
}

// Three attempts share one handle. Each failure has to leave it unconnected, or the next attempt
// would get 08002 instead of its own answer.
TEST(Connect, SQLConnectNeedsADataSourceName)
{
    Handles handles(true);
    SQLCHAR empty[] = "";
    SQLCHAR dsn[] = "SomeSource";
    EXPECT_EQ(SQL_ERROR, SQLConnect(handles.m_dbc, empty, SQL_NTS, nullptr, 0, nullptr, 0));
    EXPECT_EQ("IM002", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // A data source without a section adds nothing: SERVER is missing.
    EXPECT_EQ(SQL_ERROR, SQLConnect(handles.m_dbc, dsn, SQL_NTS, nullptr, 0, nullptr, 0));
    EXPECT_EQ("08001", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // The message names the missing key, so the user can tell what to add to the data source.
    EXPECT_NE(std::string::npos, FirstMessage(handles.m_dbc).find("{[SERVER]}")) << FirstMessage(handles.m_dbc);
    // Its section gives SERVER.
    SQLCHAR a[] = "a";
    EXPECT_EQ(SQL_SUCCESS, SQLConnect(handles.m_dbc, a, SQL_NTS, nullptr, 0, nullptr, 0));
    SQLCHAR server[32] = {0};
    // Reads SERVER back through the connection, which proves that the value came from the section
    // of "a", as the call itself passed just the name.
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(handles.m_dbc, SQL_SERVER_NAME, server, sizeof(server), nullptr));
    EXPECT_STREQ("fromini", reinterpret_cast<char*>(server));
}

// The name has 15 characters. Capacity 4 gives "Tes" with a warning, 16 is the smallest that holds
// all of it with its terminator, and 100 has room to spare.
TEST(GetInfo, NarrowTextIsCutWithOneWarningAndTheWholeLength)
{
    Handles handles(true);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    const std::string name = "Test Store DBMS";
    for (SQLSMALLINT capacity : {4, 16, 100})
    {
        SQLCHAR value[100];
        SQLSMALLINT length = 0;
        const SQLRETURN result = SQLGetInfo(handles.m_dbc, SQL_DBMS_NAME, value, capacity, &length);
        // At a capacity equal to the name's size the terminator no longer fits, so that counts as
        // cut too; hence <= and not <.
        const bool cut = capacity <= static_cast<SQLSMALLINT>(name.size());
        EXPECT_EQ(cut ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, result) << capacity;
        EXPECT_EQ(static_cast<SQLSMALLINT>(name.size()), length) << capacity;
        EXPECT_EQ(name.substr(0, capacity - 1), std::string(reinterpret_cast<char*>(value))) << capacity;
        EXPECT_EQ(cut ? "01004" : "", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc))) << capacity;
    }
    // The wide form counts bytes of SQLWCHAR text.
    SQLWCHAR wide[64];
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfoW(handles.m_dbc, SQL_DBMS_NAME, wide, sizeof(wide), &length));
    // Two bytes for each character, without the terminator: 30 for this name.
    EXPECT_EQ(static_cast<SQLSMALLINT>(2 * name.size()), length);
    EXPECT_EQ('T', wide[0]);
}

// Nothing is connected here: these values are answered in C2 already. The second half compares how
// the two forms refuse an unknown type.
TEST(GetInfo, ValuesAndUnknownTypes)
{
    Handles handles(true);
    SQLUINTEGER number = 99;
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(handles.m_dbc, SQL_GETDATA_EXTENSIONS, &number, sizeof(number), &length));
    EXPECT_EQ(static_cast<SQLUINTEGER>(SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BLOCK | SQL_GD_BOUND), number)
        << "the data store reads data in any order";
    // For a number the length is the size of the value, four bytes, not a count of characters.
    EXPECT_EQ(4, length);
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(handles.m_dbc, SQL_ASYNC_NOTIFICATION, &number, sizeof(number), &length));
    EXPECT_EQ(0u, number);
    SQLCHAR text[8];
    EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(handles.m_dbc, SQL_NEED_LONG_DATA_LEN, text, sizeof(text), &length));
    EXPECT_STREQ("N", reinterpret_cast<char*>(text));
    // A negative buffer length is refused as such, before any text could be written.
    EXPECT_EQ(SQL_ERROR, SQLGetInfo(handles.m_dbc, SQL_DBMS_NAME, text, -1, &length));
    EXPECT_EQ("HY090", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));

    // The narrow form knows which types exist; the wide form leaves it to
    // the connection.
    EXPECT_EQ(SQL_ERROR, SQLGetInfo(handles.m_dbc, 9999, text, sizeof(text), &length));
    std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("HY000", records[0].m_state);
    EXPECT_NE(std::string::npos, records[0].m_message.find("information type")) << records[0].m_message;
    // The same unknown type gives HY096 and its number here, but HY000 from the narrow call above.
    // A change to either path should keep the two expectations apart.
    EXPECT_EQ(SQL_ERROR, SQLGetInfoW(handles.m_dbc, 9999, text, sizeof(text), &length));
    records = ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("HY096", records[0].m_state);
    EXPECT_NE(std::string::npos, records[0].m_message.find("9999")) << records[0].m_message;
}

// Goes through the kinds of attributes in the order an application meets them: first those that
// can be used or are refused before connecting, then on the same handle those that a live
// connection answers.
TEST(ConnectionAttributes, StatesAndKinds)
{
    Handles handles(true);
    SQLUINTEGER value = 99;
    SQLINTEGER length = 0;
    // Kept by the ODBC layer, readable before connecting.
    EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(handles.m_dbc, SQL_ATTR_METADATA_ID, &value, sizeof(value), &length));
    EXPECT_EQ(0u, value);
    // METADATA_ID takes 0 or 1, so 2 is a bad value for a known attribute: HY024. An attribute
    // that can't be set at all gives HY092, as the next refusals show.
    EXPECT_EQ(SQL_ERROR, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(2), 0));
    EXPECT_EQ("HY024", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    EXPECT_EQ(SQL_SUCCESS, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_METADATA_ID, reinterpret_cast<SQLPOINTER>(1), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(handles.m_dbc, SQL_ATTR_METADATA_ID, &value, sizeof(value), &length));
    EXPECT_EQ(1u, value);
    // AUTO_IPD is a read-only attribute; trying to set it is answered like the unknown number
    // 77777.
    EXPECT_EQ(SQL_ERROR, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_AUTO_IPD, reinterpret_cast<SQLPOINTER>(1), 0));
    EXPECT_EQ("HY092", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    EXPECT_EQ(SQL_ERROR, SQLSetConnectAttr(handles.m_dbc, 77777, reinterpret_cast<SQLPOINTER>(1), 0));
    EXPECT_EQ("HY092", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // The attribute is known, but it needs a connection, so the answer is 08003 and not HY092.
    EXPECT_EQ(SQL_ERROR, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_TRANSLATE_LIB, nullptr, 0));
    EXPECT_EQ("08003", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // Without transactions in the data store autocommit stays on.
    EXPECT_EQ(SQL_ERROR,
              SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    EXPECT_EQ("HYC00", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));

    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    SQLCHAR catalog[64] = {0};
    // SQL_NTS has the driver measure the text. Reading it back gives length 2, without the
    // terminator.
    EXPECT_EQ(SQL_SUCCESS, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_CURRENT_CATALOG, const_cast<char*>("db"), SQL_NTS));
    EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(handles.m_dbc, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof(catalog), &length));
    EXPECT_STREQ("db", reinterpret_cast<char*>(catalog));
    EXPECT_EQ(2, length);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLGetConnectAttr(handles.m_dbc, SQL_ATTR_CURRENT_CATALOG, catalog, 2, &length));
    // Two bytes hold one character and the terminator, so "db" comes back as "d" with 01004.
    EXPECT_STREQ("d", reinterpret_cast<char*>(catalog));
    EXPECT_EQ("01004", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
    // 512 is accepted before connecting; afterwards the packet size is settled and the same call
    // gets HY011.
    EXPECT_EQ(SQL_ERROR, SQLSetConnectAttr(handles.m_dbc, SQL_ATTR_PACKET_SIZE, reinterpret_cast<SQLPOINTER>(512), 0));
    EXPECT_EQ("HY011", StatesOf(ReadDiagRecords(SQL_HANDLE_DBC, handles.m_dbc)));
}
