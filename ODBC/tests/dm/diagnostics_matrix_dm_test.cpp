// Diagnostics as unixODBC's clients read them: the header and record fields
// on every kind of handle, their types and sizes, the text fields cut
// narrow and wide, bad buffer lengths, the order of several records, what
// clears them, and SQLError for an ODBC 2 application.
//
// unixODBC keeps its own copy of the records a call leaves: after a call it
// reads them from the driver, and SQLGetDiagRec, SQLError and the record
// fields of SQLGetDiagField answer from that copy (the class and subclass
// origins too), as do SQL_DIAG_NUMBER and SQL_DIAG_RETURNCODE. The statement
// header fields (row counts, dynamic function) go to the driver. Either
// way the cases below check what the application sees. An application's
// SQLGetDiagFieldW reaches the driver's narrow SQLGetDiagField with a buffer
// of unixODBC's own: the length comes back in characters and the text is
// copied whole whatever the application's buffer, so the wide field is read
// here only into ample room, and an odd or short wide length never reaches
// the driver; and unixODBC 2.3 gives the SQLSTATE for every text field of a
// wide call, so only SQL_DIAG_SQLSTATE is read wide.
#include "dm_client.h"

#include <cstring>
#include <functional>

using namespace DMTest;

namespace {

SQLRETURN DiagMatrixSetAttr(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLULEN in_value)
{
    return SQLSetStmtAttr(in_stmt, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0);
}

std::string DiagMatrixWide(const SQLWCHAR* in_text, size_t in_length)
{
    std::string text;
    for (size_t i = 0; i < in_length; ++i)
    {
        text += static_cast<char>(in_text[i]);
    }
    return text;
}

// The whole text of a string field, read narrow with room to spare.
std::string DiagMatrixField(SQLSMALLINT in_type, SQLHANDLE in_handle, SQLSMALLINT in_record, SQLSMALLINT in_field)
{
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(in_type, in_handle, in_record, in_field, text, sizeof(text), &length))
        << in_field;
    EXPECT_EQ(static_cast<SQLSMALLINT>(std::strlen(reinterpret_cast<char*>(text))), length) << in_field;
    return reinterpret_cast<char*>(text);
}

SQLINTEGER DiagMatrixCount(SQLSMALLINT in_type, SQLHANDLE in_handle)
{
    SQLINTEGER count = -1;
    EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(in_type, in_handle, 0, SQL_DIAG_NUMBER, &count, 0, nullptr));
    return count;
}

// A handle of each kind and the call that leaves one error record on it.
struct DiagMatrixHandleCase
{
    const char* m_name;
    SQLSMALLINT m_type;
    std::function<SQLHANDLE(StatementClient&)> m_handle;
    std::function<SQLRETURN(SQLHANDLE)> m_fail;
    const char* m_state;
};

const DiagMatrixHandleCase DIAG_MATRIX_HANDLES[] = {
    {"env", SQL_HANDLE_ENV, [](StatementClient& in_client) -> SQLHANDLE { return in_client.m_env; },
     [](SQLHANDLE in_env) {
         return SQLSetEnvAttr(in_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(static_cast<SQLLEN>(77)), 0);
     },
     "HY024"},
    {"dbc", SQL_HANDLE_DBC, [](StatementClient& in_client) -> SQLHANDLE { return in_client.m_dbc; },
     [](SQLHANDLE in_dbc) {
         SQLINTEGER value = 0;
         return SQLGetConnectAttr(in_dbc, 987654, &value, 0, nullptr);
     },
     "HY092"},
    {"stmt", SQL_HANDLE_STMT, [](StatementClient& in_client) -> SQLHANDLE { return in_client.m_stmt; },
     [](SQLHANDLE in_stmt) { return SQLExecDirect(in_stmt, SqlText("FAIL"), SQL_NTS); }, "42000"},
    {"desc", SQL_HANDLE_DESC,
     [](StatementClient& in_client) -> SQLHANDLE {
         SQLHDESC ird = SQL_NULL_HDESC;
         EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(in_client.m_stmt, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
         return ird;
     },
     [](SQLHANDLE in_ird) {
         return SQLSetDescField(in_ird, 1, SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(SQL_INTEGER), 0);
     },
     "HY016"},
};

// A numeric field and the bytes it writes.
struct DiagMatrixNumberCase
{
    SQLSMALLINT m_field;
    size_t m_size;
    bool m_header;
    bool m_statementOnly;
};

const DiagMatrixNumberCase DIAG_MATRIX_NUMBERS[] = {
    {SQL_DIAG_NUMBER, sizeof(SQLINTEGER), true, false},
    {SQL_DIAG_RETURNCODE, sizeof(SQLRETURN), true, false},
    {SQL_DIAG_ROW_COUNT, sizeof(SQLLEN), true, true},
    {SQL_DIAG_CURSOR_ROW_COUNT, sizeof(SQLLEN), true, true},
    {SQL_DIAG_DYNAMIC_FUNCTION_CODE, sizeof(SQLINTEGER), true, true},
    {SQL_DIAG_NATIVE, sizeof(SQLINTEGER), false, false},
    // Rows and columns belong to statements: another handle has neither.
    {SQL_DIAG_ROW_NUMBER, sizeof(SQLLEN), false, true},
    {SQL_DIAG_COLUMN_NUMBER, sizeof(SQLINTEGER), false, true},
};

const SQLSMALLINT DIAG_MATRIX_TEXT_FIELDS[] = {SQL_DIAG_SQLSTATE,      SQL_DIAG_MESSAGE_TEXT,
                                               SQL_DIAG_CLASS_ORIGIN,  SQL_DIAG_SUBCLASS_ORIGIN,
                                               SQL_DIAG_CONNECTION_NAME, SQL_DIAG_SERVER_NAME};

} // namespace

TEST(DiagnosticsThroughTheDriverManager, FieldsOfOneErrorOnEveryKindOfHandle)
{
    for (const DiagMatrixHandleCase& handleCase : DIAG_MATRIX_HANDLES)
    {
        SCOPED_TRACE(handleCase.m_name);
        InFreshProcess([&handleCase] {
            StatementClient client;
            const SQLHANDLE handle = handleCase.m_handle(client);
            const SQLSMALLINT type = handleCase.m_type;
            ASSERT_EQ(SQL_ERROR, handleCase.m_fail(handle));

            // Each numeric field writes its own type and nothing past it.
            for (const DiagMatrixNumberCase& number : DIAG_MATRIX_NUMBERS)
            {
                unsigned char bytes[16];
                std::memset(bytes, 0xab, sizeof(bytes));
                const SQLRETURN result = SQLGetDiagField(type, handle, number.m_header ? 0 : 1, number.m_field,
                                                         bytes, 0, nullptr);
                if ((SQL_DIAG_DYNAMIC_FUNCTION_CODE == number.m_field) && (SQL_HANDLE_STMT != type))
                {
                    // unixODBC answers this one itself on any other handle.
                    continue;
                }
                if (number.m_statementOnly && (SQL_HANDLE_STMT != type))
                {
                    EXPECT_EQ(SQL_ERROR, result) << number.m_field;
                    continue;
                }
                EXPECT_EQ(SQL_SUCCESS, result) << number.m_field;
                EXPECT_NE(0xab, bytes[number.m_size - 1]) << number.m_field;
                EXPECT_EQ(0xab, bytes[number.m_size]) << number.m_field;
            }
            EXPECT_EQ(1, DiagMatrixCount(type, handle));
            SQLRETURN code = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(type, handle, 0, SQL_DIAG_RETURNCODE, &code, 0, nullptr));
            EXPECT_EQ(SQL_ERROR, code);
            // The driver ignores the record number of a header field, but
            // unixODBC refuses any but 0 before the driver sees it.
            SQLINTEGER count = -1;
            EXPECT_EQ(SQL_ERROR, SQLGetDiagField(type, handle, 5, SQL_DIAG_NUMBER, &count, 0, nullptr));

            // The record fields agree with SQLGetDiagRec.
            SQLCHAR state[6] = {0};
            SQLCHAR message[1024] = {0};
            SQLINTEGER native = -1;
            SQLSMALLINT length = -1;
            ASSERT_EQ(SQL_SUCCESS, SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof(message), &length));
            EXPECT_STREQ(handleCase.m_state, reinterpret_cast<char*>(state));
            EXPECT_EQ(static_cast<SQLSMALLINT>(std::strlen(reinterpret_cast<char*>(message))), length);
            EXPECT_LT(0, length);
            EXPECT_EQ(handleCase.m_state, DiagMatrixField(type, handle, 1, SQL_DIAG_SQLSTATE));
            EXPECT_EQ(reinterpret_cast<char*>(message), DiagMatrixField(type, handle, 1, SQL_DIAG_MESSAGE_TEXT));
            SQLINTEGER fieldNative = -2;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(type, handle, 1, SQL_DIAG_NATIVE, &fieldNative, 0, nullptr));
            EXPECT_EQ(native, fieldNative);
            // Classes 42 and HY belong to ISO 9075, and so do these subclasses.
            EXPECT_EQ("ISO 9075", DiagMatrixField(type, handle, 1, SQL_DIAG_CLASS_ORIGIN));
            EXPECT_EQ("ISO 9075", DiagMatrixField(type, handle, 1, SQL_DIAG_SUBCLASS_ORIGIN));
            if (SQL_HANDLE_STMT == type)
            {
                SQLLEN row = -7;
                SQLINTEGER column = -7;
                EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(type, handle, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
                EXPECT_EQ(SQL_NO_ROW_NUMBER, row);
                EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(type, handle, 1, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr));
                EXPECT_EQ(SQL_NO_COLUMN_NUMBER, column);
            }

            // Beyond the last record there is no data; record 0 of a record
            // field is an error; neither posts a record.
            for (SQLSMALLINT field : DIAG_MATRIX_TEXT_FIELDS)
            {
                SQLCHAR text[64];
                SQLSMALLINT textLength = 0;
                EXPECT_EQ(SQL_NO_DATA, SQLGetDiagField(type, handle, 2, field, text, sizeof(text), &textLength))
                    << field;
                EXPECT_EQ(SQL_ERROR, SQLGetDiagField(type, handle, 0, field, text, sizeof(text), &textLength))
                    << field;
                EXPECT_EQ(SQL_ERROR, SQLGetDiagField(type, handle, -1, field, text, sizeof(text), &textLength))
                    << field;
            }
            EXPECT_EQ(SQL_NO_DATA, SQLGetDiagRec(type, handle, 2, state, &native, message, sizeof(message), &length));
            EXPECT_EQ(SQL_ERROR, SQLGetDiagRec(type, handle, 0, state, &native, message, sizeof(message), &length));
            EXPECT_EQ(1, DiagMatrixCount(type, handle));
        });
    }
}

TEST(DiagnosticsThroughTheDriverManager, ServerAndConnectionNamesFollowTheConnection)
{
    InFreshProcess([] {
        Client client;
        ASSERT_EQ(SQL_SUCCESS, client.Connect("DSN=a;"));
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, client.m_dbc, &stmt));
        ASSERT_EQ(SQL_ERROR, SQLExecDirect(stmt, SqlText("FAIL"), SQL_NTS));
        // As designed, every handle reports empty server and connection
        // names, even when connected through a data source.
        SQLCHAR source[64] = {0};
        SQLSMALLINT length = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetInfo(client.m_dbc, SQL_DATA_SOURCE_NAME, source, sizeof(source), &length));
        EXPECT_STREQ("a", reinterpret_cast<char*>(source));
        EXPECT_EQ("", DiagMatrixField(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_SERVER_NAME));
        EXPECT_EQ("", DiagMatrixField(SQL_HANDLE_STMT, stmt, 1, SQL_DIAG_CONNECTION_NAME));
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(client.m_dbc);
    });
}

TEST(DiagnosticsThroughTheDriverManager, TextFieldsCutNarrowAndWideKeepTheWholeLength)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_ERROR, SQLExecDirect(client.m_stmt, SqlText("FAIL"), SQL_NTS));
        for (SQLSMALLINT field : DIAG_MATRIX_TEXT_FIELDS)
        {
            const std::string whole = DiagMatrixField(SQL_HANDLE_STMT, client.m_stmt, 1, field);
            if (whole.size() < 4)
            {
                continue;
            }
            SCOPED_TRACE(whole);
            // Narrow: room for three characters and the terminator.
            SQLCHAR narrow[8];
            std::memset(narrow, 'x', sizeof(narrow));
            SQLSMALLINT length = -1;
            EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 1, field, narrow, 4, &length));
            EXPECT_EQ(static_cast<SQLSMALLINT>(whole.size()), length);
            EXPECT_EQ(whole.substr(0, 3), std::string(reinterpret_cast<char*>(narrow)));
            EXPECT_EQ('x', narrow[4]);
            if (SQL_DIAG_SQLSTATE != field)
            {
                continue;
            }
            // Wide, into ample room; unixODBC counts characters here.
            SQLWCHAR all[512];
            length = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDiagFieldW(SQL_HANDLE_STMT, client.m_stmt, 1, field, all, sizeof(all), &length));
            EXPECT_EQ(static_cast<SQLSMALLINT>(whole.size()), length);
            EXPECT_EQ(whole, DiagMatrixWide(all, whole.size()));
            EXPECT_EQ(0, all[whole.size()]);
        }

        // SQLGetDiagRec counts characters, narrow and wide.
        const std::string message = DiagMatrixField(SQL_HANDLE_STMT, client.m_stmt, 1, SQL_DIAG_MESSAGE_TEXT);
        SQLCHAR state[6] = {0};
        SQLCHAR narrow[6];
        SQLSMALLINT length = -1;
        SQLINTEGER native = 0;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
                  SQLGetDiagRec(SQL_HANDLE_STMT, client.m_stmt, 1, state, &native, narrow, sizeof(narrow), &length));
        EXPECT_EQ(static_cast<SQLSMALLINT>(message.size()), length);
        EXPECT_EQ(message.substr(0, 5), std::string(reinterpret_cast<char*>(narrow)));
        EXPECT_STREQ("42000", reinterpret_cast<char*>(state));
        SQLWCHAR wideState[6] = {0};
        SQLWCHAR wide[6];
        length = -1;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
                  SQLGetDiagRecW(SQL_HANDLE_STMT, client.m_stmt, 1, wideState, &native, wide, 6, &length));
        EXPECT_EQ(static_cast<SQLSMALLINT>(message.size()), length);
        EXPECT_EQ(message.substr(0, 5), DiagMatrixWide(wide, 5));
        EXPECT_EQ(0, wide[5]);
        EXPECT_EQ("42000", DiagMatrixWide(wideState, 5));
        // Only the length: no text buffer at all.
        length = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDiagRec(SQL_HANDLE_STMT, client.m_stmt, 1, nullptr, nullptr, nullptr, 0, &length));
        EXPECT_EQ(static_cast<SQLSMALLINT>(message.size()), length);

        // Reading never posts 01004 nor loses the record read.
        EXPECT_EQ("42000", client.StmtStates());
    });
}

TEST(DiagnosticsThroughTheDriverManager, BadBufferLengthsFailWithoutARecord)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_ERROR, SQLExecDirect(client.m_stmt, SqlText("FAIL"), SQL_NTS));
        SQLCHAR narrow[64];
        SQLWCHAR wide[64];
        SQLSMALLINT length = 0;
        SQLCHAR state[6];
        SQLINTEGER native = 0;
        struct
        {
            const char* m_name;
            std::function<SQLRETURN()> m_call;
        } const cases[] = {
            {"field narrow -1",
             [&] { return SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 1, SQL_DIAG_MESSAGE_TEXT, narrow, -1, &length); }},
            {"field wide -2",
             [&] { return SQLGetDiagFieldW(SQL_HANDLE_STMT, client.m_stmt, 1, SQL_DIAG_MESSAGE_TEXT, wide, -2, &length); }},
            {"rec narrow -1",
             [&] { return SQLGetDiagRec(SQL_HANDLE_STMT, client.m_stmt, 1, state, &native, narrow, -1, &length); }},
            {"rec wide -1",
             [&] {
                 SQLWCHAR wideState[6];
                 return SQLGetDiagRecW(SQL_HANDLE_STMT, client.m_stmt, 1, wideState, &native, wide, -1, &length);
             }},
        };
        for (const auto& oneCase : cases)
        {
            EXPECT_EQ(SQL_ERROR, oneCase.m_call()) << oneCase.m_name;
            EXPECT_EQ("42000", client.StmtStates()) << oneCase.m_name;
        }
    });
}

TEST(DiagnosticsThroughTheDriverManager, DynamicFunctionAndRowCountsOfTheLastStatement)
{
    // A result names the statement it ran only when its engine says so; the
    // test engine's results do not, so every statement is the unknown one
    // (as designed: the data engine, not the driver, knows what it ran).
    struct
    {
        const char* m_query;
        SQLRETURN m_result;
        SQLLEN m_rowCount;
    } const cases[] = {
        // -2: a cursor, which has no row count.
        {"SELECT a ROWS 3", SQL_SUCCESS, -2},
        {"UPDATE 4", SQL_SUCCESS, 4},
        {"UPDATE 0", SQL_NO_DATA, 0},
        {"INSERT ?", SQL_SUCCESS, 1},
    };
    for (const auto& oneCase : cases)
    {
        SCOPED_TRACE(oneCase.m_query);
        InFreshProcess([&oneCase] {
            StatementClient client;
            SQLCHAR value[16] = "v";
            SQLLEN valueLength = SQL_NTS;
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0,
                                                    value, sizeof(value), &valueLength));
            ASSERT_EQ(oneCase.m_result, SQLExecDirect(client.m_stmt, SqlText(oneCase.m_query), SQL_NTS));
            EXPECT_EQ(0, DiagMatrixCount(SQL_HANDLE_STMT, client.m_stmt));
            EXPECT_EQ("", DiagMatrixField(SQL_HANDLE_STMT, client.m_stmt, 0, SQL_DIAG_DYNAMIC_FUNCTION));
            SQLINTEGER code = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 0, SQL_DIAG_DYNAMIC_FUNCTION_CODE,
                                                   &code, 0, nullptr));
            EXPECT_EQ(SQL_DIAG_UNKNOWN_STATEMENT, code);
            SQLLEN count = -9;
            EXPECT_EQ(SQL_SUCCESS,
                      SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 0, SQL_DIAG_CURSOR_ROW_COUNT, &count, 0, nullptr));
            if (-2 == oneCase.m_rowCount)
            {
                // The test engine's result knows its size before it is read.
                EXPECT_EQ(3, count);
            }
            else
            {
                EXPECT_EQ(-1, count);
                SQLLEN rows = -9;
                EXPECT_EQ(SQL_SUCCESS,
                          SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 0, SQL_DIAG_ROW_COUNT, &rows, 0, nullptr));
                EXPECT_EQ(oneCase.m_rowCount, rows);
                SQLLEN fromRowCount = -9;
                EXPECT_EQ(SQL_SUCCESS, SQLRowCount(client.m_stmt, &fromRowCount));
                EXPECT_EQ(rows, fromRowCount);
            }
        });
    }
}

TEST(DiagnosticsThroughTheDriverManager, ErrorsRankBeforeWarningsAndRowsInOrder)
{
    InFreshProcess([] {
        StatementClient client;
        // Every row cuts column a (01004); column b is NULL in the third row
        // and has no indicator (22002).
        char text[4][4];
        SQLLEN length[4];
        SQLINTEGER number[4];
        SQLUSMALLINT status[4];
        ASSERT_EQ(SQL_SUCCESS, DiagMatrixSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 4));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a=abcdef, b:SPARSE ROWS 4"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text[0]), length));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, number, 0, nullptr));
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(client.m_stmt));
        const SQLINTEGER count = DiagMatrixCount(SQL_HANDLE_STMT, client.m_stmt);
        std::string seen;
        for (SQLSMALLINT i = 1; i <= count; ++i)
        {
            SQLLEN row = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
            seen += (seen.empty() ? "" : " ") + DiagMatrixField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_SQLSTATE) +
                    "@" + std::to_string(row);
        }
        // Records come in row order, and by rank within a row (the error
        // before the warning of its row), as designed: ODBC's own pages differ
        // on whether the row or the rank comes first.
        EXPECT_EQ("01004@1 01004@2 22002@3 01004@3 01004@4", seen);
        EXPECT_EQ(SQL_ROW_ERROR, status[2]);
        EXPECT_EQ(SQL_ROW_SUCCESS_WITH_INFO, status[0]);
    });
}

TEST(DiagnosticsThroughTheDriverManager, FailedParameterSetsCarryTheirRowNumbers)
{
    InFreshProcess([] {
        StatementClient client;
        SQLINTEGER values[4] = {1, 2, 3, 4};
        SQLLEN lengths[4] = {0, 0, 0, 0};
        SQLUSMALLINT statuses[4];
        ASSERT_EQ(SQL_SUCCESS, DiagMatrixSetAttr(client.m_stmt, SQL_ATTR_PARAMSET_SIZE, 4));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_PARAM_STATUS_PTR, statuses, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                values, 0, lengths));
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLExecDirect(client.m_stmt, SqlText("ECHO ? ERRSET 3 ERRSET 1"), SQL_NTS));
        ASSERT_EQ(2, DiagMatrixCount(SQL_HANDLE_STMT, client.m_stmt));
        for (SQLSMALLINT i = 1; i <= 2; ++i)
        {
            SQLLEN row = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
            EXPECT_EQ(1 == i ? 1 : 3, row);
        }
        EXPECT_EQ(SQL_PARAM_ERROR, statuses[0]);
        EXPECT_EQ(SQL_PARAM_ERROR, statuses[2]);
        EXPECT_EQ(SQL_PARAM_SUCCESS, statuses[1]);
    });
}

TEST(DiagnosticsThroughTheDriverManager, RecordsLastUntilTheNextCallOnTheHandle)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_ERROR, SQLExecDirect(client.m_stmt, SqlText("FAIL"), SQL_NTS));
        // Reading, again and again, leaves them.
        EXPECT_EQ("42000", client.StmtStates());
        EXPECT_EQ("42000", client.StmtStates());
        EXPECT_EQ(1, DiagMatrixCount(SQL_HANDLE_STMT, client.m_stmt));
        // A call on another handle leaves them too.
        SQLCHAR name[32];
        SQLSMALLINT length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetInfo(client.m_dbc, SQL_DBMS_NAME, name, sizeof(name), &length));
        EXPECT_EQ("42000", client.StmtStates());
        // The next call on the statement clears them, even when it succeeds.
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a"), SQL_NTS));
        EXPECT_EQ(0, DiagMatrixCount(SQL_HANDLE_STMT, client.m_stmt));
        // unixODBC keeps the return code of the call that left the records.
        SQLRETURN code = -9;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 0, SQL_DIAG_RETURNCODE, &code, 0, nullptr));
        EXPECT_EQ(SQL_ERROR, code);
        SQLCHAR state[6];
        EXPECT_EQ(SQL_NO_DATA, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 1, SQL_DIAG_SQLSTATE, state,
                                               sizeof(state), &length));
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
        // A failure on the connection leaves the statement's records alone.
        ASSERT_EQ(SQL_ERROR, SQLExecDirect(client.m_stmt, SqlText("FAIL"), SQL_NTS));
        SQLINTEGER value = 0;
        EXPECT_EQ(SQL_ERROR, SQLGetConnectAttr(client.m_dbc, 987654, &value, 0, nullptr));
        EXPECT_EQ("42000", client.StmtStates());
        EXPECT_EQ("HY092", States(Records(SQL_HANDLE_DBC, client.m_dbc)));
    });
}

TEST(DiagnosticsThroughTheDriverManager, SQLErrorDrainsTheRecordsInOdbc2States)
{
    // unixODBC maps the states for an ODBC 2 application and answers SQLError
    // from its own copy of the records.
    struct
    {
        const char* m_name;
        std::function<SQLRETURN(StatementClient&)> m_fail;
        int m_handle; // 0 env, 1 dbc, 2 stmt
        std::vector<std::string> m_states;
    } const cases[] = {
        {"syntax", [](StatementClient& in_client) { return SQLExecDirect(in_client.m_stmt, SqlText("FAIL"), SQL_NTS); },
         2, {"37000"}},
        {"attribute",
         [](StatementClient& in_client) {
             SQLINTEGER value = 0;
             return SQLGetConnectAttr(in_client.m_dbc, 987654, &value, 0, nullptr);
         },
         1, {"S1092"}},
        {"column",
         [](StatementClient& in_client) {
             EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(in_client.m_stmt, SqlText("SELECT a"), SQL_NTS));
             EXPECT_EQ(SQL_SUCCESS, SQLFetch(in_client.m_stmt));
             char cell[8];
             SQLLEN cellLength = 0;
             return SQLGetData(in_client.m_stmt, 9, SQL_C_CHAR, cell, sizeof(cell), &cellLength);
         },
         2, {"S1002"}},
        {"sequence", [](StatementClient& in_client) { return SQLFetch(in_client.m_stmt); }, 2, {"S1010"}},
        {"general",
         [](StatementClient& in_client) {
             static SQLINTEGER value = 5;
             static SQLLEN valueLength = 0;
             EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(in_client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER,
                                                     0, 0, &value, 0, &valueLength));
             const SQLRETURN result = SQLExecDirect(in_client.m_stmt, SqlText("ECHO ? ERRSET 1"), SQL_NTS);
             return (SQL_SUCCESS_WITH_INFO == result) ? SQL_ERROR : result;
         },
         2, {"S1000"}},
        {"two cuts",
         [](StatementClient& in_client) {
             static char a[4], b[4];
             static SQLLEN aLength, bLength;
             EXPECT_EQ(SQL_SUCCESS,
                       SQLExecDirect(in_client.m_stmt, SqlText("SELECT a=abcdef, b=ghijkl"), SQL_NTS));
             EXPECT_EQ(SQL_SUCCESS, SQLBindCol(in_client.m_stmt, 1, SQL_C_CHAR, a, sizeof(a), &aLength));
             EXPECT_EQ(SQL_SUCCESS, SQLBindCol(in_client.m_stmt, 2, SQL_C_CHAR, b, sizeof(b), &bLength));
             const SQLRETURN result = SQLFetch(in_client.m_stmt);
             return (SQL_SUCCESS_WITH_INFO == result) ? SQL_ERROR : result;
         },
         2, {"01004", "01004"}},
    };
    for (const auto& oneCase : cases)
    {
        SCOPED_TRACE(oneCase.m_name);
        InFreshProcess([&oneCase] {
            StatementClient client(SQL_OV_ODBC2);
            ASSERT_EQ(SQL_ERROR, oneCase.m_fail(client));
            std::vector<std::string> states;
            for (int guard = 0; guard < 10; ++guard)
            {
                SQLCHAR state[6] = {0};
                SQLCHAR message[512];
                SQLINTEGER native = 0;
                SQLSMALLINT length = 0;
                const SQLRETURN result =
                    SQLError(0 == oneCase.m_handle ? client.m_env : SQL_NULL_HENV,
                             1 == oneCase.m_handle ? client.m_dbc : SQL_NULL_HDBC,
                             2 == oneCase.m_handle ? client.m_stmt : SQL_NULL_HSTMT, state, &native, message,
                             sizeof(message), &length);
                if (SQL_NO_DATA == result)
                {
                    break;
                }
                ASSERT_EQ(SQL_SUCCESS, result);
                EXPECT_EQ(static_cast<SQLSMALLINT>(std::strlen(reinterpret_cast<char*>(message))), length);
                states.push_back(reinterpret_cast<char*>(state));
            }
            EXPECT_EQ(oneCase.m_states, states);
        });
    }
}
