// Statements through the exported functions, in-process: attributes,
// binding, cursor names and describing a prepared query.
#include "odbc_test_helpers.h"

#include <cstring>
#include <limits>
#include <sqlucode.h>

using namespace ODBCTest;

namespace {

// A connected connection with one statement.
class StmtTestHandles : public Handles
{
public:
    // in_extra is passed to Connect as further connection settings, such as "QUERYTIMEOUT=30;". A
    // failure is reported with EXPECT and construction goes on, since ASSERT cannot be used in a
    // constructor.
    explicit StmtTestHandles(const std::string& in_extra = "")
    {
        EXPECT_EQ(SQL_SUCCESS, Connect(in_extra));
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt));
    }
    // Runs before the destructor of the base class, so the statement is freed ahead of the
    // connection it belongs to.
    ~StmtTestHandles() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    // The SQLSTATEs left by the latest call on the statement, empty if it left none. Ask before
    // the next ODBC call on the handle, which replaces the records.
    std::string States() const { return StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, m_stmt)); }

    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

SQLULEN StmtTestAttribute(SQLHSTMT in_stmt, SQLINTEGER in_attribute)
{
    // Starts at a value no case expects, so a call that reports success without writing the
    // attribute is noticed.
    SQLULEN value = 12345;
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(in_stmt, in_attribute, &value, 0, nullptr)) << in_attribute;
    return value;
}

} // namespace

TEST(StatementAttributes, SettingAndReadingBack)
{
    struct Case
    {
        const char* m_what;
        SQLINTEGER m_attribute;
        // Wider than SQLULEN may be, so that 4294967296 can be written down in a 32-bit build too,
        // where the loop skips the case.
        unsigned long long m_value;
        SQLRETURN m_result;
        const char* m_states;
        // What the attribute reads afterwards.
        SQLULEN m_readBack;
    };
    // Three outcomes occur. A value can be taken as it is, replaced by a supported one with the
    // warning 01S02, as 4294967296 is by 4294967295, or refused with an error, which leaves the
    // default in place.
    const Case cases[] = {
        {"a static cursor becomes forward-only", SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, SQL_SUCCESS_WITH_INFO, "01S02",
         SQL_CURSOR_FORWARD_ONLY},
        {"locking concurrency", SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, SQL_ERROR, "HY024", SQL_CONCUR_READ_ONLY},
        {"bookmarks", SQL_ATTR_USE_BOOKMARKS, SQL_UB_ON, SQL_ERROR, "HY024", SQL_UB_OFF},
        {"insensitive cursors only", SQL_ATTR_CURSOR_SENSITIVITY, SQL_UNSPECIFIED, SQL_ERROR, "HY024", 0},
        {"a maximum length above 32 bits", SQL_ATTR_MAX_LENGTH, 4294967296ull,
         SQL_SUCCESS_WITH_INFO, "01S02", 4294967295u},
        {"a query timeout", SQL_ATTR_QUERY_TIMEOUT, 17, SQL_SUCCESS, "", 17},
        {"the rowset of SQLExtendedFetch", SQL_ROWSET_SIZE, 4, SQL_SUCCESS, "", 4},
        {"the row array size is the ARD's", SQL_ATTR_ROW_ARRAY_SIZE, 10, SQL_SUCCESS, "", 10},
        {"a row array of no rows keeps the old size", SQL_ATTR_ROW_ARRAY_SIZE, 0, SQL_ERROR, "HY024", 1},
        {"a rowset of no rows keeps the old size", SQL_ROWSET_SIZE, 0, SQL_ERROR, "HY024", 1},
        {"the parameter set size is the APD's", SQL_ATTR_PARAMSET_SIZE, 3, SQL_SUCCESS, "", 3},
        {"metadata identifiers", SQL_ATTR_METADATA_ID, SQL_TRUE, SQL_SUCCESS, "", SQL_TRUE},
        {"the row number is read-only", SQL_ATTR_ROW_NUMBER, 1, SQL_ERROR, "HY092", 0},
    };
    for (const Case& c : cases)
    {
        // A value wider than a pointer exists only in a 64-bit build.
        if (c.m_value > std::numeric_limits<SQLULEN>::max())
        {
            continue;
        }
        // A new statement for each case, so that the value read after a refusal is the default and
        // not one set by an earlier case.
        StmtTestHandles handles;
        EXPECT_EQ(c.m_result, SQLSetStmtAttr(handles.m_stmt, c.m_attribute,
                                             reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(c.m_value)), 0))
            << c.m_what;
        EXPECT_EQ(c.m_states, handles.States()) << c.m_what;
        // The row number cannot be read without a current row, so this case checks the refusal
        // alone and its m_readBack is not used.
        if (SQL_ATTR_ROW_NUMBER != c.m_attribute)
        {
            EXPECT_EQ(c.m_readBack, StmtTestAttribute(handles.m_stmt, c.m_attribute)) << c.m_what;
        }
    }
}

TEST(StatementAttributes, ARowsetOfNoRowsIsRefusedWhereverItIsSet)
{
    StmtTestHandles handles;
    SQLHDESC ard = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
    // 2 rather than the default 1, so that keeping the old size can be told from falling back to
    // the default.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0));
    // Record 0 is the descriptor's header. Its array size is the same value as the statement's row
    // array size, reached by another way.
    EXPECT_EQ(SQL_ERROR, SQLSetDescField(ard, 0, SQL_DESC_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(0), 0));
    // The call was made on the descriptor, so its diagnostics are on that handle and not on the
    // statement.
    EXPECT_EQ("HY024", StatesOf(ReadDiagRecords(SQL_HANDLE_DESC, ard)));
    EXPECT_EQ(2u, StmtTestAttribute(handles.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE));
    // An explicit descriptor may hold 0 (it may serve as an APD), and the
    // attribute refuses it there too; fetching into one that holds 0 fails
    // cleanly instead of "succeeding" with no row to read.
    SQLHDESC explicitDesc = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &explicitDesc));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(explicitDesc, 0, SQL_DESC_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(0), 0));
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, explicitDesc, 0));
    EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(0), 0));
    EXPECT_EQ("HY024", handles.States());
    // Executing succeeds with an array size of 0; the refusal comes from the fetch.
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(handles.m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT a ROWS 3")),
                                         SQL_NTS));
    EXPECT_EQ(SQL_ERROR, SQLFetch(handles.m_stmt));
    EXPECT_EQ("HY024", handles.States());
    // Back on a size of 1 the rows are all there.
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0));
    int rows = 0;
    while (SQL_SUCCESS == SQLFetch(handles.m_stmt))
    {
        char text[32] = {0};
        SQLLEN length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(handles.m_stmt, 1, SQL_C_CHAR, text, sizeof(text), &length));
        ++rows;
    }
    // All three rows arrive, so the refused fetch has not used one up.
    EXPECT_EQ(3, rows);
    // The descriptor is still the statement's ARD here; freeing it puts the statement back on its
    // own, as the next test checks.
    SQLFreeHandle(SQL_HANDLE_DESC, explicitDesc);
}

TEST(StatementAttributes, UnknownAttributesAndDescriptorHandles)
{
    StmtTestHandles handles;
    SQLULEN value = 0;
    for (SQLINTEGER attribute : {12345, 10})
    {
        EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(handles.m_stmt, attribute, reinterpret_cast<SQLPOINTER>(1), 0));
        const std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_STMT, handles.m_stmt);
        // Ends the test on any other count, because records[0] is read next.
        ASSERT_EQ(1u, records.size());
        EXPECT_EQ("HY092", records[0].m_state);
        // The message has to name the attribute, so that an application can tell which of its
        // calls was refused.
        EXPECT_NE(std::string::npos, records[0].m_message.find(std::to_string(attribute))) << records[0].m_message;
        EXPECT_EQ(SQL_ERROR, SQLGetStmtAttr(handles.m_stmt, attribute, &value, 0, nullptr));
        EXPECT_EQ("HY092", handles.States());
    }
    // The ARD's array size is the statement's row array size.
    SQLHDESC ard = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(ard, 0, SQL_DESC_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(7), 0));
    EXPECT_EQ(7u, StmtTestAttribute(handles.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE));
    // The implementation descriptors cannot be replaced.
    SQLHDESC ird = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
    // The handle passed is the very one already in place, and it is refused all the same.
    EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_IMP_ROW_DESC, ird, 0));
    EXPECT_EQ("HY017", handles.States());
    // Nor freed by the application.
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DESC, ard));
    // The refused free leaves the descriptor alive, so its handle can still be asked for
    // diagnostics and is used again below.
    EXPECT_EQ("HY017", StatesOf(ReadDiagRecords(SQL_HANDLE_DESC, ard)));

    // An explicit descriptor of the connection becomes the ARD; one of
    // another connection is refused; null restores the statement's own.
    SQLHDESC explicitDesc = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, handles.m_dbc, &explicitDesc));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, explicitDesc, 0));
    SQLHDESC current = SQL_NULL_HDESC;
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, &current, 0, nullptr));
    EXPECT_EQ(explicitDesc, current);
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, nullptr, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, &current, 0, nullptr));
    // The same handle as at the start: the statement keeps its own ARD while an explicit one takes
    // its place.
    EXPECT_EQ(ard, current);
    {
        // Connects for itself, so explicitDesc belongs to another connection than this statement.
        StmtTestHandles other;
        EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(other.m_stmt, SQL_ATTR_APP_ROW_DESC, explicitDesc, 0));
        EXPECT_EQ("HY024", other.States());
    }
    // Freeing an explicit descriptor in use puts the statement back on its
    // own, for the ARD and the APD alike.
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, explicitDesc, 0));
    // One explicit descriptor may serve as ARD and APD at once, so freeing it has to restore both.
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_APP_PARAM_DESC, explicitDesc, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, explicitDesc));
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, &current, 0, nullptr));
    EXPECT_EQ(ard, current);
    SQLHDESC apd = SQL_NULL_HDESC;
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_APP_PARAM_DESC, &apd, 0, nullptr));
    // The handle has been freed by now; its old value is only compared and not passed to the
    // driver again.
    EXPECT_NE(explicitDesc, apd);
    EXPECT_NE(ard, apd);
}

TEST(StatementAttributes, TheConnectionsQueryTimeoutIsTheDefault)
{
    StmtTestHandles handles("QUERYTIMEOUT=30;");
    EXPECT_EQ(30u, StmtTestAttribute(handles.m_stmt, SQL_ATTR_QUERY_TIMEOUT));
}

namespace {

// The milliseconds left of the deadline SQLFetch ran under, as the test
// store saw them on reaching the row; -1 without a deadline.
SQLINTEGER StmtTestFetchDeadline(SQLHSTMT in_stmt)
{
    // The time left comes back as the value of column 1, so the caller must have executed a query
    // whose first column is of the store's DEADLINE kind, and a row must remain.
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(in_stmt));
    // Neither the -1 of no deadline nor a time left, so a value that was not written fails both
    // branches of StmtTestExpectDeadline.
    SQLINTEGER milliseconds = -2;
    SQLLEN indicator = 0;
    // A SQL_C_SLONG has a fixed size, so the buffer length of 0 is ignored.
    EXPECT_EQ(SQL_SUCCESS, SQLGetData(in_stmt, 1, SQL_C_SLONG, &milliseconds, 0, &indicator));
    return milliseconds;
}

// Compares with a range, since some time passes between the start of the fetch and the reading of
// the clock: 30 seconds allow 1 to 30000 milliseconds. A time-out of 0 means no deadline and must
// give exactly -1.
void StmtTestExpectDeadline(SQLULEN in_timeoutSeconds, SQLINTEGER in_milliseconds, const char* in_what)
{
    if (0 == in_timeoutSeconds)
    {
        EXPECT_EQ(-1, in_milliseconds) << in_what;
        return;
    }
    EXPECT_LT(0, in_milliseconds) << in_what;
    EXPECT_GE(static_cast<SQLINTEGER>(in_timeoutSeconds * 1000), in_milliseconds) << in_what;
}

} // namespace

TEST(StatementAttributes, EveryFetchRunsUnderTheQueryTimeoutLastSet)
{
    struct Step
    {
        const char* m_what;
        // Closed and executed again before the fetch.
        bool m_execute;
        // Set before the fetch (and the execution), else as it was.
        bool m_set;
        // Used only when m_set is true; the other steps repeat the time-out in force for the
        // reader.
        SQLULEN m_timeout;
    };
    // The steps share one statement and build on each other, so their order matters. The first
    // five read from a single execution.
    const Step steps[] = {
        {"the default", true, false, 0},
        {"set while the cursor is open", false, true, 100},
        {"kept by the next fetch", false, false, 100},
        {"raised while open", false, true, 300},
        {"taken back while open", false, true, 0},
        {"set between executions", true, true, 50},
        {"kept by the next execution", true, false, 50},
        {"taken back between executions", true, true, 0},
    };
    StmtTestHandles handles;
    // The longest run without a new execution is five fetches, so 20 rows keep the cursor from
    // reaching its end. The query is prepared once; closing the cursor keeps it ready for the next
    // SQLExecute.
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(handles.m_stmt,
                                      reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT d:DEADLINE ROWS 20")),
                                      SQL_NTS));
    // The time-out in force, carried from step to step when a step sets none.
    SQLULEN timeout = 0;
    for (const Step& step : steps)
    {
        if (step.m_execute)
        {
            // In the first step there is no cursor yet, which SQL_CLOSE accepts.
            EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(handles.m_stmt, SQL_CLOSE)) << step.m_what;
        }
        if (step.m_set)
        {
            timeout = step.m_timeout;
            EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(handles.m_stmt, SQL_ATTR_QUERY_TIMEOUT,
                                                  reinterpret_cast<SQLPOINTER>(timeout), 0))
                << step.m_what;
        }
        // Tested a second time because a new time-out has to be set after the close and before the
        // execution.
        if (step.m_execute)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLExecute(handles.m_stmt)) << step.m_what;
        }
        StmtTestExpectDeadline(timeout, StmtTestFetchDeadline(handles.m_stmt), step.m_what);
    }

    // A statement's default comes from the connection.
    StmtTestHandles inherited("QUERYTIMEOUT=30;");
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(inherited.m_stmt,
                                         reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT d:DEADLINE ROWS 2")),
                                         SQL_NTS));
    StmtTestExpectDeadline(30, StmtTestFetchDeadline(inherited.m_stmt), "the connection's time-out");
}

TEST(StatementBinding, ColumnsAndParameters)
{
    StmtTestHandles handles;
    char buffer[16];
    SQLLEN indicator = 0;
    // Column 0 is the bookmark column, and bookmarks are not supported.
    EXPECT_EQ(SQL_ERROR, SQLBindCol(handles.m_stmt, 0, SQL_C_CHAR, buffer, sizeof(buffer), &indicator));
    EXPECT_EQ("HYC00", handles.States());
    EXPECT_EQ(SQL_ERROR, SQLBindCol(handles.m_stmt, 1, 12345, buffer, sizeof(buffer), &indicator));
    EXPECT_EQ("HYC00", handles.States());
    // An unknown type unbinds when there is no buffer.
    EXPECT_EQ(SQL_SUCCESS, SQLBindCol(handles.m_stmt, 1, 12345, nullptr, 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLBindCol(handles.m_stmt, 3, SQL_C_CHAR, buffer, sizeof(buffer), &indicator));
    SQLHDESC ard = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(handles.m_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
    SQLSMALLINT count = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(ard, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    // The count is the highest bound column number, not the number of bindings: column 3 alone
    // makes it 3.
    EXPECT_EQ(3, count);
    SQLPOINTER indicatorPtr = nullptr;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(ard, 3, SQL_DESC_INDICATOR_PTR, &indicatorPtr, 0, nullptr));
    // The last argument of SQLBindCol ends up in the descriptor's indicator pointer.
    EXPECT_EQ(static_cast<void*>(&indicator), indicatorPtr);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(handles.m_stmt, SQL_UNBIND));
    EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(ard, 0, SQL_DESC_COUNT, &count, 0, nullptr));
    EXPECT_EQ(0, count);
    // The options of SQLFreeStmt run from 0 to 3, so 4 is the first one without a meaning.
    EXPECT_EQ(SQL_ERROR, SQLFreeStmt(handles.m_stmt, 4));
    EXPECT_EQ("HY092", handles.States());

    struct Case
    {
        const char* m_what;
        SQLSMALLINT m_ioType;
        SQLSMALLINT m_cType;
        SQLSMALLINT m_sqlType;
        SQLPOINTER m_value;
        SQLLEN m_length;
        SQLRETURN m_result;
        const char* m_states;
    };
    // A null output buffer is refused only when its length is not 0: length 10 gives HY009, length
    // 0 succeeds. SQL_C_DEFAULT passes the conversion check that stops SQL_C_DATE to SQL_INTEGER
    // with 07006.
    const Case cases[] = {
        {"an output buffer that is not there", SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, nullptr, 10, SQL_ERROR,
         "HY009"},
        {"an output buffer of no length", SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, nullptr, 0, SQL_SUCCESS, ""},
        {"an unknown C type", SQL_PARAM_INPUT, 12345, SQL_VARCHAR, buffer, 10, SQL_ERROR, "HY003"},
        {"an unknown SQL type", SQL_PARAM_INPUT, SQL_C_CHAR, 12345, buffer, 10, SQL_ERROR, "HY004"},
        {"a conversion that does not exist", SQL_PARAM_INPUT, SQL_C_DATE, SQL_INTEGER, buffer, 10, SQL_ERROR, "07006"},
        {"the default C type converts to anything", SQL_PARAM_INPUT, SQL_C_DEFAULT, SQL_INTEGER, buffer, 10,
         SQL_SUCCESS, ""},
        {"a buffer length that is negative", SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, buffer, -2, SQL_ERROR, "HY000"},
    };
    for (const Case& c : cases)
    {
        // Binds parameter 1 again for each case, with the column size fixed at 10, so that only
        // the fields of the case differ.
        EXPECT_EQ(c.m_result, SQLBindParameter(handles.m_stmt, 1, c.m_ioType, c.m_cType, c.m_sqlType, 10, 0,
                                               c.m_value, c.m_length, &indicator))
            << c.m_what;
        EXPECT_EQ(c.m_states, handles.States()) << c.m_what;
    }
}

TEST(StatementCursorNames, GeneratedNamesAndTheReservedPrefixes)
{
    StmtTestHandles handles;
    SQLCHAR name[32] = {0};
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQL_SUCCESS, SQLGetCursorName(handles.m_stmt, name, sizeof(name), &length));
    // The generated name is the prefix and the handle's value in decimal. With 7 characters and at
    // most 20 digits it fits the 32-byte buffer.
    const std::string generated = "SQL_CUR" + std::to_string(reinterpret_cast<uintptr_t>(handles.m_stmt));
    EXPECT_EQ(generated, reinterpret_cast<char*>(name));
    EXPECT_EQ(static_cast<SQLSMALLINT>(generated.size()), length);
    // A cut name keeps its first characters and tells the whole length.
    SQLCHAR small[5] = {0};
    // Five bytes hold four characters and the terminator, so "SQL_" is what remains of the name.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetCursorName(handles.m_stmt, small, sizeof(small), &length));
    EXPECT_EQ(generated.substr(0, 4), reinterpret_cast<char*>(small));
    EXPECT_EQ(static_cast<SQLSMALLINT>(generated.size()), length);
    EXPECT_EQ("01004", handles.States());

    struct Case
    {
        const char* m_name;
        const char* m_states;
    };
    // The prefixes SQLCUR and SQL_CUR are reserved, in capitals and at the start of the name only.
    // "SQL_CURSOR" is refused for its first seven characters, while "sql_cur1" and "MYSQL_CUR"
    // pass.
    const Case cases[] = {
        {"SQLCUR1", "34000"}, {"SQL_CURSOR", "34000"}, {"SQLCUR", "34000"},
        {"sql_cur1", ""},     {"MYSQL_CUR", ""},       {"XSQLCUR", ""},
    };
    for (const Case& c : cases)
    {
        SQLRETURN result = SQLSetCursorName(handles.m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(c.m_name)),
                                            SQL_NTS);
        // The expected result follows from the expected SQLSTATE: an empty one means success.
        EXPECT_EQ(('\0' == c.m_states[0]) ? SQL_SUCCESS : SQL_ERROR, result) << c.m_name;
        EXPECT_EQ(c.m_states, handles.States()) << c.m_name;
    }
    EXPECT_EQ(SQL_SUCCESS, SQLGetCursorName(handles.m_stmt, name, sizeof(name), &length));
    // Accepted names replace one another, so the last one accepted in the table is in force. The
    // check below for a name already taken relies on it.
    EXPECT_STREQ("XSQLCUR", reinterpret_cast<char*>(name));
    // Another statement of the connection may not take the name.
    SQLHSTMT other = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &other));
    EXPECT_EQ(SQL_ERROR, SQLSetCursorName(other, reinterpret_cast<SQLCHAR*>(const_cast<char*>("XSQLCUR")), SQL_NTS));
    EXPECT_EQ("3C000", StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, other)));
    // -5 is neither a count of characters nor SQL_NTS, so the length is refused whatever the name
    // is.
    EXPECT_EQ(SQL_ERROR, SQLSetCursorName(other, reinterpret_cast<SQLCHAR*>(const_cast<char*>("x")), -5));
    EXPECT_EQ("HY090", StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, other)));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, other));
}

TEST(StatementDescribing, APreparedQuery)
{
    StmtTestHandles handles;
    // The two question marks are the parameters. The test store takes all the text after the comma
    // as the name of the second column, so that column is called "b ? ?".
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(handles.m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT abcdefghij, b ? ?")),
                                      SQL_NTS));
    SQLSMALLINT count = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(handles.m_stmt, &count));
    EXPECT_EQ(2, count);
    EXPECT_EQ(SQL_SUCCESS, SQLNumParams(handles.m_stmt, &count));
    EXPECT_EQ(2, count);
    // A 4-byte buffer keeps three characters and the terminator.
    SQLCHAR name[4] = {0};
    // digits and nullable start at -1, which differs from both expected answers, so the call has
    // to write them.
    SQLSMALLINT length = 0, type = 0, digits = -1, nullable = -1;
    SQLULEN size = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
              SQLDescribeCol(handles.m_stmt, 1, name, sizeof(name), &length, &type, &size, &digits, &nullable));
    EXPECT_STREQ("abc", reinterpret_cast<char*>(name));
    // The whole length of "abcdefghij", although only three characters fitted; an application can
    // size its next buffer by it.
    EXPECT_EQ(10, length);
    EXPECT_EQ("01004", handles.States());
    EXPECT_EQ(SQL_VARCHAR, type);
    EXPECT_EQ(255u, size);
    EXPECT_EQ(0, digits);
    EXPECT_EQ(SQL_NULLABLE, nullable);
    // The numbers on either side of the valid columns 1 and 2.
    for (SQLUSMALLINT column : {0, 3})
    {
        EXPECT_EQ(SQL_ERROR, SQLDescribeCol(handles.m_stmt, column, name, sizeof(name), &length, &type, &size, &digits,
                                            &nullable));
        EXPECT_EQ("07009", handles.States()) << column;
    }
    SQLLEN numeric = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLColAttribute(handles.m_stmt, 2, SQL_DESC_LENGTH, nullptr, 0, nullptr, &numeric));
    EXPECT_EQ(255, numeric);
    SQLCHAR label[16] = {0};
    EXPECT_EQ(SQL_SUCCESS, SQLColAttribute(handles.m_stmt, 2, SQL_DESC_NAME, label, sizeof(label), &length, nullptr));
    EXPECT_STREQ("b ? ?", reinterpret_cast<char*>(label));
    // Both are header fields of a descriptor and describe no column, so SQLColAttribute does not
    // know them.
    for (SQLUSMALLINT field : {SQL_DESC_ALLOC_TYPE, SQL_DESC_ARRAY_STATUS_PTR})
    {
        EXPECT_EQ(SQL_ERROR, SQLColAttribute(handles.m_stmt, 1, field, nullptr, 0, nullptr, &numeric));
        EXPECT_EQ("HY091", handles.States()) << field;
    }
    // The data engine refuses the text: the prepared query goes.
    EXPECT_EQ(SQL_ERROR, SQLPrepare(handles.m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("FAIL")), SQL_NTS));
    EXPECT_EQ("42000", handles.States());
    // The query with two columns is not kept after the failed prepare: the statement answers like
    // one that was never prepared.
    EXPECT_EQ(SQL_ERROR, SQLNumResultCols(handles.m_stmt, &count));
    EXPECT_EQ("HY010", handles.States());
}

TEST(DataSourceAnswers, ALengthNoDataSourceMayGiveIsAnErrorNotAnAbort)
{
    StmtTestHandles handles;
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(handles.m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT b:BADLEN")),
                                         SQL_NTS));
    // The fetch still succeeds; the bad length comes to light only when the column's data is asked
    // for.
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(handles.m_stmt));
    SQLINTEGER value = 0;
    SQLLEN length = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetData(handles.m_stmt, 1, SQL_C_SLONG, &value, 0, &length));
    const std::vector<DiagRecordText> records = ReadDiagRecords(SQL_HANDLE_STMT, handles.m_stmt);
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ("HY000", records[0].m_state);
    // The message has to quote the length the store gave, so that the fault can be traced to the
    // data source.
    EXPECT_NE(std::string::npos, records[0].m_message.find("invalid length -7")) << records[0].m_message;
}

TEST(ParameterLengths, ALengthNoApplicationMayGiveIsRefusedWithHY090)
{
    // Neither value is a defined indicator. Lengths announced for data at execution start at -100
    // and go down, so -99 lies just outside that range.
    for (const SQLLEN indicator : {static_cast<SQLLEN>(-8), static_cast<SQLLEN>(-99)})
    {
        SCOPED_TRACE(indicator);
        StmtTestHandles handles;
        char value[] = "abc";
        // A variable of its own, because SQLBindParameter takes a pointer to a length that is not
        // const.
        SQLLEN length = indicator;
        // Binding only stores the address of the length, so the call succeeds; the value is read
        // and refused at execution.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(handles.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0,
                                                value, sizeof(value), &length));
        EXPECT_EQ(SQL_ERROR, SQLExecDirect(handles.m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>("ECHO ?")),
                                           SQL_NTS));
        EXPECT_EQ("HY090", handles.States());
    }
}
