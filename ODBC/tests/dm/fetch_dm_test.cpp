// Executing and fetching as unixODBC's clients see them: bound columns in
// both layouts with row statuses, the row limit, the fetch orientations,
// truncation warnings, SQLGetData in parts and row counts.
#include "dm_client.h"

#include <cstring>

using namespace DMTest;

namespace {

// Checks how rows travel from executed statements into the caller's buffers, through bound columns
// and through SQLGetData. Every test runs its ODBC calls inside InFreshProcess, on a client made
// there. The statement text spells out the result it stands for: "SELECT a, n:INTEGER ROWS 3"
// gives a1 to a3 beside 1 to 3. Buffers and counters are locals whose addresses the statement
// keeps, so they must outlive every fetch that fills them. Most are given a value no correct
// answer has, so that a missing write shows.
SQLRETURN FetchDMSetAttr(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLULEN in_value)
{
    return SQLSetStmtAttr(in_stmt, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0);
}

// Makes a std::string so that EXPECT_EQ compares characters and not addresses. The buffer must
// hold a terminator, as the copy runs until it finds one.
std::string FetchDMText(const char* in_buffer)
{
    return std::string(in_buffer);
}

} // namespace

// Asks for ten rows where three exist. The short rowset is still a plain success, and only the
// fetched count and the status array tell the caller which rows are real.
TEST(FetchingThroughTheDriverManager, ColumnWiseRowsetOverAShortResultFillsStatuses)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a, n:INTEGER ROWS 3"), SQL_NTS));
        // Column-wise binding puts row i at text[i]; the buffer length given to SQLBindCol, 8
        // here, is also the step from one row to the next.
        char text[10][8];
        SQLLEN textLength[10];
        SQLINTEGER number[10];
        SQLLEN numberLength[10];
        SQLUSMALLINT status[10];
        SQLULEN fetched = 99;
        // SQL_ROW_SUCCESS is 0, so a zeroed array would hide a status that was never written.
        // Filled with 0xff, each entry starts as 65535, which is no row status.
        std::memset(status, 0xff, sizeof(status));
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 10));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text[0]), textLength));
        // A fixed-size C type brings its own size, so the buffer length of 0 is ignored and rows
        // step by sizeof(SQLINTEGER).
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, number, 0, numberLength));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        EXPECT_EQ(3u, fetched);
        const SQLUSMALLINT expected[10] = {SQL_ROW_SUCCESS, SQL_ROW_SUCCESS, SQL_ROW_SUCCESS, SQL_ROW_NOROW,
                                           SQL_ROW_NOROW,   SQL_ROW_NOROW,   SQL_ROW_NOROW,   SQL_ROW_NOROW,
                                           SQL_ROW_NOROW,   SQL_ROW_NOROW};
        for (int i = 0; i < 10; ++i)
        {
            EXPECT_EQ(expected[i], status[i]) << "row " << i + 1;
        }
        // Only the first three rows are compared, since the buffers of rows without data were
        // never given a value.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ("a" + std::to_string(i + 1), FetchDMText(text[i]));
            // The length counts the two characters of "a1" and leaves out the terminator.
            EXPECT_EQ(2, textLength[i]);
            EXPECT_EQ(i + 1, number[i]);
        }
        // Set back to 99 so that the 0 expected at the end of the result must come from this
        // second fetch.
        fetched = 99;
        EXPECT_EQ(SQL_NO_DATA, SQLFetch(client.m_stmt));
        EXPECT_EQ(0u, fetched);
        // The first fetch left SQL_ROW_SUCCESS here, so this shows that the statuses are rewritten
        // even when no row comes back.
        EXPECT_EQ(SQL_ROW_NOROW, status[0]);
        // Reaching the end of the data does not close the cursor; it is still there to be closed.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));
    });
}

// Binds only the first struct of an array and lets the row size and the offset place every other
// row. Six rows in rowsets of four give one full and one half-filled rowset.
TEST(FetchingThroughTheDriverManager, RowWiseBindingHonoursTheBindOffset)
{
    InFreshProcess([] {
        StatementClient client;
        // One struct holds all buffers of one row, so a single step of sizeof(Row) moves values
        // and lengths together.
        struct Row
        {
            SQLINTEGER m_number;
            SQLLEN m_numberLength;
            char m_text[8];
            SQLLEN m_textLength;
        };
        Row rows[8];
        std::memset(rows, 0, sizeof(rows));
        // Added to every bound address, values and lengths alike: row 1 goes to rows[4] instead of
        // rows[0], and row 4 to rows[7], the last element.
        SQLLEN offset = 4 * sizeof(Row);
        SQLUSMALLINT status[4];
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a, n:INTEGER ROWS 6"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 4));
        // Any value other than SQL_BIND_BY_COLUMN switches to row-wise binding and is taken as the
        // distance in bytes between rows.
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_ROW_BIND_TYPE, sizeof(Row)));
        // The statement gets the address of the offset, not its value, so a later change applies
        // to the next fetch without binding again.
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, rows[0].m_text, sizeof(rows[0].m_text),
                                          &rows[0].m_textLength));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_SLONG, &rows[0].m_number, 0, &rows[0].m_numberLength));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(0, rows[i].m_number) << "row " << i << " stays untouched";
            EXPECT_EQ(i + 1, rows[4 + i].m_number);
            EXPECT_EQ("a" + std::to_string(i + 1), FetchDMText(rows[4 + i].m_text));
            EXPECT_EQ(SQL_ROW_SUCCESS, status[i]);
        }
        // No column is bound again: the next fetch reads 0 through the pointer, so rows 5 and 6
        // land in rows[0] and rows[1].
        offset = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        EXPECT_EQ(5, rows[0].m_number);
        EXPECT_EQ("a6", FetchDMText(rows[1].m_text));
        // The bind offset does not move the status array. Its four entries describe the current
        // rowset, here two rows and two empty places.
        EXPECT_EQ(SQL_ROW_SUCCESS, status[1]);
        EXPECT_EQ(SQL_ROW_NOROW, status[2]);
        EXPECT_EQ(SQL_ROW_NOROW, status[3]);
        EXPECT_EQ(SQL_NO_DATA, SQLFetch(client.m_stmt));
    });
}

// A limit of 5 over ten rows, read two at a time, must give 2, 2 and 1 rows. The second half shows
// that the cursor moves forward only.
TEST(FetchingThroughTheDriverManager, TheRowLimitAndTheOrientations)
{
    InFreshProcess([] {
        StatementClient client;
        SQLULEN fetched = 0;
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_MAX_ROWS, 5));
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 2));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a ROWS 10"), SQL_NTS));
        const SQLULEN sizes[] = {2, 2, 1};
        for (SQLULEN size : sizes)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
            EXPECT_EQ(size, fetched);
        }
        // Unlike the end of a real result, which sets the count to 0, a fetch past the row limit
        // leaves this 77 in place.
        fetched = 77;
        EXPECT_EQ(SQL_NO_DATA, SQLFetch(client.m_stmt));
        EXPECT_EQ(77u, fetched) << "the limit leaves the count alone";
        // The same statement is executed again below, which needs the open cursor closed first.
        // The limit, the rowset size and the count pointer stay set.
        ASSERT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));

        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a ROWS 10"), SQL_NTS));
        const SQLSMALLINT refused[] = {SQL_FETCH_PRIOR, SQL_FETCH_FIRST, SQL_FETCH_LAST, SQL_FETCH_ABSOLUTE,
                                       SQL_FETCH_RELATIVE};
        // Each refusal must leave the cursor usable, because the same cursor is fetched from after
        // the loop.
        for (SQLSMALLINT orientation : refused)
        {
            EXPECT_EQ(SQL_ERROR, SQLFetchScroll(client.m_stmt, orientation, 1)) << orientation;
            EXPECT_EQ("HY106", client.StmtStates()) << orientation;
        }
        EXPECT_EQ(SQL_SUCCESS, SQLFetchScroll(client.m_stmt, SQL_FETCH_NEXT, 0));
        // A full rowset after five refusals: none of them used up the result or closed it.
        EXPECT_EQ(2u, fetched);
    });
}

// Cuts one cell in each of 150 rows and expects 150 warnings, so a cap on records, a repeated
// record or a wrong order would show.
TEST(FetchingThroughTheDriverManager, TruncationsArePostedOncePerCellInRowOrder)
{
    InFreshProcess([] {
        StatementClient client;
        // Four bytes keep three characters and the terminator, so "abcdef" is cut to "abc" in
        // every row.
        char text[150][4];
        SQLLEN length[150];
        SQLUSMALLINT status[150];
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 150));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a=abcdef ROWS 150"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text[0]), length));
        ASSERT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(client.m_stmt));
        SQLINTEGER records = 0;
        // Record 0 is the header of the diagnostics, which is where the number of records is kept.
        ASSERT_EQ(SQL_SUCCESS,
                  SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 0, SQL_DIAG_NUMBER, &records, 0, nullptr));
        ASSERT_EQ(150, records);
        // Diagnostic records and row numbers both count from 1, so record i must name row i, while
        // its buffers sit at index i - 1.
        for (SQLSMALLINT i = 1; i <= 150; ++i)
        {
            SQLCHAR state[6] = {0};
            SQLLEN row = 0;
            SQLINTEGER column = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_SQLSTATE, state,
                                                   sizeof(state), nullptr));
            ASSERT_EQ(SQL_SUCCESS,
                      SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
            ASSERT_EQ(SQL_SUCCESS,
                      SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr));
            EXPECT_STREQ("01004", reinterpret_cast<char*>(state));
            EXPECT_EQ(i, row);
            EXPECT_EQ(1, column);
            EXPECT_EQ(SQL_ROW_SUCCESS_WITH_INFO, status[i - 1]);
            EXPECT_EQ("abc", FetchDMText(text[i - 1]));
            // The length is that of the whole value, 6, and not of the three characters kept, so a
            // caller can tell how much room it needed.
            EXPECT_EQ(6, length[i - 1]);
        }
    });
}

// Reads one value in pieces, then NULL, a number and columns that do not exist. The calls depend
// on their order, since the statement remembers how far each read has come.
TEST(FetchingThroughTheDriverManager, GetDataInPartsAndItsRefusals)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT x=abcdefghij, y=NULL, n:INTEGER"), SQL_NTS));
        char buffer[4];
        SQLLEN length = 0;
        EXPECT_EQ(SQL_ERROR, SQLGetData(client.m_stmt, 1, SQL_C_CHAR, buffer, sizeof(buffer), &length));
        EXPECT_EQ("24000", client.StmtStates()) << "before the first fetch";
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        // One expected call: its result, the piece in the buffer, the length before that piece was
        // taken, and the states posted.
        struct Part
        {
            SQLRETURN m_result;
            const char* m_text;
            SQLLEN m_length;
            const char* m_states;
        };
        // Each length is what was left before the call: 10, then 10 - 3 = 7, then 4, then 1. The
        // last piece fits, so it is a plain success with no state.
        const Part parts[] = {
            {SQL_SUCCESS_WITH_INFO, "abc", 10, "01004"},
            {SQL_SUCCESS_WITH_INFO, "def", 7, "01004"},
            {SQL_SUCCESS_WITH_INFO, "ghi", 4, "01004"},
            {SQL_SUCCESS, "j", 1, ""},
        };
        for (const Part& part : parts)
        {
            ASSERT_EQ(part.m_result, SQLGetData(client.m_stmt, 1, SQL_C_CHAR, buffer, sizeof(buffer), &length));
            EXPECT_STREQ(part.m_text, buffer);
            EXPECT_EQ(part.m_length, length);
            EXPECT_EQ(part.m_states, client.StmtStates());
        }
        // Once the last piece has been handed out, a further call says so with SQL_NO_DATA instead
        // of starting over.
        EXPECT_EQ(SQL_NO_DATA, SQLGetData(client.m_stmt, 1, SQL_C_CHAR, buffer, sizeof(buffer), &length));
        // NULL can only be reported through the length pointer. Without one the call is refused,
        // and the value is still there for the next call, which passes one.
        EXPECT_EQ(SQL_ERROR, SQLGetData(client.m_stmt, 2, SQL_C_CHAR, buffer, sizeof(buffer), nullptr));
        EXPECT_EQ("22002", client.StmtStates());
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(client.m_stmt, 2, SQL_C_CHAR, buffer, sizeof(buffer), &length));
        EXPECT_EQ(SQL_NULL_DATA, length);
        SQLINTEGER number = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(client.m_stmt, 3, SQL_C_SLONG, &number, 0, &length));
        EXPECT_EQ(1, number);
        // A number is given whole in one call, so the second call already finds nothing left.
        EXPECT_EQ(SQL_NO_DATA, SQLGetData(client.m_stmt, 3, SQL_C_SLONG, &number, 0, &length));
        // The result has columns 1 to 3; 0 is the bookmark column, which is not in use here, and 4
        // lies past the end.
        const SQLUSMALLINT badColumns[] = {0, 4};
        for (SQLUSMALLINT column : badColumns)
        {
            EXPECT_EQ(SQL_ERROR, SQLGetData(client.m_stmt, column, SQL_C_CHAR, buffer, sizeof(buffer), &length));
            EXPECT_EQ("07009", client.StmtStates()) << column;
        }
        ASSERT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));

        // With a rowset of two, SQLGetData has no single row to read from and is refused with
        // HY109.
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 2));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT a ROWS 3"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        EXPECT_EQ(SQL_ERROR, SQLGetData(client.m_stmt, 1, SQL_C_CHAR, buffer, sizeof(buffer), &length));
        EXPECT_EQ("HY109", client.StmtStates());
        // The first fetch took rows 1 and 2, so with the size back at one the next fetch reaches
        // row 3, and SQLGetData works again.
        ASSERT_EQ(SQL_SUCCESS, FetchDMSetAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 1));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLGetData(client.m_stmt, 1, SQL_C_CHAR, buffer, sizeof(buffer), &length));
        EXPECT_STREQ("a3", buffer);
    });
}

// Reads the same ten characters bound and in parts as wide text. The two ways report lengths
// differently while data remains.
TEST(FetchingThroughTheDriverManager, WideCharactersInPartsAndBound)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT x=abcdefghij, y=abcdefghij"), SQL_NTS));
        SQLWCHAR bound[4];
        SQLLEN boundLength = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_WCHAR, bound, sizeof(bound), &boundLength));
        ASSERT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(client.m_stmt));
        // Ten characters of two bytes each give 20, although only three and a terminator fit into
        // the eight bytes.
        EXPECT_EQ(20, boundLength) << "a bound column reads ahead for the whole length";
        EXPECT_EQ(SQLWCHAR('a'), bound[0]);
        EXPECT_EQ(0, bound[3]);
        struct Part
        {
            SQLRETURN m_result;
            const char* m_text;
            SQLLEN m_length;
        };
        // A cut wide part reports SQL_NO_TOTAL instead of the bytes left; only the last part, one
        // character, gives its length of 2.
        const Part parts[] = {{SQL_SUCCESS_WITH_INFO, "abc", SQL_NO_TOTAL},
                              {SQL_SUCCESS_WITH_INFO, "def", SQL_NO_TOTAL},
                              {SQL_SUCCESS_WITH_INFO, "ghi", SQL_NO_TOTAL},
                              {SQL_SUCCESS, "j", 2}};
        for (const Part& part : parts)
        {
            // Cleared for each part, so that nothing of the part before can be taken for this one.
            SQLWCHAR buffer[4] = {0, 0, 0, 0};
            SQLLEN length = 0;
            ASSERT_EQ(part.m_result, SQLGetData(client.m_stmt, 1, SQL_C_WCHAR, buffer, sizeof(buffer), &length))
                << part.m_text;
            std::string text;
            for (int i = 0; (i < 4) && (0 != buffer[i]); ++i)
            {
                text += static_cast<char>(buffer[i]);
            }
            EXPECT_EQ(part.m_text, text);
            EXPECT_EQ(part.m_length, length) << part.m_text;
        }
        SQLWCHAR buffer[4];
        SQLLEN length = 0;
        EXPECT_EQ(SQL_NO_DATA, SQLGetData(client.m_stmt, 1, SQL_C_WCHAR, buffer, sizeof(buffer), &length));
    });
}

// Binary buffers take no terminator, so each byte of room holds data and the checks must pass
// lengths themselves.
TEST(FetchingThroughTheDriverManager, TextIntoBinaryBuffersKeepsItsBytes)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT x=hello, y=hello"), SQL_NTS));
        unsigned char bound[8] = {0};
        SQLLEN boundLength = 0;
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_BINARY, bound, sizeof(bound), &boundLength));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        EXPECT_EQ(5, boundLength);
        EXPECT_EQ("hello", std::string(reinterpret_cast<char*>(bound), 5));
        struct Part
        {
            SQLRETURN m_result;
            const char* m_bytes;
            SQLLEN m_length;
        };
        // Three bytes hold "hel" in full, where a character buffer would keep two and a
        // terminator. The lengths are again what was left: 5, then 2.
        const Part parts[] = {{SQL_SUCCESS_WITH_INFO, "hel", 5}, {SQL_SUCCESS, "lo", 2}};
        for (const Part& part : parts)
        {
            unsigned char buffer[3] = {0, 0, 0};
            SQLLEN length = 0;
            ASSERT_EQ(part.m_result, SQLGetData(client.m_stmt, 1, SQL_C_BINARY, buffer, sizeof(buffer), &length))
                << part.m_bytes;
            EXPECT_EQ(part.m_length, length) << part.m_bytes;
            EXPECT_EQ(part.m_bytes, std::string(reinterpret_cast<char*>(buffer), strlen(part.m_bytes)));
        }
    });
}

// A buffer with room for the terminator alone is enough for an empty value, but not for any longer
// one.
TEST(FetchingThroughTheDriverManager, AnEmptyValueFitsABufferOfOneCodeUnit)
{
    InFreshProcess([] {
        StatementClient client;
        char bound[1] = {'x'};
        // An impossible length, so that the 0 expected later can only have been written by the
        // fetch.
        SQLLEN boundLength = -7;
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT e=, f=abc"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, bound, sizeof(bound), &boundLength));
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt)) << client.StmtStates();
        EXPECT_EQ(0, bound[0]);
        EXPECT_EQ(0, boundLength);
        char part[1] = {'x'};
        SQLLEN partLength = -7;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLGetData(client.m_stmt, 2, SQL_C_CHAR, part, sizeof(part), &partLength));
        EXPECT_EQ("01004", client.StmtStates()) << "a value that does not fit still is cut";
        // Nothing of "abc" fits beside the terminator, yet its whole length is reported.
        EXPECT_EQ(3, partLength);
    });
}

// Statements without a result set: what executing returns, the rows counted, and no columns.
TEST(FetchingThroughTheDriverManager, RowCountsAndNoData)
{
    struct Case
    {
        SQLINTEGER m_version;
        const char* m_text;
        SQLRETURN m_result;
        SQLLEN m_count;
    };
    // An update that touches no row gives SQL_NO_DATA to an ODBC 3 application and success to an
    // ODBC 2 one; the count is 0 in both.
    const Case cases[] = {
        {SQL_OV_ODBC3, "UPDATE 0", SQL_NO_DATA, 0},
        {SQL_OV_ODBC3, "UPDATE 5", SQL_SUCCESS, 5},
        {SQL_OV_ODBC3, "INSERT", SQL_SUCCESS, 1},
        {SQL_OV_ODBC2, "UPDATE 0", SQL_SUCCESS, 0},
    };
    for (const Case& c : cases)
    {
        // The ODBC version belongs to the environment, so each case makes its own client in its
        // own process.
        InFreshProcess([&c] {
            StatementClient client(c.m_version);
            EXPECT_EQ(c.m_result, SQLExecDirect(client.m_stmt, SqlText(c.m_text), SQL_NTS)) << c.m_text;
            SQLLEN count = -7;
            EXPECT_EQ(SQL_SUCCESS, SQLRowCount(client.m_stmt, &count)) << c.m_text;
            EXPECT_EQ(c.m_count, count) << c.m_text;
            SQLSMALLINT columns = -1;
            EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(client.m_stmt, &columns));
            EXPECT_EQ(0, columns);
        });
    }
}
