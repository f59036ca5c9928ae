// SQLGetData in pieces through unixODBC with the real driver against the
// java test server: the sized casts (CHAR, VARCHAR, WCHAR, WVARCHAR, BINARY
// and VARBINARY of n) of every source type, read as SQL_C_CHAR, SQL_C_WCHAR
// and SQL_C_BINARY in buffers of a few bytes, give pieces that join to the
// value read whole, and each piece loop ends with SQL_SUCCESS then
// SQL_NO_DATA: straight from the collection with pass-down on and off, and
// through a derived table cross-joined under each join algorithm (a driver
// setting, so each in a fresh process). Text of every kind of expression,
// narrow and wide, alone and in a UNION ALL, read as SQL_C_BINARY is the
// UTF-8 of its text, in buffers of every size.
#include "md_dm_support.h"
#include "tools/tests/helpers.h"

#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using MDDMTest::Text;

MDTest::ScratchDatabase* s_pieces = nullptr;
// The scratch database's name, handed to the fresh processes, which read the
// one their parent filled.
std::string s_piecesDatabase;
const char* const PIECES_DATABASE_VARIABLE = "MD_DM_PIECES_DATABASE";

// One source value of each type; "dt" and "tm" are the text of a date and a
// time, "ts" a date (a TIMESTAMP), "oid" an ObjectId read as its text,
// "flag" a BIT.
const char* const PIECES_DOCUMENT = R"({"_id": 1, "n": 197, "big": {"$numberLong": "-9000000000"},
    "dec": {"$numberDecimal": "-1234.563"}, "dbl": -1234.5625, "s": "abcdefgh \u00e9t\u00e9",
    "dt": "2024-03-05", "tm": "06:07:08", "ts": {"$date": "2024-03-05T06:07:08Z"},
    "bin": {"$binary": {"base64": "AAECA6D/", "subType": "00"}},
    "oid": {"$oid": "5f0000000000000000000011"}, "flag": true})";

// "tx": wide text of characters of one to four bytes in UTF-8 (the last
// a surrogate pair in UTF-16), and a short ASCII one.
const char* const PIECES_TEXT = "Ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";
const char* const PIECES_TEXT_DOCUMENTS[] = {
    R"({"_id": 1, "w": "Ab\u00e9\u20ac\ud83d\ude00z"})",
    R"({"_id": 2, "w": "cab"})",
};

struct PiecesSource
{
    const char* m_sql;
    // Whether the source converts to a binary type (text only as hexadecimal digits).
    bool m_toBinary;
    // A date, time or timestamp: cast to fewer characters than it has, its
    // cut is not what these cases are about.
    bool m_isDatetime;
};

const PiecesSource PIECES_SOURCES[] = {
    {"n", true, false},
    {"big", true, false},
    {"dec", false, false},
    {"dbl", true, false},
    {"s", false, false},
    {"CAST(dt AS DATE)", true, true},
    {"CAST(tm AS TIME)", true, true},
    {"ts", true, true},
    {"bin", true, false},
    {"oid", true, false},
    {"flag", true, false},
    // Converted literals, converted once and served from the node's cache.
    {"197", true, false},
    {"'abcdefgh'", false, false},
    {"'616263646566'", true, false},
};

enum PiecesTargetKind
{
    TEXT_TARGET,
    BINARY_TARGET
};

const struct
{
    const char* m_type;
    PiecesTargetKind m_kind;
} PIECES_TARGETS[] = {
    {"CHAR", TEXT_TARGET},  {"VARCHAR", TEXT_TARGET}, {"WCHAR", TEXT_TARGET},
    {"WVARCHAR", TEXT_TARGET}, {"BINARY", BINARY_TARGET}, {"VARBINARY", BINARY_TARGET},
};

// The C types read in parts, and the buffer sizes in bytes that hold at
// least one unit of output besides the terminator: a character, a wide
// character (odd sizes too), two hexadecimal digits for binary data read as
// text.
const struct
{
    SQLSMALLINT m_cType;
    const char* m_name;
    std::vector<SQLLEN> m_textSizes;
    std::vector<SQLLEN> m_binarySizes;
} PIECES_READS[] = {
    {SQL_C_CHAR, "SQL_C_CHAR", {2, 3, 4}, {3, 4, 5}},
    {SQL_C_WCHAR, "SQL_C_WCHAR", {4, 5, 7}, {6, 7, 9}},
    {SQL_C_BINARY, "SQL_C_BINARY", {1, 2, 3}, {1, 2, 3}},
};

// The bytes of output one call wrote into a buffer of in_size.
size_t PieceLength(SQLSMALLINT in_cType, const std::vector<unsigned char>& in_buffer, SQLLEN in_size,
                   SQLLEN in_indicator)
{
    if (SQL_C_BINARY == in_cType)
    {
        return ((SQL_NO_TOTAL == in_indicator) || (in_indicator > in_size)) ? static_cast<size_t>(in_size)
                                                                            : static_cast<size_t>(in_indicator);
    }
    // Text up to its terminator: a piece of hexadecimal digits may leave
    // room unused.
    const size_t unit = (SQL_C_WCHAR == in_cType) ? sizeof(SQLWCHAR) : 1;
    size_t length = 0;
    while ((length + unit <= static_cast<size_t>(in_size)) &&
           (0 != std::memcmp(in_buffer.data() + length, std::string(unit, '\0').data(), unit)))
    {
        length += unit;
    }
    return length;
}

// One column of the current row read in pieces of in_size bytes: the bytes
// joined, or a description of the fault.
std::string ReadInPieces(SQLHSTMT in_statement, SQLUSMALLINT in_column, SQLSMALLINT in_cType, SQLLEN in_size)
{
    std::string joined;
    for (int call = 0; call < 4000; ++call)
    {
        std::vector<unsigned char> buffer(static_cast<size_t>(in_size) + 8, 0xEE);
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(in_statement, in_column, in_cType, buffer.data(), in_size, &indicator);
        if (SQL_NULL_DATA == indicator)
        {
            return "<NULL>";
        }
        if ((SQL_SUCCESS != rc) && (SQL_SUCCESS_WITH_INFO != rc))
        {
            return "<" + std::to_string(rc) + " at piece " + std::to_string(call) + ": " +
                   MDDMTest::DiagText(SQL_HANDLE_STMT, in_statement) + ">";
        }
        if (std::string::npos == std::string(buffer.begin() + in_size, buffer.end()).find_first_not_of('\xEE'))
        {
            joined.append(reinterpret_cast<const char*>(buffer.data()),
                          PieceLength(in_cType, buffer, in_size, indicator));
        }
        else
        {
            return "<written past the buffer at piece " + std::to_string(call) + ">";
        }
        if (SQL_SUCCESS == rc)
        {
            SQLLEN after = 0;
            const SQLRETURN end = SQLGetData(in_statement, in_column, in_cType, buffer.data(), in_size, &after);
            return (SQL_NO_DATA == end) ? joined : "<" + std::to_string(end) + " after the last piece>";
        }
    }
    return "<no end after 4000 pieces>";
}

// Every cell of every row of the statement, run on the connection's
// statement: read whole (a buffer of 4 KB) with in_size 0, else in pieces of
// in_size bytes.
std::vector<std::string> ReadCells(MDDMTest::Statement& io_statement, const std::string& in_sql, SQLSMALLINT in_cType,
                                   SQLLEN in_size)
{
    if (!io_statement.IsConnected())
    {
        return {"<not connected>"};
    }
    if (!SQL_SUCCEEDED(SQLExecDirect(io_statement.Handle(), Text(in_sql), SQL_NTS)))
    {
        return {"<refused: " + io_statement.Diagnostics() + ">"};
    }
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(io_statement.Handle(), &columns));
    std::vector<std::string> cells;
    SQLRETURN rc = SQL_SUCCESS;
    while (SQL_SUCCEEDED(rc = SQLFetch(io_statement.Handle())))
    {
        for (SQLUSMALLINT column = 1; column <= columns; ++column)
        {
            cells.push_back(ReadInPieces(io_statement.Handle(), column, in_cType, (0 == in_size) ? 4096 : in_size));
        }
    }
    EXPECT_EQ(SQL_NO_DATA, rc) << io_statement.Diagnostics();
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(io_statement.Handle(), SQL_CLOSE));
    return cells;
}

// The bytes as text, with \xHH for those that are not printable ASCII.
std::string Shown(const std::string& in_bytes)
{
    std::string shown;
    for (unsigned char byte : in_bytes)
    {
        char escaped[8];
        snprintf(escaped, sizeof(escaped), ((0x20 <= byte) && (byte < 0x7F)) ? "%c" : "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

// The statement's cells read whole and in pieces of each size as in_cType:
// one line for every cell whose pieces do not join to the whole value or
// whose read failed, empty when none.
std::string JoinFaults(MDDMTest::Statement& io_statement, const std::string& in_sql, SQLSMALLINT in_cType,
                       const char* in_cName, const std::vector<SQLLEN>& in_sizes)
{
    std::string faults;
    const std::string what = in_sql + " as " + in_cName;
    const std::vector<std::string> whole = ReadCells(io_statement, in_sql, in_cType, 0);
    if (whole.empty())
    {
        faults += what + ": no rows\n";
    }
    for (size_t cell = 0; cell < whole.size(); ++cell)
    {
        if ((0 == whole[cell].find('<')) && ("<NULL>" != whole[cell]))
        {
            faults += what + ", cell " + std::to_string(cell + 1) + " read whole: " + whole[cell] + "\n";
        }
    }
    for (SQLLEN size : in_sizes)
    {
        const std::vector<std::string> pieces = ReadCells(io_statement, in_sql, in_cType, size);
        for (size_t cell = 0; cell < std::max(whole.size(), pieces.size()); ++cell)
        {
            const std::string expected = (cell < whole.size()) ? whole[cell] : "<missing>";
            const std::string joined = (cell < pieces.size()) ? pieces[cell] : "<missing>";
            if (expected != joined)
            {
                faults += what + ", cell " + std::to_string(cell + 1) + " in buffers of " + std::to_string(size) +
                          " bytes: " + Shown(joined) + ", whole " + Shown(expected) + "\n";
            }
        }
    }
    return faults;
}

// For each target type and length, one statement of every source's cast
// (in_shape's %s the list), read whole and in pieces of each size for each
// C type: one line for every cell whose pieces do not join to the whole
// value or whose read failed, empty when none.
std::string PiecesFaults(const std::string& in_keys, const std::string& in_shape)
{
    MDDMTest::Statement statement(SQL_OV_ODBC3, s_piecesDatabase, "MD_DM_JAVA", in_keys);
    std::string faults;
    for (const auto& target : PIECES_TARGETS)
    {
        for (const char* length : {"3", "40"})
        {
            std::string list;
            for (const PiecesSource& source : PIECES_SOURCES)
            {
                const bool cutDatetime = (TEXT_TARGET == target.m_kind) && source.m_isDatetime && ('3' == length[0]);
                if (((BINARY_TARGET == target.m_kind) && !source.m_toBinary) || cutDatetime)
                {
                    continue;
                }
                list += std::string(list.empty() ? "" : ", ") + "CAST(" + source.m_sql + " AS " + target.m_type + "(" +
                        length + "))";
            }
            std::string sql = in_shape;
            sql.replace(sql.find("%s"), 2, list);
            for (const auto& read : PIECES_READS)
            {
                faults += JoinFaults(statement, sql, read.m_cType, read.m_name,
                                     (BINARY_TARGET == target.m_kind) ? read.m_binarySizes : read.m_textSizes);
            }
        }
    }
    return faults;
}

const char* const PIECES_STRAIGHT = "SELECT %s FROM bn";
const char* const PIECES_DERIVED = "SELECT d.* FROM (SELECT %s FROM bn) d CROSS JOIN two";

class GetDataPiecesThroughTheDriverManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (MDDMTest::Env("MD_DM_JAVA").empty())
        {
            return;
        }
        s_piecesDatabase = MDDMTest::Env(PIECES_DATABASE_VARIABLE);
        if (!s_piecesDatabase.empty())
        {
            return;
        }
        s_pieces = new MDTest::ScratchDatabase(MDTest::JAVA_SERVER, "mdpieces");
        s_pieces->Insert("bn", {PIECES_DOCUMENT});
        s_pieces->Insert("two", {R"({"_id": 1, "k": 1})", R"({"_id": 2, "k": 2})"});
        s_pieces->Insert("tx",
                         std::vector<std::string>(std::begin(PIECES_TEXT_DOCUMENTS), std::end(PIECES_TEXT_DOCUMENTS)));
        s_piecesDatabase = s_pieces->Name();
        setenv(PIECES_DATABASE_VARIABLE, s_piecesDatabase.c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        if (nullptr != s_pieces)
        {
            unsetenv(PIECES_DATABASE_VARIABLE);
        }
        delete s_pieces;
        s_pieces = nullptr;
    }

    void SetUp() override
    {
        DOCODBC_REQUIRE_SERVER(!MDDMTest::Env("MD_DM_JAVA").empty(), "no test servers: run through with_servers.sh");
    }
};

} // namespace

TEST_F(GetDataPiecesThroughTheDriverManager, SizedCastsStraightFromTheCollectionJoinToTheWholeValue)
{
    for (const char* keys : {"EnablePassdownOptimization=1;", "EnablePassdownOptimization=0;"})
    {
        SCOPED_TRACE(keys);
        EXPECT_EQ("", PiecesFaults(keys, PIECES_STRAIGHT));
    }
}

TEST_F(GetDataPiecesThroughTheDriverManager, SizedCastsThroughADerivedTableUnderEveryJoinAlgorithmJoinToTheWholeValue)
{
    ToolsTest::TempDir settings;
    const std::string parentSettings = MDDMTest::Env("TOLVA_DOC_ODBC_INI");
    for (const char* algorithm : {"loop", "block", "hilbert", "hash"})
    {
        SCOPED_TRACE(algorithm);
        const std::string file = settings.File(std::string(algorithm) + ".ini");
        ToolsTest::WriteWholeFile(file, std::string("[Driver]\nEngineJoinAlgorithm = ") + algorithm + "\n");
        setenv("TOLVA_DOC_ODBC_INI", file.c_str(), 1);
        // The driver reads its settings once: a fresh process for each.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The faults go to the parent on the fresh process's standard error.
        EXPECT_EXIT(
            {
                const std::string faults = PiecesFaults("", PIECES_DERIVED);
                fputs(faults.c_str(), stderr);
                exit((faults.empty() && !::testing::Test::HasFailure()) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        GTEST_FLAG_SET(death_test_style, "fast");
    }
    if (parentSettings.empty())
    {
        unsetenv("TOLVA_DOC_ODBC_INI");
    }
    else
    {
        setenv("TOLVA_DOC_ODBC_INI", parentSettings.c_str(), 1);
    }
}

TEST_F(GetDataPiecesThroughTheDriverManager, AUnionAllOfNarrowAndWideTextReadInPiecesOfEverySizeJoinsToTheWholeValue)
{
    // Each input is converted to the union's type: narrow text and literals
    // beside wide text that the string functions compute in UTF-16.
    const char* const statements[] = {
        "SELECT 'c' AS c1 FROM tx UNION ALL SELECT REPLACE(w, 'a', 'zz') AS c1 FROM tx",
        "SELECT REPLACE(w, 'a', 'zz') AS c1 FROM tx UNION ALL SELECT 'c' AS c1 FROM tx",
        "SELECT CAST(w AS VARCHAR(20)) AS c1 FROM tx UNION ALL SELECT UPPER(w) AS c1 FROM tx",
        "SELECT w AS c1 FROM tx UNION ALL SELECT SUBSTRING(w, 2, 3) AS c1 FROM tx",
    };
    // Every size that holds any character and the terminator (in UTF-16 a
    // surrogate pair: 6 bytes); every size of a binary buffer, which has
    // neither.
    const struct
    {
        SQLSMALLINT m_cType;
        const char* m_name;
        std::vector<SQLLEN> m_sizes;
    } reads[] = {
        {SQL_C_CHAR, "SQL_C_CHAR", {2, 3, 4, 5, 6, 7}},
        {SQL_C_WCHAR, "SQL_C_WCHAR", {6, 7}},
        {SQL_C_BINARY, "SQL_C_BINARY", {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const char* keys : {"EnablePassdownOptimization=1;", "EnablePassdownOptimization=0;"})
    {
        SCOPED_TRACE(keys);
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_piecesDatabase, "MD_DM_JAVA", keys);
        std::string faults;
        for (const char* sql : statements)
        {
            for (const auto& read : reads)
            {
                faults += JoinFaults(statement, sql, read.m_cType, read.m_name, read.m_sizes);
            }
        }
        EXPECT_EQ("", faults);
    }
}

TEST_F(GetDataPiecesThroughTheDriverManager, TextOfEveryKindOfExpressionReadAsBinaryIsItsUtf8InBuffersOfEverySize)
{
    // Column values, literals, the string functions (which compute wide
    // text in UTF-16), casts and a CASE: one encoding for narrow and wide
    // columns alike, the data encoding of both.
    const struct
    {
        const char* m_expression;
        bool m_isWide;
        std::string m_utf8;
    } cases[] = {
        {"w", true, PIECES_TEXT},
        {"'lit'", true, "lit"},
        {"UPPER(w)", true, "AB\xC3\x89\xE2\x82\xAC\xF0\x9F\x98\x80Z"},
        {"LOWER(w)", true, "ab\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
        {"REPLACE(w, 'b', 'yy')", true, "Ayy\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
        {"SUBSTRING(w, 2, 3)", true, "b\xC3\xA9\xE2\x82\xAC"},
        {"w || '!'", true, std::string(PIECES_TEXT) + "!"},
        {"CASE WHEN _id = 1 THEN UPPER(w) ELSE w END", true, "AB\xC3\x89\xE2\x82\xAC\xF0\x9F\x98\x80Z"},
        {"CAST(w AS WVARCHAR(20))", true, PIECES_TEXT},
        {"CAST(w AS VARCHAR(20))", false, PIECES_TEXT},
        {"UPPER(CAST(w AS VARCHAR(20)))", false, "AB\xC3\x89\xE2\x82\xAC\xF0\x9F\x98\x80Z"},
    };
    std::string list;
    std::vector<std::string> expected;
    for (const auto& c : cases)
    {
        list += std::string(list.empty() ? "" : ", ") + c.m_expression;
        expected.push_back(c.m_utf8);
    }
    const std::string sql = "SELECT " + list + " FROM tx WHERE _id = 1";
    for (const char* keys : {"EnablePassdownOptimization=1;", "EnablePassdownOptimization=0;"})
    {
        SCOPED_TRACE(keys);
        MDDMTest::Statement statement(SQL_OV_ODBC3, s_piecesDatabase, "MD_DM_JAVA", keys);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(statement.Handle(), Text(sql), SQL_NTS))) << statement.Diagnostics();
        for (SQLUSMALLINT column = 1; column <= sizeof(cases) / sizeof(cases[0]); ++column)
        {
            SQLSMALLINT type = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLDescribeCol(statement.Handle(), column, nullptr, 0, nullptr, &type, nullptr,
                                                  nullptr, nullptr));
            const bool isWide = (SQL_WCHAR == type) || (SQL_WVARCHAR == type) || (SQL_WLONGVARCHAR == type);
            EXPECT_EQ(cases[column - 1].m_isWide, isWide) << cases[column - 1].m_expression << ": type " << type;
        }
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(statement.Handle(), SQL_CLOSE));
        for (SQLLEN size : {0, 1, 2, 3, 4, 5, 6, 7})
        {
            const std::vector<std::string> cells = ReadCells(statement, sql, SQL_C_BINARY, size);
            ASSERT_EQ(expected.size(), cells.size()) << "in buffers of " << size;
            for (size_t cell = 0; cell < cells.size(); ++cell)
            {
                EXPECT_EQ(Shown(expected[cell]), Shown(cells[cell]))
                    << cases[cell].m_expression << " in buffers of " << size << " (0: whole)";
            }
        }
    }
}
