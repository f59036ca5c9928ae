// The texts a user reads for the parser's failures: each raised for real and
// looked up in the driver's message files through the data store interface's
// message source, with the component, the code and the parameters filled in.
#include "ParserTestHelpers.h"

#include "DSI/DSIMessageSource.h"
#include "Support/PlatformAbstraction/TolvaSettingReader.h"
#include "Support/SQLState.h"
#include "VAZAziruz/Parser/PSSql92Generator.h"

#include <gtest/gtest.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Each test gets its own connection and message source, so limits and keywords set in one test do
// not reach the next. FinishedText parses over that connection and turns the raised exception into
// text through the same source.
class ParserMessageTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is set before the message source is constructed, so the source never exists
        // without knowing where its files are.
        TolvaSettingReader::SetErrorMessagesPath(std::string(DOCODBC_SOURCE_DIR) + "/messages/");
        m_source = SharedPtr<DSI::DSIMessageSource>(new DSI::DSIMessageSource(true));
        m_connection.SetMessageSource(m_source);
    }

    void TearDown() override
    {
        // The connection gives up its reference first and the fixture then drops its own, so both
        // are gone before the settings are finalized.
        m_connection.SetMessageSource(SharedPtr<IMessageSource>());
        m_source.Reset();
        TolvaSettingReader::Finalize();
    }

    // The finished text of what parsing in_sql raises, its native code and SQLSTATE.
    std::string FinishedText(const std::string& in_sql, tolva_int32* out_code = nullptr,
                             std::string* out_sqlState = nullptr)
    {
        try
        {
            ParserTest::Parse(in_sql, m_connection);
        }
        catch (const ErrorException& e)
        {
            // The code, state and text are asked of a copy, which leaves the caught object as it
            // was thrown.
            ErrorException raised(e);
            if (nullptr != out_code)
            {
                *out_code = raised.GetNativeErrorCode(m_source.Get(), "en-US");
            }
            if (nullptr != out_sqlState)
            {
                *out_sqlState = SQLState::GetSQLStateText(raised.GetStateKey());
            }
            return raised.GetMessageText(m_source.Get(), "en-US").GetAsUTF8();
        }
        // FAIL() returns without a value and would not compile in a function returning a string,
        // so the failure is recorded and an empty text returned, which then fails the caller's
        // comparison too.
        ADD_FAILURE() << "parsed: " << in_sql;
        return "";
    }

    SharedPtr<DSI::DSIMessageSource> m_source;
    PSTestConnection m_connection;
};

TEST_F(ParserMessageTexts, ASyntaxErrorNamesItsCauseAndMarksTheStatement)
{
    tolva_int32 code = 0;
    std::string sqlState;
    // The marker is inserted where parsing stopped, here right after the second FROM, and the rest
    // of the statement follows it unchanged.
    EXPECT_EQ("[Tolva][SQLEngine] (4169) Error parsing the statement (syntax error): SELECT a FROM FROM<<< ??? >>> t",
              FinishedText("SELECT a FROM FROM t", &code, &sqlState));
    EXPECT_EQ(4169, code);
    // 42000 is the SQLSTATE for a syntax error or access violation.
    EXPECT_EQ("42000", sqlState);
}

TEST_F(ParserMessageTexts, TheGrammarsOwnErrorKeysAreLookedUpAsTheCause)
{
    // The cause is the looked-up text, with its own component and code.
    EXPECT_EQ("[Tolva][SQLEngine] (4169) Error parsing the statement ([Tolva][SQLEngine] (4116) TOP and LIMIT cannot "
              "be used in the same query.): SELECT TOP 3 a FROM t LIMIT 5<<< ??? >>>",
              FinishedText("SELECT TOP 3 a FROM t LIMIT 5"));
    // Here the marker stands before the literal and after the blank, so the text on either side of
    // it still joins up to the original statement.
    EXPECT_EQ("[Tolva][SQLEngine] (4169) Error parsing the statement ([Tolva][SQLEngine] (4172) Syntax error.): "
              "SELECT {dt <<< ??? >>>'2020-01-01'}",
              FinishedText("SELECT {dt '2020-01-01'}"));
}

TEST_F(ParserMessageTexts, LimitAndScannerErrorsFillTheirParameters)
{
    // These settings hold for all the cases below, so each statement must break just one of them.
    // The first identifier has 13 characters against a limit of 12, while SQL_TSI_FOO has 11 and
    // passes the length check to reach its own error.
    m_connection.SetLimit(PS_CONN_MAX_IDENTIFIER_LEN, 12);
    // The list has LINES and the statement has Lines: the match ignores case, and the message
    // keeps the user's spelling.
    m_connection.SetKeywords(tolva_wstring("ORDERS,LINES"));
    m_connection.SetLimit(PS_CONN_MAX_COLUMNS_IN_SELECT, 2);
    struct
    {
        const char* m_sql;
        tolva_int32 m_code;
        const char* m_text;
    } const cases[] = {
        {"SELECT abcdefghijklm FROM t", 4105, "The identifier abcdefghijklm exceeds the maximum length of 12."},
        {"SELECT a FROM Lines", 4111, "The reserved keyword Lines cannot be used as a name."},
        {"SELECT a, b, c FROM t", 4102, "The select list has more than the maximum of 2 columns."},
        {"SELECT SQL_TSI_FOO FROM t", 4112, "Invalid SQL data type: SQL_TSI_FOO."},
        {"SELECT CAST(a AS INTERVAL DAY(10)) FROM t", 4018,
         "The leading field precision of an interval must be from 1 to 9."},
        {"{RETURN a FROM 'DELETE FROM t'}", 4160, "DELETE is not supported in a return escape."},
    };
    for (const auto& c : cases)
    {
        tolva_int32 code = 0;
        // These errors carry their own code at the front. They are not wrapped as the cause of a
        // 4169 as the grammar's errors are.
        EXPECT_EQ("[Tolva][SQLEngine] (" + std::to_string(c.m_code) + ") " + c.m_text, FinishedText(c.m_sql, &code))
            << c.m_sql;
        EXPECT_EQ(c.m_code, code) << c.m_sql;
    }
}

TEST_F(ParserMessageTexts, AnInternalErrorOfTheGeneratorReportsWhereUnderTheSupportComponent)
{
    PSSql92Generator generator(true, false);
    try
    {
        // No root node has been set, which is what makes this call throw.
        generator.GenerateSqlStatement();
        ADD_FAILURE() << "generated without a tree";
    }
    catch (const ErrorException& e)
    {
        ErrorException raised(e);
        const std::string text = raised.GetMessageText(m_source.Get(), "en-US").GetAsUTF8();
        // The number after this prefix is a source line and moves with edits to the generator, so
        // only the start, the end and the presence of a digit are compared.
        const std::string start = "[Tolva][Support] (3033) Invalid argument (PSSql92Generator, line ";
        EXPECT_EQ(start, text.substr(0, start.size()));
        EXPECT_EQ(").", text.substr(text.size() - 2));
        EXPECT_NE(std::string::npos, text.find_first_of("0123456789", start.size())) << text;
    }
}

} // namespace
