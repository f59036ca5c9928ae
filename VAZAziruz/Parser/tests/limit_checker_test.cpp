// The limit checker as the parse meets it: lengths and counts against the
// connection's limits, reserved keywords, the skip flag, return escapes.
#include "ParserTestHelpers.h"

#include "VAZAziruz/Parser/PSLimitChecker.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;
using namespace ParserTest;

namespace {

// Runs statements through the parser against a connection whose limits, keywords or return-escape
// mask were set beforehand, and judges the result by the Failure that ParseFailure returns;
// m_failed is false when the statement was accepted. Limited serves the tests of a single limit
// and makes a new connection for each call, so no setting carries over from one row to the next.
// The skip flag is tested on PSLimitChecker itself, since it is a constructor argument.
Failure Limited(const std::string& in_sql, PSConnectionProperty in_key, tolva_uint32 in_limit)
{
    PSTestConnection connection;
    connection.SetLimit(in_key, in_limit);
    return ParseFailure(in_sql, connection);
}

} // namespace

TEST(LimitChecker, LengthsAndCountsAgainstTheirLimits)
{
    // Rows sit on either side of a boundary. 'ab' is 4 bytes with its quotes and passes a limit of
    // 4, while 'abc' is 5 and fails. 'a''b' is 6 bytes and fails at 5; with the doubled quote
    // collapsed it would be 5 and pass.
    const struct
    {
        const char* m_sql;
        PSConnectionProperty m_key;
        // The limit is inclusive, and for the identifier length 0 is a real limit, not a sign for
        // "unlimited": even a one-letter name fails.
        tolva_uint32 m_limit;
        const char* m_key_expected; // nullptr when the statement is within the limit
    } cases[] = {
        // A character literal is measured as scanned, quotes and doubled quotes included.
        {"SELECT 'ab'", PS_CONN_MAX_CHAR_LITERAL_LEN, 4, nullptr},
        {"SELECT 'abc'", PS_CONN_MAX_CHAR_LITERAL_LEN, 4, "MaxCharLiteralLenExceeded"},
        {"SELECT 'a''b'", PS_CONN_MAX_CHAR_LITERAL_LEN, 5, "MaxCharLiteralLenExceeded"},
        {"SELECT abcd", PS_CONN_MAX_IDENTIFIER_LEN, 4, nullptr},
        {"SELECT abcde", PS_CONN_MAX_IDENTIFIER_LEN, 4, "MaxIdentifierLenExceeded"},
        {"SELECT a", PS_CONN_MAX_IDENTIFIER_LEN, 0, "MaxIdentifierLenExceeded"},
        {"SELECT 1 FROM abc", PS_CONN_MAX_TABLE_NAME_LEN, 2, "MaxTableNameLenExceeded"},
        {"SELECT 1 FROM s.t", PS_CONN_MAX_SCHEMA_NAME_LEN, 1, nullptr},
        {"SELECT 1 FROM ss.t", PS_CONN_MAX_SCHEMA_NAME_LEN, 1, "MaxSchemaNameLenExceeded"},
        {"SELECT cc..t.a FROM t", PS_CONN_MAX_CATALOG_NAME_LEN, 1, "MaxCatalogNameLenExceeded"},
        {"SELECT abc FROM t", PS_CONN_MAX_COLUMN_NAME_LEN, 2, "MaxColumnNameLenExceeded"},
        {"{CALL proc}", PS_CONN_MAX_PROCEDURE_NAME_LEN, 3, "MaxProcedureNameLenExceeded"},
        {"SELECT 1", PS_CONN_MAX_STATEMENT_LEN, 8, nullptr},
        {"SELECT 12", PS_CONN_MAX_STATEMENT_LEN, 8, "MaxStatementLenExceeded"},
        // Counts add up over every query block of a statement.
        {"SELECT a, b, c FROM t WHERE a IN (SELECT d, e, f FROM u)", PS_CONN_MAX_COLUMNS_IN_SELECT, 6, nullptr},
        {"SELECT a, b, c FROM t WHERE a IN (SELECT d, e, f FROM u)", PS_CONN_MAX_COLUMNS_IN_SELECT, 5,
         "MaxColumnsInSelectExceeded"},
        {"SELECT a FROM t GROUP BY a, b", PS_CONN_MAX_COLUMNS_IN_GROUP_BY, 1, "MaxColumnsInGroupByExceeded"},
        {"SELECT a FROM t ORDER BY a, b", PS_CONN_MAX_COLUMNS_IN_ORDER_BY, 2, nullptr},
        {"SELECT 1 FROM t, u, (SELECT 1 FROM v) x", PS_CONN_MAX_TABLES_IN_SELECT, 2, "MaxTablesInSelectExceeded"},
        {"TABLE t", PS_CONN_MAX_COLUMNS_IN_SELECT, 1, nullptr},
    };
    for (const auto& c : cases)
    {
        const Failure failure = Limited(c.m_sql, c.m_key, c.m_limit);
        // Accepted rows must leave here, because comparing a null m_key_expected with a
        // std::string below would be undefined behaviour.
        if (nullptr == c.m_key_expected)
        {
            EXPECT_FALSE(failure.m_failed) << c.m_sql << ": " << failure.m_key;
            continue;
        }
        EXPECT_EQ(c.m_key_expected, failure.m_key) << c.m_sql;
        EXPECT_EQ("42000", failure.m_sqlState) << c.m_sql;
        // Stops the test before back() is called on an empty vector.
        ASSERT_FALSE(failure.m_parameters.empty()) << c.m_sql;
        // The limit is the last parameter, whatever comes before it; the next test finds the
        // offending name in front.
        EXPECT_EQ(std::to_string(c.m_limit), failure.m_parameters.back()) << c.m_sql;
    }
}

TEST(LimitChecker, NonAsciiNamesAreBytesToTheLexerAndCodeUnitsToTheGrammar)
{
    // Ten two-byte characters.
    const std::string name = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    // The grammar's check counts 10 code units for this name, which just fits the limit of 10.
    EXPECT_FALSE(Limited("SELECT 1 FROM " + name, PS_CONN_MAX_TABLE_NAME_LEN, 10).m_failed);
    // The same name and number now fail, because the lexer's check counts 20 bytes.
    const Failure failure = Limited("SELECT 1 FROM " + name, PS_CONN_MAX_IDENTIFIER_LEN, 10);
    EXPECT_EQ("MaxIdentifierLenExceeded", failure.m_key);
    ASSERT_EQ(2u, failure.m_parameters.size());
    EXPECT_EQ(name, failure.m_parameters[0]);
}

TEST(LimitChecker, ReservedKeywords)
{
    PSTestConnection connection;
    // Blanks around the commas belong to no keyword.
    connection.SetKeywords(tolva_wstring(L"ALPHA, beta ,gamma"));
    // The match ignores case, while the error repeats the name as the statement spelled it.
    const Failure table = ParseFailure("SELECT 1 FROM Beta", connection);
    EXPECT_EQ("ReservedKeywordUsed", table.m_key);
    EXPECT_EQ("42000", table.m_sqlState);
    ASSERT_EQ(1u, table.m_parameters.size());
    EXPECT_EQ("Beta", table.m_parameters[0]);
    EXPECT_EQ("ReservedKeywordUsed", ParseFailure("SELECT gamma FROM t", connection).m_key);
    EXPECT_EQ("ReservedKeywordUsed", ParseFailure("SELECT 1 FROM t alpha", connection).m_key);
    // Quoted column names skip the check; quoted qualifiers and correlation names do not.
    EXPECT_FALSE(ParseFailure("SELECT \"Beta\" FROM t", connection).m_failed);
    EXPECT_EQ("ReservedKeywordUsed", ParseFailure("SELECT \"beta\".a FROM t", connection).m_key);
    EXPECT_EQ("ReservedKeywordUsed", ParseFailure("SELECT 1 FROM t AS \"ALPHA\"", connection).m_key);
    // A keyword must match the whole name; ALPHA at its start is not enough.
    EXPECT_FALSE(ParseFailure("SELECT alphabet FROM t", connection).m_failed);
}

TEST(LimitChecker, SkipFlagLeavesOnlyTheIdentifierLength)
{
    PSTestConnection connection;
    connection.SetKeywords(tolva_wstring(L"beta"));
    connection.SetLimit(PS_CONN_MAX_CHAR_LITERAL_LEN, 2);
    connection.SetLimit(PS_CONN_MAX_IDENTIFIER_LEN, 4);
    // The last argument is the skip flag. The 8-byte literal then passes a limit of 2 and the
    // keyword goes unreported, but the 5-letter identifier still fails at 4.
    PSLimitChecker checker(&connection, true, true);
    EXPECT_NO_THROW(checker.CheckKeywordViolation(tolva_wstring(L"beta")));
    EXPECT_NO_THROW(checker.CheckMaxCharLiteralLen("'abcdef'"));
    EXPECT_THROW(checker.CheckMaxIdentifierLen("abcde"), ErrorException);
    // The same connection with the flag off: these throws show that the silence above came from
    // the flag and not from settings that had no effect.
    PSLimitChecker strict(&connection, true, false);
    EXPECT_THROW(strict.CheckKeywordViolation(tolva_wstring(L"BETA")), ErrorException);
    EXPECT_THROW(strict.CheckMaxCharLiteralLen("'abcdef'"), ErrorException);
}

TEST(LimitChecker, ReturnEscapeNeedsTheConnectionsSupport)
{
    const struct
    {
        const char* m_statement;
        // Each kind of statement looks at its own bits. Two value rows fail with 0x1 and pass with
        // 0x5, so 0x4 makes the difference; UPDATE passes with 0x40 and fails with 0x100, and
        // DELETE the other way round. SELECT fails even with all nine low bits set, as its refusal
        // does not depend on the mask.
        tolva_uint32 m_mask;
        const char* m_key; // nullptr when accepted
    } cases[] = {
        {"INSERT INTO t DEFAULT VALUES", 0x1, nullptr},
        {"INSERT INTO t DEFAULT VALUES", 0x2, "RECSingleValueInsertNotSupported"},
        {"INSERT INTO t VALUES (1)", 0x1, nullptr},
        {"INSERT INTO t VALUES (1), (2)", 0x1, "RECMultipleValueInsertNotSupported"},
        {"INSERT INTO t VALUES (1), (2)", 0x5, nullptr},
        {"INSERT INTO t SELECT a FROM u", 0x5, "RECInsertSelectNotSupported"},
        {"INSERT INTO t SELECT a FROM u", 0x10, nullptr},
        {"UPDATE t SET a = 1", 0x100, "RECUpdateNotSupported"},
        {"UPDATE t SET a = 1", 0x40, nullptr},
        {"DELETE FROM t", 0x40, "RECDeleteNotSupported"},
        {"DELETE FROM t", 0x100, nullptr},
        {"SELECT 1", 0x1ff, "InvalidParseTree"},
    };
    for (const auto& c : cases)
    {
        PSTestConnection connection;
        connection.SetLimit(PS_CONN_RETURN_ESCAPE_CLAUSE, c.m_mask);
        // The statement travels inside a quoted string, so a row must not contain a single quote
        // of its own.
        const Failure failure = ParseFailure(std::string("{RETURN id FROM '") + c.m_statement + "'}", connection);
        if (nullptr == c.m_key)
        {
            EXPECT_FALSE(failure.m_failed) << c.m_statement << ": " << failure.m_key;
            continue;
        }
        EXPECT_EQ(c.m_key, failure.m_key) << c.m_statement;
        // The std::string makes this a comparison of contents, not of pointers. Missing support
        // reports HYC00, a statement kind that cannot be used here HY000.
        EXPECT_EQ(std::string("InvalidParseTree") == c.m_key ? "HY000" : "HYC00", failure.m_sqlState) << c.m_statement;
    }
}
