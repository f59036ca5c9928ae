// Values at execution for an engine that runs while they arrive and asks
// for each one it wants ("STREAM" in the test engine's language): the
// order of SQLParamData follows the engine, rows before the one it asks
// for are supplied but not pushed, and a request it may not make ends the
// execution with the engine cancelled.
#include "dm_client.h"
#include "tools/tests/helpers.h"

#include <fstream>
#include <string>
#include <vector>

using namespace DMTest;

namespace {

// The engine's steps since the last call, one per line.
std::vector<std::string> StreamingDMTakeLog(const std::string& in_path)
{
    // A log that does not exist yet simply gives no lines, the same answer as an empty one.
    std::vector<std::string> lines;
    std::ifstream log(in_path);
    for (std::string line; std::getline(log, line);)
    {
        lines.push_back(line);
    }
    // Opening with trunc empties the file at once, so the next call returns only later steps.
    // Reading the log therefore consumes it, and a test that needs the lines twice must keep the
    // vector.
    std::ofstream(in_path, std::ios::trunc);
    return lines;
}

// Answers every SQLParamData with "r<row>p<parameter>", the parameter
// taken from the token and the row from the rows-processed count. Gives
// the "row:parameter" asked for, in order, and the last return code.
struct StreamingDMSupplied
{
    std::vector<std::string> m_asked;
    // Never SQL_NEED_DATA when it comes from StreamingDMSupply, which keeps answering until some
    // other code arrives.
    SQLRETURN m_last;
};

// in_processed has to be a reference: the driver updates the bound counter during the SQLParamData
// calls, and a copy would name the same row for every value.
StreamingDMSupplied StreamingDMSupply(SQLHSTMT in_stmt, const SQLULEN& in_processed)
{
    StreamingDMSupplied supplied{{}, SQL_SUCCESS};
    for (;;)
    {
        SQLPOINTER token = nullptr;
        // Each call has two effects: it closes the value sent in the previous round and fetches
        // the token of the next one. An error in the engine's next request thus surfaces here,
        // after the put has succeeded.
        supplied.m_last = SQLParamData(in_stmt, &token);
        if (SQL_NEED_DATA != supplied.m_last)
        {
            return supplied;
        }
        // The token is the parameter number itself, as bound by StreamingDMStatement. Row 2 and
        // parameter 1 give "2:1" here and the value "r2p1", whose 4 bytes appear in the log as
        // "push 2:1 4".
        const std::string at =
            std::to_string(in_processed) + ":" + std::to_string(reinterpret_cast<SQLULEN>(token));
        supplied.m_asked.push_back(at);
        const std::string value = "r" + std::to_string(in_processed) + "p" + std::to_string(reinterpret_cast<SQLULEN>(token));
        // Anything but plain success stops the loop and is reported as SQL_ERROR, a warning
        // included; the diagnostics stay on the statement.
        if (SQL_SUCCESS != SQLPutData(in_stmt, const_cast<char*>(value.data()), static_cast<SQLLEN>(value.size())))
        {
            supplied.m_last = SQL_ERROR;
            return supplied;
        }
    }
}

// A statement over parameter arrays whose text parameters 1 and 2 are
// supplied at execution in every row.
struct StreamingDMStatement
{
    // in_rows may be at most 4, the size of m_atExec, because the driver reads one indicator per
    // row from it. in_operations is kept by address, so the caller's array must outlive the
    // executions.
    StreamingDMStatement(SQLULEN in_rows, SQLUSMALLINT* in_operations = nullptr)
    {
        m_logPath = m_logDir.File("engine.log");
        setenv("ODBCTEST_ENGINE_LOG", m_logPath.c_str(), 1);
        for (SQLLEN& length : m_atExec)
        {
            length = SQL_DATA_AT_EXEC;
        }
        SQLSetStmtAttr(m_client.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(in_rows), 0);
        // The driver holds the address of m_processed from here on, so the object must not be
        // copied or moved while its statement is used.
        SQLSetStmtAttr(m_client.m_stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &m_processed, 0);
        if (nullptr != in_operations)
        {
            SQLSetStmtAttr(m_client.m_stmt, SQL_ATTR_PARAM_OPERATION_PTR, in_operations, 0);
        }
        for (SQLUSMALLINT parameter = 1; parameter <= 2; ++parameter)
        {
            // The value pointer carries the parameter number and is never a real address; it comes
            // back as the token from SQLParamData. Both parameters share one indicator array,
            // since each row of both is supplied at execution.
            EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(m_client.m_stmt, parameter, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                                    20, 0, reinterpret_cast<SQLPOINTER>(parameter), 0, m_atExec));
        }
    }
    ~StreamingDMStatement() { unsetenv("ODBCTEST_ENGINE_LOG"); }

    // Without SQL_NEED_DATA there is nothing to supply, so the first return code is handed back
    // with an empty list. Callers can therefore check m_last alike for runs with and without
    // values at execution.
    StreamingDMSupplied Run(const char* in_text)
    {
        const SQLRETURN first = SQLExecDirect(m_client.m_stmt, SqlText(in_text), SQL_NTS);
        if (SQL_NEED_DATA != first)
        {
            return StreamingDMSupplied{{}, first};
        }
        return StreamingDMSupply(m_client.m_stmt, m_processed);
    }
    std::vector<std::string> Log() { return StreamingDMTakeLog(m_logPath); }

    // Members are destroyed in reverse order, so declaring the directory before m_client keeps it
    // in place until the statement and its connection are gone.
    TempDir m_logDir;
    std::string m_logPath;
    StatementClient m_client;
    SQLLEN m_atExec[4];
    SQLULEN m_processed = 0;
};

} // namespace

// The plain case: the engine wants every value, set by set, for two rows of two parameters.
TEST(StreamingExecutionThroughTheDriverManager, TheEngineAsksForTheValuesWhileItRuns)
{
    InFreshProcess([] {
        StreamingDMStatement statement(2);
        const StreamingDMSupplied supplied = statement.Run("ECHO ? ? STREAM");
        EXPECT_EQ(SQL_SUCCESS, supplied.m_last) << statement.m_client.StmtStates();
        EXPECT_EQ(std::vector<std::string>({"1:1", "1:2", "2:1", "2:2"}), supplied.m_asked);
        // Request and push alternate, which shows that each value reaches the engine before it
        // asks for the next and that none are gathered beforehand.
        EXPECT_EQ(std::vector<std::string>({"execute", "request 1:1", "push 1:1 4", "request 1:2", "push 1:2 4",
                                            "request 2:1", "push 2:1 4", "request 2:2", "push 2:2 4", "finalize"}),
                  statement.Log());
        EXPECT_EQ(std::vector<std::string>({"r1p1|r1p2", "r2p1|r2p2"}), ResultRows(statement.m_client.m_stmt, 2));
        EXPECT_EQ(2u, statement.m_processed);
    });
}

// Runs an execution with a skipped row under two request orders and compares three views of it:
// what the application was asked, what the engine received, and what it echoed.
TEST(StreamingExecutionThroughTheDriverManager, TheEnginesOrderAndIgnoredRows)
{
    struct Case
    {
        const char* m_what;
        const char* m_text;
        // Counted in the application's rows, while m_pushes counts the engine's sets, which leave
        // out ignored rows. A request for 2:2 is therefore asked of the application as "3:2" and
        // logged as "push 2:2 4".
        std::vector<std::string> m_asked;
        std::vector<std::string> m_pushes;
        // A value that was never pushed is echoed as an empty column, as in "|r1p2" for the first
        // row of the second case.
        std::vector<std::string> m_rows;
    };
    // Row 2 of 3 is ignored: the engine's sets 1 and 2 are rows 1 and 3.
    const std::vector<Case> cases = {
        {"parameter by parameter", "ECHO ? ? STREAM REQUEST 1:2 2:2 1:1 2:1", {"1:2", "3:2", "1:1", "3:1"},
         {"push 1:2 4", "push 2:2 4", "push 1:1 4", "push 2:1 4"}, {"r1p1|r1p2", "r3p1|r3p2"}},
        // Asking for set 2 first: row 1 is supplied and checked, never pushed.
        {"a later set first", "ECHO ? ? STREAM REQUEST 2:1 1:2 2:2", {"1:1", "3:1", "1:2", "3:2"},
         {"push 2:1 4", "push 1:2 4", "push 2:2 4"}, {"|r1p2", "r3p1|r3p2"}},
    };
    for (const Case& c : cases)
    {
        InFreshProcess([&c] {
            // Declared before the statement so that it is still alive while the driver reads it by
            // address.
            SQLUSMALLINT operations[3] = {SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED};
            StreamingDMStatement statement(3, operations);
            const StreamingDMSupplied supplied = statement.Run(c.m_text);
            EXPECT_EQ(SQL_SUCCESS, supplied.m_last) << c.m_what << ": " << statement.m_client.StmtStates();
            EXPECT_EQ(c.m_asked, supplied.m_asked) << c.m_what;
            std::vector<std::string> pushes;
            for (const std::string& line : statement.Log())
            {
                // Only the pushes are kept, so the requests and the execute and finalize lines do
                // not take part in the comparison.
                if (0 == line.compare(0, 5, "push "))
                {
                    pushes.push_back(line);
                }
            }
            EXPECT_EQ(c.m_pushes, pushes) << c.m_what;
            EXPECT_EQ(c.m_rows, ResultRows(statement.m_client.m_stmt, 2)) << c.m_what;
        });
    }
}

// Each text makes the engine ask for something it may not have, and the same checks apply
// whichever request it is: one HY000 record, a cancelled engine and a statement that can run
// again.
TEST(StreamingExecutionThroughTheDriverManager, ARequestTheEngineMayNotMakeCancelsIt)
{
    struct Case
    {
        const char* m_what;
        const char* m_text;
        // How many values the application gave before the refusal. For "2:2 1:2" it is 2: reaching
        // set 2 takes parameter 2 of rows 1 and 2, and only then does the request for the passed
        // row 1 fail.
        size_t m_supplied;
    };
    const std::vector<Case> cases = {
        {"a set beyond the rows", "ECHO ? ? STREAM REQUEST 3:1", 0},
        {"a parameter beyond the count", "ECHO ? ? STREAM REQUEST 1:3", 0},
        {"a set asked for twice", "ECHO ? ? STREAM REQUEST 1:1 1:1", 1},
        {"an earlier set after a later one", "ECHO ? ? STREAM REQUEST 2:2 1:2", 2},
    };
    for (const Case& c : cases)
    {
        InFreshProcess([&c] {
            StreamingDMStatement statement(2);
            const StreamingDMSupplied supplied = statement.Run(c.m_text);
            EXPECT_EQ(SQL_ERROR, supplied.m_last) << c.m_what;
            EXPECT_EQ(c.m_supplied, supplied.m_asked.size()) << c.m_what;
            // Taken before the statement is run again below, since a new execution would replace
            // the records.
            const std::vector<Record> records = Records(SQL_HANDLE_STMT, statement.m_client.m_stmt);
            ASSERT_EQ(1u, records.size()) << c.m_what;
            EXPECT_EQ("HY000", records[0].m_state) << c.m_what;
            EXPECT_NE(std::string::npos, records[0].m_message.find("asked for a parameter value at execution"))
                << c.m_what << ": " << records[0].m_message;
            const std::vector<std::string> log = statement.Log();
            // Guards the call to back(), which is undefined on an empty vector.
            ASSERT_FALSE(log.empty()) << c.m_what;
            EXPECT_EQ("cancel", log.back()) << c.m_what;
            // The statement is out of the sequence and runs again.
            EXPECT_EQ(SQL_SUCCESS, statement.Run("ECHO ? ? STREAM").m_last) << c.m_what;
        });
    }
}

// Uses one statement for three executions in turn: cancelled, completed with a converted number,
// and refused. It calls SQLParamData by hand because StreamingDMSupply would answer each request
// without stopping.
TEST(StreamingExecutionThroughTheDriverManager, CancelAndValuesTheDriverConvertsFirst)
{
    InFreshProcess([] {
        StreamingDMStatement statement(1);
        // Cancelled while the application is asked for a value.
        ASSERT_EQ(SQL_NEED_DATA, SQLExecDirect(statement.m_client.m_stmt, SqlText("ECHO ? ? STREAM"), SQL_NTS));
        SQLPOINTER token = nullptr;
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(statement.m_client.m_stmt, &token));
        // The cancel arrives after the engine's request and before any SQLPutData, so the log ends
        // in "cancel" with no push. The statement has then left the data-at-execution sequence,
        // which is why the next SQLParamData is HY010.
        EXPECT_EQ(SQL_SUCCESS, SQLCancel(statement.m_client.m_stmt));
        EXPECT_EQ(std::vector<std::string>({"execute", "request 1:1", "cancel"}), statement.Log());
        EXPECT_EQ(SQL_ERROR, SQLParamData(statement.m_client.m_stmt, &token));
        EXPECT_EQ("HY010", statement.m_client.StmtStates());

        // A number at execution is converted by the driver before the
        // engine runs; the engine asks only for the text.
        SQLLEN numberAtExec = SQL_DATA_AT_EXEC;
        // Only parameter 2 is bound anew; parameter 1 keeps its text binding from the constructor.
        // A single indicator is enough because this statement has one row.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(statement.m_client.m_stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER,
                                                0, 0, reinterpret_cast<SQLPOINTER>(2), 0, &numberAtExec));
        ASSERT_EQ(SQL_NEED_DATA, SQLExecDirect(statement.m_client.m_stmt, SqlText("ECHO ? ? STREAM"), SQL_NTS));
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(statement.m_client.m_stmt, &token));
        // Parameter 2 comes before parameter 1, and the log is still empty: the number is
        // collected before the engine has even started.
        EXPECT_EQ(reinterpret_cast<SQLPOINTER>(2), token);
        EXPECT_EQ(std::vector<std::string>(), statement.Log());
        SQLINTEGER number = 42;
        // The length is ignored for a fixed-size C type such as SQL_C_SLONG, so 0 does not mean an
        // empty value.
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(statement.m_client.m_stmt, &number, 0));
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(statement.m_client.m_stmt, &token));
        EXPECT_EQ(reinterpret_cast<SQLPOINTER>(1), token);
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(statement.m_client.m_stmt, const_cast<char*>("abc"), SQL_NTS));
        ASSERT_EQ(SQL_SUCCESS, SQLParamData(statement.m_client.m_stmt, &token));
        // The engine sees a request for the text alone; the number 42 had already been passed to
        // it, as the echoed row shows. The push counts 3 bytes for "abc", without the terminator.
        EXPECT_EQ(std::vector<std::string>({"execute", "request 1:1", "push 1:1 3", "finalize"}), statement.Log());
        EXPECT_EQ(std::vector<std::string>({"abc|42"}), ResultRows(statement.m_client.m_stmt, 2));
        // The engine asking for the number it already has is refused.
        ASSERT_EQ(SQL_NEED_DATA,
                  SQLExecDirect(statement.m_client.m_stmt, SqlText("ECHO ? ? STREAM REQUEST 1:2"), SQL_NTS));
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(statement.m_client.m_stmt, &token));
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(statement.m_client.m_stmt, &number, 0));
        // The driver takes the number first and only then starts the engine, so the bad request
        // comes to light in this call and not in SQLExecDirect.
        EXPECT_EQ(SQL_ERROR, SQLParamData(statement.m_client.m_stmt, &token));
        EXPECT_EQ("HY000", statement.m_client.StmtStates());
    });
}

// The same streaming text with ordinary bound buffers must not enter the data-at-execution
// sequence at all.
TEST(StreamingExecutionThroughTheDriverManager, WithoutValuesAtExecutionTheEngineRunsAtOnce)
{
    InFreshProcess([] {
        StreamingDMStatement statement(1);
        char text[] = "bound";
        SQLLEN length = SQL_NTS;
        for (SQLUSMALLINT parameter = 1; parameter <= 2; ++parameter)
        {
            // Replaces both bindings made by the constructor, so no indicator says
            // SQL_DATA_AT_EXEC any more. The two parameters can share one buffer because both are
            // only read.
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(statement.m_client.m_stmt, parameter, SQL_PARAM_INPUT, SQL_C_CHAR,
                                                    SQL_VARCHAR, 20, 0, text, sizeof(text), &length));
        }
        EXPECT_EQ(SQL_SUCCESS, statement.Run("ECHO ? ? STREAM").m_last) << statement.m_client.StmtStates();
        // No request lines either: with all values present at the start the engine has nothing to
        // ask for.
        EXPECT_EQ(std::vector<std::string>({"execute", "finalize"}), statement.Log());
        EXPECT_EQ(std::vector<std::string>({"bound|bound"}), ResultRows(statement.m_client.m_stmt, 2));
        // An update that touches no rows answers SQL_NO_DATA in ODBC 3, and Run passes that code
        // through unchanged.
        EXPECT_EQ(SQL_NO_DATA, statement.Run("UPDATE 0 STREAM").m_last);
    });
}
