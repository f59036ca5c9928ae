// Wide text sent at execution into a narrow character parameter: the driver
// re-encodes the pieces as they come, and a character cut between two
// SQLPutData calls, or by the driver's own chunking of a long piece, must
// reach the engine whole.
#include "dm_client.h"

#include <string>
#include <vector>

using namespace DMTest;

namespace {

const SQLWCHAR PUTDATA_HIGH = 0xD83D;
const SQLWCHAR PUTDATA_LOW = 0xDE00;
// U+1F600 in UTF-8.
const char PUTDATA_EMOJI_UTF8[] = "\xF0\x9F\x98\x80";

// The first column of the one row of the current result, as its bytes
// (the application's narrow encoding is UTF-8 here).
std::string PutDataTextCell(SQLHSTMT in_stmt)
{
    std::string cell;
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(in_stmt));
    for (;;)
    {
        char part[4096];
        SQLLEN length = 0;
        const SQLRETURN code = SQLGetData(in_stmt, 1, SQL_C_CHAR, part, sizeof(part), &length);
        if (SQL_NO_DATA == code)
        {
            break;
        }
        EXPECT_TRUE(SQL_SUCCEEDED(code));
        if (!SQL_SUCCEEDED(code) || (SQL_NULL_DATA == length))
        {
            break;
        }
        const bool whole = (SQL_SUCCESS == code);
        // A truncated part holds all but the terminator.
        cell.append(part, whole ? static_cast<size_t>(length) : sizeof(part) - 1);
        if (whole)
        {
            break;
        }
    }
    SQLCloseCursor(in_stmt);
    return cell;
}

// Binds parameter 1 as SQL_C_WCHAR at execution into a VARCHAR of the given
// size, runs the statement and asks for the value.
void PutDataTextStart(StatementClient& io_client, SQLULEN in_columnSize, const char* in_sql, SQLLEN& io_atExec)
{
    io_atExec = SQL_DATA_AT_EXEC;
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(io_client.m_stmt, SQL_ATTR_ENABLE_AUTO_IPD,
                                          reinterpret_cast<SQLPOINTER>(SQL_FALSE), 0));
    ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(io_client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR,
                                            in_columnSize, 0, reinterpret_cast<SQLPOINTER>(1), 0, &io_atExec));
    ASSERT_EQ(SQL_SUCCESS, SQLPrepare(io_client.m_stmt, SqlText(in_sql), SQL_NTS));
    ASSERT_EQ(SQL_NEED_DATA, SQLExecute(io_client.m_stmt));
    SQLPOINTER token = nullptr;
    ASSERT_EQ(SQL_NEED_DATA, SQLParamData(io_client.m_stmt, &token));
    ASSERT_EQ(reinterpret_cast<SQLPOINTER>(1), token);
}

std::vector<SQLWCHAR> PutDataTextUnits(size_t in_count, SQLWCHAR in_unit)
{
    return std::vector<SQLWCHAR>(in_count, in_unit);
}

SQLLEN PutDataTextBytes(const std::vector<SQLWCHAR>& in_units)
{
    return static_cast<SQLLEN>(in_units.size() * sizeof(SQLWCHAR));
}

} // namespace

// Each case sends its pieces (given in UTF-16 code units) and names what
// the engine must have received: the UTF-8 bytes and, through ECHOLEN, the
// chunk lengths.
TEST(PutDataTextThroughTheDriverManager, CharactersCutBetweenPiecesArriveWhole)
{
    struct Case
    {
        const char* m_what;
        std::vector<std::vector<SQLWCHAR>> m_pieces;
        std::string m_bytes;
        const char* m_lengths;
    };
    std::vector<SQLWCHAR> beforeSlice = PutDataTextUnits(16382, 'a');
    beforeSlice.push_back(PUTDATA_HIGH);
    beforeSlice.push_back(PUTDATA_LOW);
    beforeSlice.push_back('b');
    std::vector<SQLWCHAR> acrossChunk = PutDataTextUnits(65530, 'a');
    acrossChunk.push_back(PUTDATA_HIGH);
    acrossChunk.push_back(PUTDATA_LOW);
    acrossChunk.push_back('b');
    std::vector<SQLWCHAR> endsHigh = PutDataTextUnits(65530, 'a');
    endsHigh.push_back(PUTDATA_HIGH);
    const std::vector<Case> cases = {
        {"a pair split between two calls",
         {{'x', PUTDATA_HIGH}, {PUTDATA_LOW, 'y'}},
         std::string("x") + PUTDATA_EMOJI_UTF8 + "y",
         "6[1,5]"},
        {"the high surrogate alone in the first call",
         {{PUTDATA_HIGH}, {PUTDATA_LOW}},
         PUTDATA_EMOJI_UTF8,
         "4[4]"},
        {"a two-byte character, then a pair split", {{0x00E9, PUTDATA_HIGH}, {PUTDATA_LOW}}, "\xC3\xA9\xF0\x9F\x98\x80",
         "6[2,4]"},
        {"a pair where the old whole-unit slicing cut a long piece",
         {beforeSlice},
         std::string(16382, 'a') + PUTDATA_EMOJI_UTF8 + "b",
         "16387[16387]"},
        {"a pair whose bytes straddle the chunk boundary",
         {acrossChunk},
         std::string(65530, 'a') + PUTDATA_EMOJI_UTF8 + "b",
         "65535[65532,3]"},
        {"a long piece ending in a high surrogate, completed by the next call",
         {endsHigh, {PUTDATA_LOW}},
         std::string(65530, 'a') + PUTDATA_EMOJI_UTF8,
         "65534[65530,4]"},
    };
    for (const Case& c : cases)
    {
        for (const char* sql : {"ECHO ?", "ECHOLEN ?"})
        {
            InFreshProcess([&c, sql] {
                StatementClient client;
                SQLLEN atExec = 0;
                PutDataTextStart(client, 200000, sql, atExec);
                for (const std::vector<SQLWCHAR>& piece : c.m_pieces)
                {
                    ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, const_cast<SQLWCHAR*>(piece.data()),
                                                      PutDataTextBytes(piece)))
                        << c.m_what << ": " << client.StmtStates();
                }
                SQLPOINTER token = nullptr;
                ASSERT_EQ(SQL_SUCCESS, SQLParamData(client.m_stmt, &token)) << c.m_what << ": " << client.StmtStates();
                const std::string cell = PutDataTextCell(client.m_stmt);
                if (std::string("ECHO ?") == sql)
                {
                    EXPECT_EQ(c.m_bytes.size(), cell.size()) << c.m_what;
                    EXPECT_TRUE(c.m_bytes == cell) << c.m_what;
                }
                else
                {
                    EXPECT_EQ(c.m_lengths, cell) << c.m_what;
                }
            });
        }
    }
}

// A code unit cut between its two bytes goes through the byte-level pieces.
TEST(PutDataTextThroughTheDriverManager, ACodeUnitSplitBetweenItsBytesArrivesWhole)
{
    InFreshProcess([] {
        StatementClient client;
        SQLLEN atExec = 0;
        PutDataTextStart(client, 20, "ECHO ?", atExec);
        const SQLWCHAR units[] = {'x', PUTDATA_HIGH, PUTDATA_LOW};
        const char* bytes = reinterpret_cast<const char*>(units);
        // x and one byte of the high surrogate, then the rest.
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, const_cast<char*>(bytes), 3));
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, const_cast<char*>(bytes + 3), 3));
        SQLPOINTER token = nullptr;
        ASSERT_EQ(SQL_SUCCESS, SQLParamData(client.m_stmt, &token)) << client.StmtStates();
        EXPECT_EQ(std::string("x") + PUTDATA_EMOJI_UTF8, PutDataTextCell(client.m_stmt));
    });
}

// A value that ends inside a character, or grows past the parameter once
// re-encoded, fails with the state and text the application can act on.
TEST(PutDataTextThroughTheDriverManager, CutOrOversizedValuesAreRefused)
{
    struct Case
    {
        const char* m_what;
        SQLULEN m_columnSize;
        std::vector<std::vector<SQLWCHAR>> m_pieces;
        bool m_failsAtPutData;
        const char* m_state;
        const char* m_text;
    };
    const std::vector<Case> cases = {
        {"a lone high surrogate at the end", 20, {{'a', PUTDATA_HIGH}}, false, "HY000",
         "The data at execution ended inside a character."},
        {"a lone high surrogate after a whole pair", 20, {{PUTDATA_HIGH, PUTDATA_LOW}, {PUTDATA_HIGH}}, false,
         "HY000", "The data at execution ended inside a character."},
        // Four characters, but six bytes in UTF-8.
        {"text longer once re-encoded", 5, {{'a', 'b', 0x00E9, 0x00E9}}, true, "22001", nullptr},
        {"a pair pushing the value over", 4, {{'a', 'b'}, {PUTDATA_HIGH}, {PUTDATA_LOW}}, true, "22001", nullptr},
    };
    for (const Case& c : cases)
    {
        InFreshProcess([&c] {
            StatementClient client;
            SQLLEN atExec = 0;
            PutDataTextStart(client, c.m_columnSize, "ECHO ?", atExec);
            SQLRETURN last = SQL_SUCCESS;
            for (const std::vector<SQLWCHAR>& piece : c.m_pieces)
            {
                last = SQLPutData(client.m_stmt, const_cast<SQLWCHAR*>(piece.data()), PutDataTextBytes(piece));
                if (SQL_SUCCESS != last)
                {
                    break;
                }
            }
            if (!c.m_failsAtPutData)
            {
                ASSERT_EQ(SQL_SUCCESS, last) << c.m_what << ": " << client.StmtStates();
                SQLPOINTER token = nullptr;
                last = SQLParamData(client.m_stmt, &token);
            }
            EXPECT_EQ(SQL_ERROR, last) << c.m_what;
            const std::vector<Record> records = Records(SQL_HANDLE_STMT, client.m_stmt);
            EXPECT_EQ(c.m_state, States(records)) << c.m_what;
            if ((nullptr != c.m_text) && !records.empty())
            {
                EXPECT_NE(std::string::npos, records[0].m_message.find(c.m_text))
                    << c.m_what << ": " << records[0].m_message;
            }
        });
    }
}

// A parameter bound for several sets keeps its converter; each value is
// ended on its own, so a cut character does not run into the next set.
TEST(PutDataTextThroughTheDriverManager, EachParameterSetEndsItsOwnValue)
{
    struct Case
    {
        const char* m_what;
        std::vector<SQLWCHAR> m_first;
        SQLRETURN m_second;
    };
    const std::vector<Case> cases = {
        {"whole values in both sets", {'a', PUTDATA_HIGH, PUTDATA_LOW}, SQL_SUCCESS},
        {"the first set ends in a high surrogate", {'a', PUTDATA_HIGH}, SQL_ERROR},
    };
    for (const Case& c : cases)
    {
        InFreshProcess([&c] {
            StatementClient client;
            SQLLEN atExec[2] = {SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC};
            SQLWCHAR unused[2][8] = {{0}, {0}};
            ASSERT_EQ(SQL_SUCCESS,
                      SQLSetStmtAttr(client.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(2), 0));
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_ENABLE_AUTO_IPD,
                                                  reinterpret_cast<SQLPOINTER>(SQL_FALSE), 0));
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_VARCHAR, 20, 0,
                                                    unused, sizeof(unused[0]), atExec));
            ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("ECHO ?"), SQL_NTS));
            ASSERT_EQ(SQL_NEED_DATA, SQLExecute(client.m_stmt));
            SQLPOINTER token = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, SQLParamData(client.m_stmt, &token));
            ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, const_cast<SQLWCHAR*>(c.m_first.data()),
                                              PutDataTextBytes(c.m_first)));
            // The second set's value: a trail surrogate that must not pair
            // with the first set's leftover.
            const SQLRETURN next = SQLParamData(client.m_stmt, &token);
            if (SQL_ERROR == c.m_second)
            {
                EXPECT_EQ(SQL_ERROR, next) << c.m_what;
                EXPECT_EQ("HY000", client.StmtStates()) << c.m_what;
                return;
            }
            ASSERT_EQ(SQL_NEED_DATA, next) << c.m_what << ": " << client.StmtStates();
            const SQLWCHAR second[] = {'b', PUTDATA_HIGH, PUTDATA_LOW};
            ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, const_cast<SQLWCHAR*>(second), sizeof(second)));
            ASSERT_EQ(SQL_SUCCESS, SQLParamData(client.m_stmt, &token)) << client.StmtStates();
            std::vector<std::string> rows;
            while (SQL_SUCCEEDED(SQLFetch(client.m_stmt)))
            {
                char cell[64] = {0};
                SQLLEN length = 0;
                SQLGetData(client.m_stmt, 1, SQL_C_CHAR, cell, sizeof(cell), &length);
                rows.push_back(std::string(cell, static_cast<size_t>(length)));
            }
            EXPECT_EQ(std::vector<std::string>({std::string("a") + PUTDATA_EMOJI_UTF8,
                                                std::string("b") + PUTDATA_EMOJI_UTF8}),
                      rows)
                << c.m_what;
        });
    }
}
