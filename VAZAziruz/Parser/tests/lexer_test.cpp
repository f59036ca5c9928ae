// The lexer's token table: keyword case, quoted names, number forms, string
// literals, comments, NOT LIKE, SQL_TSI words and the error marker positions.
#include "ParserTestHelpers.h"

#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/Parser/PSLexer.h"
#include "VAZAziruz/Parser/PSLimitChecker.h"
#include "VAZAziruz/Parser/PSParseTreeBuilder.h"
#include "VAZAziruz/Parser/PSParseTreeGrammar.hpp"

#include <gtest/gtest.h>

// Checks the scanner at two levels. Most tests call ps_grammar_lex directly through Scan, with no
// grammar behind it, and compare token codes, texts and columns. The marker tests send whole
// statements through ParseFailure and read the position back out of the reported error. The two
// levels meet in the location: columns advance by bytes but leave comments out, and the marker is
// placed from them.
int ps_grammar_lex(PS_GRAMMAR_STYPE* out_value, PS_GRAMMAR_LTYPE* io_location,
                   Tolva::VAZAziruz::PSAbstractParseTreeBuilder* in_ptBuilder);

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;
using namespace ParserTest;

namespace {

struct Token
{
    int m_code;
    std::string m_text; // "" when the token carries no text
};

bool operator==(const Token& in_left, const Token& in_right)
{
    return (in_left.m_code == in_right.m_code) && (in_left.m_text == in_right.m_text);
}

// GoogleTest finds this operator by argument-dependent lookup, so a mismatch in the token table
// prints codes and texts instead of raw bytes.
std::ostream& operator<<(std::ostream& io_stream, const Token& in_token)
{
    return io_stream << "{" << in_token.m_code << ", \"" << in_token.m_text << "\"}";
}

// The tokens of in_text up to the end, and the location of the last one.
std::vector<Token> Scan(const std::string& in_text, PS_GRAMMAR_LTYPE* out_last = nullptr)
{
    PSTestConnection connection;
    PSLimitChecker checker(&connection, true, false);
    PSParseTreeBuilder builder(connection, checker, tolva_wstring::CreateFromUTF8(in_text));
    // The lexer gets the raw bytes, separately from the wide string the builder was made with, so
    // token texts compare byte for byte, as in the row that keeps \x8d in the identifier.
    builder.GetLexer().SetStringToParse(in_text);
    // The location is carried from call to call and starts at column 1. Setting it up inside the
    // loop would lose the running column.
    PS_GRAMMAR_LTYPE location{1, 1, 1, 1};
    std::vector<Token> tokens;
    for (;;)
    {
        PS_GRAMMAR_STYPE value;
        // A token without text leaves this pointer alone, so it must be null before each call; the
        // push below turns null into "".
        value.text = nullptr;
        const int code = ps_grammar_lex(&value, &location, &builder);
        // Code 0 is the end of input. Leaving before the copy into out_last keeps the last real
        // token's location there; text without tokens leaves the caller's value untouched.
        if (0 == code)
        {
            break;
        }
        tokens.push_back({code, (nullptr == value.text) ? std::string() : std::string(value.text)});
        if (nullptr != out_last)
        {
            *out_last = location;
        }
    }
    return tokens;
}

} // namespace

TEST(Lexer, TokenTable)
{
    // Number forms: 9223372036854775807, the largest signed 64-bit value, is a T_USINT_LIT and one
    // more is a T_DECNUM_LIT. A 1 padded with many zeros is one too, so the value alone does not
    // decide. An exponent without digits is given back: "1e" yields 1 and then the identifier e.
    const struct
    {
        const char* m_input;
        // Quoted names lose their delimiters and string literals keep them, but in both a doubled
        // closing quote becomes one: [a]]b] gives a]b, and 'it''s' gives 'it's'.
        std::vector<Token> m_tokens;
    } cases[] = {
        {"SELECT select Select", {{T_SELECT, ""}, {T_SELECT, ""}, {T_SELECT, ""}}},
        {"\"SELECT\"", {{T_QIDENTIFIER, "SELECT"}}},
        {"9223372036854775807", {{T_USINT_LIT, "9223372036854775807"}}},
        {"9223372036854775808", {{T_DECNUM_LIT, "9223372036854775808"}}},
        {"00000000000000000001", {{T_DECNUM_LIT, "00000000000000000001"}}},
        {"1e5 1.e5 .5E-3", {{T_APPROX_NUM_LIT, "1e5"}, {T_APPROX_NUM_LIT, "1.e5"}, {T_APPROX_NUM_LIT, ".5E-3"}}},
        {"1e", {{T_USINT_LIT, "1"}, {T_IDENTIFIER, "e"}}},
        {"12. .5", {{T_DECNUM_LIT, "12."}, {T_DECNUM_LIT, ".5"}}},
        {"0x 0x1G", {{T_HEX_LIT, "0x"}, {T_HEX_LIT, "0x1"}, {T_IDENTIFIER, "G"}}},
        {"'it''s' ''", {{T_CHAR_STR_LIT, "'it's'"}, {T_CHAR_STR_LIT, "''"}}},
        {"[a]]b] `x``y` \"q\"\"r\"", {{T_QIDENTIFIER, "a]b"}, {T_QIDENTIFIER, "x`y"}, {T_QIDENTIFIER, "q\"r"}}},
        {"[a[b]", {{'[', ""}, {T_IDENTIFIER, "a"}, {T_QIDENTIFIER, "b"}}},
        // A delimited identifier holds at least one character.
        {"\"\" [] ``", {{T_INVALID_CHAR, ""}, {T_INVALID_CHAR, ""}, {T_INVALID_CHAR, ""}}},
        {"not\tLIKE", {{T_NOTLIKE, ""}}},
        {"NOT /* c */ LIKE", {{T_NOT, ""}, {T_LIKE, ""}}},
        // LIKE must end its word: NOT before a name that begins with LIKE stays NOT.
        {"NOT likely_flag", {{T_NOT, ""}, {T_IDENTIFIER, "likely_flag"}}},
        {"NOT LIKEX", {{T_NOT, ""}, {T_IDENTIFIER, "LIKEX"}}},
        {"sql_tsi_day SQL_TSI_1", {{T_TSIDATATYPE, "sql_tsi_day"}, {T_IDENTIFIER, "SQL_TSI_1"}}},
        {"a -- rest\nb ## more\nc", {{T_IDENTIFIER, "a"}, {T_IDENTIFIER, "b"}, {T_IDENTIFIER, "c"}}},
        {"--(* *)--", {{T_SVBEGIN, ""}, {T_SVEND, ""}}},
        {"a /* unclosed", {{T_IDENTIFIER, "a"}}},
        {"year Limit RECURSIVE", {{T_YEAR, "year"}, {T_LIMIT, "Limit"}, {T_RECURSIVE, "RECURSIVE"}}},
        {"nulls Include", {{T_NULLS, "nulls"}, {T_INCLUDE, "Include"}}},
        {"<= >= <> != || ;", {{T_LE, ""}, {T_GE, ""}, {T_NE, ""}, {T_NE, ""}, {T_CONCAT, ""}, {T_SEMICOLON, ""}}},
        {"' $ ! |", {{T_INVALID_CHAR, ""}, {T_INVALID_CHAR, ""}, {T_INVALID_CHAR, ""}, {T_INVALID_CHAR, ""}}},
        {"a\x8d b", {{T_IDENTIFIER, "a\x8d"}, {T_IDENTIFIER, "b"}}},
        {"\x8d b", {{T_IDENTIFIER, "b"}}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_tokens, Scan(c.m_input)) << c.m_input;
    }
}

TEST(Lexer, UnknownSqlTsiWordFails)
{
    // A plain try block instead of EXPECT_THROW, because the key, state and parameters of the
    // exception are examined as well.
    try
    {
        Scan("SQL_TSI_FOO");
        FAIL() << "an unknown interval name";
    }
    catch (const SESqlErrorException& e)
    {
        const Failure failure = Describe(e);
        EXPECT_EQ("InvalidSqlDataTypeSpecified", failure.m_key);
        EXPECT_EQ("42000", failure.m_sqlState);
        ASSERT_EQ(1u, failure.m_parameters.size());
        EXPECT_EQ("SQL_TSI_FOO", failure.m_parameters[0]);
    }
}

TEST(Lexer, ColumnsCountBytesAndSkipComments)
{
    PS_GRAMMAR_LTYPE last{};
    Scan("ab  c", &last);
    // Both columns stand one past the token: starting at 1, the five bytes of "ab  c" lead to 6.
    EXPECT_EQ(6, last.first_column);
    EXPECT_EQ(6, last.last_column);
    Scan("/* 12345 */c", &last);
    // Only the c counts, so 1 + 1 = 2 although it is the twelfth byte.
    EXPECT_EQ(2, last.first_column);
    EXPECT_EQ(2, last.last_column);
}

TEST(Lexer, SyntaxErrorMarkerLandsBehindTheFailingToken)
{
    // In the first row the second FROM ends after 18 bytes, and the marker goes there. The 6-byte
    // comment of the second row is not counted, so the marker again lands after 18 bytes of the
    // full text, inside FROM.
    const struct
    {
        const char* m_sql;
        const char* m_marked;
    } cases[] = {
        {"SELECT a FROM FROM t", "SELECT a FROM FROM<<< ??? >>> t"},
        // Comments do not move the columns, so the marker lands earlier by their length.
        {"/*ab*/SELECT a FROM FROM t", "/*ab*/SELECT a FRO<<< ??? >>>M FROM t"},
        {"SELECT a FROM   ", "SELECT a FROM   <<< ??? >>>"},
    };
    for (const auto& c : cases)
    {
        const Failure failure = ParseFailure(c.m_sql);
        ASSERT_TRUE(failure.m_failed) << c.m_sql;
        EXPECT_EQ("ParsingFailure", failure.m_key);
        EXPECT_EQ("42000", failure.m_sqlState);
        ASSERT_EQ(2u, failure.m_parameters.size());
        EXPECT_EQ("syntax error", failure.m_parameters[0]);
        EXPECT_EQ(c.m_marked, failure.m_parameters[1]) << c.m_sql;
    }
}

// A long statement is shown as a window of 1,000 bytes on each side of the
// marker, cut on character boundaries, so the message stays short enough
// for a 16-bit diagnostic length.
TEST(Lexer, ALongStatementShowsAWindowAroundTheMarker)
{
    std::string conjuncts;
    for (int i = 0; i < 5000; ++i)
    {
        // 5,000 times 8 bytes puts 40,000 bytes before the failing FROM, far more than the window
        // shows.
        conjuncts += " AND 1=1";
    }
    // The single blank makes the offsets odd: 1 + 499 * 2 = 999 bytes end on a whole character, so
    // byte 1,000 is the first half of the next one.
    std::string tail = " ";
    for (int i = 0; i < 600; ++i)
    {
        tail += "\xc3\xa9";
    }
    const Failure failure = ParseFailure("SELECT a FROM t WHERE 1=1" + conjuncts + " FROM" + tail);
    ASSERT_TRUE(failure.m_failed);
    ASSERT_EQ(2u, failure.m_parameters.size());
    const std::string& marked = failure.m_parameters[1];
    const size_t marker = marked.find("<<< ??? >>>");
    ASSERT_NE(std::string::npos, marker);
    EXPECT_EQ("...", marked.substr(0, 3));
    EXPECT_EQ("...", marked.substr(marked.size() - 3));
    // Dots, left window, the 11-byte marker, right window and dots: 2,018 bytes at most.
    EXPECT_LE(marked.size(), 3 + 1000 + 11 + 1001 + 3);
    EXPECT_EQ(" FROM", marked.substr(marker - 5, 5));
    // The window ends on a whole character: 1,000 bytes after the marker
    // fall inside one, so it takes one more byte.
    EXPECT_EQ(1001u, marked.size() - 3 - (marker + 11));
    EXPECT_EQ("\xc3\xa9...", marked.substr(marked.size() - 5));
    // With both sides shorter than the window, nothing is cut and no dots appear.
    const Failure shortOne = ParseFailure("SELECT a FROM FROM t");
    EXPECT_EQ("SELECT a FROM FROM<<< ??? >>> t", shortOne.m_parameters[1]);
}
