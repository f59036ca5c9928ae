// ODBC escape clauses as unixODBC's clients see them: SQLNativeSql and
// SQLNativeSqlW of every escape kind, SQLNativeSql's own argument checks and
// truncation, and what reaches the engine with SQL_ATTR_NOSCAN on and off.
//
// The connection's native form of a text is the text itself, escapes and all:
// the driver's SQL engine reads the escape clauses in its own grammar, so
// nothing between the application and the engine may rewrite, drop or cut
// any of them, however malformed.
#include "dm_client.h"

#include <algorithm>
#include <cstring>
#include <sqlucode.h>
#include <string>

using namespace DMTest;

namespace {

// Texts with escape clauses go through SQLNativeSql, SQLNativeSqlW and execution, and each route
// has to give them back unchanged. The texts are UTF-8; EscapesDMWide derives the wide form, so
// one table entry yields both the narrow and the wide expectation, with lengths in bytes for the
// first and UTF-16 units for the second. Outputs are often preset to values a right answer cannot
// have, so that an untouched or overrun buffer shows. SQLNativeSql reports on the connection, so
// EscapesDMConnStates reads its records there, before the next call on that handle.
struct EscapeCase
{
    const char* m_what;
    // Must stay below 512 bytes, as NativeSqlGivesEveryEscapeBackAsWritten reads it back through
    // buffers of 512 and expects no truncation.
    const char* m_text;
};

// Besides well-formed escapes there are look-alikes inside literals, quoted identifiers and
// comments, and malformed ones such as an unclosed brace; all are expected back alike. Backslashes
// are doubled for C++ only, so the driver sees {escape '\'}. A \x escape swallows every hex digit
// after it, so a new text with a digit or a letter from a to f right behind one needs its literal
// split.
const EscapeCase ESCAPES_DM_CASES[] = {
    {"date", "SELECT * FROM t WHERE d = {d '2024-01-31'} AND x = 1"},
    {"time", "SELECT {t '23:59:58'}"},
    {"timestamp", "SELECT {ts '2024-01-31 23:59:58.125'}"},
    {"scalar function", "SELECT {fn UCASE(name)} FROM t"},
    {"nested functions", "SELECT {fn UCASE({fn LTRIM(x)})} FROM t"},
    {"function with a quoted comma", "SELECT {fn CONCAT('a,b', {fn LCASE(x)})}"},
    {"function without arguments", "SELECT {fn NOW()}"},
    {"CONVERT inside fn", "SELECT {fn CONVERT(col, SQL_INTEGER)} FROM t"},
    {"CONVERT outside braces", "SELECT CONVERT(col, SQL_INTEGER) FROM t"},
    {"outer join", "SELECT * FROM {oj a LEFT OUTER JOIN b ON a.id = b.id} WHERE a.x > 0"},
    {"nested outer joins", "SELECT * FROM {oj {oj a LEFT OUTER JOIN b ON a.i = b.i} LEFT OUTER JOIN c ON b.j = c.j}"},
    {"LIKE escape", "SELECT * FROM t WHERE x LIKE 'a\\%%' {escape '\\'}"},
    {"LIKE ESCAPE clause", "SELECT * FROM t WHERE x like 'a!%' ESCAPE '!'"},
    {"call", "{call proc}"},
    {"call with arguments", "{call db.proc(?, 1, 'x')}"},
    {"call with a result", "{?= call proc(?, 1)}"},
    {"call with a result, no blanks", "{?=call proc}"},
    {"interval", "SELECT {INTERVAL '1' DAY}, {interval - '1 02' DAY TO HOUR}"},
    {"guid", "SELECT {guid '12345678-1234-1234-1234-123456789012'}"},
    {"upper-case keywords", "SELECT {D '2024-01-31'}, {T '01:02:03'}, {TS '2024-01-31 01:02:03'}, {Fn Ucase(x)}"},
    {"white space inside braces", "SELECT {  fn   UCASE( x )  }, {\td\t'2024-01-31'\t}, {\noj a LEFT OUTER JOIN b ON 1=1\n}"},
    {"escape in a string literal", "SELECT 'a {fn UCASE(x)} ? CONVERT(x, y)' FROM t"},
    {"escape in a quoted identifier", "SELECT \"{d '2024-01-31'}\", `{fn x()}`, [{oj y}] FROM t"},
    {"escape in comments", "SELECT 1 -- {fn UCASE(x)}\n/* {d '2024-01-31'} ? */ FROM t"},
    {"doubled quote in a literal", "SELECT {fn CONCAT('it''s', '{')}"},
    {"parameter markers", "SELECT ? , ?, {fn ABS(?)}"},
    {"unclosed brace", "SELECT {fn UCASE(x) FROM t"},
    {"unclosed function", "SELECT {fn NOW("},
    {"unknown keyword", "SELECT {unknownkw 1}, {fn UCASE(x)}"},
    {"bad date literal", "SELECT {d '2024-13-45'}"},
    {"date without quotes", "SELECT {d 2024-01-31}"},
    {"stray closing brace", "SELECT 1 } FROM t"},
    {"empty braces", "SELECT {}"},
    {"non-ASCII text", "SELECT {fn UCASE('\xC3\xA9t\xC3\xA9 \xE2\x82\xAC')} FROM \"t\xC3\xBC\""},
};

// Turns UTF-8 into UTF-16 by hand, so the expected wide text does not depend on the conversion
// under test. The input must be well-formed: sequence lengths are taken from the lead byte alone,
// and continuation bytes are read without a check.
std::u16string EscapesDMWide(const std::string& in_utf8)
{
    std::u16string wide;
    for (size_t i = 0; i < in_utf8.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(in_utf8[i]);
        // The lead byte tells the length of the sequence: 0xC3 lies below 0xE0 and starts two
        // bytes, 0xE2 lies below 0xF0 and starts three.
        const size_t length = (lead < 0x80) ? 1 : (lead < 0xE0) ? 2 : (lead < 0xF0) ? 3 : 4;
        // The mask drops the length bits of the lead byte. For two bytes it is 0xFF >> 3 = 0x1F,
        // so 0xC3 leaves 3; for three it is 0x0F, so 0xE2 leaves 2.
        char32_t code = (1 == length) ? lead : (lead & (0xFF >> (length + 1)));
        for (size_t k = 1; k < length; ++k)
        {
            // Each continuation byte adds its low six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            code = (code << 6) | (static_cast<unsigned char>(in_utf8[i + k]) & 0x3F);
        }
        // Code points past 0xFFFF need a surrogate pair. For 0x1F600 the remainder is 0xF600,
        // whose upper bits 0x3D make 0xD83D and whose lower ten bits 0x200 make 0xDE00.
        if (code >= 0x10000)
        {
            wide += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            wide += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
        else
        {
            wide += static_cast<char16_t>(code);
        }
        i += length;
    }
    return wide;
}

// Gives the string's own storage as the non-const pointer the wide calls take. It holds only while
// io_text lives and is not resized. A u16string keeps a terminator behind its last character, so
// SQL_NTS works with it.
SQLWCHAR* EscapesDMWideText(std::u16string& io_text)
{
    // The cast reinterprets the characters in place, so a build whose SQLWCHAR has another size
    // must stop here and not pass garbled text.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "a UTF-16 driver manager");
    return reinterpret_cast<SQLWCHAR*>(&io_text[0]);
}

// The SQLSTATEs on the connection, blank-separated; an empty string means the last call left no
// record.
std::string EscapesDMConnStates(const Client& in_client)
{
    return States(Records(SQL_HANDLE_DBC, in_client.m_dbc));
}

} // namespace

TEST(EscapesDM, NativeSqlGivesEveryEscapeBackAsWritten)
{
    InFreshProcess([] {
        StatementClient client;
        for (const EscapeCase& c : ESCAPES_DM_CASES)
        {
            SCOPED_TRACE(c.m_what);
            const std::string text = c.m_text;

            std::string narrow = text;
            SQLCHAR out[512];
            // With the buffer full of '#', a missing terminator shows up as extra characters in
            // the comparison below.
            std::memset(out, '#', sizeof(out));
            // No call can report -7 as a length, so a length left unwritten is noticed.
            SQLINTEGER length = -7;
            EXPECT_EQ(SQL_SUCCESS, SQLNativeSql(client.m_dbc, reinterpret_cast<SQLCHAR*>(&narrow[0]), SQL_NTS, out,
                                                sizeof(out), &length))
                << EscapesDMConnStates(client);
            EXPECT_EQ(text, std::string(reinterpret_cast<char*>(out)));
            // Bytes here, UTF-16 units in the wide check below: the euro sign of the non-ASCII
            // case counts 3 in this one and 1 in the other.
            EXPECT_EQ(static_cast<SQLINTEGER>(text.size()), length);

            std::u16string wide = EscapesDMWide(text);
            SQLWCHAR wideOut[512];
            std::fill(wideOut, wideOut + 512, static_cast<SQLWCHAR>('#'));
            length = -7;
            // The wide buffer size is given in characters, 512, and not as sizeof, which would
            // claim twice the room.
            EXPECT_EQ(SQL_SUCCESS,
                      SQLNativeSqlW(client.m_dbc, EscapesDMWideText(wide), SQL_NTS, wideOut, 512, &length))
                << EscapesDMConnStates(client);
            EXPECT_EQ(wide, std::u16string(reinterpret_cast<char16_t*>(wideOut)));
            EXPECT_EQ(static_cast<SQLINTEGER>(wide.size()), length);

            // An explicit length counts the text without a terminator.
            length = -7;
            EXPECT_EQ(SQL_SUCCESS, SQLNativeSqlW(client.m_dbc, EscapesDMWideText(wide),
                                                 static_cast<SQLINTEGER>(wide.size()), wideOut, 512, &length));
            EXPECT_EQ(wide, std::u16string(reinterpret_cast<char16_t*>(wideOut)));
        }
    });
}

TEST(EscapesDM, NativeSqlTakesOnlyTheGivenLength)
{
    InFreshProcess([] {
        StatementClient client;
        std::string narrow = "{fn UCASE(x)} AND MORE";
        SQLCHAR out[64];
        SQLINTEGER length = 0;
        // The 13 bytes end at the closing brace: "{fn " is 4, "UCASE(x)" is 8 and "}" is 1. The
        // text behind them is not terminated there, so reading on to the terminator would bring in
        // " AND MORE".
        ASSERT_EQ(SQL_SUCCESS, SQLNativeSql(client.m_dbc, reinterpret_cast<SQLCHAR*>(&narrow[0]), 13, out,
                                            sizeof(out), &length));
        EXPECT_STREQ("{fn UCASE(x)}", reinterpret_cast<char*>(out));
        EXPECT_EQ(13, length);

        std::u16string wide = EscapesDMWide(narrow);
        SQLWCHAR wideOut[64];
        // Four characters stop in the middle of the escape; the cut text still comes back without
        // complaint, as nothing parses it.
        ASSERT_EQ(SQL_SUCCESS, SQLNativeSqlW(client.m_dbc, EscapesDMWideText(wide), 4, wideOut, 64, &length));
        EXPECT_EQ(u"{fn ", std::u16string(reinterpret_cast<char16_t*>(wideOut)));
        EXPECT_EQ(4, length);

        // A narrow length counts bytes, whatever characters they make.
        std::string accented = "{d '\xC3\xA9'} AND MORE";
        // Eight bytes but only seven characters, since the accented letter takes two. Counting
        // characters would take in the blank after the brace.
        ASSERT_EQ(SQL_SUCCESS, SQLNativeSql(client.m_dbc, reinterpret_cast<SQLCHAR*>(&accented[0]), 8, out,
                                            sizeof(out), &length));
        EXPECT_STREQ("{d '\xC3\xA9'}", reinterpret_cast<char*>(out));
        EXPECT_EQ(8, length);
    });
}

// Cut to the buffer with its terminator, the whole length reported and
// 01004 on the connection; without a buffer only the length.
TEST(EscapesDM, NativeSqlTruncation)
{
    struct TruncationCase
    {
        const char* m_what;
        const char* m_text;
        SQLINTEGER m_buffer;     // characters (wide) or bytes (narrow)
        const char* m_narrowOut; // what a narrow buffer of that many bytes holds (none for 0)
        // The whole length of the text in bytes, whatever the buffer holds; m_wideLength is the
        // same in UTF-16 units.
        SQLINTEGER m_narrowLength;
        SQLINTEGER m_wideLength;
    };
    // In the last case the text is 11 + 4 + 3 = 18 bytes but 11 + 2 + 3 = 16 units. A buffer of 14
    // keeps 13: in bytes that is the 11 before the letters and one whole letter, in units both
    // letters. A new case should likewise cut between characters if its narrow text is to stay
    // valid UTF-8.
    const TruncationCase cases[] = {
        {"ASCII", "SELECT {fn UCASE(x)}", 8, "SELECT ", 20, 20},
        {"one character short", "{d '2024-01-31'}", 16, "{d '2024-01-31'", 16, 16},
        {"exact fit", "{d '2024-01-31'}", 17, "{d '2024-01-31'}", 16, 16},
        {"room for the terminator only", "{call p}", 1, "", 8, 8},
        {"no room at all", "{call p}", 0, nullptr, 8, 8},
        {"non-ASCII", "{fn UCASE('\xC3\xA9\xC3\xA9')}", 14, "{fn UCASE('\xC3\xA9", 18, 16},
    };
    InFreshProcess([&cases] {
        StatementClient client;
        for (const TruncationCase& c : cases)
        {
            SCOPED_TRACE(c.m_what);
            const std::string text = c.m_text;
            // Strictly less, because the terminator needs a place too: 16 characters fit in 17 but
            // not in 16.
            const bool fits = (c.m_narrowLength < c.m_buffer);

            std::string narrow = text;
            SQLCHAR out[64];
            std::memset(out, '#', sizeof(out));
            SQLINTEGER length = 0;
            EXPECT_EQ(fits ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO,
                      SQLNativeSql(client.m_dbc, reinterpret_cast<SQLCHAR*>(&narrow[0]), SQL_NTS, out, c.m_buffer,
                                   &length));
            EXPECT_EQ(fits ? "" : "01004", EscapesDMConnStates(client));
            // With a size of 0 nothing is written, not even a terminator, so out cannot be read as
            // a string.
            if (0 < c.m_buffer)
            {
                EXPECT_STREQ(c.m_narrowOut, reinterpret_cast<char*>(out));
            }
            EXPECT_EQ(c.m_narrowLength, length);
            // The first element behind the stated size must still hold the fill, or the call wrote
            // past its buffer. The arrays of 64 have to stay larger than any m_buffer.
            EXPECT_EQ('#', out[c.m_buffer]);

            std::u16string wide = EscapesDMWide(text);
            // Worked out apart from the narrow case, as the two lengths differ for non-ASCII text
            // and a buffer could hold one form and not the other.
            const bool wideFits = (c.m_wideLength < c.m_buffer);
            SQLWCHAR wideOut[64];
            std::fill(wideOut, wideOut + 64, static_cast<SQLWCHAR>('#'));
            length = 0;
            EXPECT_EQ(wideFits ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO,
                      SQLNativeSqlW(client.m_dbc, EscapesDMWideText(wide), SQL_NTS, wideOut, c.m_buffer, &length));
            EXPECT_EQ(wideFits ? "" : "01004", EscapesDMConnStates(client));
            if (0 < c.m_buffer)
            {
                // Either the whole text or one character less than the buffer, which the
                // terminator takes. The test for 0 above matters here: m_buffer - 1 would turn
                // into a huge size_t and ask for the whole text.
                const size_t kept = std::min<size_t>(wide.size(), static_cast<size_t>(c.m_buffer - 1));
                EXPECT_EQ(wide.substr(0, kept), std::u16string(reinterpret_cast<char16_t*>(wideOut)));
            }
            EXPECT_EQ(c.m_wideLength, length);
            EXPECT_EQ(SQLWCHAR('#'), wideOut[c.m_buffer]);

            length = 0;
            // A null buffer only asks for the length and is no truncation, so it gives plain
            // SQL_SUCCESS, unlike the real buffer of size 0 above, which gives 01004.
            EXPECT_EQ(SQL_SUCCESS, SQLNativeSql(client.m_dbc, reinterpret_cast<SQLCHAR*>(&narrow[0]), SQL_NTS,
                                                nullptr, 0, &length));
            EXPECT_EQ(c.m_narrowLength, length);
            length = 0;
            EXPECT_EQ(SQL_SUCCESS,
                      SQLNativeSqlW(client.m_dbc, EscapesDMWideText(wide), SQL_NTS, nullptr, 0, &length));
            EXPECT_EQ(c.m_wideLength, length);
        }
    });
}

TEST(EscapesDM, NativeSqlArgumentChecks)
{
    struct ArgumentCase
    {
        const char* m_what;
        bool m_nullText;
        SQLINTEGER m_textLength;
        SQLINTEGER m_bufferLength;
        // Expected from the narrow and the wide call alike.
        const char* m_state;
    };
    // Each case has a single bad argument, so the state can come from nothing else. -5 serves as
    // the text length because SQL_NTS is itself negative, -3, and is allowed.
    const ArgumentCase cases[] = {
        {"null text", true, SQL_NTS, 64, "HY009"},
        {"negative text length", false, -5, 64, "HY090"},
        {"negative buffer length", false, SQL_NTS, -1, "HY090"},
    };
    InFreshProcess([&cases] {
        StatementClient client;
        for (const ArgumentCase& c : cases)
        {
            SCOPED_TRACE(c.m_what);
            std::string narrow = "{fn NOW()}";
            SQLCHAR out[64] = {0};
            SQLINTEGER length = 0;
            EXPECT_EQ(SQL_ERROR, SQLNativeSql(client.m_dbc, c.m_nullText ? nullptr : SqlText(narrow.c_str()),
                                              c.m_textLength, out, c.m_bufferLength, &length));
            EXPECT_EQ(c.m_state, EscapesDMConnStates(client));

            std::u16string wide = EscapesDMWide(narrow);
            SQLWCHAR wideOut[64] = {0};
            EXPECT_EQ(SQL_ERROR, SQLNativeSqlW(client.m_dbc, c.m_nullText ? nullptr : EscapesDMWideText(wide),
                                               c.m_textLength, wideOut, c.m_bufferLength, &length));
            EXPECT_EQ(c.m_state, EscapesDMConnStates(client));
        }

        // Before a connection there is no native form to give.
        Client unconnected;
        std::string narrow = "{fn NOW()}";
        SQLCHAR out[64] = {0};
        SQLINTEGER length = 0;
        EXPECT_EQ(SQL_ERROR, SQLNativeSql(unconnected.m_dbc, SqlText(narrow.c_str()), SQL_NTS, out, 64, &length));
        // 08003 says that the connection is not open; the text and the buffer are valid, so no
        // argument check can answer first.
        EXPECT_EQ("08003", EscapesDMConnStates(unconnected));
    });
}

// The engine's SELECT gives each "name=text" column's text back, so a row
// shows what the engine was given.
TEST(EscapesDM, ExecutionPassesEscapesToTheEngineWithNoScanOnAndOff)
{
    // These include nested escapes, two in one text and one that is never closed, to show that
    // execution does not parse or repair them on the way either.
    const char* const texts[] = {
        "{d '2024-01-31'}",
        "{fn UCASE({fn LTRIM(x)})}",
        "{oj a LEFT OUTER JOIN b ON a.i = b.i}",
        "{ts '2024-01-31 01:02:03'} {escape '\\'}",
        "{unknownkw 1",
    };
    InFreshProcess([&texts] {
        StatementClient client;
        for (SQLULEN noScan : {SQL_NOSCAN_OFF, SQL_NOSCAN_ON})
        {
            // The attribute is an integer, passed in the pointer argument itself.
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_NOSCAN,
                                                 reinterpret_cast<SQLPOINTER>(noScan), 0));
            // 99 is neither of the two settings, so a value that was never written back cannot
            // pass for one.
            SQLULEN read = 99;
            ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_NOSCAN, &read, 0, nullptr));
            EXPECT_EQ(noScan, read);
            for (const char* text : texts)
            {
                SCOPED_TRACE(std::string(text) + (SQL_NOSCAN_ON == noScan ? " (NOSCAN on)" : " (NOSCAN off)"));
                const std::string sql = std::string("SELECT c=") + text;
                // One statement serves every text and both settings, so the cursor of one round
                // must be finished with before the next; executing over an open cursor is an
                // error.
                ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText(sql.c_str()), SQL_NTS))
                    << client.StmtStates();
                // Exactly one row, holding the text as written: a rewritten escape, a cut or an
                // extra row all fail the comparison.
                EXPECT_EQ(std::vector<std::string>({text}), ResultRows(client.m_stmt, 1));
            }
        }

        // Only on and off exist.
        EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(client.m_stmt, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(2), 0));
        // HY024 is the state for an invalid attribute value. It is read from the statement, the
        // handle the attribute was set on.
        EXPECT_EQ("HY024", client.StmtStates());
    });
}
