// Cells written straight from the result's reader and cells written by the
// converters leave the same bytes in every buffer, the same lengths and
// indicators, row statuses, return codes and diagnostics. Each scenario
// runs twice over the same rows of the test store, once with its readers
// and once without ("NODIRECT"), and the two transcripts must match.
#include "odbc_test_helpers.h"

#include "ODBC/Cursor/Cursor.h"
#include "ODBC/tests/store/odbc_test_result.h"

#include <cstring>
#include <functional>
#include <sqlucode.h>

using namespace ODBCTest;

namespace {

const char* const DIRECT_COLUMNS = "SELECT i:INTEGER, d:DOUBLE, t:TEXT20, n=NULL, s:SPARSE, w:TIMESTAMP, "
                                   "x=abcdefghij, e=, i2:INTEGER, d2:DOUBLE ROWS 7";

// What the application saw, call by call.
class DirectTranscript
{
public:
    explicit DirectTranscript(SQLHSTMT in_stmt) : m_stmt(in_stmt) {}

    // The call's code and its diagnostics with their rows and columns.
    SQLRETURN Call(const char* in_what, SQLRETURN in_code)
    {
        m_text += std::string(in_what) + " -> " + std::to_string(in_code) + "\n";
        for (SQLSMALLINT number = 1;; ++number)
        {
            SQLCHAR state[6] = {0};
            SQLCHAR message[512] = {0};
            SQLINTEGER native = 0;
            SQLSMALLINT length = 0;
            if (!SQL_SUCCEEDED(SQLGetDiagRec(SQL_HANDLE_STMT, m_stmt, number, state, &native, message,
                                             sizeof(message), &length)))
            {
                break;
            }
            SQLLEN row = 0;
            SQLINTEGER column = 0;
            SQLGetDiagField(SQL_HANDLE_STMT, m_stmt, number, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
            SQLGetDiagField(SQL_HANDLE_STMT, m_stmt, number, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
            m_text += "  " + std::string(reinterpret_cast<char*>(state)) + " row " + std::to_string(row) + " column " +
                      std::to_string(column) + ": " + reinterpret_cast<char*>(message) + "\n";
        }
        return in_code;
    }

    // The bytes of an application buffer.
    void Bytes(const char* in_what, const void* in_data, size_t in_size)
    {
        static const char DIGITS[] = "0123456789abcdef";
        m_text += std::string("  ") + in_what + ":";
        const unsigned char* bytes = static_cast<const unsigned char*>(in_data);
        for (size_t i = 0; i < in_size; ++i)
        {
            m_text += DIGITS[bytes[i] >> 4];
            m_text += DIGITS[bytes[i] & 15];
        }
        m_text += "\n";
    }

    const std::string& Text() const { return m_text; }

private:
    SQLHSTMT m_stmt;
    std::string m_text;
};

SQLRETURN DirectSetAttr(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLULEN in_value)
{
    return SQLSetStmtAttr(in_stmt, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0);
}

// A scenario: what the application does with the statement of a query.
typedef std::function<void(SQLHSTMT, const std::string&, DirectTranscript&)> DirectScenario;

// Runs the scenario with the result's readers and without; returns the
// cells read directly in the first run.
unsigned long DirectRunBoth(const std::string& in_query, const DirectScenario& in_scenario, std::string& out_direct,
                            std::string& out_converted)
{
    unsigned long directReads = 0;
    ODBCTest::StoreResultSet::s_countDirectReads.store(true);
    for (const bool direct : {true, false})
    {
        Handles handles;
        EXPECT_EQ(SQL_SUCCESS, handles.Connect());
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &stmt));
        DirectTranscript transcript(stmt);
        const unsigned long before = ODBCTest::StoreResultSet::s_directReads.load();
        in_scenario(stmt, in_query + (direct ? "" : " NODIRECT"), transcript);
        const unsigned long reads = ODBCTest::StoreResultSet::s_directReads.load() - before;
        if (direct)
        {
            directReads = reads;
            out_direct = transcript.Text();
        }
        else
        {
            EXPECT_EQ(0u, reads) << "NODIRECT reads no cell directly";
            out_converted = transcript.Text();
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    return directReads;
}

void DirectExecute(SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript)
{
    io_transcript.Call("SQLExecDirect",
                       SQLExecDirect(in_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_query.c_str())), SQL_NTS));
}

// Column-wise arrays of every column but the last: text that fits, NULL,
// separate length and indicator, a timestamp that loses digits, a buffer
// with room for the terminator only, an empty text, a converter's pair.
struct DirectColumnArrays
{
    static const int ROWS = 4;
    SQLINTEGER m_integers[ROWS];
    double m_doubles[ROWS];
    char m_texts[ROWS][24];
    char m_nulls[ROWS][10];
    SQLINTEGER m_sparse[ROWS];
    SQL_TIMESTAMP_STRUCT m_times[ROWS];
    char m_tiny[ROWS][1];
    char m_empty[ROWS][4];
    SQLBIGINT m_wide[ROWS];
    SQLLEN m_lengths[10][ROWS];
    SQLLEN m_sparseIndicators[ROWS];
    SQLUSMALLINT m_statuses[ROWS];
    SQLULEN m_fetched;

    void Clear() { std::memset(this, 0x5a, sizeof(*this)); }

    void Bind(SQLHSTMT in_stmt, DirectTranscript& io_transcript)
    {
        io_transcript.Call("bind 1", SQLBindCol(in_stmt, 1, SQL_C_SLONG, m_integers, 0, m_lengths[0]));
        io_transcript.Call("bind 2", SQLBindCol(in_stmt, 2, SQL_C_DOUBLE, m_doubles, 0, m_lengths[1]));
        io_transcript.Call("bind 3", SQLBindCol(in_stmt, 3, SQL_C_CHAR, m_texts, sizeof(m_texts[0]), m_lengths[2]));
        io_transcript.Call("bind 4", SQLBindCol(in_stmt, 4, SQL_C_CHAR, m_nulls, sizeof(m_nulls[0]), m_lengths[3]));
        // The sparse integers keep their lengths and indicators apart.
        io_transcript.Call("bind 5", SQLBindCol(in_stmt, 5, SQL_C_SLONG, m_sparse, 0, m_lengths[4]));
        SQLHDESC ard = SQL_NULL_HDESC;
        SQLGetStmtAttr(in_stmt, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr);
        io_transcript.Call("indicator 5", SQLSetDescField(ard, 5, SQL_DESC_INDICATOR_PTR, m_sparseIndicators, 0));
        io_transcript.Call("bind 6", SQLBindCol(in_stmt, 6, SQL_C_TYPE_TIMESTAMP, m_times, 0, m_lengths[5]));
        io_transcript.Call("bind 7", SQLBindCol(in_stmt, 7, SQL_C_CHAR, m_tiny, sizeof(m_tiny[0]), m_lengths[6]));
        io_transcript.Call("bind 8", SQLBindCol(in_stmt, 8, SQL_C_CHAR, m_empty, sizeof(m_empty[0]), m_lengths[7]));
        io_transcript.Call("bind 9", SQLBindCol(in_stmt, 9, SQL_C_SBIGINT, m_wide, 0, m_lengths[8]));
    }

    void Record(DirectTranscript& io_transcript) const { io_transcript.Bytes("arrays", this, sizeof(*this)); }
};

// in_states: what the transcript must show, so that the scenario does go
// through the cuts, the dropped digits and the missing indicators it means to.
void DirectExpectSame(const DirectScenario& in_scenario, const std::vector<std::string>& in_states,
                      bool in_readsDirectly = true, const std::string& in_query = DIRECT_COLUMNS)
{
    std::string direct;
    std::string converted;
    const unsigned long reads = DirectRunBoth(in_query, in_scenario, direct, converted);
    EXPECT_EQ(in_readsDirectly, 0 != reads) << reads << " cells read directly";
    EXPECT_EQ(converted, direct);
    for (const std::string& state : in_states)
    {
        EXPECT_NE(std::string::npos, direct.find("  " + state + " ")) << state << "\n" << direct;
    }
}

} // namespace

TEST(DirectCells, BoundColumnsInRowsetsThatChangeAndWithRebinding)
{
    DirectExpectSame([](SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript) {
        DirectColumnArrays arrays;
        arrays.Clear();
        io_transcript.Call("rowset", DirectSetAttr(in_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 3));
        io_transcript.Call("statuses", SQLSetStmtAttr(in_stmt, SQL_ATTR_ROW_STATUS_PTR, arrays.m_statuses, 0));
        io_transcript.Call("fetched", SQLSetStmtAttr(in_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &arrays.m_fetched, 0));
        DirectExecute(in_stmt, in_query, io_transcript);
        arrays.Bind(in_stmt, io_transcript);
        io_transcript.Call("SQLFetch 1", SQLFetch(in_stmt));
        arrays.Record(io_transcript);
        // A smaller rowset, the text rebound smaller, the timestamp unbound,
        // the double read as text (a converter's pair).
        io_transcript.Call("rowset 2", DirectSetAttr(in_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 2));
        io_transcript.Call("rebind 3", SQLBindCol(in_stmt, 3, SQL_C_CHAR, arrays.m_texts, 6, arrays.m_lengths[2]));
        io_transcript.Call("unbind 6", SQLBindCol(in_stmt, 6, SQL_C_TYPE_TIMESTAMP, nullptr, 0, nullptr));
        io_transcript.Call("rebind 10", SQLBindCol(in_stmt, 10, SQL_C_CHAR, arrays.m_texts[3], 20, arrays.m_lengths[9]));
        arrays.Clear();
        io_transcript.Call("SQLFetch 2", SQLFetch(in_stmt));
        arrays.Record(io_transcript);
        io_transcript.Call("rowset 4", DirectSetAttr(in_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 4));
        io_transcript.Call("SQLFetchScroll", SQLFetchScroll(in_stmt, SQL_FETCH_NEXT, 0));
        arrays.Record(io_transcript);
        io_transcript.Call("SQLFetch at the end", SQLFetch(in_stmt));
        arrays.Record(io_transcript);
    },
                     {"01004", "01S07"});
}

TEST(DirectCells, RowWiseBindingWithABindOffset)
{
    struct Row
    {
        char m_pad[3];
        SQLINTEGER m_integer;
        SQLLEN m_integerLength;
        char m_text[13];
        SQLLEN m_textLength;
        SQL_TIMESTAMP_STRUCT m_time;
        SQLLEN m_timeLength;
        double m_double;
        SQLLEN m_doubleLength;
    };
    DirectExpectSame([](SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript) {
        Row rows[5];
        std::memset(rows, 0x5a, sizeof(rows));
        SQLLEN offset = 0;
        SQLULEN fetched = 0;
        io_transcript.Call("rowset", DirectSetAttr(in_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 2));
        io_transcript.Call("bind type", DirectSetAttr(in_stmt, SQL_ATTR_ROW_BIND_TYPE, sizeof(Row)));
        io_transcript.Call("offset", SQLSetStmtAttr(in_stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR, &offset, 0));
        io_transcript.Call("fetched", SQLSetStmtAttr(in_stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        DirectExecute(in_stmt, in_query, io_transcript);
        io_transcript.Call("bind 1", SQLBindCol(in_stmt, 1, SQL_C_SLONG, &rows[0].m_integer, 0, &rows[0].m_integerLength));
        io_transcript.Call("bind 3", SQLBindCol(in_stmt, 3, SQL_C_CHAR, rows[0].m_text, sizeof(rows[0].m_text),
                                                &rows[0].m_textLength));
        io_transcript.Call("bind 6",
                           SQLBindCol(in_stmt, 6, SQL_C_TYPE_TIMESTAMP, &rows[0].m_time, 0, &rows[0].m_timeLength));
        io_transcript.Call("bind 2", SQLBindCol(in_stmt, 2, SQL_C_DOUBLE, &rows[0].m_double, 0, &rows[0].m_doubleLength));
        for (int fetch = 0; fetch < 4; ++fetch)
        {
            // Each rowset lands one row further into the array.
            offset = static_cast<SQLLEN>(fetch % 3) * static_cast<SQLLEN>(sizeof(Row));
            io_transcript.Call("SQLFetch", SQLFetch(in_stmt));
            io_transcript.Bytes("rows", rows, sizeof(rows));
            io_transcript.Bytes("fetched", &fetched, sizeof(fetched));
        }
    },
                     {"01004", "01S07"});
}

TEST(DirectCells, NullsWithoutAnIndicatorAreRowErrors)
{
    DirectExpectSame([](SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript) {
        char nulls[3][10];
        SQLINTEGER sparse[3];
        SQL_TIMESTAMP_STRUCT times[3];
        SQLUSMALLINT statuses[3];
        std::memset(nulls, 0x5a, sizeof(nulls));
        std::memset(sparse, 0x5a, sizeof(sparse));
        std::memset(times, 0x5a, sizeof(times));
        io_transcript.Call("rowset", DirectSetAttr(in_stmt, SQL_ATTR_ROW_ARRAY_SIZE, 3));
        io_transcript.Call("statuses", SQLSetStmtAttr(in_stmt, SQL_ATTR_ROW_STATUS_PTR, statuses, 0));
        DirectExecute(in_stmt, in_query, io_transcript);
        io_transcript.Call("bind 5", SQLBindCol(in_stmt, 5, SQL_C_SLONG, sparse, 0, nullptr));
        io_transcript.Call("bind 6", SQLBindCol(in_stmt, 6, SQL_C_TYPE_TIMESTAMP, times, 0, nullptr));
        for (int fetch = 0; fetch < 3; ++fetch)
        {
            if (1 == fetch)
            {
                io_transcript.Call("bind 4", SQLBindCol(in_stmt, 4, SQL_C_CHAR, nulls, sizeof(nulls[0]), nullptr));
            }
            io_transcript.Call("SQLFetch", SQLFetch(in_stmt));
            io_transcript.Bytes("sparse", sparse, sizeof(sparse));
            io_transcript.Bytes("times", times, sizeof(times));
            io_transcript.Bytes("nulls", nulls, sizeof(nulls));
            io_transcript.Bytes("statuses", statuses, sizeof(statuses));
        }
    },
                     {"22002", "01S07"});
}

TEST(DirectCells, GetDataWholeInPartsNullAndAgain)
{
    DirectExpectSame([](SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript) {
        DirectExecute(in_stmt, in_query, io_transcript);
        for (int row = 0; row < 4; ++row)
        {
            io_transcript.Call("SQLFetch", SQLFetch(in_stmt));
            SQLINTEGER integer = 0;
            double real = 0;
            SQL_TIMESTAMP_STRUCT time;
            std::memset(&time, 0x5a, sizeof(time));
            char text[32];
            std::memset(text, 0x5a, sizeof(text));
            SQLLEN length = 77;
            io_transcript.Call("i", SQLGetData(in_stmt, 1, SQL_C_SLONG, &integer, 0, &length));
            io_transcript.Call("i again", SQLGetData(in_stmt, 1, SQL_C_SLONG, &integer, 0, &length));
            io_transcript.Bytes("integer", &integer, sizeof(integer));
            io_transcript.Bytes("length", &length, sizeof(length));
            io_transcript.Call("d", SQLGetData(in_stmt, 2, SQL_C_DOUBLE, &real, 0, &length));
            io_transcript.Bytes("double", &real, sizeof(real));
            io_transcript.Bytes("length", &length, sizeof(length));
            // Row by row: the whole text, in parts of seven, an empty probe.
            const SQLLEN sizes[] = {32, 8, 0, 1};
            for (int part = 0; part < 5; ++part)
            {
                io_transcript.Call("t", SQLGetData(in_stmt, 3, SQL_C_CHAR, text, sizes[row], &length));
                io_transcript.Bytes("text", text, sizeof(text));
                io_transcript.Bytes("length", &length, sizeof(length));
            }
            io_transcript.Call("n without indicator", SQLGetData(in_stmt, 4, SQL_C_CHAR, text, sizeof(text), nullptr));
            io_transcript.Call("n", SQLGetData(in_stmt, 4, SQL_C_CHAR, text, sizeof(text), &length));
            io_transcript.Bytes("length", &length, sizeof(length));
            io_transcript.Call("s", SQLGetData(in_stmt, 5, SQL_C_SLONG, &integer, 0, &length));
            io_transcript.Bytes("length", &length, sizeof(length));
            io_transcript.Call("w", SQLGetData(in_stmt, 6, SQL_C_TYPE_TIMESTAMP, &time, sizeof(time), &length));
            io_transcript.Bytes("time", &time, sizeof(time));
            io_transcript.Bytes("length", &length, sizeof(length));
            io_transcript.Call("e", SQLGetData(in_stmt, 8, SQL_C_CHAR, text, 0, &length));
            io_transcript.Bytes("length", &length, sizeof(length));
            io_transcript.Call("e again", SQLGetData(in_stmt, 8, SQL_C_CHAR, text, sizeof(text), &length));
            io_transcript.Bytes("text", text, sizeof(text));
            io_transcript.Call("d2 as text", SQLGetData(in_stmt, 10, SQL_C_CHAR, text, sizeof(text), &length));
            io_transcript.Bytes("text", text, sizeof(text));
            io_transcript.Call("back to 2", SQLGetData(in_stmt, 2, SQL_C_DOUBLE, &real, 0, &length));
            // The C type of a column changes from row to row.
            if (0 == row % 2)
            {
                io_transcript.Call("i as text", SQLGetData(in_stmt, 9, SQL_C_CHAR, text, sizeof(text), &length));
                io_transcript.Bytes("text", text, sizeof(text));
            }
            else
            {
                io_transcript.Call("i as integer", SQLGetData(in_stmt, 9, SQL_C_SLONG, &integer, 0, &length));
                io_transcript.Bytes("integer", &integer, sizeof(integer));
            }
        }
    },
                     {"01004", "01S07", "22002"});
}

TEST(DirectCells, ALengthOnlyReadingAheadFindsWithinItsBudget)
{
    // Pieces that tell only that more remains: a bound column reads ahead
    // for the length within a budget of 65532 bytes past its first piece
    // (at least 16 bytes), and gives SQL_NO_TOTAL beyond it; SQLGetData
    // never reads ahead.
    for (const int length : {20, 65532 + 16, 65532 + 17, 70000})
    {
        DirectExpectSame(
            [](SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript) {
                DirectExecute(in_stmt, in_query, io_transcript);
                char bound[4];
                char part[6];
                SQLLEN lengths[2] = {0, 0};
                std::memset(bound, 0x5a, sizeof(bound));
                io_transcript.Call("bind", SQLBindCol(in_stmt, 1, SQL_C_CHAR, bound, sizeof(bound), &lengths[0]));
                while (SQL_SUCCEEDED(io_transcript.Call("SQLFetch", SQLFetch(in_stmt))))
                {
                    io_transcript.Bytes("bound", bound, sizeof(bound));
                    io_transcript.Call("part", SQLGetData(in_stmt, 2, SQL_C_CHAR, part, sizeof(part), &lengths[1]));
                    io_transcript.Bytes("part", part, sizeof(part));
                    io_transcript.Bytes("lengths", lengths, sizeof(lengths));
                }
            },
            {"01004"}, true, "SELECT v:VAGUE" + std::to_string(length) + ", w:VAGUE" + std::to_string(length) + " ROWS 2");
    }
}

TEST(DirectCells, ThePairsAConverterMustMakeAreNotReadDirectly)
{
    // Integers into BIGINT and doubles into text: no cell of these goes direct.
    DirectExpectSame(
        [](SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript) {
            DirectExecute(in_stmt, in_query, io_transcript);
            SQLBIGINT wide[1] = {0};
            char text[1][40];
            std::memset(text, 0x5a, sizeof(text));
            SQLLEN lengths[2] = {0, 0};
            io_transcript.Call("bind 9", SQLBindCol(in_stmt, 9, SQL_C_SBIGINT, wide, 0, &lengths[0]));
            io_transcript.Call("bind 10", SQLBindCol(in_stmt, 10, SQL_C_CHAR, text, sizeof(text[0]), &lengths[1]));
            while (SQL_SUCCEEDED(io_transcript.Call("SQLFetch", SQLFetch(in_stmt))))
            {
                io_transcript.Bytes("wide", wide, sizeof(wide));
                io_transcript.Bytes("text", text, sizeof(text));
                io_transcript.Bytes("lengths", lengths, sizeof(lengths));
            }
        },
        {}, false);
}

namespace {

// One SQLGetData of a pass: the column, the C type, the buffer's length and
// whether the length and the indicator are given.
struct PlanRead
{
    SQLUSMALLINT m_column;
    SQLSMALLINT m_cType;
    SQLLEN m_bufferLength;
    bool m_withLength;
};

// Every row of the result read call by call, one pass per C type mix: from
// the second row on a call of the column's last C type takes its plan.
void PlanReadPasses(SQLHSTMT in_stmt, const std::string& in_query, DirectTranscript& io_transcript)
{
    const std::vector<std::vector<PlanRead>> passes = {
        // Each column's own C type; a text that fits, NULL, an empty text.
        {{1, SQL_C_SLONG, 0, true}, {2, SQL_C_DOUBLE, 0, true}, {3, SQL_C_CHAR, 32, true}, {4, SQL_C_CHAR, 10, true},
         {5, SQL_C_SLONG, 0, true}, {6, SQL_C_TYPE_TIMESTAMP, 16, true}, {7, SQL_C_CHAR, 32, true},
         {8, SQL_C_CHAR, 4, true}, {9, SQL_C_SLONG, 0, true}, {10, SQL_C_DOUBLE, 8, true}},
        // Cut texts (01004), NULL without an indicator (22002), a probe, room
        // for the terminator only, a converter's pair.
        {{3, SQL_C_CHAR, 8, true}, {4, SQL_C_CHAR, 10, false}, {5, SQL_C_SLONG, 0, false}, {7, SQL_C_CHAR, 1, true},
         {8, SQL_C_CHAR, 0, true}, {9, SQL_C_SLONG, 0, false}, {10, SQL_C_CHAR, 32, true}},
        // Other C types: wider, narrower, wide characters, bytes, text of a
        // timestamp, a double cut to an integer (01S07).
        {{1, SQL_C_SBIGINT, 0, true}, {2, SQL_C_FLOAT, 0, true}, {3, SQL_C_WCHAR, 64, true},
         {5, SQL_C_CHAR, 16, true}, {6, SQL_C_CHAR, 32, true}, {7, SQL_C_BINARY, 32, true},
         {9, SQL_C_DOUBLE, 0, true}, {10, SQL_C_SLONG, 0, true}},
        // The default C type and the small integer types.
        {{1, SQL_C_DEFAULT, 4, true}, {2, SQL_C_DEFAULT, 8, true}, {3, SQL_C_DEFAULT, 32, true},
         {6, SQL_C_DEFAULT, 16, true}, {9, SQL_C_SSHORT, 0, true}, {10, SQL_C_BIT, 0, true}},
    };
    for (const std::vector<PlanRead>& pass : passes)
    {
        DirectExecute(in_stmt, in_query, io_transcript);
        while (SQL_SUCCEEDED(io_transcript.Call("SQLFetch", SQLFetch(in_stmt))))
        {
            for (const PlanRead& read : pass)
            {
                unsigned char buffer[72];
                std::memset(buffer, 0x5a, sizeof(buffer));
                SQLLEN length = 77;
                const std::string what = "column " + std::to_string(read.m_column) + " as " + std::to_string(read.m_cType);
                io_transcript.Call(what.c_str(), SQLGetData(in_stmt, read.m_column, read.m_cType, buffer,
                                                            read.m_bufferLength, read.m_withLength ? &length : nullptr));
                io_transcript.Bytes("buffer", buffer, sizeof(buffer));
                io_transcript.Bytes("length", &length, sizeof(length));
            }
        }
        io_transcript.Call("SQLCloseCursor", SQLCloseCursor(in_stmt));
    }
}

} // namespace

TEST(DirectCells, GetDataPlansGiveWhatTheGeneralWayGives)
{
    // The same calls with the columns' plans, without them, and without the
    // readers at all.
    std::string transcripts[3];
    for (int run = 0; run < 3; ++run)
    {
        Tolva::ODBC::Cursor::s_getDataPlans = (0 == run);
        Handles handles;
        ASSERT_EQ(SQL_SUCCESS, handles.Connect());
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &stmt));
        DirectTranscript transcript(stmt);
        PlanReadPasses(stmt, std::string(DIRECT_COLUMNS) + ((2 == run) ? " NODIRECT" : ""), transcript);
        transcripts[run] = transcript.Text();
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
    Tolva::ODBC::Cursor::s_getDataPlans = true;
    EXPECT_EQ(transcripts[1], transcripts[0]);
    EXPECT_EQ(transcripts[2], transcripts[0]);
    for (const char* state : {"01004", "01S07", "22002"})
    {
        EXPECT_NE(std::string::npos, transcripts[0].find(std::string("  ") + state + " ")) << state << "\n"
                                                                                          << transcripts[0];
    }
}
