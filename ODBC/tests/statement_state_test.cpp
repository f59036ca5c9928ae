// The statement state machine, in-process: every statement function in
// every state S1 to S12, through the exported functions. A statement is put
// into a state S2 to S7 by installing the state object itself over a query
// of the test store, prepared or executed; the need-data states are reached
// by executing with a data-at-execution parameter.
#include "odbc_test_helpers.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSISimpleResultSet.h"
#include "DSI/IConnection.h"
#include "ODBC/Descriptor/ImplRowDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/QueryManager/SQLQueryManager.h"
#include "ODBC/Statement/Statement.h"
#include "ODBC/Statement/StatementState1.h"
#include "ODBC/Statement/StatementState10.h"
#include "ODBC/Statement/StatementState11.h"
#include "ODBC/Statement/StatementState12.h"
#include "ODBC/Statement/StatementState2.h"
#include "ODBC/Statement/StatementState3.h"
#include "ODBC/Statement/StatementState4.h"
#include "ODBC/Statement/StatementState5.h"
#include "ODBC/Statement/StatementState6.h"
#include "ODBC/Statement/StatementState7.h"
#include "ODBC/Statement/StatementState8.h"
#include "ODBC/Statement/StatementState9.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <functional>
#include <sqlext.h>
#include <string>

using namespace ODBCTest;
using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// The query of a state: prepared states hold a prepared query, the
// executed ones its result (a row count, or a result set of one column
// "a" and no rows).
QueryManager* StateTableQuery(Statement& in_statement, int in_state)
{
    // S3 and S5 to S7 need a result set, the other states a row count. Both texts carry one
    // parameter marker, which matches the parameter 1 that StateTableStatement binds.
    const bool rows = (3 == in_state) || ((5 <= in_state) && (in_state <= 7));
    // The caller passes this pointer on to ReplaceQueryManager; nothing here deletes it.
    SQLQueryManager* queryManager =
        new SQLQueryManager(QueryExecutor::MODE_PREPARE, in_statement.GetOrCreateDataEngine(),
                            tolva_wstring(rows ? "SELECT a ROWS 0 ?" : "UPDATE 1 ?"), in_statement);
    // The constructor below asks for S2 to S7, S11 and S12, so S11 and S12 also get an executed
    // query; only S2 and S3 stop at the prepared one.
    if (4 <= in_state)
    {
        queryManager->GetQueryExecutor()->ResetAndCheckExecuteErrors();
        EXPECT_EQ(SQL_SUCCESS, queryManager->GetQueryExecutor()->Execute());
    }
    return queryManager;
}

// Tells the state by the dynamic type of the statement's state object, so the tests can compare
// plain numbers from 1 to 12.
int StateTableNumber(Statement& in_statement)
{
    StatementState* state = in_statement.GetState();
    // The first true entry wins. If one state class were derived from another with a lower number,
    // the lower number would be returned, so the order matters should the hierarchy change.
    const std::pair<bool, int> kinds[] = {
        {nullptr != dynamic_cast<StatementState1*>(state), 1},   {nullptr != dynamic_cast<StatementState2*>(state), 2},
        {nullptr != dynamic_cast<StatementState3*>(state), 3},   {nullptr != dynamic_cast<StatementState4*>(state), 4},
        {nullptr != dynamic_cast<StatementState5*>(state), 5},   {nullptr != dynamic_cast<StatementState6*>(state), 6},
        {nullptr != dynamic_cast<StatementState7*>(state), 7},   {nullptr != dynamic_cast<StatementState8*>(state), 8},
        {nullptr != dynamic_cast<StatementState9*>(state), 9},   {nullptr != dynamic_cast<StatementState10*>(state), 10},
        {nullptr != dynamic_cast<StatementState11*>(state), 11}, {nullptr != dynamic_cast<StatementState12*>(state), 12},
    };
    for (const auto& kind : kinds)
    {
        if (kind.first)
        {
            return kind.second;
        }
    }
    // Also the answer for a null state, since dynamic_cast of a null pointer gives null. 0 equals
    // no expected state, so the comparison in the test fails.
    return 0;
}

// A connected statement in state in_state, with parameter 1 bound.
class StateTableStatement
{
public:
    // Reaches the state in one of three ways: S1 is the statement as allocated, S8 to S10 come
    // from real calls with a data-at-execution parameter, and the rest get a query and a state
    // object installed directly. EXPECT is used throughout because the ASSERT macros return from
    // the function, which a constructor does not allow.
    explicit StateTableStatement(int in_state)
    {
        EXPECT_EQ(SQL_SUCCESS, m_handles.Connect());
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_handles.m_dbc, &m_stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLBindParameter(m_stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, m_buffer,
                                                sizeof(m_buffer), &m_indicator));
        Statement& statement = *Driver::GetDriverUnchecked()->GetStatement(m_stmt);
        if (1 == in_state)
        {
            return;
        }
        if ((8 <= in_state) && (in_state <= 10))
        {
            // The parameter was bound with the address of m_indicator, and the value is read at
            // execution. Changing it here is enough; no second bind is needed.
            m_indicator = SQL_DATA_AT_EXEC;
            // The execution stops to ask for the parameter's data, which is S8.
            EXPECT_EQ(SQL_NEED_DATA, SQLExecDirect(m_stmt, (SQLCHAR*)"INSERT ?", SQL_NTS));
            SQLPOINTER value = nullptr;
            if (9 <= in_state)
            {
                // Names the parameter whose data is wanted and moves the statement from S8 to S9.
                EXPECT_EQ(SQL_NEED_DATA, SQLParamData(m_stmt, &value));
            }
            if (10 == in_state)
            {
                // One byte is enough to get from S9 to S10; the execution stays pending, as
                // SQLParamData is not called again.
                EXPECT_EQ(SQL_SUCCESS, SQLPutData(m_stmt, m_buffer, 1));
            }
            // Leaves before the query is replaced below, because the pending execution belongs to
            // the query that SQLExecDirect made.
            return;
        }
        // Has to come before the IRD is filled, which reads the metadata through GetQueryManager.
        statement.ReplaceQueryManager(StateTableQuery(statement, in_state));
        if ((3 == in_state) || ((5 <= in_state) && (in_state <= 7)))
        {
            // Gives the IRD the column "a" of the SELECT. The table expects SQLDescribeCol and
            // SQLColAttribute to find column 1 in exactly these four states.
            statement.GetIRD()->PopulateRecords(statement.GetQueryManager()->GetPrepareMetadata());
        }
        switch (in_state)
        {
            case 2: statement.TransitionState(new StatementState2(&statement)); break;
            case 3: statement.TransitionState(new StatementState3(&statement)); break;
            case 4: statement.TransitionState(new StatementState4(&statement)); break;
            case 5: statement.TransitionState(new StatementState5(&statement)); break;
            case 6:
            case 7:
                // S6 and S7 are entered by way of S5, the order in which SQLFetch and
                // SQLExtendedFetch reach them in the table below.
                statement.TransitionState(new StatementState5(&statement));
                // The casts are needed because the two branches of ?: have different pointer
                // types, neither of which converts to the other.
                statement.TransitionState((6 == in_state) ? static_cast<StatementState*>(new StatementState6(&statement))
                                                          : static_cast<StatementState*>(new StatementState7(&statement)));
                break;
            case 11: statement.TransitionState(new StatementState11(&statement)); break;
            case 12: statement.TransitionState(new StatementState12(&statement)); break;
            default: break;
        }
        // Only the prepared states count as prepared by SQLPrepare.
        statement.SetPreparedBySQLPrepare((2 == in_state) || (3 == in_state));
    }
    ~StateTableStatement()
    {
        // Freed in S1, so that no state's cursor or need-data count is left.
        Statement& statement = *Driver::GetDriverUnchecked()->GetStatement(m_stmt);
        statement.TransitionState(new StatementState1(&statement));
        // The connection in m_handles is destroyed only after this body, so the statement is freed
        // while its connection is still there.
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }

    Statement& GetStatement() const { return *Driver::GetDriverUnchecked()->GetStatement(m_stmt); }

    Handles m_handles;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    // Serves as the bound parameter value, as the column buffer of SQLBindCol and as the source of
    // SQLPutData. The driver holds its address, so it has to live as long as the statement.
    char m_buffer[16] = {0};
    // SQL_NTS makes the bound value a null-terminated string; S8 to S10 overwrite it before they
    // execute.
    SQLLEN m_indicator = SQL_NTS;
};

// A cell: "ok", "F" (HY010), "C" (24000), "P" (07005), "N" (SQL_NO_DATA),
// "D" (SQL_NEED_DATA) or
// "E:SQLSTATE" (SQL_ERROR), with ">n" when the statement moves to Sn.
struct StateTableCell
{
    SQLRETURN m_result;
    // The SQLSTATE in the form StatesOf returns it, empty when no diagnostic record is expected.
    std::string m_state;
    // The state after the call; it equals the state before the call when the cell has no arrow.
    int m_next;
};

// Splits a cell at the arrow. "N>6" in S5 gives SQL_NO_DATA, no SQLSTATE and next state 6;
// "E:HY109" in S6 gives SQL_ERROR, HY109 and stays at 6.
StateTableCell ParseStateTableCell(const std::string& in_text, int in_current)
{
    const size_t arrow = in_text.find('>');
    const std::string code = in_text.substr(0, arrow);
    // Without an arrow, find returns npos, so the substr above has already taken the whole text as
    // the code.
    const int next = (std::string::npos == arrow) ? in_current : std::stoi(in_text.substr(arrow + 1));
    if ("ok" == code)
    {
        return {SQL_SUCCESS, "", next};
    }
    if ("N" == code)
    {
        return {SQL_NO_DATA, "", next};
    }
    if ("D" == code)
    {
        return {SQL_NEED_DATA, "", next};
    }
    if ("F" == code)
    {
        return {SQL_ERROR, "HY010", next};
    }
    if ("C" == code)
    {
        return {SQL_ERROR, "24000", next};
    }
    if ("P" == code)
    {
        return {SQL_ERROR, "07005", next};
    }
    // Whatever is left is taken as "E:" plus a SQLSTATE, and the first two characters are dropped
    // unchecked. A new letter code needs its own branch above this line.
    return {SQL_ERROR, code.substr(2), next};
}

struct StateTableRow
{
    const char* m_function;
    // Makes the one call under test. The test reads the diagnostics straight afterwards, so a
    // further ODBC call on the statement in here would replace the records to be checked.
    std::function<SQLRETURN(StateTableStatement&)> m_call;
    // S1 to S12.
    const char* m_cells[12];
};

// Widens character by character, which suits ASCII text only, and cuts after 63 characters. The
// result lies in one static buffer that the next call overwrites, so two results cannot be used
// side by side.
SQLWCHAR* StateTableWide(const char* in_text)
{
    static SQLWCHAR s_text[64];
    size_t i = 0;
    for (; in_text[i] && (i < 63); ++i)
    {
        s_text[i] = static_cast<SQLWCHAR>(in_text[i]);
    }
    s_text[i] = 0;
    return s_text;
}

} // namespace

TEST(StatementStates, EveryFunctionInEveryState)
{
    // One row per function, one cell per state. The executed query has no rows, so a first fetch
    // answers SQL_NO_DATA and yet moves the statement on.
    const StateTableRow rows[] = {
        {"SQLBindCol", [](StateTableStatement& s) { return SQLBindCol(s.m_stmt, 1, SQL_C_CHAR, s.m_buffer, 16, &s.m_indicator); },
         {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLBindParameter",
         [](StateTableStatement& s) {
             // Binds parameter 2 and so leaves the fixture's own binding of parameter 1 as it is.
             return SQLBindParameter(s.m_stmt, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, 0, s.m_buffer, 16,
                                     &s.m_indicator);
         },
         {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLCancel", [](StateTableStatement& s) { return SQLCancel(s.m_stmt); },
         {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok>1", "ok>1", "ok>1", "ok", "ok"}},
        {"SQLCloseCursor", [](StateTableStatement& s) { return SQLCloseCursor(s.m_stmt); },
         {"C", "C", "C", "C", "ok>1", "ok>1", "ok>1", "F", "F", "F", "F", "F"}},
        {"SQLColAttribute(COUNT)",
         [](StateTableStatement& s) {
             SQLLEN count = 0;
             // The column count is a header field and needs no column 1, so S2 and S4 answer it
             // although their query has no result set.
             return SQLColAttribute(s.m_stmt, 1, SQL_DESC_COUNT, nullptr, 0, nullptr, &count);
         },
         {"F", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLColAttribute(NAME)",
         [](StateTableStatement& s) {
             SQLCHAR name[16];
             SQLSMALLINT length = 0;
             // A column's name does need a result set: S2 and S4 have none and give 07005.
             return SQLColAttribute(s.m_stmt, 1, SQL_DESC_NAME, name, sizeof(name), &length, nullptr);
         },
         {"F", "P", "ok", "P", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLDescribeCol",
         [](StateTableStatement& s) {
             SQLCHAR name[16];
             SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
             SQLULEN size = 0;
             // Unlike SQLColAttribute, this tells the two states without a result set apart: 07005
             // when prepared in S2, 24000 when executed in S4.
             return SQLDescribeCol(s.m_stmt, 1, name, sizeof(name), &length, &type, &size, &digits, &nullable);
         },
         {"F", "P", "ok", "C", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLDescribeParam",
         [](StateTableStatement& s) {
             SQLSMALLINT type = 0, digits = 0, nullable = 0;
             SQLULEN size = 0;
             return SQLDescribeParam(s.m_stmt, 1, &type, &size, &digits, &nullable);
         },
         {"F", "ok", "ok", "F", "F", "F", "F", "F", "F", "F", "F", "F"}},
        {"SQLExecDirect",
         [](StateTableStatement& s) { return SQLExecDirect(s.m_stmt, (SQLCHAR*)"SELECT a", SQL_NTS); },
         {"ok>5", "ok>5", "ok>5", "ok>5", "C", "C", "C", "F", "F", "F", "F", "F"}},
        {"SQLExecute", [](StateTableStatement& s) { return SQLExecute(s.m_stmt); },
         {"F", "ok>4", "ok>5", "F", "F", "F", "F", "F", "F", "F", "F", "F"}},
        {"SQLExtendedFetch",
         [](StateTableStatement& s) {
             SQLULEN rows = 0;
             SQLUSMALLINT status[1];
             // The two ways of fetching do not mix. From S5 this call leads to S7, where SQLFetch
             // is refused with HY010, and SQLFetch leads to S6, where this call is refused.
             return SQLExtendedFetch(s.m_stmt, SQL_FETCH_NEXT, 0, &rows, status);
         },
         {"F", "F", "F", "C", "N>7", "F", "N", "F", "F", "F", "F", "F"}},
        {"SQLFetch", [](StateTableStatement& s) { return SQLFetch(s.m_stmt); },
         {"F", "F", "F", "C", "N>6", "N", "F", "F", "F", "F", "F", "F"}},
        {"SQLFetchScroll", [](StateTableStatement& s) { return SQLFetchScroll(s.m_stmt, SQL_FETCH_NEXT, 0); },
         {"F", "F", "F", "C", "N>6", "N", "F", "F", "F", "F", "F", "F"}},
        {"SQLFreeStmt(CLOSE)", [](StateTableStatement& s) { return SQLFreeStmt(s.m_stmt, SQL_CLOSE); },
         {"ok", "ok", "ok", "ok>1", "ok>1", "ok>1", "ok>1", "F", "F", "F", "F", "F"}},
        {"SQLFreeStmt(UNBIND)", [](StateTableStatement& s) { return SQLFreeStmt(s.m_stmt, SQL_UNBIND); },
         {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLGetCursorName",
         [](StateTableStatement& s) {
             SQLCHAR name[32];
             SQLSMALLINT length = 0;
             return SQLGetCursorName(s.m_stmt, name, sizeof(name), &length);
         },
         {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok", "ok"}},
        {"SQLGetData",
         [](StateTableStatement& s) {
             char data[8];
             SQLLEN length = 0;
             // S5 is before the first fetch and gives 24000. S6 and S7 count as fetched and get
             // past that check, but there is no row to read, hence 07009.
             return SQLGetData(s.m_stmt, 1, SQL_C_CHAR, data, sizeof(data), &length);
         },
         {"F", "F", "F", "C", "C", "E:07009", "E:07009", "F", "F", "F", "F", "F"}},
        {"SQLGetStmtAttr(ROW_NUMBER)",
         [](StateTableStatement& s) {
             SQLULEN row = 0;
             // No row has been fetched in any of these states, so even S6 and S7 have no current
             // row and answer 24000.
             return SQLGetStmtAttr(s.m_stmt, SQL_ATTR_ROW_NUMBER, &row, 0, nullptr);
         },
         {"C", "C", "C", "C", "C", "C", "C", "F", "F", "F", "F", "F"}},
        {"SQLGetStmtAttr(QUERY_TIMEOUT)",
         [](StateTableStatement& s) {
             SQLULEN timeout = 0;
             return SQLGetStmtAttr(s.m_stmt, SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr);
         },
         {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLMoreResults", [](StateTableStatement& s) { return SQLMoreResults(s.m_stmt); },
         {"N", "N", "N", "N>1", "N>1", "N>1", "N>1", "F", "F", "F", "F", "F"}},
        {"SQLNumParams",
         [](StateTableStatement& s) {
             SQLSMALLINT count = 0;
             return SQLNumParams(s.m_stmt, &count);
         },
         {"F", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLNumResultCols",
         [](StateTableStatement& s) {
             SQLSMALLINT count = 0;
             // No result set is not an error here: S2 and S4 succeed as well. Only S1, without a
             // query, is refused among the first seven states.
             return SQLNumResultCols(s.m_stmt, &count);
         },
         {"F", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLParamData",
         [](StateTableStatement& s) {
             SQLPOINTER value = nullptr;
             // S8 hands out the parameter and goes to S9. S9 refuses a second call until data has
             // been put. In S10 the only parameter is complete, so the INSERT runs and ends in S4,
             // as it has no result set.
             return SQLParamData(s.m_stmt, &value);
         },
         {"F", "F", "F", "F", "F", "F", "F", "D>9", "F", "ok>4", "F", "F"}},
        {"SQLPrepare", [](StateTableStatement& s) { return SQLPrepare(s.m_stmt, (SQLCHAR*)"SELECT a", SQL_NTS); },
         {"ok>3", "ok>3", "ok>3", "ok>3", "C", "C", "C", "F", "F", "F", "F", "F"}},
        {"SQLPutData", [](StateTableStatement& s) { return SQLPutData(s.m_stmt, s.m_buffer, 1); },
         {"F", "F", "F", "F", "F", "F", "F", "F", "ok>10", "ok", "F", "F"}},
        {"SQLRowCount",
         [](StateTableStatement& s) {
             SQLLEN count = 0;
             return SQLRowCount(s.m_stmt, &count);
         },
         {"F", "F", "F", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"SQLSetCursorName", [](StateTableStatement& s) { return SQLSetCursorName(s.m_stmt, (SQLCHAR*)"c1", SQL_NTS); },
         {"ok", "ok", "ok", "C", "C", "C", "C", "F", "F", "F", "F", "F"}},
        {"SQLSetPos", [](StateTableStatement& s) { return SQLSetPos(s.m_stmt, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE); },
         {"F", "F", "F", "C", "C", "E:HY109", "E:HY109", "F", "F", "F", "F", "F"}},
        {"SQLSetStmtAttr(CURSOR_TYPE)",
         [](StateTableStatement& s) {
             // The cursor type can be set only before there is a query: prepared states give
             // HY011, executed ones 24000. The query time-out below is accepted in all of S1 to
             // S7.
             return SQLSetStmtAttr(s.m_stmt, SQL_ATTR_CURSOR_TYPE, (SQLPOINTER)SQL_CURSOR_FORWARD_ONLY, 0);
         },
         {"ok", "E:HY011", "E:HY011", "C", "C", "C", "C", "F", "F", "F", "E:HY011", "E:HY011"}},
        {"SQLSetStmtAttr(QUERY_TIMEOUT)",
         [](StateTableStatement& s) { return SQLSetStmtAttr(s.m_stmt, SQL_ATTR_QUERY_TIMEOUT, (SQLPOINTER)5, 0); },
         {"ok", "ok", "ok", "ok", "ok", "ok", "ok", "F", "F", "F", "F", "F"}},
        {"catalog function",
         [](StateTableStatement& s) {
             const std::vector<Variant> arguments(4, Variant(tolva_wstring("")));
             // Called on the statement object instead of through an exported function. Its cells
             // equal those of SQLExecDirect, as it too executes and opens a result set.
             return s.GetStatement().ExecuteCatalogFunction(CATALOG_TABLES, arguments);
         },
         {"ok>5", "ok>5", "ok>5", "ok>5", "C", "C", "C", "F", "F", "F", "F", "F"}},
    };
    for (const StateTableRow& row : rows)
    {
        for (int state = 1; state <= 12; ++state)
        {
            // Built anew for each cell, because the call may change the state and its diagnostics
            // must not reach the next cell.
            StateTableStatement statement(state);
            // Checks the set-up before the call; with a wrong starting state the cell would say
            // nothing about the state it is listed under.
            ASSERT_EQ(state, StateTableNumber(statement.GetStatement()));
            const StateTableCell expected = ParseStateTableCell(row.m_cells[state - 1], state);
            const SQLRETURN result = row.m_call(statement);
            // Read before anything else is done with the handle, since the next ODBC call on it
            // would discard the records.
            const std::string states = StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, statement.m_stmt));
            EXPECT_EQ(expected.m_result, result) << row.m_function << " in S" << state << ": " << states;
            EXPECT_EQ(expected.m_state, states) << row.m_function << " in S" << state;
            EXPECT_EQ(expected.m_next, StateTableNumber(statement.GetStatement())) << row.m_function << " in S" << state;
        }
    }
}

TEST(StatementStates, AFreshStatement)
{
    Handles handles(true);
    ASSERT_EQ(SQL_SUCCESS, handles.Connect());
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, handles.m_dbc, &stmt));
    EXPECT_EQ(SQL_ERROR, SQLFetch(stmt));
    EXPECT_EQ("HY010", StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, stmt)));
    // Closing without an open cursor is 24000, while fetching in the same state was HY010.
    EXPECT_EQ(SQL_ERROR, SQLCloseCursor(stmt));
    EXPECT_EQ("24000", StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, stmt)));
    EXPECT_EQ(SQL_NO_DATA, SQLMoreResults(stmt));
    // The text length is checked before anything else; the diagnostics of
    // the previous call are gone.
    for (SQLINTEGER length : {0, -1, -2, -5})
    {
        // SQL_NTS is -3 and is the one negative length with a meaning, so the list steps around
        // it. A length of 0 is refused like the others.
        EXPECT_EQ(SQL_ERROR, SQLExecDirectW(stmt, StateTableWide("SELECT a"), length)) << length;
        EXPECT_EQ("HY090", StatesOf(ReadDiagRecords(SQL_HANDLE_STMT, stmt))) << length;
    }
    // None of the refused calls has moved the statement out of S1.
    EXPECT_EQ(1, StateTableNumber(*Driver::GetDriverUnchecked()->GetStatement(stmt)));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, stmt));
}
