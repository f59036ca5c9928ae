// Statements and descriptors as unixODBC's clients see them: the program
// links libodbc only, and the test driver answers behind it.
#include "dm_client.h"

#include <cstring>

using namespace DMTest;

namespace {

// The cast only satisfies the narrow ODBC entry points, which take a non-const SQLCHAR* even for
// text they merely read. Use it for input arguments only; a call that wrote through the result
// could be writing into a string literal.
SQLCHAR* StatementDMText(const char* in_text)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_text));
}

} // namespace

// Walks one statement handle through its states in order, so each block depends on what the block
// before it left behind. The states are read directly after the failing call, because the next
// ODBC call on the handle replaces its diagnostics.
TEST(StatementsThroughTheDriverManager, AFreshStatementAndTheStatesPrepareReaches)
{
    InFreshProcess([] {
        StatementClient client;
        EXPECT_EQ(SQL_ERROR, SQLFetch(client.m_stmt));
        EXPECT_EQ("HY010", client.StmtStates());
        // With no cursor open SQLCloseCursor is an error of its own, 24000, and not the sequence
        // error that the fetch gave.
        EXPECT_EQ(SQL_ERROR, SQLCloseCursor(client.m_stmt));
        EXPECT_EQ("24000", client.StmtStates());
        EXPECT_EQ(SQL_NO_DATA, SQLMoreResults(client.m_stmt));
        // A length of 0 is not taken as an empty statement: a text length must be positive or
        // SQL_NTS, so this ends in HY090 and the handle stays unprepared for the next block.
        EXPECT_EQ(SQL_ERROR, SQLExecDirect(client.m_stmt, StatementDMText("SELECT a"), 0));
        EXPECT_EQ("HY090", client.StmtStates());

        // S2: prepared, no result columns.
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, StatementDMText("INSERT ?"), SQL_NTS));
        // Starting at -1 exposes a call that reports success without writing its output. The
        // insert has one marker and no columns, so count must go from -1 to 1 and then to 0.
        SQLSMALLINT count = -1;
        EXPECT_EQ(SQL_SUCCESS, SQLNumParams(client.m_stmt, &count));
        EXPECT_EQ(1, count);
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(client.m_stmt, &count));
        EXPECT_EQ(0, count);
        SQLCHAR name[16];
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        // There is no column 1 to describe because the prepared text yields no result set, hence
        // 07005 and not an index error.
        EXPECT_EQ(SQL_ERROR, SQLDescribeCol(client.m_stmt, 1, name, sizeof(name), &length, &type, &size, &digits,
                                            &nullable));
        EXPECT_EQ("07005", client.StmtStates());
        // Forward-only is a cursor type the driver does support, so the refusal comes from the
        // moment and not from the value: the cursor type cannot change once a statement is
        // prepared.
        EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_CURSOR_TYPE,
                                            reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0));
        EXPECT_EQ("HY011", client.StmtStates());

        // S3: with result columns; executed, a cursor is open.
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, StatementDMText("SELECT a, b"), SQL_NTS));
        EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(client.m_stmt, &count));
        EXPECT_EQ(2, count);
        EXPECT_EQ(SQL_SUCCESS, SQLExecute(client.m_stmt));
        // Success here also proves that SQLExecute opened a cursor, since the same call gave 24000
        // on the fresh statement.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
        // A text the data engine refuses loses the prepared query.
        EXPECT_EQ(SQL_ERROR, SQLPrepare(client.m_stmt, StatementDMText("FAIL"), SQL_NTS));
        EXPECT_EQ("42000", client.StmtStates());
    });
}

// A truncated column name is a warning, not a failure: the other outputs are still filled in. The
// length reported is that of the whole name, 10, so a caller can tell that 11 bytes would have
// been enough.
TEST(StatementsThroughTheDriverManager, DescribeColCutsTheNarrowName)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, StatementDMText("SELECT abcdefghij"), SQL_NTS));
        // Filled with x and without a terminator, so the comparison with "abc" holds only if the
        // call writes both the three characters that fit and the closing zero.
        SQLCHAR name[4] = {'x', 'x', 'x', 'x'};
        SQLSMALLINT length = 0, type = 0, digits = -1, nullable = -1;
        SQLULEN size = 0;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO,
                  SQLDescribeCol(client.m_stmt, 1, name, sizeof(name), &length, &type, &size, &digits, &nullable));
        EXPECT_STREQ("abc", reinterpret_cast<char*>(name));
        EXPECT_EQ(10, length);
        EXPECT_EQ("01004", client.StmtStates());
        EXPECT_EQ(SQL_VARCHAR, type);
        EXPECT_EQ(255u, size);
    });
}

// Three independent groups share one unprepared statement: attribute values, the bookmark column
// and cursor names. Keep the statement unprepared before the attribute loop, as the cursor type is
// refused with HY011 after a prepare.
TEST(StatementsThroughTheDriverManager, AttributesBindingAndCursorNames)
{
    InFreshProcess([] {
        StatementClient client;
        struct Case
        {
            const char* m_what;
            SQLINTEGER m_attribute;
            SQLULEN m_value;
            SQLRETURN m_result;
            // The SQLSTATE expected after the call; an empty string means that no diagnostic
            // record may be left.
            const char* m_states;
        };
        // A maximum length beyond 32 bits is cut to the largest with 01S02; a
        // 32-bit build's SQLULEN holds no more than the largest itself.
        const bool wide = sizeof(SQLULEN) == 8;
        // The rows cover the different answers to a value: replaced with a warning (01S02),
        // refused as a value (HY024), and refused because the attribute itself is unknown (HY092).
        // The wide maximum length is 4294967296, one more than the largest that is kept.
        const Case cases[] = {
            {"static cursor", SQL_ATTR_CURSOR_TYPE, SQL_CURSOR_STATIC, SQL_SUCCESS_WITH_INFO, "01S02"},
            {"locking concurrency", SQL_ATTR_CONCURRENCY, SQL_CONCUR_LOCK, SQL_ERROR, "HY024"},
            {"maximum length", SQL_ATTR_MAX_LENGTH,
             wide ? static_cast<SQLULEN>(4294967296ull) : static_cast<SQLULEN>(4294967295u),
             wide ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS, wide ? "01S02" : ""},
            {"unknown attribute", 12345, 1, SQL_ERROR, "HY092"},
        };
        for (const Case& c : cases)
        {
            // Integer attributes travel in the pointer argument itself, so the value is cast and
            // not passed by address.
            EXPECT_EQ(c.m_result,
                      SQLSetStmtAttr(client.m_stmt, c.m_attribute, reinterpret_cast<SQLPOINTER>(c.m_value), 0))
                << c.m_what;
            EXPECT_EQ(c.m_states, client.StmtStates()) << c.m_what;
        }
        // 99 is no cursor type, so the read must overwrite it. Reading back shows that 01S02
        // really stored the substitute: static was asked for and forward-only is in force. The
        // maximum length reads 4294967295 on both widths.
        SQLULEN value = 99;
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_CURSOR_TYPE, &value, 0, nullptr));
        EXPECT_EQ(static_cast<SQLULEN>(SQL_CURSOR_FORWARD_ONLY), value);
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_MAX_LENGTH, &value, 0, nullptr));
        EXPECT_EQ(4294967295u, value);

        char buffer[8];
        SQLLEN indicator = 0;
        // Column 0 is the bookmark column, which is refused here as an optional feature (HYC00).
        EXPECT_EQ(SQL_ERROR, SQLBindCol(client.m_stmt, 0, SQL_C_CHAR, buffer, sizeof(buffer), &indicator));
        EXPECT_EQ("HYC00", client.StmtStates());

        SQLCHAR name[32] = {0};
        SQLSMALLINT length = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLGetCursorName(client.m_stmt, name, sizeof(name), &length));
        const std::string cursor = reinterpret_cast<char*>(name);
        EXPECT_EQ(0u, cursor.find("SQL_CUR")) << cursor;
        // "SQL_CUR" has 7 characters, so the name must be longer than that. Without this check a
        // bare prefix would pass the digit search below, which starts at index 7 and would find
        // nothing wrong.
        EXPECT_LT(7u, cursor.size());
        EXPECT_EQ(std::string::npos, cursor.find_first_not_of("0123456789", 7)) << cursor;
        // The prefixes SQLCUR and SQL_CUR are reserved for generated names, so an application may
        // not choose one, even without the underscore.
        EXPECT_EQ(SQL_ERROR, SQLSetCursorName(client.m_stmt, StatementDMText("SQLCUR1"), SQL_NTS));
        EXPECT_EQ("34000", client.StmtStates());
        EXPECT_EQ(SQL_SUCCESS, SQLSetCursorName(client.m_stmt, StatementDMText("mine"), SQL_NTS));
        EXPECT_EQ(SQL_SUCCESS, SQLGetCursorName(client.m_stmt, name, sizeof(name), &length));
        EXPECT_STREQ("mine", reinterpret_cast<char*>(name));
    });
}

// Writes a table of fields first and reads a second table afterwards on the same handles. The
// reads rely on the writes, so changing a row in sets may call for a change in gets.
TEST(StatementsThroughTheDriverManager, DescriptorFieldsOverTheKindsOfDescriptor)
{
    InFreshProcess([] {
        StatementClient client;
        char buffer[16];
        SQLLEN indicator = SQL_NTS;
        // The bind is what creates record 1 in both parameter descriptors; the prepared text has
        // no marker. Automatic filling of the IPD is turned off before the prepare, so that this
        // record stays the one the tables address.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0,
                                                buffer, sizeof(buffer), &indicator));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ENABLE_AUTO_IPD, reinterpret_cast<SQLPOINTER>(SQL_FALSE), 0));
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, StatementDMText("SELECT a"), SQL_NTS));
        SQLHDESC descriptors[4] = {SQL_NULL_HDESC, SQL_NULL_HDESC, SQL_NULL_HDESC, SQL_NULL_HDESC};
        const SQLINTEGER attributes[4] = {SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_PARAM_DESC, SQL_ATTR_IMP_PARAM_DESC,
                                          SQL_ATTR_IMP_ROW_DESC};
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, attributes[i], &descriptors[i], 0, nullptr));
        }
        SQLHDESC explicitDesc = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, client.m_dbc, &explicitDesc));
        // The first four values index descriptors and must keep the order of attributes. EXPLICIT
        // is 4, one past the end of that array, so it has to be singled out before any indexing.
        enum
        {
            ARD,
            APD,
            IPD,
            IRD,
            EXPLICIT
        };
        struct Case
        {
            const char* m_what;
            int m_kind;
            SQLSMALLINT m_rec;
            SQLSMALLINT m_field;
            // In sets this is the value to write; in gets it is the value expected back, compared
            // only when the call succeeds.
            SQLLEN m_value;
            SQLRETURN m_result;
            const char* m_states;
        };
        // A refused write must leave the field alone: 12345 is rejected after SQL_C_LONG was
        // stored in the same ARD field, and gets still expects SQL_C_LONG. The rows-processed
        // pointer belongs to the IRD, so the APD refuses it.
        const Case sets[] = {
            {"ARD type", ARD, 1, SQL_DESC_CONCISE_TYPE, SQL_C_LONG, SQL_SUCCESS, ""},
            {"ARD allocation type", ARD, 0, SQL_DESC_ALLOC_TYPE, SQL_DESC_ALLOC_USER, SQL_ERROR, "HY091"},
            {"ARD no C type", ARD, 1, SQL_DESC_CONCISE_TYPE, 12345, SQL_ERROR, "HY021"},
            {"APD negative count", APD, 0, SQL_DESC_COUNT, -1, SQL_ERROR, "07009"},
            {"APD rows processed", APD, 0, SQL_DESC_ROWS_PROCESSED_PTR, 0, SQL_ERROR, "HY091"},
            {"IPD streamed parameter", IPD, 1, SQL_DESC_PARAMETER_TYPE, 8, SQL_ERROR, "HY105"},
            {"IPD output parameter", IPD, 1, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_OUTPUT, SQL_SUCCESS, ""},
            {"IPD nullable", IPD, 1, SQL_DESC_NULLABLE, SQL_NO_NULLS, SQL_ERROR, "HY091"},
            {"IRD type", IRD, 1, SQL_DESC_CONCISE_TYPE, SQL_INTEGER, SQL_ERROR, "HY016"},
            {"IRD rows processed", IRD, 0, SQL_DESC_ROWS_PROCESSED_PTR, 0, SQL_SUCCESS, ""},
            {"explicit array size", EXPLICIT, 0, SQL_DESC_ARRAY_SIZE, 4, SQL_SUCCESS, ""},
            {"explicit bookmark type", EXPLICIT, 0, SQL_DESC_CONCISE_TYPE, SQL_C_BOOKMARK, SQL_SUCCESS, ""},
        };
        for (const Case& c : sets)
        {
            SQLHDESC desc = (EXPLICIT == c.m_kind) ? explicitDesc : descriptors[c.m_kind];
            EXPECT_EQ(c.m_result, SQLSetDescField(desc, c.m_rec, c.m_field, reinterpret_cast<SQLPOINTER>(c.m_value), 0))
                << c.m_what;
            // Descriptor calls leave their records on the descriptor handle, so the states are
            // read from there and not from the statement.
            EXPECT_EQ(c.m_states, States(Records(SQL_HANDLE_DESC, desc))) << c.m_what;
        }
        // The one selected column gives the IRD a count of 1, and record 2 is then SQL_NO_DATA
        // without a diagnostic. The explicit count stays 0 although its record 0 was written,
        // because the bookmark record is not counted.
        const Case gets[] = {
            {"ARD type back", ARD, 1, SQL_DESC_CONCISE_TYPE, SQL_C_LONG, SQL_SUCCESS, ""},
            {"APD bookmark record", APD, 0, SQL_DESC_TYPE, 0, SQL_ERROR, "07009"},
            {"IPD output back", IPD, 1, SQL_DESC_PARAMETER_TYPE, SQL_PARAM_OUTPUT, SQL_SUCCESS, ""},
            {"IPD type", IPD, 1, SQL_DESC_CONCISE_TYPE, SQL_VARCHAR, SQL_SUCCESS, ""},
            {"IRD type", IRD, 1, SQL_DESC_CONCISE_TYPE, SQL_VARCHAR, SQL_SUCCESS, ""},
            {"IRD count", IRD, 0, SQL_DESC_COUNT, 1, SQL_SUCCESS, ""},
            {"IRD beyond its records", IRD, 2, SQL_DESC_TYPE, 0, SQL_NO_DATA, ""},
            {"explicit count", EXPLICIT, 0, SQL_DESC_COUNT, 0, SQL_SUCCESS, ""},
        };
        for (const Case& c : gets)
        {
            SQLHDESC desc = (EXPLICIT == c.m_kind) ? explicitDesc : descriptors[c.m_kind];
            // Each field in gets is a SQLSMALLINT. A wider one, such as SQL_DESC_ARRAY_SIZE, would
            // be written past this variable, so it needs its own buffer.
            SQLSMALLINT value = -1;
            EXPECT_EQ(c.m_result, SQLGetDescField(desc, c.m_rec, c.m_field, &value, 0, nullptr)) << c.m_what;
            EXPECT_EQ(c.m_states, States(Records(SQL_HANDLE_DESC, desc))) << c.m_what;
            if (SQL_SUCCESS == c.m_result)
            {
                EXPECT_EQ(c.m_value, value) << c.m_what;
            }
        }
        // The explicit descriptor had no record 1 until now, so the type read from it below can
        // only have come from the copy.
        EXPECT_EQ(SQL_SUCCESS, SQLCopyDesc(descriptors[ARD], explicitDesc));
        SQLSMALLINT type = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(explicitDesc, 1, SQL_DESC_CONCISE_TYPE, &type, 0, nullptr));
        EXPECT_EQ(SQL_C_LONG, type);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, explicitDesc));
    });
}
