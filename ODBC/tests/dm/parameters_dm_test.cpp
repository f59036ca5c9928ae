// Parameters as unixODBC's clients send them: arrays with an operation
// array and statuses, output parameters written back row by row, and
// values supplied at execution through SQLParamData and SQLPutData.
#include "dm_client.h"

#include <cstring>
#include <vector>

using namespace DMTest;

namespace {

// Exercises the parameter side of ODBC through the driver manager. Each test body runs in its own
// process with its own StatementClient, sets statement attributes, binds application buffers and
// runs small text commands such as ECHO, then compares the returned rows, statuses or SQLSTATEs.
// Attributes and bindings stay on the statement handle between executions, and ODBC keeps only the
// addresses of bound buffers, so those must stay alive until the last execution that uses them.
// The helper passes a string length of 0, which suits integer and pointer attributes but not text
// ones.
SQLRETURN ParametersDMSetAttr(SQLHSTMT in_stmt, SQLINTEGER in_attribute, SQLPOINTER in_value)
{
    return SQLSetStmtAttr(in_stmt, in_attribute, in_value, 0);
}

} // namespace

TEST(ParametersThroughTheDriverManager, IgnoredRowsAreSkippedAndStatusesComeBackInApplicationRows)
{
    InFreshProcess([] {
        StatementClient client;
        SQLINTEGER values[5] = {10, 20, 30, 40, 50};
        SQLLEN lengths[5] = {0, 0, 0, 0, 0};
        // Rows 2, 3 and 5 proceed, so the engine sees them as its sets 1, 2 and 3. Everything
        // reported back has to be mapped from those set numbers to these row numbers.
        SQLUSMALLINT operations[5] = {SQL_PARAM_IGNORE, SQL_PARAM_PROCEED, SQL_PARAM_PROCEED, SQL_PARAM_IGNORE,
                                      SQL_PARAM_PROCEED};
        SQLUSMALLINT statuses[5];
        SQLULEN processed = 0;
        // The count travels in the pointer argument itself: 5 is the value, not an address. The
        // three attributes that follow take real addresses, which are used at each execution.
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(5)));
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAM_OPERATION_PTR, operations));
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAM_STATUS_PTR, statuses));
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                values, 0, lengths));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("ECHO ?"), SQL_NTS));
        EXPECT_EQ(std::vector<std::string>({"20", "30", "50"}), ResultRows(client.m_stmt, 1));
        const SQLUSMALLINT expected[5] = {SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED,
                                          SQL_PARAM_SUCCESS};
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(expected[i], statuses[i]) << "row " << i + 1;
        }
        // Ignored rows count as processed: the result is 5, the size of the array, not 3, the
        // number of sets sent.
        EXPECT_EQ(5u, processed);

        // The engine fails its set 2, which is the application's row 3.
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, SQLExecDirect(client.m_stmt, SqlText("ECHO ? ERRSET 2"), SQL_NTS));
        SQLLEN row = 0;
        // The second run reuses the same operation array, so set 2 is again row 3, the one holding
        // 30. The diagnostic must carry the application's row number, as must the status at index
        // 2, while row 2 still reports success.
        EXPECT_EQ(SQL_SUCCESS, SQLGetDiagField(SQL_HANDLE_STMT, client.m_stmt, 1, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
        EXPECT_EQ(3, row);
        EXPECT_EQ(SQL_PARAM_ERROR, statuses[2]);
        EXPECT_EQ(SQL_PARAM_SUCCESS, statuses[1]);
        EXPECT_EQ(std::vector<std::string>({"20", "50"}), ResultRows(client.m_stmt, 1));
    });
}

TEST(ParametersThroughTheDriverManager, RowWiseParametersWithABindOffset)
{
    InFreshProcess([] {
        StatementClient client;
        // One parameter set per struct, each value next to its length. The array is walked in
        // steps of sizeof(Row), so padding between members does no harm.
        struct Row
        {
            char m_text[8];
            SQLLEN m_textLength;
            SQLINTEGER m_number;
            SQLLEN m_numberLength;
        };
        // The first two rows are decoys: they would come back as x|0 and y|0 if the offset were
        // ignored. The last row holds the text "two" under a NULL indicator, and the indicator
        // wins, hence NULL|2.
        Row rows[4] = {{"x", SQL_NTS, 0, 0}, {"y", SQL_NTS, 0, 0}, {"one", SQL_NTS, 1, 0}, {"two", SQL_NULL_DATA, 2, 0}};
        SQLLEN offset = 2 * sizeof(Row);
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(2)));
        // A nonzero bind type is the distance from one set to the next, for values and lengths
        // alike. With the default, column-wise binding, each array would be stepped by its own
        // element size and the reads would land inside the wrong members.
        ASSERT_EQ(SQL_SUCCESS,
                  ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(sizeof(Row))));
        // The offset is handed over by address and read at execution, then added to every bound
        // value and length pointer.
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAM_BIND_OFFSET_PTR, &offset));
        // Bound to rows[0], yet set i is read at rows[0] plus the offset plus i * sizeof(Row): set
        // 0 comes from rows[2] and set 1 from rows[3].
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0,
                                                rows[0].m_text, sizeof(rows[0].m_text), &rows[0].m_textLength));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                &rows[0].m_number, 0, &rows[0].m_numberLength));
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("ECHO ? ?"), SQL_NTS));
        EXPECT_EQ(std::vector<std::string>({"one|1", "NULL|2"}), ResultRows(client.m_stmt, 2));
    });
}

TEST(ParametersThroughTheDriverManager, OutputRowsTheEngineDidNotWriteKeepTheirValue)
{
    InFreshProcess([] {
        StatementClient client;
        char texts[3][8] = {"keep", "keep", "keep"};
        SQLLEN lengths[3] = {4, 4, 4};
        SQLINTEGER numbers[3] = {-1, -1, -1};
        SQLLEN numberLengths[3] = {0, 0, 0};
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(3)));
        // Column-wise output arrays: the buffer length of 8 is also the step between texts. For
        // the integers below, the step comes from the C type and the buffer length of 0 is
        // ignored.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, texts,
                                                sizeof(texts[0]), lengths));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                numbers, 0, numberLengths));
        // Set 2 gets no output, so its "keep" and -1 must survive, while sets 1 and 3 receive out1
        // with 100 and out3 with 300.
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(client.m_stmt, SqlText("CALL ? ? SKIPOUT 2"), SQL_NTS));
        EXPECT_STREQ("out1", texts[0]);
        EXPECT_STREQ("keep", texts[1]);
        EXPECT_STREQ("out3", texts[2]);
        EXPECT_EQ(4, lengths[0]);
        EXPECT_EQ(100, numbers[0]);
        EXPECT_EQ(-1, numbers[1]);
        EXPECT_EQ(300, numbers[2]);
    });
}

TEST(ParametersThroughTheDriverManager, TwoValuesAtExecution)
{
    InFreshProcess([] {
        StatementClient client;
        // Both forms defer the value to SQLPutData. The first announces no length, the second
        // announces 4 bytes, encoded as -104.
        SQLLEN atExec[2] = {SQL_DATA_AT_EXEC, SQL_LEN_DATA_AT_EXEC(4)};
        // With a deferred value the pointer is only a token that SQLParamData hands back, so 1 and
        // 2 here are labels and are not dereferenced.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0,
                                                reinterpret_cast<SQLPOINTER>(1), 0, &atExec[0]));
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                                reinterpret_cast<SQLPOINTER>(2), 0, &atExec[1]));
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("ECHO ? ?"), SQL_NTS));
        ASSERT_EQ(SQL_NEED_DATA, SQLExecute(client.m_stmt));
        // The value the driver converts itself is asked for first.
        SQLPOINTER token = nullptr;
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(client.m_stmt, &token));
        EXPECT_EQ(reinterpret_cast<SQLPOINTER>(2), token);
        SQLINTEGER number = 42;
        // An integer has a fixed size, so the length argument of 0 is ignored.
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, &number, 0));
        // This call both closes the number and asks for the next value, the text of parameter 1.
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(client.m_stmt, &token));
        EXPECT_EQ(reinterpret_cast<SQLPOINTER>(1), token);
        // Successive pieces are appended, and each may give its length its own way: 3 bytes, then
        // a terminated string, making abcdef.
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, const_cast<char*>("abc"), 3));
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, const_cast<char*>("def"), SQL_NTS));
        // With no value left to ask for, this call runs the statement, so it returns the
        // execution's result instead of SQL_NEED_DATA.
        ASSERT_EQ(SQL_SUCCESS, SQLParamData(client.m_stmt, &token));
        EXPECT_EQ(std::vector<std::string>({"abcdef|42"}), ResultRows(client.m_stmt, 2));
    });
}

TEST(ParametersThroughTheDriverManager, RefusedPiecesEndTheSequence)
{
    // The arguments of one SQLPutData call; the data may be null when the length says NULL.
    struct Piece
    {
        const char* m_data;
        SQLLEN m_length;
    };
    // The pieces to send in order, and the SQLSTATE expected from the one that is refused.
    struct Case
    {
        const char* m_what;
        SQLSMALLINT m_cType;
        SQLSMALLINT m_sqlType;
        std::vector<Piece> m_pieces;
        const char* m_state;
    };
    static SQLINTEGER s_number = 7;
    const char* number = reinterpret_cast<const char*>(&s_number);
    // The last case relies on the column size of 3 bound below: "ab" fits, but "cd" brings the
    // value to 4. The length -7 is neither SQL_NTS nor SQL_NULL_DATA, so it has no meaning.
    const std::vector<Case> cases = {
        {"a second piece of a number", SQL_C_SLONG, SQL_INTEGER, {{number, 0}, {number, 0}}, "HY019"},
        {"data after NULL", SQL_C_CHAR, SQL_VARCHAR, {{nullptr, SQL_NULL_DATA}, {"a", 1}}, "HY020"},
        {"a negative length", SQL_C_CHAR, SQL_VARCHAR, {{"a", -7}}, "HY090"},
        {"more than the column holds", SQL_C_CHAR, SQL_VARCHAR, {{"ab", 2}, {"cd", 2}}, "22001"},
    };
    for (const Case& c : cases)
    {
        InFreshProcess([&c] {
            StatementClient client;
            SQLLEN atExec = SQL_DATA_AT_EXEC;
            ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, c.m_cType, c.m_sqlType, 3, 0,
                                                    reinterpret_cast<SQLPOINTER>(1), 0, &atExec));
            // The parameter keeps the application's description.
            ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_ENABLE_AUTO_IPD,
                                                       reinterpret_cast<SQLPOINTER>(SQL_FALSE)));
            ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("ECHO ?"), SQL_NTS));
            ASSERT_EQ(SQL_NEED_DATA, SQLExecute(client.m_stmt));
            SQLPOINTER token = nullptr;
            ASSERT_EQ(SQL_NEED_DATA, SQLParamData(client.m_stmt, &token));
            SQLRETURN last = SQL_SUCCESS;
            for (const Piece& piece : c.m_pieces)
            {
                last = SQLPutData(client.m_stmt, const_cast<char*>(piece.m_data), piece.m_length);
                // Stops at the first refusal, because another call on the statement would replace
                // the diagnostics checked below.
                if (SQL_ERROR == last)
                {
                    break;
                }
            }
            EXPECT_EQ(SQL_ERROR, last) << c.m_what;
            EXPECT_EQ(c.m_state, client.StmtStates()) << c.m_what;
            // The sequence is over: the prepared statement runs again.
            EXPECT_EQ(SQL_ERROR, SQLPutData(client.m_stmt, const_cast<char*>("a"), 1)) << c.m_what;
            EXPECT_EQ("HY010", client.StmtStates()) << c.m_what;
            // Being asked for data again shows that the refusal cost neither the prepared text nor
            // the binding.
            EXPECT_EQ(SQL_NEED_DATA, SQLExecute(client.m_stmt)) << c.m_what;
        });
    }
}

TEST(ParametersThroughTheDriverManager, LongValuesReachTheEngineInChunks)
{
    InFreshProcess([] {
        StatementClient client;
        std::vector<char> value(100000, 'x');
        SQLLEN atExec = SQL_LEN_DATA_AT_EXEC(100000);
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                                200000, 0, reinterpret_cast<SQLPOINTER>(1), 0, &atExec));
        ASSERT_EQ(SQL_NEED_DATA, SQLExecDirect(client.m_stmt, SqlText("ECHOLEN ?"), SQL_NTS));
        SQLPOINTER token = nullptr;
        ASSERT_EQ(SQL_NEED_DATA, SQLParamData(client.m_stmt, &token));
        // The whole value goes in one call, so the split seen by the engine is made by the driver
        // and not by the application.
        ASSERT_EQ(SQL_SUCCESS, SQLPutData(client.m_stmt, &value[0], static_cast<SQLLEN>(value.size())));
        ASSERT_EQ(SQL_SUCCESS, SQLParamData(client.m_stmt, &token));
        // The total comes first, then the length of each chunk: 65532 + 34468 = 100000.
        EXPECT_EQ(std::vector<std::string>({"100000[65532,34468]"}), ResultRows(client.m_stmt, 1));
    });
}

TEST(ParametersThroughTheDriverManager, TheEngineDescribesTheParametersIntoTheIPD)
{
    InFreshProcess([] {
        StatementClient client;
        // Set before SQLPrepare, since preparing is what fills the descriptor.
        ASSERT_EQ(SQL_SUCCESS, ParametersDMSetAttr(client.m_stmt, SQL_ATTR_ENABLE_AUTO_IPD, reinterpret_cast<SQLPOINTER>(SQL_TRUE)));
        ASSERT_EQ(SQL_SUCCESS, SQLPrepare(client.m_stmt, SqlText("ECHO ? ?"), SQL_NTS));
        for (SQLUSMALLINT parameter = 1; parameter <= 2; ++parameter)
        {
            // SQL_NO_NULLS is 0, so starting at -1 makes sure the driver really wrote the
            // nullability.
            SQLSMALLINT type = 0, digits = -1, nullable = -1;
            SQLULEN size = 0;
            ASSERT_EQ(SQL_SUCCESS, SQLDescribeParam(client.m_stmt, parameter, &type, &size, &digits, &nullable))
                << client.StmtStates();
            EXPECT_EQ(SQL_VARCHAR, type);
            EXPECT_EQ(20u, size);
            EXPECT_EQ(SQL_NO_NULLS, nullable);
        }
        // This is the statement's own implicit descriptor: it lives as long as the statement and
        // is not freed here.
        SQLHDESC ipd = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(client.m_stmt, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, nullptr));
        SQLCHAR name[16] = {0};
        SQLINTEGER length = 0;
        EXPECT_EQ(SQL_SUCCESS, SQLGetDescField(ipd, 2, SQL_DESC_NAME, name, sizeof(name), &length));
        EXPECT_STREQ("p2", reinterpret_cast<char*>(name));
        // Bound afterwards, the values go with the described types.
        char first[8] = "one";
        SQLINTEGER second = 2;
        SQLLEN lengths[2] = {SQL_NTS, 0};
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 20, 0, first,
                                                sizeof(first), &lengths[0]));
        // The C type is an integer but the described type is VARCHAR, so 2 has to be converted to
        // the text "2" on the way.
        ASSERT_EQ(SQL_SUCCESS, SQLBindParameter(client.m_stmt, 2, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_VARCHAR, 20, 0, &second,
                                                0, &lengths[1]));
        ASSERT_EQ(SQL_SUCCESS, SQLExecute(client.m_stmt)) << client.StmtStates();
        EXPECT_EQ(std::vector<std::string>({"one|2"}), ResultRows(client.m_stmt, 2));
    });
}
