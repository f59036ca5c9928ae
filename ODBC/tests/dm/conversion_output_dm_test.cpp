// Values of the engine's SQL types read into the application's C buffers
// as unixODBC's clients see them: each source kind of the test engine into
// each C type three ways (bound, SQLGetData whole, SQLGetData in parts), a
// column-wise rowset, and rooms and types changing from call to call. The
// expectations follow ODBC's conversion rules.
#include "conversion_matrix.h"

#include <vector>

using namespace DMTest;

namespace {

// One source read into one C type. A null m_value leaves the buffer
// unchecked (its content is undefined after an error).
struct MatrixOutCase
{
    // The item put after SELECT. The tests tell text sources from the others by the '=' in it, as
    // in x=123.5 against n:INTEGER.
    const char* m_column;
    SQLSMALLINT m_cType;
    // Counted in bytes, terminator included: 20 bytes of wide text hold nine characters and a
    // terminator.
    SQLLEN m_bufferLength;
    SQLRETURN m_rc;
    const char* m_state;
    const char* m_value;
    // The length the indicator must tell, in bytes and before any cut: ten characters read into a
    // room of 10 keep length 10 though nine arrive. It is not compared when m_value is null.
    SQLLEN m_length;
    // The type the value lands as: SQL_C_DEFAULT takes the source's own.
    SQLSMALLINT m_shownAs;
};

// The outcome of one read. The starting values are ones a successful read does not leave behind:
// -99 is no ODBC indicator value, so an indicator that was never written shows up as a mismatch.
struct MatrixRead
{
    SQLRETURN m_rc = SQL_ERROR;
    std::string m_states;
    std::string m_value;
    SQLLEN m_length = -99;
};

// Runs the case on a statement of its own and converts during SQLFetch, so the return code and
// states kept are those of the fetch. The checks are EXPECT and not ASSERT because a function that
// returns a value cannot use ASSERT.
MatrixRead MatrixReadBound(const MatrixOutCase& in_case)
{
    StatementClient client;
    MatrixRead read;
    unsigned char buffer[MATRIX_BUFFER];
    // The zeros are part of the expectations: a NULL leaves the buffer alone, so its rows in the
    // table expect "0", "-0e0" or "0000-00-00".
    std::memset(buffer, 0, sizeof(buffer));
    const std::string select = std::string("SELECT ") + in_case.m_column;
    EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(select.c_str()), SQL_NTS));
    // The bind must come before the fetch, which writes through both pointers; buffer and
    // read.m_length therefore have to live until it returns.
    EXPECT_EQ(SQL_SUCCESS,
              SQLBindCol(client.m_stmt, 1, in_case.m_cType, buffer, in_case.m_bufferLength, &read.m_length));
    read.m_rc = SQLFetch(client.m_stmt);
    read.m_states = client.StmtStates();
    // The indicator tells the full length even when the value was cut, so it is limited to the
    // room. For abcdefghij as binary in 4 bytes, 10 becomes 4 and the text is 61626364.
    read.m_value = MatrixShow(in_case.m_shownAs, buffer, std::min(read.m_length, in_case.m_bufferLength));
    return read;
}

// The same read without a binding. The fetch itself must succeed for every case, even those that
// fail to convert, because the conversion happens in SQLGetData and its return code is the one
// kept.
MatrixRead MatrixReadWhole(const MatrixOutCase& in_case)
{
    StatementClient client;
    MatrixRead read;
    unsigned char buffer[MATRIX_BUFFER];
    std::memset(buffer, 0, sizeof(buffer));
    const std::string select = std::string("SELECT ") + in_case.m_column;
    EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(select.c_str()), SQL_NTS));
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
    read.m_rc = SQLGetData(client.m_stmt, 1, in_case.m_cType, buffer, in_case.m_bufferLength, &read.m_length);
    // The states are taken straight after the call under test, since the next ODBC call on the
    // statement would replace its diagnostics.
    read.m_states = client.StmtStates();
    read.m_value = MatrixShow(in_case.m_shownAs, buffer, std::min(read.m_length, in_case.m_bufferLength));
    return read;
}

// SQLGetData does not read ahead to measure a value it re-encodes (wide
// text from narrow): a cut part tells SQL_NO_TOTAL, as ODBC allows. Bound
// columns are delivered in one part and measure it.
SQLLEN MatrixGetDataLength(const MatrixOutCase& in_case, SQLLEN in_left, bool in_cut)
{
    // For abcdefghij as wide text in 20 bytes the bound read tells 20, while SQLGetData tells
    // SQL_NO_TOTAL. The same cut into SQL_C_CHAR tells the real length both ways.
    return (in_cut && (SQL_C_WCHAR == in_case.m_cType)) ? SQL_NO_TOTAL : in_left;
}

// Return code and states are compared for each case, value and length just where the case names a
// value. in_byGetData chooses which length rule applies to a cut value.
void MatrixExpect(const MatrixOutCase& in_case, const MatrixRead& in_read, bool in_byGetData)
{
    EXPECT_EQ(in_case.m_rc, in_read.m_rc);
    EXPECT_EQ(in_case.m_state, in_read.m_states);
    if (nullptr != in_case.m_value)
    {
        EXPECT_EQ(in_case.m_value, in_read.m_value);
        // 01004 is what marks a cut here. A number that lost its fraction (01S07) keeps the length
        // from the table.
        EXPECT_EQ(in_byGetData ? MatrixGetDataLength(in_case, in_case.m_length, "01004" == in_read.m_states)
                               : in_case.m_length,
                  in_read.m_length);
    }
}

// The whole value of a character or binary case read in parts of in_room
// bytes: each part but the last is cut (01004) and tells what is left
// before it, the parts make the whole, and then there is no more data.
void MatrixExpectParts(const MatrixOutCase& in_case, SQLLEN in_room, SQLLEN in_unit)
{
    // in_room must be larger than the terminator, or no part would make progress, and at most
    // MATRIX_BUFFER. The case's own m_rc, m_state and m_bufferLength are not read here; m_value
    // and m_length must describe the uncut value.
    StatementClient client;
    const std::string select = std::string("SELECT ") + in_case.m_column;
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(select.c_str()), SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
    // Each character part carries its own terminator, which takes room but is not data. Binary has
    // none: a room of 4 gives three narrow characters, a room of 3 gives three bytes.
    const SQLLEN terminator = (SQL_C_BINARY == in_case.m_cType) ? 0 : in_unit;
    const SQLLEN perPart = in_room - terminator;
    std::string joined;
    // What is still unread, in bytes. Ten narrow characters in rooms of 4 go 10, 7, 4, 1: the
    // first three parts are cut, and the fourth holds the last character and succeeds.
    SQLLEN left = in_case.m_length;
    for (int part = 0; part < 64; ++part)
    {
        SCOPED_TRACE("part " + std::to_string(part + 1));
        unsigned char buffer[MATRIX_BUFFER];
        std::memset(buffer, 0, sizeof(buffer));
        SQLLEN length = -99;
        const SQLRETURN rc = SQLGetData(client.m_stmt, 1, in_case.m_cType, buffer, in_room, &length);
        // A rest that fills the part exactly is the last part already, and must come back as a
        // plain success rather than as a cut with nothing after it.
        const bool last = left <= perPart;
        // An ASSERT, because after a wrong return code the count of what is left no longer matches
        // the driver's position and the later parts would fail for no reason of their own.
        ASSERT_EQ(last ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO, rc) << client.StmtStates();
        EXPECT_EQ(last ? "" : "01004", client.StmtStates());
        EXPECT_EQ(MatrixGetDataLength(in_case, left, !last), length);
        const SQLLEN got = last ? left : perPart;
        std::string shown = MatrixShow(in_case.m_cType, buffer, got);
        // Two hex digits stand for one byte, so the binary text is held to twice the bytes of this
        // part. Characters end at their terminator and are joined as they are.
        joined += (SQL_C_BINARY == in_case.m_cType) ? shown.substr(0, static_cast<size_t>(2 * got)) : shown;
        left -= got;
        if (last)
        {
            break;
        }
    }
    EXPECT_EQ(in_case.m_value, joined);
    unsigned char after[8];
    SQLLEN length = -99;
    EXPECT_EQ(SQL_NO_DATA, SQLGetData(client.m_stmt, 1, in_case.m_cType, after, in_room, &length));
}

// Marks a case whose value lands as the very C type asked for. It has to be replaced by m_cType
// before MatrixShow sees it, as MatrixShow has no case for it.
const SQLSMALLINT MATRIX_SAME = 0;

// Text sources: plain, numeric, date-like, timestamp-like, out of range,
// and NULL; then the integer (1) and double (1.5) of the first row.
const MatrixOutCase MATRIX_OUT_CASES[] = {
    // plain text
    {"x=abcdefghij", SQL_C_CHAR, 64, SQL_SUCCESS, "", "abcdefghij", 10, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_CHAR, 10, SQL_SUCCESS_WITH_INFO, "01004", "abcdefghi", 10, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_WCHAR, 64, SQL_SUCCESS, "", "abcdefghij", 20, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_WCHAR, 20, SQL_SUCCESS_WITH_INFO, "01004", "abcdefghi", 20, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_BINARY, 64, SQL_SUCCESS, "", "6162636465666768696a", 10, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_BINARY, 4, SQL_SUCCESS_WITH_INFO, "01004", "61626364", 10, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_SLONG, 4, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_DOUBLE, 8, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_NUMERIC, 19, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_BIT, 1, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_TYPE_DATE, 6, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_TYPE_TIMESTAMP, 16, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=abcdefghij", SQL_C_DEFAULT, 64, SQL_SUCCESS, "", "abcdefghij", 10, SQL_C_CHAR},
    // numeric text
    {"x=123.5", SQL_C_CHAR, 64, SQL_SUCCESS, "", "123.5", 5, MATRIX_SAME},
    {"x=123.5", SQL_C_WCHAR, 64, SQL_SUCCESS, "", "123.5", 10, MATRIX_SAME},
    {"x=123.5", SQL_C_BINARY, 64, SQL_SUCCESS, "", "3132332e35", 5, MATRIX_SAME},
    {"x=123.5", SQL_C_SLONG, 4, SQL_SUCCESS_WITH_INFO, "01S07", "123", 4, MATRIX_SAME},
    {"x=123.5", SQL_C_SBIGINT, 8, SQL_SUCCESS_WITH_INFO, "01S07", "123", 8, MATRIX_SAME},
    {"x=123.5", SQL_C_SHORT, 2, SQL_SUCCESS_WITH_INFO, "01S07", "123", 2, MATRIX_SAME},
    {"x=123.5", SQL_C_UTINYINT, 1, SQL_SUCCESS_WITH_INFO, "01S07", "123", 1, MATRIX_SAME},
    {"x=123.5", SQL_C_DOUBLE, 8, SQL_SUCCESS, "", "123.5", 8, MATRIX_SAME},
    {"x=123.5", SQL_C_FLOAT, 4, SQL_SUCCESS, "", "123.5", 4, MATRIX_SAME},
    {"x=123.5", SQL_C_BIT, 1, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"x=123.5", SQL_C_NUMERIC, 19, SQL_SUCCESS_WITH_INFO, "01S07", "+123e0", 19, MATRIX_SAME},
    {"x=123.5", SQL_C_TYPE_DATE, 6, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=123.5", SQL_C_TYPE_TIMESTAMP, 16, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=-42", SQL_C_SLONG, 4, SQL_SUCCESS, "", "-42", 4, MATRIX_SAME},
    {"x=-42", SQL_C_NUMERIC, 19, SQL_SUCCESS, "", "-42e0", 19, MATRIX_SAME},
    {"x=-42", SQL_C_UTINYINT, 1, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"x=300", SQL_C_UTINYINT, 1, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"x=300", SQL_C_SHORT, 2, SQL_SUCCESS, "", "300", 2, MATRIX_SAME},
    {"x=40000", SQL_C_SHORT, 2, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"x=1", SQL_C_BIT, 1, SQL_SUCCESS, "", "1", 1, MATRIX_SAME},
    {"x=0.5", SQL_C_BIT, 1, SQL_SUCCESS_WITH_INFO, "01S07", "0", 1, MATRIX_SAME},
    {"x=1e400", SQL_C_DOUBLE, 8, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    // date-like and timestamp-like text
    {"x=2024-02-29", SQL_C_CHAR, 64, SQL_SUCCESS, "", "2024-02-29", 10, MATRIX_SAME},
    {"x=2024-02-29", SQL_C_SLONG, 4, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=2024-02-29", SQL_C_DOUBLE, 8, SQL_ERROR, "22018", nullptr, 0, MATRIX_SAME},
    {"x=2024-02-29", SQL_C_TYPE_DATE, 6, SQL_SUCCESS, "", "2024-02-29", 6, MATRIX_SAME},
    {"x=2024-02-29", SQL_C_TYPE_TIMESTAMP, 16, SQL_SUCCESS, "", "2024-02-29 00:00:00.0", 16, MATRIX_SAME},
    {"x=2024-02-29 10:11:12", SQL_C_TYPE_DATE, 6, SQL_SUCCESS_WITH_INFO, "01S07", "2024-02-29", 6, MATRIX_SAME},
    {"x=2024-02-29 10:11:12", SQL_C_TYPE_TIMESTAMP, 16, SQL_SUCCESS, "", "2024-02-29 10:11:12.0", 16,
     MATRIX_SAME},
    {"x=2024-02-29 00:00:00", SQL_C_TYPE_DATE, 6, SQL_SUCCESS, "", "2024-02-29", 6, MATRIX_SAME},
    // NULL
    {"x=NULL", SQL_C_CHAR, 64, SQL_SUCCESS, "", "", SQL_NULL_DATA, MATRIX_SAME},
    {"x=NULL", SQL_C_WCHAR, 64, SQL_SUCCESS, "", "", SQL_NULL_DATA, MATRIX_SAME},
    {"x=NULL", SQL_C_BINARY, 64, SQL_SUCCESS, "", "", SQL_NULL_DATA, MATRIX_SAME},
    {"x=NULL", SQL_C_SLONG, 4, SQL_SUCCESS, "", "0", SQL_NULL_DATA, MATRIX_SAME},
    {"x=NULL", SQL_C_DOUBLE, 8, SQL_SUCCESS, "", "0", SQL_NULL_DATA, MATRIX_SAME},
    {"x=NULL", SQL_C_NUMERIC, 19, SQL_SUCCESS, "", "-0e0", SQL_NULL_DATA, MATRIX_SAME},
    {"x=NULL", SQL_C_TYPE_DATE, 6, SQL_SUCCESS, "", "0000-00-00", SQL_NULL_DATA, MATRIX_SAME},
    {"x=NULL", SQL_C_DEFAULT, 64, SQL_SUCCESS, "", "", SQL_NULL_DATA, SQL_C_CHAR},
    // INTEGER 1
    {"n:INTEGER", SQL_C_CHAR, 64, SQL_SUCCESS, "", "1", 1, MATRIX_SAME},
    {"n:INTEGER", SQL_C_CHAR, 1, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"n:INTEGER", SQL_C_WCHAR, 64, SQL_SUCCESS, "", "1", 2, MATRIX_SAME},
    {"n:INTEGER", SQL_C_WCHAR, 2, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"n:INTEGER", SQL_C_BINARY, 64, SQL_SUCCESS, "", "01000000", 4, MATRIX_SAME},
    {"n:INTEGER", SQL_C_BINARY, 2, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"n:INTEGER", SQL_C_SLONG, 4, SQL_SUCCESS, "", "1", 4, MATRIX_SAME},
    {"n:INTEGER", SQL_C_SBIGINT, 8, SQL_SUCCESS, "", "1", 8, MATRIX_SAME},
    {"n:INTEGER", SQL_C_SHORT, 2, SQL_SUCCESS, "", "1", 2, MATRIX_SAME},
    {"n:INTEGER", SQL_C_UTINYINT, 1, SQL_SUCCESS, "", "1", 1, MATRIX_SAME},
    {"n:INTEGER", SQL_C_DOUBLE, 8, SQL_SUCCESS, "", "1", 8, MATRIX_SAME},
    {"n:INTEGER", SQL_C_FLOAT, 4, SQL_SUCCESS, "", "1", 4, MATRIX_SAME},
    {"n:INTEGER", SQL_C_BIT, 1, SQL_SUCCESS, "", "1", 1, MATRIX_SAME},
    {"n:INTEGER", SQL_C_NUMERIC, 19, SQL_SUCCESS, "", "+1e0", 19, MATRIX_SAME},
    {"n:INTEGER", SQL_C_TYPE_DATE, 6, SQL_ERROR, "07006", nullptr, 0, MATRIX_SAME},
    {"n:INTEGER", SQL_C_TYPE_TIMESTAMP, 16, SQL_ERROR, "07006", nullptr, 0, MATRIX_SAME},
    {"n:INTEGER", SQL_C_DEFAULT, 4, SQL_SUCCESS, "", "1", 4, SQL_C_SLONG},
    // DOUBLE 1.5
    {"d:DOUBLE", SQL_C_CHAR, 64, SQL_SUCCESS, "", "1.5", 3, MATRIX_SAME},
    // The number's text cut in its fraction is a fractional truncation
    // (01S07) here, where ODBC's table says 01004.
    {"d:DOUBLE", SQL_C_CHAR, 3, SQL_SUCCESS_WITH_INFO, "01S07", "1.", 3, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_CHAR, 1, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_WCHAR, 64, SQL_SUCCESS, "", "1.5", 6, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_BINARY, 64, SQL_SUCCESS, "", "000000000000f83f", 8, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_BINARY, 4, SQL_ERROR, "22003", nullptr, 0, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_SLONG, 4, SQL_SUCCESS_WITH_INFO, "01S07", "1", 4, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_SBIGINT, 8, SQL_SUCCESS_WITH_INFO, "01S07", "1", 8, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_SHORT, 2, SQL_SUCCESS_WITH_INFO, "01S07", "1", 2, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_UTINYINT, 1, SQL_SUCCESS_WITH_INFO, "01S07", "1", 1, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_DOUBLE, 8, SQL_SUCCESS, "", "1.5", 8, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_FLOAT, 4, SQL_SUCCESS, "", "1.5", 4, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_BIT, 1, SQL_SUCCESS_WITH_INFO, "01S07", "1", 1, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_NUMERIC, 19, SQL_SUCCESS_WITH_INFO, "01S07", "+1e0", 19, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_TYPE_DATE, 6, SQL_ERROR, "07006", nullptr, 0, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_TYPE_TIMESTAMP, 16, SQL_ERROR, "07006", nullptr, 0, MATRIX_SAME},
    {"d:DOUBLE", SQL_C_DEFAULT, 8, SQL_SUCCESS, "", "1.5", 8, SQL_C_DOUBLE},
};

// Labels the failures of one case. The C type appears as its number, so a case is found in the
// table by its column, that number and the room.
std::string MatrixCaseName(const MatrixOutCase& in_case)
{
    return std::string(in_case.m_column) + " as C type " + std::to_string(in_case.m_cType) + " in " +
           std::to_string(in_case.m_bufferLength) + " bytes";
}

} // namespace

TEST(ConversionMatrixThroughTheDriverManager, EverySourceIntoEveryCTypeBoundAndBySQLGetData)
{
    InFreshProcess([] {
        // The case is copied, as the table is constant and m_shownAs is filled in on the next
        // line.
        for (MatrixOutCase c : MATRIX_OUT_CASES)
        {
            // SQL_C_DEFAULT cases name the type themselves, for example SQL_C_SLONG for an
            // INTEGER, because MatrixShow would show SQL_C_DEFAULT as "?".
            c.m_shownAs = (MATRIX_SAME == c.m_shownAs) ? c.m_cType : c.m_shownAs;
            SCOPED_TRACE(MatrixCaseName(c));
            {
                SCOPED_TRACE("bound");
                MatrixExpect(c, MatrixReadBound(c), false);
            }
            {
                SCOPED_TRACE("SQLGetData");
                // Both ways share one row of expectations; the true here lets a cut wide value
                // tell SQL_NO_TOTAL.
                MatrixExpect(c, MatrixReadWhole(c), true);
            }
        }
    });
}

// Reuses the table's uncut text values, then adds a longer column of twenty letters. Each value is
// put together again from parts by MatrixExpectParts.
TEST(ConversionMatrixThroughTheDriverManager, CharacterAndBinaryTargetsInParts)
{
    InFreshProcess([] {
        for (const MatrixOutCase& c : MATRIX_OUT_CASES)
        {
            // Text sources are written with '=', the number columns with ':'. Numbers are left
            // out: the table expects an error, not a first part, when INTEGER 1 does not fit its
            // room.
            const bool text = (nullptr != std::strchr(c.m_column, '='));
            const bool wanted = (SQL_C_CHAR == c.m_cType) || (SQL_C_WCHAR == c.m_cType) || (SQL_C_BINARY == c.m_cType);
            // Cut cases are skipped because their m_value is just the beginning and could not
            // equal the joined parts. The length test drops the NULL cases, whose length is
            // SQL_NULL_DATA, a negative number.
            if (!text || !wanted || (SQL_SUCCESS != c.m_rc) || (c.m_length <= 0))
            {
                continue;
            }
            SCOPED_TRACE(MatrixCaseName(c));
            const SQLLEN unit = (SQL_C_WCHAR == c.m_cType) ? 2 : 1;
            // Each target gets three characters or bytes a part: 3 bytes for binary, 4 for narrow
            // text with its terminator, 8 for wide text with a terminator of two bytes.
            MatrixExpectParts(c, (SQL_C_BINARY == c.m_cType) ? 3 : 4 * unit, unit);
        }
        // Twenty letters in parts of 7 characters, then 6.
        const MatrixOutCase letters[] = {
            {"t:TEXT20", SQL_C_CHAR, 8, SQL_SUCCESS, "", "bcdefghijklmnopqrstu", 20, MATRIX_SAME},
            {"t:TEXT20", SQL_C_WCHAR, 16, SQL_SUCCESS, "", "bcdefghijklmnopqrstu", 40, MATRIX_SAME},
            {"t:TEXT20", SQL_C_BINARY, 7, SQL_SUCCESS, "", "62636465666768696a6b6c6d6e6f707172737475", 20,
             MATRIX_SAME},
        };
        for (const MatrixOutCase& c : letters)
        {
            SCOPED_TRACE(MatrixCaseName(c));
            // Here m_bufferLength is the room of one part, not of the whole value: 8 narrow or 16
            // wide bytes hold seven letters and a terminator, 7 binary bytes hold seven letters.
            MatrixExpectParts(c, c.m_bufferLength, (SQL_C_WCHAR == c.m_cType) ? 2 : 1);
        }
    });
}

TEST(ConversionMatrixThroughTheDriverManager, ANullWithoutAnIndicatorIsRefused)
{
    InFreshProcess([] {
        StatementClient client;
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("SELECT x=NULL"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
        SQLINTEGER value = 0;
        // Without an indicator there is nowhere to tell SQL_NULL_DATA, so the read must fail with
        // 22002; with one, the same NULL into SQL_C_SLONG succeeds in the table. The zero room
        // does not matter, since ODBC ignores the buffer length for types of fixed size.
        EXPECT_EQ(SQL_ERROR, SQLGetData(client.m_stmt, 1, SQL_C_SLONG, &value, 0, nullptr));
        EXPECT_EQ("22002", client.StmtStates());
    });
}

// The room and the C type an application gives may change from one call to
// the next on the same column or parameter; each call converts into what it
// gives now.
TEST(ConversionMatrixThroughTheDriverManager, TheRoomAndTheTypeMayChangeFromCallToCall)
{
    InFreshProcess([] {
        // What one row is read into and what must come of it. m_rc belongs to SQLFetch when bound
        // and to SQLGetData otherwise; a null m_value leaves the content unchecked, as after an
        // error.
        struct Step
        {
            SQLSMALLINT m_cType;
            SQLLEN m_bufferLength;
            SQLRETURN m_rc;
            const char* m_state;
            const char* m_value;
        };
        struct Case
        {
            const char* m_column;
            std::vector<Step> m_steps; // one a row
        };
        // The number columns go up by one a row: 1, 2, 3 and 1.5, 2.5, 3.5. The third step
        // expecting "3" after a failed second one shows that the failure used up its row and did
        // not disturb the next. Text sources repeat the same value in every row.
        const Case cases[] = {
            {"n:INTEGER",
             {{SQL_C_CHAR, 64, SQL_SUCCESS, "", "1"},
              {SQL_C_CHAR, 1, SQL_ERROR, "22003", nullptr},
              {SQL_C_CHAR, 64, SQL_SUCCESS, "", "3"}}},
            {"d:DOUBLE",
             {{SQL_C_CHAR, 64, SQL_SUCCESS, "", "1.5"},
              {SQL_C_CHAR, 3, SQL_SUCCESS_WITH_INFO, "01S07", "2."},
              {SQL_C_CHAR, 64, SQL_SUCCESS, "", "3.5"}}},
            {"d:DOUBLE",
             {{SQL_C_WCHAR, 64, SQL_SUCCESS, "", "1.5"},
              {SQL_C_WCHAR, 6, SQL_SUCCESS_WITH_INFO, "01S07", "2."},
              {SQL_C_WCHAR, 64, SQL_SUCCESS, "", "3.5"}}},
            {"x=abcdefghij",
             {{SQL_C_CHAR, 4, SQL_SUCCESS_WITH_INFO, "01004", "abc"},
              {SQL_C_CHAR, 64, SQL_SUCCESS, "", "abcdefghij"},
              {SQL_C_BINARY, 2, SQL_SUCCESS_WITH_INFO, "01004", "6162"}}},
            {"x=abcdefghij",
             {{SQL_C_WCHAR, 64, SQL_SUCCESS, "", "abcdefghij"},
              {SQL_C_WCHAR, 6, SQL_SUCCESS_WITH_INFO, "01004", "ab"},
              {SQL_C_CHAR, 64, SQL_SUCCESS, "", "abcdefghij"}}},
            {"n:INTEGER",
             {{SQL_C_SLONG, 4, SQL_SUCCESS, "", "1"},
              {SQL_C_CHAR, 64, SQL_SUCCESS, "", "2"},
              {SQL_C_DOUBLE, 8, SQL_SUCCESS, "", "3"}}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_column);
            // Every case runs twice, first through SQLGetData and then bound, each time on a new
            // statement so that the rows start over.
            for (int bound = 0; bound < 2; ++bound)
            {
                SCOPED_TRACE(bound ? "bound" : "SQLGetData");
                StatementClient client;
                // Three rows are asked for because each case has three steps and each step fetches
                // one; a case with more steps needs this number raised.
                const std::string select = std::string("SELECT ") + c.m_column + " ROWS 3";
                ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(select.c_str()), SQL_NTS));
                for (size_t row = 0; row < c.m_steps.size(); ++row)
                {
                    SCOPED_TRACE("row " + std::to_string(row + 1));
                    const Step& step = c.m_steps[row];
                    // Bytes past the room keep a mark; the room itself starts
                    // zeroed so that a value is read up to its terminator.
                    unsigned char buffer[MATRIX_BUFFER];
                    std::memset(buffer, 0xEE, sizeof(buffer));
                    // The room must not be larger than MATRIX_BUFFER, or this would clear bytes
                    // beyond the array.
                    std::memset(buffer, 0, static_cast<size_t>(step.m_bufferLength));
                    SQLLEN length = -99;
                    SQLRETURN rc = SQL_ERROR;
                    if (bound)
                    {
                        // The column is bound anew before each fetch, with this row's type, room
                        // and buffer, so the fetch has to follow the latest binding and not the
                        // one of the row before.
                        ASSERT_EQ(SQL_SUCCESS,
                                  SQLBindCol(client.m_stmt, 1, step.m_cType, buffer, step.m_bufferLength, &length));
                        rc = SQLFetch(client.m_stmt);
                    }
                    else
                    {
                        // The fetch must succeed even for a step that expects an error, which can
                        // then come from SQLGetData alone.
                        ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
                        rc = SQLGetData(client.m_stmt, 1, step.m_cType, buffer, step.m_bufferLength, &length);
                    }
                    EXPECT_EQ(step.m_rc, rc);
                    EXPECT_EQ(step.m_state, client.StmtStates());
                    if (nullptr != step.m_value)
                    {
                        // The smaller of length and room matters for the binary step: ten bytes
                        // into a room of 2 must show as 6162. Text stops at its terminator
                        // whatever the length.
                        EXPECT_EQ(step.m_value, MatrixShow(step.m_cType, buffer, std::min(length, step.m_bufferLength)));
                    }
                    for (size_t i = static_cast<size_t>(step.m_bufferLength); i < sizeof(buffer); ++i)
                    {
                        // Checks that a cut or refused value left the bytes after its room alone.
                        // With a room of 64 there are none and the loop does not run.
                        ASSERT_EQ(0xEE, buffer[i]) << "written past the buffer at " << i;
                    }
                    if (bound)
                    {
                        // The buffer and the length end with this pass of the loop, so the
                        // statement must not keep pointing at them. SQL_UNBIND drops the bindings
                        // and leaves the cursor open for the next row.
                        ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(client.m_stmt, SQL_UNBIND));
                    }
                }
            }
        }
    });
}

// The parts of one value read into rooms of changing size: each part fills
// the room it is given and the parts still make the whole.
TEST(ConversionMatrixThroughTheDriverManager, PartsOfOneValueIntoChangingRooms)
{
    InFreshProcess([] {
        struct Case
        {
            const char* m_column;
            SQLSMALLINT m_cType;
            // The rooms in bytes and the text expected from each, matched by index, so both lists
            // need the same number of entries.
            std::vector<SQLLEN> m_rooms;
            std::vector<std::string> m_parts;
        };
        // The parts follow from the rooms: narrow rooms of 2, 6, 3 and 64 hold 1, 5 and 2
        // characters and then the remaining 2. Wide rooms of 22 and 4 hold ten letters and one,
        // leaving nine. Binary rooms are filled whole, with no terminator.
        const Case cases[] = {
            {"x=abcdefghij", SQL_C_CHAR, {4, 2, 64}, {"abc", "d", "efghij"}},
            {"x=abcdefghij", SQL_C_CHAR, {2, 6, 3, 64}, {"a", "bcdef", "gh", "ij"}},
            {"x=abcdefghij", SQL_C_BINARY, {3, 5, 64}, {"616263", "6465666768", "696a"}},
            {"x=abcdefghij", SQL_C_BINARY, {6, 1, 64}, {"616263646566", "67", "68696a"}},
            {"x=abcdefghij", SQL_C_WCHAR, {4, 8, 64}, {"a", "bcd", "efghij"}},
            {"t:TEXT20", SQL_C_WCHAR, {22, 4, 64}, {"bcdefghijk", "l", "mnopqrstu"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_column) + " as C type " + std::to_string(c.m_cType));
            // One statement and one fetch serve all the parts: the position inside the value
            // carries over from one SQLGetData call to the next, whatever the room.
            StatementClient client;
            const std::string select = std::string("SELECT ") + c.m_column;
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(select.c_str()), SQL_NTS));
            ASSERT_EQ(SQL_SUCCESS, SQLFetch(client.m_stmt));
            for (size_t part = 0; part < c.m_rooms.size(); ++part)
            {
                SCOPED_TRACE("part " + std::to_string(part + 1));
                const SQLLEN room = c.m_rooms[part];
                unsigned char buffer[MATRIX_BUFFER];
                std::memset(buffer, 0xEE, sizeof(buffer));
                std::memset(buffer, 0, static_cast<size_t>(room));
                SQLLEN length = -99;
                // Just the last part may succeed without a cut, so the last room of a case must
                // hold all that is left and every earlier one must be too small for it.
                const bool last = (part + 1 == c.m_rooms.size());
                EXPECT_EQ(last ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO,
                          SQLGetData(client.m_stmt, 1, c.m_cType, buffer, room, &length));
                // Binary has no terminator, so its end comes from the length: 10 left in a room of
                // 3 shows 3 bytes, 2 left in a room of 64 shows 2. A negative length tells no
                // size, and the whole room is shown.
                const SQLLEN shown = (SQL_C_BINARY == c.m_cType) ? std::min(room, length < 0 ? room : length) : room;
                EXPECT_EQ(c.m_parts[part], MatrixShow(c.m_cType, buffer, shown));
                for (size_t i = static_cast<size_t>(room); i < sizeof(buffer); ++i)
                {
                    ASSERT_EQ(0xEE, buffer[i]) << "written past the room at " << i;
                }
            }
            unsigned char after[8];
            SQLLEN length = -99;
            // Once the last part is delivered, one more call on the same column must say
            // SQL_NO_DATA and not begin the value again.
            EXPECT_EQ(SQL_NO_DATA, SQLGetData(client.m_stmt, 1, c.m_cType, after, sizeof(after), &length));
        }
    });
}
