// ODBC escape rewriting: what the replacer receives and what the text
// becomes, text that must never be touched, and unterminated escapes.
#include "Support/Exceptions/ErrorException.h"
#include "Support/ODBCEscaper.h"
#include "Support/SQLState.h"
#include "Support/tests/helpers.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::U8;
using SupportTest::W;

namespace {

// Writes each call as <TYPE:arg|arg>, markers as $1, $2, ... and keeps a log.
class RecordingReplacer : public ODBCEscaper::IReplacer
{
public:
    tolva_wstring operator()(ODBCEscaper::ESC_TYPE in_type, std::vector<tolva_wstring>& in_args) override
    {
        // Markers are numbered in the order in which the escaper hands them over, so the numbers
        // in the result also show that order.
        if (ODBCEscaper::ESC_TYPE_PARAM == in_type)
        {
            const std::string text = "$" + std::to_string(++m_markers);
            m_log.push_back(text);
            return W(text.c_str());
        }
        std::string text = std::string("<") + ODBCEscaper::TypeName(in_type) + ":";
        for (size_t i = 0; i < in_args.size(); ++i)
        {
            // The bar stands between arguments, which keeps two cases apart: a call without
            // parentheses gives <CALL:proc>, while an empty list gives a second, empty argument
            // and so <CALL:p|>.
            text += (0 == i ? "" : "|") + U8(in_args[i]);
        }
        text += ">";
        m_log.push_back(text);
        return W(text.c_str());
    }

    // Holds the calls in the order they were made, including those whose result was later
    // swallowed by an outer escape.
    std::vector<std::string> m_log;

private:
    int m_markers = 0;
};

// Each call uses a fresh escaper and replacer, so marker numbers begin again at $1 and no row
// depends on the one before it.
std::string Rewrite(const std::string& in_query)
{
    ODBCEscaper escaper;
    RecordingReplacer replacer;
    return U8(escaper.Apply(replacer, W(in_query.c_str())));
}

} // namespace

TEST(ODBCEscaper, RewritesEscapes)
{
    struct Row
    {
        const char* m_query;
        const char* m_expected;
    };
    // Some rows pin down side effects. Blanks after a literal escape are swallowed, so "} AND"
    // becomes ">AND", but they are kept after {fn NOW()}. A lower-case like comes back as LIKE,
    // and CONVERT followed by a blank is left alone.
    const Row rows[] = {
        {"SELECT {fn UCASE(name)} FROM t", "SELECT <FN:UCASE|name> FROM t"},
        {"SELECT {fn CONCAT('a,b', {fn LCASE(x)})}", "SELECT <FN:CONCAT|'a,b'|<FN:LCASE|x>>"},
        {"WHERE d = {d '2024-01-31'} AND x", "WHERE d = <DATE:'2024-01-31'>AND x"},
        {"SELECT * FROM {oj a LEFT OUTER JOIN b ON a.id = b.id}",
         "SELECT * FROM <OUTERJOIN:a LEFT OUTER JOIN b ON a.id = b.id>"},
        {"{?=call proc(?, 1)}", "<RESULT:proc|$1|1>"},
        {"{call proc}", "<CALL:proc>"},
        {"{call p()}", "<CALL:p|>"},
        {"{fn NOW()} x", "<FN:NOW|> x"},
        {"x LIKE 'a!%' ESCAPE '!'", "x LIKE <LIKEESCAPE:'a!%'|'!'>"},
        {"x like 'a%'", "x LIKE 'a%'"},
        {"x LIKE ? {escape '\\'}", "x LIKE <LIKEESCAPE:$1|'\\'>"},
        {"SELECT CONVERT(col, SQL_INTEGER) FROM t", "SELECT <FUNC:CONVERT|col|SQL_INTEGER> FROM t"},
        {"SELECT CONVERT (col, SQL_INTEGER)", "SELECT CONVERT (col, SQL_INTEGER)"},
        {"{fn ABS(CONVERT(x, SQL_REAL))}", "<FN:ABS|<FUNC:CONVERT|x|SQL_REAL>>"},
        {"{ts '2024-01-31 10:00:00'}", "<TIMESTAMP:'2024-01-31 10:00:00'>"},
        {"{t '10:00:00'}", "<TIME:'10:00:00'>"},
        {"{interval - '1' DAY TO HOUR}", "<INTERVAL:- '1' DAY TO HOUR>"},
        {"a = ? AND b = ?", "a = $1 AND b = $2"},
        {"{unknownkw 1} AND ?", "{unknownkw 1} AND ?"},
        {"SELECT f(a, (b))", "SELECT f(a, (b))"},
        // CONVERT( and LIKE inside an escape stay inside it.
        {"{oj a JOIN b ON CONVERT(a.x, SQL_INTEGER) = b.y}",
         "<OUTERJOIN:a JOIN b ON <FUNC:CONVERT|a.x|SQL_INTEGER> = b.y>"},
        {"{fn F(x LIKE 'a!%' ESCAPE '!', 2)}", "<FN:F|x LIKE <LIKEESCAPE:'a!%'|'!'>|2>"},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.m_expected, Rewrite(row.m_query)) << row.m_query;
    }
}

// The inner escape must reach the replacer first, because its result becomes part of an argument
// of the outer one. The comma inside 'a,b' must not split that argument in two.
TEST(ODBCEscaper, NestedEscapesAreReplacedInsideOut)
{
    ODBCEscaper escaper;
    RecordingReplacer replacer;
    escaper.Apply(replacer, W("{fn CONCAT('a,b', {fn LCASE(x)})}"));
    EXPECT_EQ((std::vector<std::string>{"<FN:LCASE|x>", "<FN:CONCAT|'a,b'|<FN:LCASE|x>>"}), replacer.m_log);
}

TEST(ODBCEscaper, QuotedTextAndCommentsAreNeverRewritten)
{
    // Each text hides an escape, a marker or a keyword in one kind of quoting or comment. In the
    // E'' string, \' does not close the quote, so {fn X()} and the ? after it are still quoted.
    const char* const untouched[] = {
        "SELECT '{fn X()} ? CONVERT(a, b)' FROM t",
        "SELECT \"{fn X()}?\" FROM t",
        "SELECT `?{d '1'}` FROM t",
        "SELECT [CONVERT(x, y) ?] FROM t",
        "SELECT E'it\\'s {fn X()} ?' FROM t",
        "SELECT 1 -- {fn X()} ? LIKE 'a' ESCAPE 'b'\n",
        "SELECT /* {call p} ? */ 1",
    };
    for (const char* query : untouched)
    {
        EXPECT_EQ(query, Rewrite(query)) << query;
    }
    // Around the quoted part the rewriting goes on.
    EXPECT_EQ("'?' $1", Rewrite("'?' ?"));
}

TEST(ODBCEscaper, UnterminatedEscapeIsASyntaxError)
{
    // These all begin with a recognised escape whose end is never reached. That differs from
    // {unknownkw 1}, which is no escape at all and passes through as plain text.
    const char* const open[] = {
        "DELETE FROM t {fn ABS(1) WHERE id = 1",
        "{call proc(1, 2",
        "SELECT {fn NOW()",
        "SELECT * FROM {oj a LEFT OUTER JOIN b ON a.id = b.id",
        "SELECT {fn F({fn G(1)",
    };
    for (const char* query : open)
    {
        ODBCEscaper escaper;
        RecordingReplacer replacer;
        try
        {
            escaper.Apply(replacer, W(query));
            // Reached when no exception came. ADD_FAILURE does not leave the loop, so the
            // remaining queries are still tried.
            ADD_FAILURE() << query;
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, e.GetStateKey()) << query;
            EXPECT_EQ("UnterminatedEscapeClause", U8(e.GetMessageKeyOrText())) << query;
        }
    }
    // The escaper is usable again after the failure.
    ODBCEscaper escaper;
    RecordingReplacer replacer;
    // The same escaper is used on both lines: whatever the broken query left half done must not
    // show in the next result.
    EXPECT_THROW(escaper.Apply(replacer, W("{fn X(")), ErrorException);
    EXPECT_EQ("<FN:X|1>", U8(escaper.Apply(replacer, W("{fn X(1)}"))));
}

// The first LIKE has no ESCAPE of its own. If its match ran on to the later one, the ? between
// them would end up inside an argument and never become $1.
TEST(ODBCEscaper, LikeClauseMustFollowItsKeyword)
{
    // A clause further on must not swallow the text before it unrewritten.
    EXPECT_EQ("a LIKE 'x' AND b = $1 AND c LIKE <LIKEESCAPE:'y!%'|'!'>",
              Rewrite("a LIKE 'x' AND b = ? AND c LIKE 'y!%' ESCAPE '!'"));
}

TEST(ODBCEscaper, ScanFindsStopCharacters)
{
    ODBCEscaper escaper;
    const tolva_wstring query = W("a '?' ? {x} CONVERT(y)");
    // The ? at index 3 is inside quotes and is passed over, so the one at index 6 is found.
    EXPECT_EQ(6, escaper.Scan(query, 0, "?"));
    EXPECT_EQ(8, escaper.Scan(query, 7, "{"));
    // The scan passes the closing brace at 10 and stops at 12, where CONVERT( begins, although
    // only ? was asked for. Callers have to look at what they stopped on.
    EXPECT_EQ(12, escaper.Scan(query, 9, "?"));
    // Without a stop the length of the text is returned, 10 here and 0 for the empty text below.
    EXPECT_EQ(10, escaper.Scan(W("plain text"), 0, "?"));
    EXPECT_EQ(0, escaper.Scan(W(""), 0, "?"));
    RecordingReplacer replacer;
    // A null query stays null and does not turn into an empty string.
    EXPECT_TRUE(escaper.Apply(replacer, tolva_wstring()).IsNull());
}

TEST(ODBCEscaper, LargeStatementsAreRewritten)
{
    // A megabyte of plain text between markers, as a large INSERT brings.
    const std::string plain(1000000, 'b');
    // The long run has to be carried over unchanged, and the marker behind it must still be found.
    const std::string query = "INSERT INTO t VALUES ('a', " + plain + ", ?)";
    const std::string expected = "INSERT INTO t VALUES ('a', " + plain + ", $1)";
    EXPECT_EQ(expected, Rewrite(query));
}
