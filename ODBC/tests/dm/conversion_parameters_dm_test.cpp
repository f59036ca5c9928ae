// Parameters of each C type into each SQL type as the engine receives them,
// alone, in arrays and bound anew, and output parameters written back, as
// unixODBC's clients see them. The expectations follow ODBC's conversion
// rules.
#include "conversion_matrix.h"

#include <vector>

using namespace DMTest;

namespace {

// The twenty letters of a TEXT20 cell in row in_row (from 1).
std::string MatrixLetters(SQLULEN in_row)
{
    std::string letters;
    for (SQLULEN i = 0; i < 20; ++i)
    {
        // The row number shifts the alphabet, so neighbouring rows differ at each position: row 1
        // gives "b" to "u", row 2 "c" to "v". The modulo wraps from "z" back to "a", which first
        // happens in row 7, where 7 + 19 = 26.
        letters += static_cast<char>('a' + ((in_row + i) % 26));
    }
    return letters;
}

} // namespace

// Three rows bound column-wise, each column through another converter, so
// that what one row leaves behind (a cut, a lost fraction, a null, an
// error) shows in the next.
TEST(ConversionMatrixThroughTheDriverManager, ARowsetKeepsEachRowToItself)
{
    InFreshProcess([] {
        StatementClient client;
        const SQLULEN rows = 3;
        // Eight bytes hold seven letters and the terminator, so each twenty-letter cell is cut
        // here. The wide buffer has 24 units for 20 letters and a terminator and takes the same
        // kind of cell whole, so the two text columns behave differently within one row.
        char text[rows][8];
        SQLLEN textLength[rows];
        SQLWCHAR wide[rows][24];
        SQLLEN wideLength[rows];
        unsigned char bytes[rows][8];
        SQLLEN bytesLength[rows];
        SQLINTEGER whole[rows];
        SQLLEN wholeLength[rows];
        SQLINTEGER sparse[rows];
        SQLLEN sparseLength[rows];
        unsigned char bit[rows];
        SQLLEN bitLength[rows];
        SQLUSMALLINT status[rows];
        SQLULEN fetched = 0;
        // ODBC passes integer attributes in the pointer argument itself, hence the cast of the
        // number 3. The status array and the fetched count are registered by address and stay
        // registered for both fetches below, so they must live as long as the statement uses them.
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        // The column order matters, because the bindings go by number. The DOUBLE column is read
        // as an integer to lose its fraction, and SPARSE supplies the null in row 3.
        ASSERT_EQ(SQL_SUCCESS,
                  SQLExecDirect(client.m_stmt, SqlText("SELECT t:TEXT20, w:TEXT20, b=hello, d:DOUBLE, s:SPARSE, "
                                                       "n:INTEGER ROWS 3"),
                                SQL_NTS));
        // The bindings are made in a lambda because the second half unbinds everything and has to
        // bind the same five columns again. With column-wise binding the buffer length is also the
        // step from row to row, so it is the size of one element, not of the array. The integer
        // columns pass 0, since a fixed-size C type brings its own size.
        const auto bindFive = [&] {
            return SQL_SUCCEEDED(SQLBindCol(client.m_stmt, 1, SQL_C_CHAR, text, sizeof(text[0]), textLength)) &&
                   SQL_SUCCEEDED(SQLBindCol(client.m_stmt, 2, SQL_C_WCHAR, wide, sizeof(wide[0]), wideLength)) &&
                   SQL_SUCCEEDED(SQLBindCol(client.m_stmt, 3, SQL_C_BINARY, bytes, sizeof(bytes[0]), bytesLength)) &&
                   SQL_SUCCEEDED(SQLBindCol(client.m_stmt, 4, SQL_C_SLONG, whole, 0, wholeLength)) &&
                   SQL_SUCCEEDED(SQLBindCol(client.m_stmt, 5, SQL_C_SLONG, sparse, 0, sparseLength));
        };
        ASSERT_TRUE(bindFive());
        // The bit column is bound apart from the other five so that the second half can leave it
        // out and see the same rows without its errors.
        ASSERT_EQ(SQL_SUCCESS, SQLBindCol(client.m_stmt, 6, SQL_C_BIT, bit, 0, bitLength));
        // Row 1's n is 1; 2 and 3 do not fit a bit (22003).
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(client.m_stmt));
        // Rows in error still count as fetched. As at least one row converted, the call as a whole
        // reports success with info rather than an error.
        EXPECT_EQ(rows, fetched);
        // Row 1 is not a plain success: its text is cut and its double loses a fraction, and both
        // are warnings. Rows 2 and 3 have the same warnings, but the bit's error outranks them.
        const SQLUSMALLINT expected[rows] = {SQL_ROW_SUCCESS_WITH_INFO, SQL_ROW_ERROR, SQL_ROW_ERROR};
        for (SQLULEN row = 0; row < rows; ++row)
        {
            SCOPED_TRACE("row " + std::to_string(row + 1));
            EXPECT_EQ(expected[row], status[row]);
            const std::string letters = MatrixLetters(row + 1);
            if (0 != row)
            {
                continue; // an error row's cells are undefined
            }
            EXPECT_EQ(letters.substr(0, 7), std::string(text[row]));
            // The length is that of the whole value before the cut, 20, although only seven
            // letters were stored. This is how an application learns how much room it needed.
            EXPECT_EQ(20, textLength[row]);
            EXPECT_EQ(letters, MatrixShow(SQL_C_WCHAR, reinterpret_cast<unsigned char*>(wide[row]), 0));
            // Wide lengths are counted in bytes: 20 letters of two bytes each, without the
            // terminator.
            EXPECT_EQ(40, wideLength[row]);
            // Binary data gets no terminator, so the string is built from exactly five bytes
            // instead of being read up to a zero.
            EXPECT_EQ("hello", std::string(reinterpret_cast<char*>(bytes[row]), 5));
            EXPECT_EQ(5, bytesLength[row]);
            EXPECT_EQ(1, whole[row]);
            EXPECT_EQ(1, sparse[row]);
            EXPECT_EQ(1, bit[row]);
        }
        // The cursor must be closed before the next SQLExecDirect, which would otherwise be
        // refused for an open cursor.
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(client.m_stmt));

        // Without the bit column every row converts; the third is null.
        ASSERT_EQ(SQL_SUCCESS, SQLFreeStmt(client.m_stmt, SQL_UNBIND));
        // This result set has five columns. That is why column 6 had to be unbound first: its
        // binding would point past the last column.
        ASSERT_EQ(SQL_SUCCESS,
                  SQLExecDirect(client.m_stmt, SqlText("SELECT t:TEXT20, w:TEXT20, b=hello, d:DOUBLE, s:SPARSE "
                                                       "ROWS 3"),
                                SQL_NTS));
        ASSERT_TRUE(bindFive());
        // The first fetch already left "hello" in row 1. Clearing the buffer makes the comparisons
        // below prove that the second fetch wrote it.
        std::memset(bytes, 0, sizeof(bytes));
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLFetch(client.m_stmt));
        EXPECT_EQ(rows, fetched);
        for (SQLULEN row = 0; row < rows; ++row)
        {
            SCOPED_TRACE("row " + std::to_string(row + 1));
            const std::string letters = MatrixLetters(row + 1);
            // Each row carries warnings of its own, for the cut text and the lost fraction, so no
            // row is a plain success even though each one converts.
            EXPECT_EQ(SQL_ROW_SUCCESS_WITH_INFO, status[row]);
            EXPECT_EQ(letters.substr(0, 7), std::string(text[row]));
            EXPECT_EQ(20, textLength[row]);
            EXPECT_EQ(letters, MatrixShow(SQL_C_WCHAR, reinterpret_cast<unsigned char*>(wide[row]), 0));
            EXPECT_EQ(40, wideLength[row]);
            EXPECT_EQ("hello", std::string(reinterpret_cast<char*>(bytes[row]), 5));
            EXPECT_EQ(5, bytesLength[row]);
            EXPECT_EQ(static_cast<SQLINTEGER>(row + 1), whole[row]);
            EXPECT_EQ(4, wholeLength[row]);
            if (2 == row)
            {
                // For a null only the indicator is written. The integer beside it has no meaning,
                // so it is not compared.
                EXPECT_EQ(SQL_NULL_DATA, sparseLength[row]);
            }
            else
            {
                EXPECT_EQ(static_cast<SQLINTEGER>(row + 1), sparse[row]);
                EXPECT_EQ(4, sparseLength[row]);
            }
        }
        // One 01004 for the cut text and one 01S07 for each lost fraction.
        const std::string states = client.StmtStates();
        // Three rows with one cut column make three. The wide column must add none, since its
        // cells fit. The diagnostics belong to the fetch and have to be read before another call
        // on the statement clears them.
        EXPECT_EQ(3u, MatrixCount(states, "01004")) << states;
        EXPECT_EQ(3u, MatrixCount(states, "01S07")) << states;
    });
}

namespace {

// A parameter value of one C type as the application holds it.
struct MatrixParam
{
    SQLSMALLINT m_cType;
    // The value as raw memory, including any terminator, so that one type can carry text, numbers
    // and structures alike.
    std::vector<unsigned char> m_bytes;
    // The length or indicator handed to SQLBindParameter: a count of bytes, SQL_NTS for terminated
    // text or SQL_NULL_DATA.
    SQLLEN m_length;
};

// The length is SQL_NTS, so the end of the text is found by its terminator. The zero therefore has
// to be stored as well: "hello" becomes six bytes.
MatrixParam MatrixText(const std::string& in_text)
{
    MatrixParam value{SQL_C_CHAR, std::vector<unsigned char>(in_text.begin(), in_text.end()), SQL_NTS};
    value.m_bytes.push_back(0);
    return value;
}

// Widens each character to two bytes, low byte first, so "hi" becomes 68 00 69 00 00 00. This is
// right for ASCII only, since a multi-byte UTF-8 character would be split into one unit per byte.
MatrixParam MatrixWide(const std::string& in_text)
{
    MatrixParam value{SQL_C_WCHAR, {}, SQL_NTS};
    for (char c : in_text)
    {
        value.m_bytes.push_back(static_cast<unsigned char>(c));
        value.m_bytes.push_back(0);
    }
    // The terminator of wide text is one whole unit, so it takes two zero bytes. With only one,
    // the search for the end would run past the buffer.
    value.m_bytes.push_back(0);
    value.m_bytes.push_back(0);
    return value;
}

// Copies the object's memory as it stands, so the value's type must have exactly the layout of the
// C type named: SQLINTEGER for SQL_C_SLONG, SQLCHAR for SQL_C_BIT. SQLINTEGER(42) gives four bytes
// and the length 4. Because the bytes are copied, a temporary may be passed.
template <typename Value>
MatrixParam MatrixFixed(SQLSMALLINT in_cType, const Value& in_value)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&in_value);
    return MatrixParam{in_cType, std::vector<unsigned char>(bytes, bytes + sizeof(in_value)),
                       static_cast<SQLLEN>(sizeof(in_value))};
}

// The length may be given smaller than the value, which is how a truncated binary value is made:
// the integer 7 with length 3 keeps its four bytes in the buffer but offers only three. An array
// is taken by reference, so its length is that of all its elements.
template <typename Value>
MatrixParam MatrixBinary(const Value& in_value, SQLLEN in_length = sizeof(Value))
{
    MatrixParam value = MatrixFixed(SQL_C_BINARY, in_value);
    value.m_length = in_length;
    return value;
}

// The sign is 1 for positive and 0 for negative, and the magnitude is stored low byte first. 42
// puts 2A into the first byte, and 4000000000 (EE6B2800 in hexadecimal) becomes 00 28 6B EE.
MatrixParam MatrixNumeric(SQLCHAR in_sign, unsigned in_value)
{
    SQL_NUMERIC_STRUCT numeric;
    // Only four of the sixteen magnitude bytes are written below. The others have to be zero, or
    // they would count as higher digits of the number.
    std::memset(&numeric, 0, sizeof(numeric));
    // Ten digits are enough for the largest 32-bit value, 4294967295.
    numeric.precision = 10;
    numeric.scale = 0;
    numeric.sign = in_sign;
    for (int i = 0; i < 4; ++i)
    {
        numeric.val[i] = static_cast<SQLCHAR>(in_value >> (8 * i));
    }
    return MatrixFixed(SQL_C_NUMERIC, numeric);
}

// Nothing is checked here, so an impossible date such as 29 February 2023 can be built and handed
// to the driver, whose refusal is then tested.
SQL_DATE_STRUCT MatrixDate(SQLSMALLINT in_year, SQLUSMALLINT in_month, SQLUSMALLINT in_day)
{
    SQL_DATE_STRUCT date;
    date.year = in_year;
    date.month = in_month;
    date.day = in_day;
    return date;
}

// The indicator alone makes the value null. The sixteen zero bytes merely give the binding a real
// buffer, so that a conversion which ignored the indicator would show up as 0 instead of NULL.
MatrixParam MatrixNull(SQLSMALLINT in_cType)
{
    return MatrixParam{in_cType, std::vector<unsigned char>(16, 0), SQL_NULL_DATA};
}

// One cell of the matrix: a value, the SQL type it goes into and what must come of it. The state
// decides which of three paths MatrixExpectParameter takes: refused at binding, refused at
// execution, or echoed.
struct MatrixInCase
{
    const char* m_name;
    MatrixParam m_value;
    SQLSMALLINT m_sqlType;
    // Given in characters for SQL_VARCHAR. The integer, double and date cases pass 0, as their
    // size follows from the type.
    SQLULEN m_columnSize;
    // The refusal (the SQLSTATE of SQLBindParameter for a conversion that
    // does not exist, else of the execution), or "" and the text the engine
    // received.
    const char* m_state;
    // Compared only when no refusal is expected. A null is expected as the text "NULL".
    const char* m_echo;
};

// Uses a statement of its own for each case, so neither a binding nor a diagnostic carries over. A
// failed ASSERT returns from this function only, and the caller's loop goes on with the next case.
void MatrixExpectParameter(const MatrixInCase& in_case)
{
    StatementClient client;
    // The case is const while SQLBindParameter takes a writable pointer, hence the copy. The value
    // and its length are read when the statement executes, not when they are bound, so both must
    // stay alive until then.
    std::vector<unsigned char> buffer = in_case.m_value.m_bytes;
    SQLLEN length = in_case.m_value.m_length;
    const SQLRETURN bound = SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, in_case.m_value.m_cType,
                                             in_case.m_sqlType, in_case.m_columnSize, 0, buffer.data(),
                                             static_cast<SQLLEN>(buffer.size()), &length);
    // Whether a pair of types converts at all is known from the types alone, so 07006 comes from
    // the binding and nothing is executed. The other refusals depend on the value or the column
    // size and appear only at execution.
    if (0 == std::strcmp("07006", in_case.m_state))
    {
        EXPECT_EQ(SQL_ERROR, bound);
        EXPECT_EQ("07006", client.StmtStates());
        return;
    }
    ASSERT_EQ(SQL_SUCCESS, bound) << client.StmtStates();
    const SQLRETURN executed = SQLExecDirect(client.m_stmt, SqlText("ECHO ?"), SQL_NTS);
    if (0 != *in_case.m_state)
    {
        EXPECT_EQ(SQL_ERROR, executed);
        // The whole list of states is compared, so a second diagnostic record beside the expected
        // one would fail the case too.
        EXPECT_EQ(in_case.m_state, client.StmtStates());
        return;
    }
    ASSERT_EQ(SQL_SUCCESS, executed) << client.StmtStates();
    // Exactly one row is expected, so a parameter sent twice or not at all fails as well as a
    // wrong text.
    EXPECT_EQ(std::vector<std::string>({in_case.m_echo}), ResultRows(client.m_stmt, 1));
}

} // namespace

TEST(ConversionMatrixThroughTheDriverManager, EveryCTypeIntoEverySqlTypeAsTheEngineReceivesIt)
{
    InFreshProcess([] {
        const SQL_DATE_STRUCT leapDay = MatrixDate(2024, 2, 29);
        const SQLINTEGER seven = 7;
        const double twoAndAHalf = 2.5;
        // There is no terminator, so the length of 3 is the only thing that marks the end of this
        // value.
        const unsigned char abc[3] = {'a', 'b', 'c'};
        // The refusals sit close to a case that works. Thirteen letters exceed the 12 bytes of a
        // three-character column, while five fit. A timestamp becomes a date only at midnight,
        // because another time would be lost (22008). 4000000000 and 1e20 lie above 2147483647,
        // the largest SQL_INTEGER. Three bytes cannot make a four-byte integer (22003), and 29
        // February 2023 has the right form but does not exist (22007).
        const MatrixInCase cases[] = {
            {"char text", MatrixText("hello"), SQL_VARCHAR, 20, "", "hello"},
            // A column's room is counted in bytes at the widest code point
            // of its encoding (3 characters of UTF-8 hold 12 bytes), so only
            // a text longer than that is refused.
            {"char text within the bytes of the column", MatrixText("hello"), SQL_VARCHAR, 3, "", "hello"},
            {"char text too long", MatrixText("abcdefghijklm"), SQL_VARCHAR, 3, "22001", ""},
            {"char integer", MatrixText("42"), SQL_INTEGER, 0, "", "42"},
            {"char negative", MatrixText("-42"), SQL_INTEGER, 0, "", "-42"},
            {"char not a number", MatrixText("abc"), SQL_INTEGER, 0, "22018", ""},
            {"char too big", MatrixText("99999999999"), SQL_INTEGER, 0, "22003", ""},
            {"char double", MatrixText("2.5"), SQL_DOUBLE, 0, "", "2.5"},
            {"char not a double", MatrixText("x"), SQL_DOUBLE, 0, "22018", ""},
            {"char date", MatrixText("2024-02-29"), SQL_TYPE_DATE, 0, "", "2024-02-29"},
            {"char timestamp with a time", MatrixText("2024-02-29 10:11:12"), SQL_TYPE_DATE, 0, "22008", ""},
            {"char timestamp at midnight", MatrixText("2024-02-29 00:00:00"), SQL_TYPE_DATE, 0, "", "2024-02-29"},
            {"char not a date", MatrixText("tomorrow"), SQL_TYPE_DATE, 0, "22018", ""},
            {"wide text", MatrixWide("hello"), SQL_VARCHAR, 20, "", "hello"},
            {"wide text too long", MatrixWide("abcdefghijklm"), SQL_VARCHAR, 3, "22001", ""},
            {"wide integer", MatrixWide("42"), SQL_INTEGER, 0, "", "42"},
            {"wide not a number", MatrixWide("abc"), SQL_INTEGER, 0, "22018", ""},
            {"wide double", MatrixWide("2.5"), SQL_DOUBLE, 0, "", "2.5"},
            {"wide date", MatrixWide("2024-02-29"), SQL_TYPE_DATE, 0, "", "2024-02-29"},
            {"binary text", MatrixBinary(abc), SQL_VARCHAR, 20, "", "abc"},
            {"binary text too long", MatrixBinary(abc), SQL_VARCHAR, 2, "22001", ""},
            {"binary integer", MatrixBinary(seven), SQL_INTEGER, 0, "", "7"},
            {"binary integer too short", MatrixBinary(seven, 3), SQL_INTEGER, 0, "22003", ""},
            {"binary double", MatrixBinary(twoAndAHalf), SQL_DOUBLE, 0, "", "2.5"},
            {"binary date", MatrixBinary(leapDay), SQL_TYPE_DATE, 0, "", "2024-02-29"},
            {"long text", MatrixFixed(SQL_C_SLONG, SQLINTEGER(42)), SQL_VARCHAR, 20, "", "42"},
            // Digits that do not fit the column are out of range here (22003),
            // where ODBC's table says 22001.
            {"long text too long", MatrixFixed(SQL_C_SLONG, SQLINTEGER(123456)), SQL_VARCHAR, 3, "22003", ""},
            {"long integer", MatrixFixed(SQL_C_SLONG, SQLINTEGER(-42)), SQL_INTEGER, 0, "", "-42"},
            {"long double", MatrixFixed(SQL_C_SLONG, SQLINTEGER(42)), SQL_DOUBLE, 0, "", "42"},
            {"long date", MatrixFixed(SQL_C_SLONG, SQLINTEGER(42)), SQL_TYPE_DATE, 0, "07006", ""},
            {"long null", MatrixNull(SQL_C_SLONG), SQL_INTEGER, 0, "", "NULL"},
            {"double text", MatrixFixed(SQL_C_DOUBLE, 2.5), SQL_VARCHAR, 20, "", "2.5"},
            {"double integer", MatrixFixed(SQL_C_DOUBLE, 42.0), SQL_INTEGER, 0, "", "42"},
            {"double too big", MatrixFixed(SQL_C_DOUBLE, 1e20), SQL_INTEGER, 0, "22003", ""},
            {"double double", MatrixFixed(SQL_C_DOUBLE, 2.5), SQL_DOUBLE, 0, "", "2.5"},
            {"double date", MatrixFixed(SQL_C_DOUBLE, 2.5), SQL_TYPE_DATE, 0, "07006", ""},
            {"numeric text", MatrixNumeric(1, 42), SQL_VARCHAR, 20, "", "42"},
            {"numeric integer", MatrixNumeric(1, 42), SQL_INTEGER, 0, "", "42"},
            {"numeric negative", MatrixNumeric(0, 42), SQL_INTEGER, 0, "", "-42"},
            {"numeric too big", MatrixNumeric(1, 4000000000u), SQL_INTEGER, 0, "22003", ""},
            {"numeric double", MatrixNumeric(1, 42), SQL_DOUBLE, 0, "", "42"},
            {"numeric date", MatrixNumeric(1, 42), SQL_TYPE_DATE, 0, "07006", ""},
            {"date text", MatrixFixed(SQL_C_TYPE_DATE, leapDay), SQL_VARCHAR, 20, "", "2024-02-29"},
            {"date date", MatrixFixed(SQL_C_TYPE_DATE, leapDay), SQL_TYPE_DATE, 0, "", "2024-02-29"},
            {"date integer", MatrixFixed(SQL_C_TYPE_DATE, leapDay), SQL_INTEGER, 0, "07006", ""},
            {"date double", MatrixFixed(SQL_C_TYPE_DATE, leapDay), SQL_DOUBLE, 0, "07006", ""},
            {"date not a date", MatrixFixed(SQL_C_TYPE_DATE, MatrixDate(2023, 2, 29)), SQL_TYPE_DATE, 0, "22007", ""},
            {"bit integer", MatrixFixed(SQL_C_BIT, SQLCHAR(1)), SQL_INTEGER, 0, "", "1"},
            {"bit text", MatrixFixed(SQL_C_BIT, SQLCHAR(0)), SQL_VARCHAR, 20, "", "0"},
            {"bit double", MatrixFixed(SQL_C_BIT, SQLCHAR(1)), SQL_DOUBLE, 0, "", "1"},
            {"bit date", MatrixFixed(SQL_C_BIT, SQLCHAR(1)), SQL_TYPE_DATE, 0, "07006", ""},
        };
        for (const MatrixInCase& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            MatrixExpectParameter(c);
        }
    });
}

// Arrays of three rows whose values differ in length and kind, so what one
// row's conversion leaves behind shows in the next. The test engine stops
// at a row that does not convert: that row is failed and counted, the rows
// after it are unused.
TEST(ConversionMatrixThroughTheDriverManager, ParameterArraysConvertRowByRow)
{
    InFreshProcess([] {
        struct Case
        {
            const char* m_name;
            SQLSMALLINT m_cType;
            SQLSMALLINT m_sqlType;
            SQLULEN m_columnSize;
            // The distance in bytes between the values of two rows, passed as the buffer length.
            // For the fixed-size types it equals the size of the type, 4, 8 or 6, because the
            // driver steps by that size.
            SQLLEN m_stride;
            // The values of all three rows in one block, each starting at a multiple of the
            // stride.
            std::vector<unsigned char> m_values;
            std::vector<SQLLEN> m_lengths;
            SQLRETURN m_rc;
            std::vector<SQLUSMALLINT> m_statuses;
            // The rows the engine echoes, in order. Empty where the execution fails, even though
            // row 1 had converted.
            std::vector<std::string> m_echo;
        };
        const SQLUSMALLINT ok = SQL_PARAM_SUCCESS;
        // Lays three texts out at a fixed stride in a zeroed block. The zeros left over serve as
        // terminators, so each text must be shorter than its stride: "bbbbbbb" takes 7 of 8 bytes,
        // or 14 of 16 when wide. The list must have at least three entries.
        const auto texts = [](const std::vector<std::string>& in_texts, SQLLEN in_stride, bool in_wide) {
            std::vector<unsigned char> bytes(3 * static_cast<size_t>(in_stride), 0);
            for (size_t row = 0; row < 3; ++row)
            {
                for (size_t i = 0; i < in_texts[row].size(); ++i)
                {
                    // For wide text only the low byte is written and the high one stays zero. The
                    // third letter of row 2 at a stride of 16 lands at 16 + 2 * 2 = 20.
                    bytes[row * static_cast<size_t>(in_stride) + i * (in_wide ? 2 : 1)] =
                        static_cast<unsigned char>(in_texts[row][i]);
                }
            }
            return bytes;
        };
        // The size is that of the whole array, not of one element.
        const auto fixed = [](const void* in_values, size_t in_size) {
            const unsigned char* bytes = static_cast<const unsigned char*>(in_values);
            return std::vector<unsigned char>(bytes, bytes + in_size);
        };
        // Going into a column of one character, 7 fits and 42 does not, so the array stops at row
        // 2 and 9 is never converted.
        const SQLINTEGER longs[3] = {7, 42, 9};
        const double doubles[3] = {1.5, 2.5, 3.5};
        const SQL_DATE_STRUCT dates[3] = {MatrixDate(2024, 2, 29), MatrixDate(1999, 12, 31), MatrixDate(2000, 1, 1)};
        // An explicit length overrides the terminator: "abcd" with length 2 arrives as "ab", and
        // "cc" with 1 as "c". In the double case the second row still has 2.5 in its buffer, and
        // only its indicator turns it into NULL. The failing cases put the bad value in the
        // middle, so that one row before it succeeds and one after it stays unused.
        const Case cases[] = {
            {"char into varchar", SQL_C_CHAR, SQL_VARCHAR, 20, 8, texts({"a", "bbbbbbb", "cc"}, 8, false),
             {SQL_NTS, SQL_NTS, SQL_NTS}, SQL_SUCCESS, {ok, ok, ok}, {"a", "bbbbbbb", "cc"}},
            {"char lengths into varchar", SQL_C_CHAR, SQL_VARCHAR, 20, 8, texts({"abcd", "bbbbbbb", "cc"}, 8, false),
             {2, 7, 1}, SQL_SUCCESS, {ok, ok, ok}, {"ab", "bbbbbbb", "c"}},
            {"wide into varchar", SQL_C_WCHAR, SQL_VARCHAR, 20, 16, texts({"a", "bbbbbbb", "cc"}, 16, true),
             {SQL_NTS, SQL_NTS, SQL_NTS}, SQL_SUCCESS, {ok, ok, ok}, {"a", "bbbbbbb", "cc"}},
            {"binary into varchar", SQL_C_BINARY, SQL_VARCHAR, 20, 8, texts({"abcd", "bbbbbbb", "cc"}, 8, false),
             {4, 7, 2}, SQL_SUCCESS, {ok, ok, ok}, {"abcd", "bbbbbbb", "cc"}},
            {"char into integer", SQL_C_CHAR, SQL_INTEGER, 0, 8, texts({"5", "x", "-7"}, 8, false),
             {SQL_NTS, SQL_NTS, SQL_NTS}, SQL_ERROR, {ok, SQL_PARAM_ERROR, SQL_PARAM_UNUSED}, {}},
            {"long into varchar", SQL_C_SLONG, SQL_VARCHAR, 1, 4, fixed(longs, sizeof(longs)), {4, 4, 4},
             SQL_ERROR, {ok, SQL_PARAM_ERROR, SQL_PARAM_UNUSED}, {}},
            {"double into double", SQL_C_DOUBLE, SQL_DOUBLE, 0, 8, fixed(doubles, sizeof(doubles)), {8, SQL_NULL_DATA, 8},
             SQL_SUCCESS, {ok, ok, ok}, {"1.5", "NULL", "3.5"}},
            {"date into varchar", SQL_C_TYPE_DATE, SQL_VARCHAR, 20, 6, fixed(dates, sizeof(dates)), {6, 6, 6},
             SQL_SUCCESS, {ok, ok, ok}, {"2024-02-29", "1999-12-31", "2000-01-01"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            StatementClient client;
            std::vector<unsigned char> values = c.m_values;
            std::vector<SQLLEN> lengths = c.m_lengths;
            // 99 is not a status ODBC defines, so an entry that the driver never writes fails the
            // comparison below.
            SQLUSMALLINT statuses[3] = {99, 99, 99};
            SQLULEN processed = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_PARAM_STATUS_PTR, statuses, 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0));
            // One call binds all three rows: the driver finds a row's value by the stride and its
            // length by its index in the length array.
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, c.m_cType, c.m_sqlType,
                                                    c.m_columnSize, 0, values.data(), c.m_stride, lengths.data()));
            EXPECT_EQ(c.m_rc, SQLExecDirect(client.m_stmt, SqlText("ECHO ?"), SQL_NTS)) << client.StmtStates();
            const bool failed = (SQL_ERROR == c.m_rc);
            // The failed row counts as processed, the unused one after it does not: 2 of 3.
            EXPECT_EQ(failed ? 2u : 3u, processed);
            if (failed)
            {
                // Row numbers in diagnostics start at 1, so 2 names the second row, the one with
                // the bad value.
                SQLLEN row = 0;
                EXPECT_EQ(SQL_SUCCESS,
                          SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
                EXPECT_EQ(2, row);
            }
            for (size_t row = 0; row < 3; ++row)
            {
                EXPECT_EQ(c.m_statuses[row], statuses[row]) << "row " << row + 1;
            }
            EXPECT_EQ(c.m_echo, ResultRows(client.m_stmt, 1));
        }
    });
}

// A prepared statement executed again after its parameter is bound anew:
// another C type, SQL type or column size is converted as now bound.
TEST(ConversionMatrixThroughTheDriverManager, AParameterBoundAnewBetweenExecutions)
{
    InFreshProcess([] {
        StatementClient client;
        // Prepared once, outside the loop. All cases share this statement, so a conversion kept
        // from an earlier binding would show up in a later case.
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("ECHO ?"), SQL_NTS));
        struct Case
        {
            const char* m_name;
            MatrixParam m_value;
            SQLSMALLINT m_sqlType;
            SQLULEN m_columnSize;
            const char* m_state;
            const char* m_echo;
        };
        // The order is part of the test. The thirteen letters that a short column refuses must
        // pass once the column is bound with size 20, and the number 123456 that passes as text
        // must then be refused by three characters. After each refusal comes a case that works,
        // which shows the statement recovers.
        const Case cases[] = {
            {"text", MatrixText("hello"), SQL_VARCHAR, 20, "", "hello"},
            {"the same text into a short column", MatrixText("abcdefghijklm"), SQL_VARCHAR, 3, "22001", ""},
            {"a long text into a wide column", MatrixText("abcdefghijklm"), SQL_VARCHAR, 20, "", "abcdefghijklm"},
            {"a number", MatrixFixed(SQL_C_SLONG, SQLINTEGER(42)), SQL_INTEGER, 0, "", "42"},
            {"a number as text", MatrixFixed(SQL_C_SLONG, SQLINTEGER(123456)), SQL_VARCHAR, 20, "", "123456"},
            {"a number into a short column", MatrixFixed(SQL_C_SLONG, SQLINTEGER(123456)), SQL_VARCHAR, 3, "22003", ""},
            {"a double", MatrixFixed(SQL_C_DOUBLE, 2.5), SQL_DOUBLE, 0, "", "2.5"},
            {"wide text", MatrixWide("abcdefghijklm"), SQL_VARCHAR, 20, "", "abcdefghijklm"},
            {"a date as text", MatrixFixed(SQL_C_TYPE_DATE, MatrixDate(2024, 2, 29)), SQL_VARCHAR, 20, "", "2024-02-29"},
            {"text again", MatrixText("hi"), SQL_VARCHAR, 20, "", "hi"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Each round has a buffer of its own, gone at the end of the round. The next execution
            // must therefore read through the new binding and must not touch the old address.
            std::vector<unsigned char> buffer = c.m_value.m_bytes;
            SQLLEN length = c.m_value.m_length;
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, c.m_value.m_cType, c.m_sqlType,
                                                    c.m_columnSize, 0, buffer.data(),
                                                    static_cast<SQLLEN>(buffer.size()), &length));
            const SQLRETURN executed = SQLExecute(client.m_stmt);
            // Checked in the good cases as well: the empty string there shows that no record of an
            // earlier refusal is left.
            EXPECT_EQ(c.m_state, client.StmtStates());
            if (0 != *c.m_state)
            {
                EXPECT_EQ(SQL_ERROR, executed);
                continue;
            }
            ASSERT_EQ(SQL_SUCCESS, executed);
            EXPECT_EQ(std::vector<std::string>({c.m_echo}), ResultRows(client.m_stmt, 1));
        }
    });
}

// Output parameters of three rows written back through each kind of
// converter: the engine writes "out" and the row's number into text, 100
// times it into an integer.
TEST(ConversionMatrixThroughTheDriverManager, OutputParametersOfEachKindRowByRow)
{
    InFreshProcess([] {
        struct Case
        {
            SQLSMALLINT m_cType;
            SQLSMALLINT m_sqlType;
            // Both the room for one value and the step to the next row's value.
            SQLLEN m_bufferLength;
            SQLRETURN m_rc;
            // The values as MatrixShow prints them: text and numbers as such, binary as
            // hexadecimal digits, so "out1" is 6f757431.
            std::vector<std::string> m_values;
            // Lengths in bytes of the whole value, not of the part that fitted.
            std::vector<SQLLEN> m_lengths;
        };
        // Four bytes of character buffer hold "out" and a terminator, so "out1" is cut but reports
        // 4. Six bytes of wide buffer hold two letters and a two-byte terminator, so "ou" remains
        // and 8 is reported. Binary needs no terminator, so three bytes keep all of 6f7574. The
        // number 100 is three bytes as text and six as wide text.
        const Case cases[] = {
            {SQL_C_CHAR, SQL_VARCHAR, 8, SQL_SUCCESS, {"out1", "out2", "out3"}, {4, 4, 4}},
            {SQL_C_CHAR, SQL_VARCHAR, 4, SQL_SUCCESS_WITH_INFO, {"out", "out", "out"}, {4, 4, 4}},
            {SQL_C_WCHAR, SQL_VARCHAR, 16, SQL_SUCCESS, {"out1", "out2", "out3"}, {8, 8, 8}},
            {SQL_C_WCHAR, SQL_VARCHAR, 6, SQL_SUCCESS_WITH_INFO, {"ou", "ou", "ou"}, {8, 8, 8}},
            {SQL_C_BINARY, SQL_VARCHAR, 8, SQL_SUCCESS, {"6f757431", "6f757432", "6f757433"}, {4, 4, 4}},
            {SQL_C_BINARY, SQL_VARCHAR, 3, SQL_SUCCESS_WITH_INFO, {"6f7574", "6f7574", "6f7574"}, {4, 4, 4}},
            {SQL_C_CHAR, SQL_INTEGER, 8, SQL_SUCCESS, {"100", "200", "300"}, {3, 3, 3}},
            {SQL_C_WCHAR, SQL_INTEGER, 16, SQL_SUCCESS, {"100", "200", "300"}, {6, 6, 6}},
            {SQL_C_DOUBLE, SQL_INTEGER, 8, SQL_SUCCESS, {"100", "200", "300"}, {8, 8, 8}},
            {SQL_C_SHORT, SQL_INTEGER, 2, SQL_SUCCESS, {"100", "200", "300"}, {2, 2, 2}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE("C type " + std::to_string(c.m_cType) + " from SQL type " + std::to_string(c.m_sqlType) +
                         " in " + std::to_string(c.m_bufferLength) + " bytes");
            StatementClient client;
            unsigned char values[3][MATRIX_BUFFER];
            std::memset(values, 0, sizeof(values));
            // No case expects -99, so a length that is not written back is noticed.
            SQLLEN lengths[3] = {-99, -99, -99};
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3), 0));
            // The whole block is bound at its start. The driver packs the rows by the buffer
            // length, not by the inner dimension of the array.
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_OUTPUT, c.m_cType, c.m_sqlType, 20, 0,
                                                    values, c.m_bufferLength, lengths));
            EXPECT_EQ(c.m_rc, SQLExecDirect(client.m_stmt, SqlText("CALL ?"), SQL_NTS)) << client.StmtStates();
            for (size_t row = 0; row < 3; ++row)
            {
                SCOPED_TRACE("row " + std::to_string(row + 1));
                // Rows lie c.m_bufferLength bytes apart.
                const unsigned char* value = &values[0][0] + row * static_cast<size_t>(c.m_bufferLength);
                // Copies one row into a zeroed buffer, so that a missing terminator cannot let the
                // bytes of the next row pass as part of this value.
                unsigned char copy[MATRIX_BUFFER] = {0};
                std::memcpy(copy, value, static_cast<size_t>(c.m_bufferLength));
                if (SQL_C_CHAR == c.m_cType || SQL_C_WCHAR == c.m_cType)
                {
                    const size_t unit = (SQL_C_WCHAR == c.m_cType) ? 2 : 1;
                    // In a cut text the last unit of the buffer is the terminator itself. A
                    // shorter text leaves it at the zero set before the call.
                    EXPECT_EQ(0, copy[static_cast<size_t>(c.m_bufferLength) - unit]) << "terminated";
                }
                // A cut value reports more bytes than its buffer holds, for instance 4 for a
                // binary buffer of 3. Without the limit, bytes that do not belong to the value
                // would be shown.
                EXPECT_EQ(c.m_values[row],
                          MatrixShow(c.m_cType, copy, std::min<SQLLEN>(lengths[row], c.m_bufferLength)));
                EXPECT_EQ(c.m_lengths[row], lengths[row]);
            }
        }
    });
}
