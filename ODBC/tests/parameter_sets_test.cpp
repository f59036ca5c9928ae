// The parameter rows of an execution as the engine sees them: the runs of
// rows that are not ignored, the maps between the engine's numbers and the
// application's rows, and the statuses and the rows-processed count that
// come back from the engine's verdicts.
#include "odbc_test_helpers.h"
#include "store/odbc_test_engine.h"

#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/QueryManager/ParameterSetStatusSet.h"
#include "ODBC/QueryManager/ParameterSets.h"
#include "ODBC/Statement/Statement.h"

#include <vector>

using namespace ODBCTest;
using namespace Tolva;
using namespace Tolva::ODBC;

namespace {

// Checks ParameterSets and ParameterSetStatusSet against rows and statuses written out in case
// tables. A case first builds a ParameterSetsFixture, which hands its size, status array and
// operation array to a connected statement through ODBC attributes; ParameterSets then reads that
// statement's current APD. The second test puts a ParameterSetStatusSet on top, feeds it verdicts
// by set number and compares the fixture's own status vector, which the statement knows by
// address. The fixture therefore has to outlive the objects built from its statement.
const SQLUSMALLINT SETS_I = SQL_PARAM_IGNORE;
const SQLUSMALLINT SETS_P = SQL_PARAM_PROCEED;

// A statement whose APD has in_size rows and the operation array.
struct ParameterSetsFixture
{
    // The statuses start at 99, which is no SQL_PARAM_ status, so an entry the driver leaves
    // unwritten shows up in a comparison. in_size must be at least 1, because the address of the
    // first status is taken below.
    explicit ParameterSetsFixture(std::vector<SQLUSMALLINT> in_operations, SQLULEN in_size)
        : m_operations(std::move(in_operations)), m_statuses(in_size, 99)
    {
        EXPECT_EQ(SQL_SUCCESS, m_handles.Connect());
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_handles.m_dbc, &m_stmt));
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_stmt, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(in_size), 0));
        EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_stmt, SQL_ATTR_PARAM_STATUS_PTR, &m_statuses[0], 0));
        // An empty vector has no first element to point at; leaving the attribute at its null
        // default means that no row is ignored.
        if (!m_operations.empty())
        {
            EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_stmt, SQL_ATTR_PARAM_OPERATION_PTR, &m_operations[0], 0));
        }
    }
    // The body runs before the members are destroyed, so the statement goes while its connection
    // and the two arrays it points at still exist.
    ~ParameterSetsFixture() { SQLFreeHandle(SQL_HANDLE_STMT, m_stmt); }

    Statement& GetStatement() const { return *Driver::GetDriverUnchecked()->GetStatement(m_stmt); }

    Handles m_handles;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::vector<SQLUSMALLINT> m_operations;
    std::vector<SQLUSMALLINT> m_statuses;
};

} // namespace

TEST(ParameterSets, ChunksAndTheMapsBothWays)
{
    struct Case
    {
        const char* m_what;
        std::vector<SQLUSMALLINT> m_operations;
        SQLULEN m_size;
        // The rows left once the ignored ones are taken out, hence the length of m_rows: I P P I P
        // leaves 3.
        tolva_uint64 m_numSets;
        // The application row of DSI sets 1, 2, ...
        std::vector<tolva_signed_native> m_rows;
    };
    const Case cases[] = {
        {"no operation array", {}, 5, 5, {1, 2, 3, 4, 5}},
        {"ignored first and fourth", {SETS_I, SETS_P, SETS_P, SETS_I, SETS_P}, 5, 3, {2, 3, 5}},
        {"two runs", {SETS_P, SETS_I, SETS_I, SETS_P, SETS_P, SETS_I}, 6, 3, {1, 4, 5}},
        {"every row ignored", {SETS_I, SETS_I}, 2, 0, {}},
    };
    for (const Case& c : cases)
    {
        ParameterSetsFixture fixture(c.m_operations, c.m_size);
        // The flag says whether the statement has parameters; the end of this test passes false.
        const ParameterSets sets(*fixture.GetStatement().GetCurrentAPD(), true);
        EXPECT_EQ(c.m_size, sets.GetTotalNumParameterSets()) << c.m_what;
        ASSERT_EQ(c.m_numSets, sets.GetNumParameterSets()) << c.m_what;
        for (size_t i = 0; i < c.m_rows.size(); ++i)
        {
            const tolva_signed_native set = static_cast<tolva_signed_native>(i + 1);
            EXPECT_EQ(c.m_rows[i], sets.MapDSIIParameterSetToApplicationParameterSet(set)) << c.m_what << " set " << set;
            // The application row goes in zero-based and the set comes out one-based. In "two
            // runs" row 4 is passed as 3 and gives set 2.
            EXPECT_EQ(set, sets.MapApplicationParameterSetToDSIIParameterSet(static_cast<tolva_uint64>(c.m_rows[i] - 1)))
                << c.m_what;
        }
        // Walking the sets backwards uses the search, not the last chunk.
        for (size_t i = c.m_rows.size(); i > 0; --i)
        {
            EXPECT_EQ(c.m_rows[i - 1], sets.MapDSIIParameterSetToApplicationParameterSet(static_cast<tolva_signed_native>(i)))
                << c.m_what;
        }
        EXPECT_EQ(0, sets.MapDSIIParameterSetToApplicationParameterSet(0)) << c.m_what;
        EXPECT_EQ(SQL_ROW_NUMBER_UNKNOWN,
                  sets.MapDSIIParameterSetToApplicationParameterSet(static_cast<tolva_signed_native>(c.m_numSets + 2)))
            << c.m_what;
        ParameterSets::Iterator iterator(sets, false);
        std::vector<tolva_signed_native> walked;
        // Next has to be called before the first row is read, and it returns false at once when
        // every row is ignored.
        while (iterator.Next())
        {
            walked.push_back(static_cast<tolva_signed_native>(iterator.GetApplicationRow()));
        }
        EXPECT_EQ(c.m_rows, walked) << c.m_what;
    }
    ParameterSetsFixture fixture({}, 4);
    const ParameterSets none(*fixture.GetStatement().GetCurrentAPD(), false);
    EXPECT_EQ(1u, none.GetNumParameterSets()) << "a statement without parameters has one set";
    EXPECT_EQ(1u, none.GetTotalNumParameterSets());
}

TEST(ParameterSets, StatusesInApplicationRowsAndTheRowsProcessed)
{
    const DSI::DSIParamSetStatus OK = DSI::DSI_PARAMSET_SUCCESS;
    const DSI::DSIParamSetStatus INFO = DSI::DSI_PARAMSET_SUCCESS_WITH_INFO;
    const DSI::DSIParamSetStatus FAIL = DSI::DSI_PARAMSET_ERROR;
    const DSI::DSIParamSetStatus UNUSED = DSI::DSI_PARAMSET_UNUSED;
    const DSI::DSIParamSetStatus NO_DIAG = DSI::DSI_PARAMSET_DIAG_UNAVAILABLE;
    struct Step
    {
        tolva_unsigned_native m_set;
        DSI::DSIParamSetStatus m_status;
    };
    struct Case
    {
        const char* m_what;
        std::vector<SQLUSMALLINT> m_operations;
        SQLULEN m_size;
        std::vector<Step> m_steps;
        std::vector<SQLUSMALLINT> m_statuses;
        tolva_uint64 m_processed;
        bool m_anySucceeded;
        bool m_anyFailed;
    };
    // Steps run in order and may name a set twice. INFO then OK stays with info, FAIL then OK
    // stays an error, INFO then NO_DIAG becomes unavailable, and UNUSED takes a success back.
    const Case cases[] = {
        {"ignored rows stay unused", {SETS_I, SETS_P, SETS_P, SETS_I, SETS_P}, 5, {{1, OK}, {2, OK}, {3, OK}},
         {SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS}, 5, true, false},
        {"trailing ignored rows count once the last set is done", {SETS_P, SETS_P, SETS_P, SETS_I, SETS_I}, 5,
         {{1, OK}, {2, OK}, {3, OK}},
         {SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED}, 5, true, false},
        {"the last set failing", {SETS_P, SETS_P, SETS_P, SETS_I, SETS_I}, 5, {{1, OK}, {2, OK}, {3, FAIL}},
         {SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_ERROR, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED}, 3, true, true},
        {"processing stops after set 2", {}, 3, {{1, OK}, {2, OK}},
         {SQL_PARAM_SUCCESS, SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED}, 2, true, false},
        {"nothing processed", {}, 3, {}, {SQL_PARAM_UNUSED, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED}, 0, false, false},
        {"with info is not lowered, an error stays", {}, 3, {{1, INFO}, {1, OK}, {2, FAIL}, {2, OK}, {3, INFO}, {3, NO_DIAG}},
         {SQL_PARAM_SUCCESS_WITH_INFO, SQL_PARAM_ERROR, SQL_PARAM_DIAG_UNAVAILABLE}, 3, true, true},
        {"back to unused lowers the highest row", {}, 3, {{1, OK}, {2, OK}, {2, UNUSED}},
         {SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED}, 1, true, false},
        {"every row ignored", {SETS_I, SETS_I}, 2, {}, {SQL_PARAM_UNUSED, SQL_PARAM_UNUSED}, 2, false, false},
    };
    for (const Case& c : cases)
    {
        ParameterSetsFixture fixture(c.m_operations, c.m_size);
        Statement& statement = fixture.GetStatement();
        const ParameterSets sets(*statement.GetCurrentAPD(), true);
        StoreQueryExecutor executor(*statement.GetDSIStatement(), tolva_wstring("INSERT ?"));
        // "nothing processed" has no steps and still expects unused rows, so the 99s must be
        // overwritten by the time this object is built.
        ParameterSetStatusSet statuses(statement, executor, sets);
        for (const Step& step : c.m_steps)
        {
            // Set numbers skip ignored rows: with I P P I P, set 3 writes the status of row 5.
            statuses.SetStatus(step.m_set, step.m_status);
        }
        EXPECT_EQ(c.m_statuses, fixture.m_statuses) << c.m_what;
        EXPECT_EQ(c.m_processed, statuses.GetParamsProcessed()) << c.m_what;
        EXPECT_EQ(c.m_anySucceeded, statuses.AnySucceeded()) << c.m_what;
        EXPECT_EQ(c.m_anyFailed, statuses.AnyFailed()) << c.m_what;
        // Empty means that there are no sets to run, not that none has a status yet: "nothing
        // processed" has three sets and is not empty.
        EXPECT_EQ(0u == sets.GetNumParameterSets(), statuses.IsEmpty()) << c.m_what;
    }
}
