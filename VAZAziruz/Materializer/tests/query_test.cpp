// Queries through the engine's result factory, executor and materializer,
// over hand-built algebraic trees of the data-engine tests' in-memory tables:
// the rows, the result columns, parameter arrays and the refusals.
#include "materializer_test_support.h"

#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Boolean/AENot.h"
#include "VAZAziruz/AETree/Boolean/AEOr.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEQuery.h"
#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/ETree/ETResultFactory.h"
#include "VAZAziruz/Materializer/ETTolvaMaterializer.h"

using namespace MaterializerTest;

namespace {

// A table of (a INTEGER, b VARCHAR) with four rows.
SharedPtr<DSIExtResultSet> Letters()
{
    // The last row has NULL in a but a matching 'x' in b, so a condition that joins tests on both
    // columns is decided by the unknown one.
    return MakeMemoryTable({{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}},
                           {{TestCell::Int(1), TestCell::Text("x")},
                            {TestCell::Int(2), TestCell::Text("x")},
                            {TestCell::Int(3), TestCell::Text("y")},
                            {TestCell::Null(), TestCell::Text("x")}});
}

// SELECT <columns of the table, by number> FROM the table.
AutoPtr<AEStatement> ProjectColumns(SharedPtr<DSIExtResultSet> in_table, const std::vector<tolva_uint16>& in_columns)
{
    // The raw pointer is kept because operand takes over ownership on the next line, while each
    // column below still has to name the table node it reads from.
    AETable* table = new AETable(in_table);
    AutoPtr<AERelationalExpr> operand(table);
    AutoPtr<AEValueList> list(new AEValueList());
    for (tolva_uint16 column : in_columns)
    {
        // The order of the list is the order of the result columns: {1, 0} gives b first and then
        // a.
        list->AddNode(SharedPtr<AEValueExpr>(new AEColumn(table, column)));
    }
    AutoPtr<AEQueryOperation> project(new AEProject(operand, list));
    return AutoPtr<AEStatement>(new AEQuery(project));
}

// An executor of one statement, prepared and executed with in_sets sets.
struct PreparedStatement
{
    // The executor takes a list of statements, so the single one is wrapped first. Results are
    // prepared here, before any Execute. Only a pointer to the warning listener is kept, so
    // io_objects must outlive this object.
    PreparedStatement(ExecutorObjects& io_objects, AutoPtr<AEStatement> in_statement)
    {
        AutoPtr<AEStatements> statements(new AEStatements());
        statements->AddStatement(in_statement);
        m_executor = new DSIExtQueryExecutor(statements, SharedPtr<DSIExtDataEngineContext>(&io_objects.EngineContext()),
                                             nullptr);
        m_executor->PrepareResults();
        m_warnings = &io_objects.m_warnings;
    }

    // Runs the prepared statement with in_sets parameter sets that carry no parameter sources. The
    // statuses live in a member so that a test can read them after the call, and each execution
    // replaces those of the one before. The returned results belong to the executor.
    IResults& Execute(size_t in_sets)
    {
        TestParameterSets inputs(in_sets), outputs(in_sets);
        m_statuses.reset(new TestStatuses(in_sets));
        m_executor->Execute(m_warnings, &inputs, &outputs, m_statuses.get());
        return *m_executor->GetResults();
    }

    AutoPtr<DSIExtQueryExecutor> m_executor;
    SupportTest::RecordingWarningListener* m_warnings = nullptr;
    std::unique_ptr<TestStatuses> m_statuses;
};

// Reads every column of a result that is not yet open. The cursor type has to be set before the
// first move, which is otherwise refused, and closing at the end means that the result must be
// opened again before another read.
std::vector<std::vector<std::string>> ReadAll(IResult& in_result)
{
    std::vector<tolva_uint16> columns;
    for (tolva_uint16 i = 0; i < in_result.GetSelectColumns()->GetColumnCount(); ++i)
    {
        columns.push_back(i);
    }
    in_result.SetCursorType(DSI_FORWARD_ONLY);
    std::vector<std::vector<std::string>> rows = ReadRows(in_result, columns);
    in_result.CloseCursor();
    return rows;
}

typedef std::vector<std::vector<std::string>> Rows;

TEST(QueryTest, AProjectionReadsTheTablesRowsInItsColumnOrderEachExecution)
{
    ExecutorObjects objects;
    // The columns are asked for in reverse, so a projection that merely passed the table's own
    // order through would fail the type and row checks.
    PreparedStatement statement(objects, ProjectColumns(Letters(), {1, 0}));
    // The column metadata is available from preparation alone, before the first execution.
    const IColumns* prepared = statement.m_executor->GetPrepareMetadata();
    ASSERT_NE(nullptr, prepared);
    ASSERT_EQ(2, prepared->GetColumnCount());
    // The second round shows that an execution starts again from the first row and does not carry
    // on from where the earlier one ended.
    for (int execution = 0; execution < 2; ++execution)
    {
        SCOPED_TRACE(execution);
        IResults& results = statement.Execute(1);
        EXPECT_EQ(1, results.GetResultsCount());
        IResult* result = results.GetCurrentResult();
        ASSERT_NE(nullptr, result);
        EXPECT_EQ(RESULT_SET, result->GetResultType());
        EXPECT_EQ(SQL_VARCHAR, result->GetSelectColumns()->GetColumn(0)->GetMetadata()->GetSqlType());
        EXPECT_EQ(SQL_INTEGER, result->GetSelectColumns()->GetColumn(1)->GetMetadata()->GetSqlType());
        EXPECT_EQ((Rows{{"x", "1"}, {"x", "2"}, {"y", "3"}, {"x", "<NULL>"}}), ReadAll(*result));
    }
    const std::string log = statement.m_executor->GetExecutionTreeLog().GetAsUTF8();
    // The log must begin with this text, not just contain it, so the query node is the root. Each
    // level is indented by four more spaces.
    EXPECT_EQ(0u, log.find("ETQuery\n    ETProject\n        ETTable")) << log;
}

TEST(QueryTest, ResultSetsMoveForwardOnlyAndOnlyWhileOpen)
{
    ExecutorObjects objects;
    PreparedStatement statement(objects, ProjectColumns(Letters(), {0}));
    IResult* result = statement.Execute(1).GetCurrentResult();
    ASSERT_NE(nullptr, result);
    // Execution alone does not open the result: a move is refused until the cursor type is set.
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { result->Move(DSI_DIR_NEXT, 0); })));
    result->SetCursorType(DSI_FORWARD_ONLY);
    // This refusal carries another key, because the cursor is open and only the direction is
    // wrong. The move forward that follows still succeeds, so the failed one did not spoil the
    // cursor.
    const ErrorException prior = ErrorOf([&]() { result->Move(DSI_DIR_PRIOR, 0); });
    EXPECT_EQ("ResultSetTraverseDirNotSupported", EngineKeyOf(prior));
    EXPECT_TRUE(result->Move(DSI_DIR_NEXT, 0));
    result->CloseCursor();
    // Closing brings back the same refusal as before opening.
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { result->Move(DSI_DIR_NEXT, 0); })));
}

TEST(QueryTest, ParameterArraysGiveOneResultSetPerSetOrOneCoalesced)
{
    // The two low bits of variant are independent switches, so 0 to 3 covers every combination;
    // variant 2, for example, is one result per set, executed directly.
    for (int variant = 0; variant < 4; ++variant)
    {
        const bool coalesce = (0 != (variant & 1));
        const bool direct = (0 != (variant & 2));
        SCOPED_TRACE(std::string(coalesce ? "coalesced" : "one per set") + (direct ? ", direct" : ", prepared"));
        ExecutorObjects objects;
        if (coalesce)
        {
            // This setting and the direct one below are made before the statement is constructed,
            // because its constructor already prepares the results.
            objects.m_objects.m_connection->SetProperty(DSI_CONN_PARAM_ARRAY_SELECTS,
                                                        AttributeData::MakeNewUInt32AttributeData(2));
        }
        // Executed directly each set runs the prepared tree itself, else a
        // copy of its own.
        if (direct)
        {
            objects.m_engine->SetDirectExecute();
        }
        PreparedStatement statement(objects, ProjectColumns(Letters(), {0}));
        IResults& results = statement.Execute(3);
        // Every set reports success on its own, even when the rows are coalesced into one result.
        EXPECT_EQ(std::vector<DSIParamSetStatus>(3, DSI_PARAMSET_SUCCESS), statement.m_statuses->m_statuses);
        Rows all;
        std::vector<tolva_unsigned_native> sources;
        results.Reset();
        do
        {
            IResult* result = results.GetCurrentResult();
            ASSERT_NE(nullptr, result);
            tolva_unsigned_native source = 0;
            // Source sets are numbered from 1. The coalesced result belongs to no single set, so
            // the call returns false and sources stays empty.
            if (results.GetSourceParameterSet(source))
            {
                sources.push_back(source);
            }
            const Rows rows = ReadAll(*result);
            all.insert(all.end(), rows.begin(), rows.end());
            // The one coalesced result stays current while its rows cross sets.
            EXPECT_EQ(result, results.GetCurrentResult());
        } while (results.Next());
        EXPECT_EQ(coalesce ? 1 : 3, results.GetResultsCount());
        // Three sets over a table of four rows give 12 rows in either form; only their division
        // into results differs.
        EXPECT_EQ(12u, all.size());
        const std::vector<tolva_unsigned_native> expectedSources =
            coalesce ? std::vector<tolva_unsigned_native>() : std::vector<tolva_unsigned_native>{1, 2, 3};
        EXPECT_EQ(expectedSources, sources);
    }
}

TEST(QueryTest, PredicatesEvaluateOverTheTablesCurrentRow)
{
    ExecutorObjects objects;
    DSIExtDataEngineContext* engine = &objects.EngineContext();
    AETable table(Letters());
    ETTolvaMaterializer materializer(&objects.Context());
    // The table is materialized before the conditions, so its node already refers to leaf when the
    // columns that name it are materialized. The predicates and the loop below therefore share one
    // cursor.
    AutoPtr<ETRelationalExpr> leaf = materializer.MaterializeRelationalExpr(&table, nullptr);
    ASSERT_EQ(leaf.Get(), table.GetMaterializedExpr());
    // Comparisons take lists of values on both sides, so a single column is wrapped in a list of
    // one. The column points at the local table, which is declared earlier and so outlives the
    // conditions.
    const auto row = [&](tolva_uint16 in_column) {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(SharedPtr<AEValueExpr>(new AEColumn(&table, in_column)));
        return list;
    };
    // The text is passed as it would stand in SQL, so a character literal brings its own quotes,
    // as in 'x'.
    const auto literal = [&](PSLiteralType in_type, const char* in_text) {
        AutoPtr<AEValueList> list(new AEValueList());
        list->AddNode(SharedPtr<AEValueExpr>(new AELiteral(in_type, tolva_wstring(in_text), false, true)));
        return list;
    };
    const auto compare = [&](SEComparisonType in_op, AutoPtr<AEValueList> in_left, AutoPtr<AEValueList> in_right) {
        return AutoPtr<AEBooleanExpr>(new AEComparison(engine, in_op, in_left, in_right));
    };
    // a > 1 AND b = 'x';  NOT (a = 1 OR a = 3);  a <> 2 (NULL is unknown).
    AutoPtr<AEBooleanExpr> conditions[] = {
        AutoPtr<AEBooleanExpr>(new AEAnd(compare(SE_COMP_GT, row(0), literal(PS_LITERAL_USINT, "1")),
                                         compare(SE_COMP_EQ, row(1), literal(PS_LITERAL_CHARSTR, "'x'")))),
        AutoPtr<AEBooleanExpr>(
            new AENot(AutoPtr<AEBooleanExpr>(new AEOr(compare(SE_COMP_EQ, row(0), literal(PS_LITERAL_USINT, "1")),
                                                      compare(SE_COMP_EQ, row(0), literal(PS_LITERAL_USINT, "3")))))),
        compare(SE_COMP_NE, row(0), literal(PS_LITERAL_USINT, "2")),
    };
    // One line per condition, one answer per table row. For the first condition, row 1 fails 1 >
    // 1, row 2 passes both tests, and row 3 fails on 'y'. In row 4 NULL > 1 is unknown and 'x'
    // matches, and unknown AND true stays unknown. In the second, NOT leaves unknown as it is.
    const std::vector<std::vector<ETBooleanValue>> expected = {
        {ET_FALSE, ET_TRUE, ET_FALSE, ET_UNKNOWN},
        {ET_FALSE, ET_TRUE, ET_FALSE, ET_UNKNOWN},
        {ET_TRUE, ET_FALSE, ET_TRUE, ET_UNKNOWN},
    };
    for (size_t c = 0; c < 3; ++c)
    {
        SCOPED_TRACE(c);
        AutoPtr<ETBooleanExpr> predicate = materializer.MaterializeBooleanExpr(conditions[c].Get());
        EXPECT_EQ(predicate.Get(), conditions[c]->GetMaterializedExpr());
        // The leaf is opened first, as the predicate reads its values from the leaf's rows.
        leaf->Open(ETRelationalExpr::Context());
        predicate->Open();
        std::vector<ETBooleanValue> answers;
        while (leaf->Move(ETMoveRequest()))
        {
            // Evaluate is given no row: it answers for the one the leaf has just moved to, so it
            // must be called once after each successful move.
            answers.push_back(predicate->Evaluate().GetValue());
        }
        predicate->Close();
        leaf->Close();
        // All three conditions run over the same leaf, so it is closed and reset here to be opened
        // again from the first row in the next round.
        leaf->Reset();
        EXPECT_EQ(expected[c], answers);
    }
}

} // namespace
