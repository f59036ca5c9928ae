// Rowsets read through a result that offers bulk fetch, as unixODBC's
// clients see them: the same values, lengths, indicators, statuses and
// diagnostics as the row-by-row path, and the row-by-row path taking over
// where no bulk converter exists.
#include "dm_client.h"

#include <cstring>

using namespace DMTest;

namespace {

// Each check runs one query twice, as it stands and with " BULK" added, and holds the two outcomes
// against each other. BulkDMFetch gathers a single column-wise rowset with its statuses and
// diagnostics, which BulkDMExpectSameAsRowByRow compares cell by cell. BulkDMFetchRowWise walks a
// whole result in rowsets bound row-wise and keeps a copy of each. Fixed expectations stand beside
// the comparisons, so that two paths that agree on a wrong answer still fail. This constant is
// both the rowset size given to the driver and the length of the bound arrays, so the two cannot
// drift apart.
const int BULK_DM_ROWS = 5;

// How column 1 is bound: through SQLBindCol (one array for lengths and
// indicators), with a separate indicator array, or with lengths only.
enum BulkDMLayout
{
    BULK_DM_SHARED,
    // Nulls are told in m_indicators and byte counts in m_lengths, through two different
    // descriptor pointers.
    BULK_DM_SEPARATE,
    // The indicator pointer is null, so a null value has nowhere to be reported and its row fails
    // with 22002.
    BULK_DM_LENGTH_ONLY
};

// One diagnostic record together with the cell it belongs to.
struct BulkDMCell
{
    std::string m_state;
    // Counted from 1 within the rowset, not within the whole result.
    SQLLEN m_row;
    SQLINTEGER m_column;
    std::string m_message;
};

// Everything the application can observe after one SQLFetch, kept by value so that it outlives the
// statement.
struct BulkDMRowset
{
    SQLRETURN m_rc = 0;
    SQLULEN m_fetched = 0;
    // Zero is SQL_ROW_SUCCESS, so a status the driver never wrote looks like success; the error
    // and warning rows are what prove the array is filled.
    SQLUSMALLINT m_status[BULK_DM_ROWS] = {};
    // This is only storage of 80 bytes: the driver places elements by the buffer length and not by
    // the 16 of this declaration. With a length of 4, row 5 begins at byte 16, which is
    // m_data[1][0]. A buffer length above 16 would run past the end.
    char m_data[BULK_DM_ROWS][16] = {};
    SQLLEN m_lengths[BULK_DM_ROWS] = {};
    SQLLEN m_indicators[BULK_DM_ROWS] = {};
    std::vector<BulkDMCell> m_diagnostics;
};

// Fetches one rowset of 5 rows of column 1 of in_sql into in_cType.
BulkDMRowset BulkDMFetch(const std::string& in_sql, SQLSMALLINT in_cType, SQLLEN in_bufferLength,
                         BulkDMLayout in_layout)
{
    StatementClient client;
    BulkDMRowset rowset;
    // The pattern is no plausible length or indicator, so an element the driver leaves untouched
    // cannot pass for a 0 or a 4 it was expected to write.
    std::memset(rowset.m_lengths, 0x55, sizeof(rowset.m_lengths));
    std::memset(rowset.m_indicators, 0x55, sizeof(rowset.m_indicators));
    EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(in_sql.c_str()), SQL_NTS));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(BULK_DM_ROWS)), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, rowset.m_status, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &rowset.m_fetched, 0));
    EXPECT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, in_cType, rowset.m_data, in_bufferLength, rowset.m_lengths));
    // SQLBindCol points both the length and the indicator field at m_lengths. The other layouts
    // then redirect the indicator field alone, so this has to follow the binding, which would
    // otherwise overwrite it.
    if (BULK_DM_SHARED != in_layout)
    {
        SQLHDESC ard = SQL_NULL_HDESC;
        EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
        SQLPOINTER indicators = (BULK_DM_SEPARATE == in_layout) ? rowset.m_indicators : nullptr;
        EXPECT_EQ(SQL_SUCCESS, SQLSetDescField(ard, 1, SQL_DESC_INDICATOR_PTR, indicators, 0));
    }
    // The result is stored and not checked here, because some callers expect SQL_ERROR or
    // SQL_SUCCESS_WITH_INFO.
    rowset.m_rc = SQLFetch(client.m_stmt);
    // Records are numbered from 1 and read until none is left. They are read straight after the
    // fetch, since the next ordinary call on the statement would discard them.
    for (SQLSMALLINT i = 1;; ++i)
    {
        SQLCHAR state[6] = {0};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLCHAR message[512];
        if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, client.m_stmt, i, state, &native, message, sizeof(message),
                                         &length)))
        {
            break;
        }
        // Row and column start at 0, which stays in place if the driver does not supply the field.
        BulkDMCell cell{reinterpret_cast<char*>(state), 0, 0, reinterpret_cast<char*>(message)};
        SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_ROW_NUMBER, &cell.m_row, 0, nullptr);
        SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, i, SQL_DIAG_COLUMN_NUMBER, &cell.m_column, 0, nullptr);
        rowset.m_diagnostics.push_back(cell);
    }
    return rowset;
}

// Gives each record as state@row,column and a blank, so a 22002 in row 3 of column 1 reads
// "22002@3,1 ". The blank after the last record is part of the expected strings.
std::string BulkDMDiagnostics(const BulkDMRowset& in_rowset)
{
    std::string text;
    for (const BulkDMCell& cell : in_rowset.m_diagnostics)
    {
        text += cell.m_state + "@" + std::to_string(cell.m_row) + "," + std::to_string(cell.m_column) + " ";
    }
    return text;
}

// The bulk rowset against the row-by-row one of the same query.
void BulkDMExpectSameAsRowByRow(const std::string& in_select, SQLSMALLINT in_cType, SQLLEN in_bufferLength,
                                BulkDMLayout in_layout, bool in_compareStatuses = true)
{
    // The query returns exactly as many rows as the rowset holds, so a single fetch sees them all.
    const std::string rows = " ROWS " + std::to_string(BULK_DM_ROWS);
    const BulkDMRowset bulk = BulkDMFetch(in_select + rows + " BULK", in_cType, in_bufferLength, in_layout);
    const BulkDMRowset single = BulkDMFetch(in_select + rows, in_cType, in_bufferLength, in_layout);
    EXPECT_EQ(single.m_rc, bulk.m_rc);
    EXPECT_EQ(single.m_fetched, bulk.m_fetched);
    EXPECT_EQ(BulkDMDiagnostics(single), BulkDMDiagnostics(bulk));
    // Bounded by both sizes, so that differing record counts are reported by the check above and
    // do not lead to an index past the shorter list.
    for (size_t i = 0; (i < single.m_diagnostics.size()) && (i < bulk.m_diagnostics.size()); ++i)
    {
        EXPECT_EQ(single.m_diagnostics[i].m_message, bulk.m_diagnostics[i].m_message);
    }
    for (int i = 0; i < BULK_DM_ROWS; ++i)
    {
        // Warnings are the one place where the two paths set different statuses; callers that
        // provoke them switch off this check and keep all the others.
        if (in_compareStatuses)
        {
            EXPECT_EQ(single.m_status[i], bulk.m_status[i]) << "row " << i + 1;
        }
        // ODBC leaves the buffers of a failed row undefined, so neither data nor lengths are
        // compared for it.
        if (SQL_ROW_ERROR == single.m_status[i])
        {
            continue;
        }
        // Column-wise elements lie the buffer length apart (a fixed type's size).
        const size_t at = static_cast<size_t>(i * in_bufferLength);
        // Null cells are compared too: both buffers start zeroed, so a path that wrote into a null
        // cell's data would show up here.
        EXPECT_EQ(0, std::memcmp(&single.m_data[0][0] + at, &bulk.m_data[0][0] + at, static_cast<size_t>(in_bufferLength)))
            << "row " << i + 1;
        if (BULK_DM_SEPARATE == in_layout)
        {
            EXPECT_EQ(single.m_indicators[i], bulk.m_indicators[i]) << "row " << i + 1;
            if (SQL_NULL_DATA == single.m_indicators[i])
            {
                // The length of a null cell is the application's to ignore.
                continue;
            }
        }
        // In the shared layout this array also carries SQL_NULL_DATA, so the one comparison covers
        // nulls as well as lengths.
        EXPECT_EQ(single.m_lengths[i], bulk.m_lengths[i]) << "row " << i + 1;
    }
}

// Reads row in_row, counted from 0, of a rowset fetched as SQL_C_SLONG with a buffer length of 4.
// The value is copied out because the storage is a char array and the offset ignores its declared
// rows: row 4 lies at byte 16.
SQLINTEGER BulkDMInteger(const BulkDMRowset& in_rowset, int in_row)
{
    SQLINTEGER value = 0;
    std::memcpy(&value, &in_rowset.m_data[0][0] + in_row * sizeof(SQLINTEGER), sizeof(value));
    return value;
}

} // namespace

// Checks bulk results against literal values first and only then against the row-by-row path, for
// one null in the middle of a rowset.
TEST(BulkFetchingThroughTheDriverManager, NullsReachLengthsAndIndicatorsAsRowByRow)
{
    InFreshProcess([] {
        // Row 3 is null: the segments of three rows split the rowset 3 + 2.
        const BulkDMRowset separate =
            BulkDMFetch("SELECT n:SPARSE ROWS 5 BULK", SQL_C_SLONG, sizeof(SQLINTEGER), BULK_DM_SEPARATE);
        EXPECT_EQ(SQL_SUCCESS, separate.m_rc);
        EXPECT_EQ(5u, separate.m_fetched);
        // With separate arrays a non-null row has indicator 0 and its size in the length array,
        // whereas the null row has SQL_NULL_DATA and length 0. Since both arrays began with the
        // fill pattern, the zeros must have been written.
        const SQLLEN indicators[BULK_DM_ROWS] = {0, 0, SQL_NULL_DATA, 0, 0};
        const SQLLEN lengths[BULK_DM_ROWS] = {4, 4, 0, 4, 4};
        for (int i = 0; i < BULK_DM_ROWS; ++i)
        {
            EXPECT_EQ(indicators[i], separate.m_indicators[i]) << "row " << i + 1;
            EXPECT_EQ(lengths[i], separate.m_lengths[i]) << "row " << i + 1;
            EXPECT_EQ(SQL_ROW_SUCCESS, separate.m_status[i]) << "row " << i + 1;
            // The null row delivers no value; every other row holds its own row number.
            if (2 != i)
            {
                EXPECT_EQ(i + 1, BulkDMInteger(separate, i));
            }
        }

        const BulkDMRowset lengthOnly =
            BulkDMFetch("SELECT n:SPARSE ROWS 5 BULK", SQL_C_SLONG, sizeof(SQLINTEGER), BULK_DM_LENGTH_ONLY);
        // Only row 3 fails for want of an indicator, and the other rows are delivered, so the call
        // as a whole succeeds with information.
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, lengthOnly.m_rc);
        EXPECT_EQ("22002@3,1 ", BulkDMDiagnostics(lengthOnly));
        EXPECT_EQ(SQL_ROW_ERROR, lengthOnly.m_status[2]);
        EXPECT_EQ(SQL_ROW_SUCCESS, lengthOnly.m_status[3]);
        // Row 5 still lands in its own element, so the failed row neither stops the fetch nor
        // shifts the rows behind it.
        EXPECT_EQ(5, BulkDMInteger(lengthOnly, 4));

        for (BulkDMLayout layout : {BULK_DM_SHARED, BULK_DM_SEPARATE, BULK_DM_LENGTH_ONLY})
        {
            SCOPED_TRACE(layout);
            BulkDMExpectSameAsRowByRow("SELECT n:SPARSE", SQL_C_SLONG, sizeof(SQLINTEGER), layout);
        }
    });
}

// Runs each conversion through both paths, including those that cut, warn or fail, because an
// error has to match in state, position and message as much as a value does.
TEST(BulkFetchingThroughTheDriverManager, ConversionsMatchTheRowByRowPath)
{
    InFreshProcess([] {
        struct Case
        {
            const char* m_select;
            SQLSMALLINT m_cType;
            // Also the distance between elements in the comparison, so for a fixed type it must be
            // that type's exact size even though the driver ignores the length there.
            // SQL_C_TYPE_DATE, for example, is three 2-byte fields and takes 6.
            SQLLEN m_bufferLength;
            // A warning marks its row in bulk, not row by row.
            bool m_compareStatuses;
        };
        // Short buffers force truncation: SQL_C_CHAR with 2 bytes leaves room for one character
        // and the terminator, and SQL_C_WCHAR with 6 bytes for two 2-byte units and the
        // terminator.
        const Case cases[] = {
            {"SELECT n:INTEGER", SQL_C_CHAR, 16, true},    // integer into text
            {"SELECT n:SPARSE", SQL_C_DOUBLE, 8, true},    // fixed-row-size segments with NULL rows
            {"SELECT t=12", SQL_C_SLONG, 4, true},         // text into a number
            {"SELECT t=abc", SQL_C_SLONG, 4, true},        // 22018 in every row: SQL_ERROR
            {"SELECT a", SQL_C_CHAR, 16, true},            // text into text: copied
            {"SELECT a", SQL_C_CHAR, 2, true},             // cut text
            {"SELECT a", SQL_C_WCHAR, 16, true},           // text into wide text
            {"SELECT a", SQL_C_WCHAR, 6, true},            // cut wide text
            {"SELECT n:TEXT20", SQL_C_BINARY, 16, true},   // text into bytes, cut
            {"SELECT n:SPARSE", SQL_C_BINARY, 4, true},    // an integer's image
            {"SELECT n:INTEGER", SQL_C_WCHAR, 16, true},   // integer into wide text
            {"SELECT n:INTEGER", SQL_C_BIT, 1, true},      // 22003 from row 2
            {"SELECT n:INTEGER", SQL_C_SBIGINT, 8, true},  // widened
            {"SELECT n:INTEGER", SQL_C_STINYINT, 1, true}, // narrowed
            {"SELECT n:DOUBLE", SQL_C_SLONG, 4, false},    // 01S07 in every row
            {"SELECT n:DOUBLE", SQL_C_FLOAT, 4, true},     // narrowed
            {"SELECT n:DOUBLE", SQL_C_CHAR, 3, false},     // cut digits
            {"SELECT n:DOUBLE", SQL_C_WCHAR, 16, true},    // double into wide text
            {"SELECT t=2024-02-29", SQL_C_TYPE_DATE, 6, true},
            {"SELECT t=2024-02-30", SQL_C_TYPE_DATE, 6, true},
            {"SELECT t=12:34:56", SQL_C_TYPE_TIME, 6, true},
            {"SELECT t=01234567-89ab-cdef-0123-456789abcdef", SQL_C_GUID, 16, true},
            {"SELECT t=1.5", SQL_C_BIT, 1, false},         // 01S07
            {"SELECT n:DOUBLE", SQL_C_TYPE_DATE, 6, true}, // no converter either way: row by row, 07006
        };
        for (const Case& c : cases)
        {
            // The C type appears as its number, so "SELECT a as 1/2" is the SQL_C_CHAR case with a
            // 2-byte buffer.
            SCOPED_TRACE(c.m_select + std::string(" as ") + std::to_string(c.m_cType) + "/" +
                         std::to_string(c.m_bufferLength));
            BulkDMExpectSameAsRowByRow(c.m_select, c.m_cType, c.m_bufferLength, BULK_DM_SHARED, c.m_compareStatuses);
        }
        // When every row fails the call returns SQL_ERROR, unlike a rowset with a single bad row,
        // and each of the 5 rows still has its own record and error status.
        const BulkDMRowset failed = BulkDMFetch("SELECT t=abc ROWS 5 BULK", SQL_C_SLONG, 4, BULK_DM_SHARED);
        EXPECT_EQ(SQL_ERROR, failed.m_rc);
        EXPECT_EQ(5u, failed.m_diagnostics.size());
        EXPECT_EQ(SQL_ROW_ERROR, failed.m_status[4]);
    });
}

namespace {

// One element of the row-wise array. The driver finds a member of row i by adding i times the size
// of this struct to the address bound for row 0.
struct BulkDMRow
{
    SQLINTEGER m_number;
    SQLLEN m_numberIndicator;
    // Holds three characters and the terminator: "9.5" fits, while "10.5" would need five bytes
    // and is cut.
    char m_text[4];
    SQLLEN m_textLength;
};

// The outcome of one SQLFetch. The same object serves as the bound buffer and, once copied, as the
// stored result.
struct BulkDMRowWiseFetch
{
    SQLRETURN m_rc = 0;
    SQLULEN m_fetched = 0;
    SQLUSMALLINT m_status[BULK_DM_ROWS] = {};
    BulkDMRow m_rows[BULK_DM_ROWS] = {};
    std::string m_diagnostics;
};

// Every rowset of 5 rows of in_sql, bound row-wise: n as SQL_C_SLONG and
// d into 4 characters, until SQL_NO_DATA.
std::vector<BulkDMRowWiseFetch> BulkDMFetchRowWise(const std::string& in_sql)
{
    StatementClient client;
    std::vector<BulkDMRowWiseFetch> fetches;
    // The bindings hold addresses inside this object, so it lives outside the loop and is reused
    // by every fetch.
    BulkDMRowWiseFetch fetch;
    EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(in_sql.c_str()), SQL_NTS));
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(BULK_DM_ROWS)), 0));
    // A value other than SQL_BIND_BY_COLUMN switches to row-wise binding and is itself the stride
    // in bytes.
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_BIND_TYPE,
                                          reinterpret_cast<SQLPOINTER>(sizeof(BulkDMRow)), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 1, SQL_C_SLONG, &fetch.m_rows[0].m_number, 0,
                                      &fetch.m_rows[0].m_numberIndicator));
    EXPECT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 2, SQL_C_CHAR, fetch.m_rows[0].m_text,
                                      sizeof(fetch.m_rows[0].m_text), &fetch.m_rows[0].m_textLength));
    // Four rounds are enough for 12 rows and the closing SQL_NO_DATA; the bound also ends the loop
    // if that code never comes.
    for (int i = 0; i < 4; ++i)
    {
        // The buffers are refilled before each fetch, so values of the previous rowset cannot pass
        // for new ones, and rows that were not fetched compare equal on both paths only if both
        // left them alone.
        std::memset(fetch.m_rows, 0x33, sizeof(fetch.m_rows));
        std::memset(fetch.m_status, 0x77, sizeof(fetch.m_status));
        // A value no rowset can reach, so the 0 expected after the last row must come from the
        // driver.
        fetch.m_fetched = 99;
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, fetch.m_status, 0));
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetch.m_fetched, 0));
        fetch.m_rc = SQLFetch(client.m_stmt);
        fetch.m_diagnostics.clear();
        for (SQLSMALLINT record = 1;; ++record)
        {
            SQLCHAR state[6] = {0};
            SQLLEN row = 0;
            SQLINTEGER column = 0;
            if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, client.m_stmt, record, state, nullptr, nullptr, 0,
                                             nullptr)))
            {
                break;
            }
            SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, record, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
            SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, record, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
            fetch.m_diagnostics += std::string(reinterpret_cast<char*>(state)) + "@" + std::to_string(row) + "," +
                                   std::to_string(column) + " ";
        }
        // Stored before the end is tested, so the SQL_NO_DATA fetch is an entry of the result as
        // well.
        fetches.push_back(fetch);
        if (SQL_NO_DATA == fetch.m_rc)
        {
            break;
        }
    }
    return fetches;
}

} // namespace

// Carries the comparison over several fetches of one result, where a short last rowset and the end
// of data must look the same on both paths.
TEST(BulkFetchingThroughTheDriverManager, RowWiseRowsetsFollowOneAnotherAsRowByRow)
{
    InFreshProcess([] {
        // 12 rows in rowsets of 5: 5, 5, 2, then SQL_NO_DATA; every third
        // n is null, and d ("1.5" ... "12.5") loses its fraction (01S07)
        // where it needs more than three characters.
        const std::vector<BulkDMRowWiseFetch> bulk = BulkDMFetchRowWise("SELECT n:SPARSE, d:DOUBLE ROWS 12 BULK");
        const std::vector<BulkDMRowWiseFetch> single = BulkDMFetchRowWise("SELECT n:SPARSE, d:DOUBLE ROWS 12");
        // The sizes are asserted before the loop, which indexes both lists and the four expected
        // counts with the same f.
        ASSERT_EQ(4u, bulk.size());
        ASSERT_EQ(single.size(), bulk.size());
        const SQLULEN sizes[] = {5, 5, 2, 0};
        for (size_t f = 0; f < bulk.size(); ++f)
        {
            SCOPED_TRACE("rowset " + std::to_string(f + 1));
            EXPECT_EQ(sizes[f], bulk[f].m_fetched);
            EXPECT_EQ(single[f].m_rc, bulk[f].m_rc);
            EXPECT_EQ(single[f].m_fetched, bulk[f].m_fetched);
            EXPECT_EQ(single[f].m_diagnostics, bulk[f].m_diagnostics);
            for (int i = 0; i < BULK_DM_ROWS; ++i)
            {
                // A cut d (rows 10 to 12) is a warning of its row in bulk;
                // row by row the warning leaves the status alone.
                const bool cut = ((2 == f) && (i < 2)) || ((1 == f) && (4 == i));
                // With f and i counted from 0 the result row is 5 * f + i + 1, so f = 1 and i = 4
                // is row 10, and f = 2 with i = 0 and 1 are rows 11 and 12.
                EXPECT_EQ(cut ? SQL_ROW_SUCCESS_WITH_INFO : single[f].m_status[i], bulk[f].m_status[i])
                    << "row " << i + 1;
                EXPECT_EQ(0, std::memcmp(&single[f].m_rows[i], &bulk[f].m_rows[i], sizeof(BulkDMRow)))
                    << "row " << i + 1;
            }
        }
        // Row numbers restart with each rowset: row 10 of the result is row 5 of the second one.
        EXPECT_EQ("01S07@5,2 ", bulk[1].m_diagnostics);
        EXPECT_EQ("01S07@1,2 01S07@2,2 ", bulk[2].m_diagnostics);
        EXPECT_EQ(SQL_NULL_DATA, bulk[0].m_rows[2].m_numberIndicator);
        EXPECT_EQ(5, bulk[0].m_rows[4].m_number);
        // The third rowset holds two rows, so its elements 3 to 5 are marked as having no row.
        EXPECT_EQ(SQL_ROW_NOROW, bulk[2].m_status[2]);
        EXPECT_EQ(SQL_ROW_NOROW, bulk[2].m_status[4]);
    });
}
