// Tests of executor: Executor, PushedPieces.
#include "engine_test_support.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "VAZAziruz/AETree/AENodeVisitor.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/DSIExt/DSIExtExecutionContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/ETResultFactory.h"

#include <cstring>

using namespace EngineTest;

namespace {

// A parameter whose data is pushed at execution, or not.
TestSource Pushable(tolva_uint16 in_number, bool in_isPushed, std::string in_bytes = std::string())
{
    // Each source is a SQL_VARCHAR, a type whose data may come in several pieces; the PushedPieces
    // test shows SQL_INTEGER refused when split.
    TestSource source(in_number, SQL_VARCHAR, std::move(in_bytes));
    source.m_isPushed = in_isPushed;
    return source;
}

// What the stub factory does with each set.
struct ExecutorTestScript
{
    // Sets are counted from 1. A set listed here is still recorded in m_ran, then throws, so it
    // yields no row count.
    std::set<size_t> m_failingSets;
    // The executor is cancelled once this set has run.
    size_t m_cancelAfter = 0;
    // This set tells the execution that the outcomes of m_untold cannot be
    // told (a write whose answer was lost); with m_untoldStops it then fails,
    // stopping the statement.
    size_t m_untoldAt = 0;
    // May name sets that ran earlier, even one that failed, as well as the set that reports them.
    std::vector<size_t> m_untold;
    bool m_untoldStops = false;
    // Not owned. MakeExecutor fills it in once the executor exists; while it is null,
    // m_cancelAfter has no effect.
    DSIExtQueryExecutor* m_executor = nullptr;
    // Sets that were started, including those that then threw; the Run keeps the finished ones
    // apart in m_done.
    std::vector<size_t> m_ran;
    // One "number=bytes" text for each pushed parameter a set received, gathered across executions
    // until a test clears it.
    std::vector<std::string> m_pushed;
    int m_executions = 0;
};

// Stands in for real execution. The executor gets a Run from Execute, drives it set by set, and
// hands it back to GetResults, which turns the finished sets into row counts. Each count equals
// its set number, so a test can read from the results which sets succeeded.
class ExecutorTestFactory : public ETResultFactory
{
public:
    ExecutorTestFactory(DSIExtExecutorContext& in_context, ExecutorTestScript& in_script)
        : ETResultFactory(in_context, false, false), m_script(in_script)
    {
    }

    // Made afresh by each Execute call, so m_done covers one execution, while the script it refers
    // to is shared by them all.
    class Run : public Execution
    {
    public:
        Run(ETResultFactory& in_factory, size_t in_count, ExecutorTestScript& in_script,
            DSIExtExecutionContext& in_context)
            : Execution(in_factory, in_count), m_script(in_script), m_context(in_context)
        {
        }

        // The order of the steps matters: record the set, record its pushed data, report lost
        // outcomes, fail, and only then count the set as done and perhaps cancel.
        void ExecuteCurrentParameterSet(size_t in_set, const IParamSourceVector&, const IParamSourceVector&,
                                        const PushedParamDataMap* in_pushedData) override
        {
            // Recorded before anything can throw, so m_ran also shows the sets that fail.
            m_script.m_ran.push_back(in_set);
            if (nullptr != in_pushedData)
            {
                for (const PushedParamDataMap::value_type& parameter : *in_pushedData)
                {
                    // Reading only the front piece is enough when the pieces were joined
                    // beforehand: "v3" pushed twice must show up here as the single piece "v3v3".
                    const PushedParamData& piece = parameter.second.front();
                    m_script.m_pushed.push_back(std::to_string(parameter.first) + "=" +
                                                std::string(reinterpret_cast<const char*>(piece.m_data.get()),
                                                            piece.m_length));
                }
            }
            // The default of 0 matches no set, since sets start at 1.
            if (in_set == m_script.m_untoldAt)
            {
                for (size_t set : m_script.m_untold)
                {
                    m_context.NotifyOutcomeUnknown(set);
                }
                if (m_script.m_untoldStops)
                {
                    // The stop has to be asked for before the throw leaves the method. Without it
                    // the error would fail this set alone and the next set would still run.
                    m_context.StopAfterCurrentSet();
                    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
                }
            }
            if (m_script.m_failingSets.count(in_set) > 0)
            {
                TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
            }
            // Reached only by a set that did not throw. A set that reported lost outcomes without
            // stopping gets here too and keeps its row count.
            m_done.push_back(in_set);
            // The cancel comes after the set is counted as done, so this set stays a success and
            // the next one meets the cancel.
            if ((in_set == m_script.m_cancelAfter) && (nullptr != m_script.m_executor))
            {
                m_script.m_executor->CancelExecute();
            }
        }

        ExecutorTestScript& m_script;
        DSIExtExecutionContext& m_context;
        std::vector<size_t> m_done;
    };

    tolva_wstring GetETreeLog() override { return tolva_wstring("tree"); }
    AutoPtr<Execution> Execute(size_t in_count, bool, DSIExtExecutionContext& io_context) override
    {
        ++m_script.m_executions;
        return AutoPtr<Execution>(new Run(*this, in_count, m_script, io_context));
    }
    AutoPtr<IResults> GetResults(AutoPtr<Execution> in_execution, IParameterSetStatusSet&) override
    {
        AutoPtr<DSIResults> results(new DSIResults());
        // The cast holds because Execute makes nothing but Run objects.
        for (size_t set : static_cast<Run&>(*in_execution).m_done)
        {
            // The set number serves twice, as the row count and as the set the result belongs to.
            results->AddResult(AutoPtr<IResult>(new DSISimpleRowCountResult(static_cast<tolva_unsigned_native>(set))),
                               set);
        }
        return AutoPtr<IResults>(results.Detach());
    }

private:
    ExecutorTestScript& m_script;
};

// A statement the executor only hands to its result factory.
class ExecutorTestStatement : public AETerminalExprT<AEStatement>
{
public:
    // Spelled out because declaring the copy constructor below takes away the implicit default
    // one.
    ExecutorTestStatement() {}
    void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
    ExecutorTestStatement* Clone() const override { return new ExecutorTestStatement(*this); }
    AENodeType GetNodeType() const override { return AE_NT_STMT_QUERY; }
    tolva_wstring GetLogString() const override { return tolva_wstring(L"ExecutorTestStatement"); }
    const ExecutedSQLInfo& GetExecutedSQLInfo() const override { return ExecutedSQLInfo::SELECT_CURSOR; }

private:
    // Private, so copies are made only through Clone.
    ExecutorTestStatement(const ExecutorTestStatement& in_other) : AETerminalExprT<AEStatement>(in_other) {}
};

// Replaces only the creation of the result factory. The loop over the sets, the statuses, the
// cancelling and the pushed data remain those of DSIExtQueryExecutor, which is what the tests
// exercise.
class StubbedExecutor : public DSIExtQueryExecutor
{
public:
    StubbedExecutor(AutoPtr<AEStatements> in_statements, SharedPtr<DSIExtDataEngineContext> in_context,
                    ExecutorTestScript& in_script)
        : DSIExtQueryExecutor(in_statements, in_context, nullptr), m_script(in_script)
    {
    }

protected:
    AutoPtr<ETResultFactory> CreateResultFactory(AEStatement&) override
    {
        return AutoPtr<ETResultFactory>(new ExecutorTestFactory(*GetContext(), m_script));
    }

private:
    // A reference to the fixture's script, so a test may still change the script after
    // MakeExecutor and the next execution follows it.
    ExecutorTestScript& m_script;
};

// The engine with counts of its execution hooks.
class CountingEngine : public EngineTestDataEngine
{
public:
    using EngineTestDataEngine::EngineTestDataEngine;
    // Called once for an execution, not once for each set: three sets give m_begun == 1, and no
    // sets give 0.
    void OnBeginExecution(IExecutionContext&) override { ++m_begun; }
    void OnExecutionComplete() override { ++m_completed; }
    int m_begun = 0;
    int m_completed = 0;
};

AutoPtr<AEStatements> OneStatement()
{
    AutoPtr<AEStatements> statements(new AEStatements());
    statements->AddStatement(AutoPtr<AEStatement>(new ExecutorTestStatement()));
    return statements;
}

std::vector<std::string> RowCountsOf(IResults& io_results)
{
    std::vector<std::string> counts;
    // The results already stand on their first entry, so Next is called only after an entry was
    // read. Empty results give a null current result and the loop body never runs.
    for (IResult* result = io_results.GetCurrentResult(); nullptr != result;
         result = io_results.Next() ? io_results.GetCurrentResult() : nullptr)
    {
        tolva_uint64 count = 0;
        EXPECT_TRUE(result->GetRowCount(count));
        counts.push_back(std::to_string(count));
    }
    return counts;
}

// Members are destroyed in reverse order, so the executor goes before the script it refers to and
// the engine whose context it was given.
class Executor : public ::testing::Test
{
protected:
    // Settings of the environment and m_pushDuringExecute must be in place before this call; the
    // script's fields can be set after it.
    void MakeExecutor()
    {
        m_engine.reset(new CountingEngine(m_objects.m_statement.Get()));
        if (m_pushDuringExecute)
        {
            // Set before the executor is built below, so the executor finds the property in its
            // context.
            m_engine->SetProperty(DSIEXT_DATAENGINE_PROP_PUSHED_PARAMS,
                                  AttributeData::MakeNewWStringAttributeData(tolva_wstring("Y")));
        }
        m_executor.reset(new StubbedExecutor(OneStatement(), SharedPtr<DSIExtDataEngineContext>(m_engine->GetContext()),
                                             m_script));
        m_executor->PrepareResults();
        m_script.m_executor = m_executor.get();
    }

    std::vector<std::string> Run(size_t in_sets, IParamSourceVector in_sources = IParamSourceVector())
    {
        TestParameterSets input(in_sets, in_sources);
        TestParameterSets output(in_sets);
        // Kept in the fixture and assigned before Execute, so a test can read the statuses even
        // when Execute throws.
        m_statuses.reset(new TestStatuses(in_sets));
        m_executor->Execute(&m_objects.m_listener, &input, &output, m_statuses.get());
        return RowCountsOf(*m_executor->GetResults());
    }

    // The posts as text, such as "error 22012 DivisionByZero 2/-1", where 2 is the set that
    // failed.
    std::vector<std::string> Posts() const
    {
        std::vector<std::string> posts;
        for (const SupportTest::RecordingWarningListener::Post& post : m_objects.m_listener.m_posts)
        {
            posts.push_back(post.Text());
        }
        return posts;
    }

    EngineTestObjects m_objects;
    std::unique_ptr<CountingEngine> m_engine;
    ExecutorTestScript m_script;
    std::unique_ptr<StubbedExecutor> m_executor;
    std::unique_ptr<TestStatuses> m_statuses;
    bool m_pushDuringExecute = false;
};

TEST_F(Executor, AFailedSetIsMarkedAndTheOthersRun)
{
    MakeExecutor();
    m_script.m_failingSets = {2};
    // Set 2 throws before it reaches m_done, which leaves 1 and 3 as the row counts. The error is
    // posted to the listener and does not leave Execute.
    EXPECT_EQ((std::vector<std::string>{"1", "3"}), Run(3));
    EXPECT_EQ((std::vector<size_t>{1, 2, 3}), m_script.m_ran);
    EXPECT_EQ((std::vector<DSIParamSetStatus>{DSI_PARAMSET_SUCCESS, DSI_PARAMSET_ERROR, DSI_PARAMSET_SUCCESS}),
              m_statuses->m_statuses);
    EXPECT_EQ((std::vector<std::string>{"error 22012 DivisionByZero 2/-1"}), Posts());
    EXPECT_EQ(1, m_engine->m_begun);
    // A failed set does not keep the execution from being completed.
    EXPECT_EQ(1, m_engine->m_completed);
}

TEST_F(Executor, AnOdbc2ApplicationStopsAtTheFirstFailedSet)
{
    // The version is set before MakeExecutor creates the engine and the executor.
    m_objects.m_environment->SetProperty(DSI_ENV_ODBC_VERSION, AttributeData::MakeNewInt32AttributeData(2));
    MakeExecutor();
    m_script.m_failingSets = {2};
    EXPECT_EQ((std::vector<std::string>{"1"}), Run(3));
    EXPECT_EQ((std::vector<size_t>{1, 2}), m_script.m_ran);
    // Set 3 never starts, so it is unused and not failed. The ODBC 3 behaviour is in the test
    // before: there the third set still runs.
    EXPECT_EQ((std::vector<DSIParamSetStatus>{DSI_PARAMSET_SUCCESS, DSI_PARAMSET_ERROR, DSI_PARAMSET_UNUSED}),
              m_statuses->m_statuses);
    EXPECT_EQ((std::vector<std::string>{"error 22012 DivisionByZero 2/-1"}), Posts());
}

TEST_F(Executor, ACancelBetweenSetsFailsTheNextSetWithHY008)
{
    MakeExecutor();
    // Set 1 finishes and cancels; set 2 is marked failed with HY008 without reaching the Run; set
    // 3 stays unused.
    m_script.m_cancelAfter = 1;
    EXPECT_EQ((std::vector<std::string>{"1"}), Run(3));
    EXPECT_EQ((std::vector<size_t>{1}), m_script.m_ran) << "set 3 never starts";
    EXPECT_EQ((std::vector<DSIParamSetStatus>{DSI_PARAMSET_SUCCESS, DSI_PARAMSET_ERROR, DSI_PARAMSET_UNUSED}),
              m_statuses->m_statuses);
    EXPECT_EQ((std::vector<std::string>{"error HY008 OperationCanceled 2/-1"}), Posts());
    // Cancelled, the executor refuses to run again until the cancel is cleared.
    const ErrorException refused = ErrorOf([&] { Run(1); });
    EXPECT_EQ("HY008", EngineStateOf(refused));
    m_executor->ClearCancel();
    // The script still cancels after set 1, but no set follows to meet that cancel, so this
    // execution succeeds.
    EXPECT_EQ((std::vector<std::string>{"1"}), Run(1));
}

// Sets whose outcome cannot be told are SQL_PARAM_DIAG_UNAVAILABLE: the set
// that learnt it too, when the statement stops with it and when it goes on;
// a set that had failed stays failed.
TEST_F(Executor, SetsWhoseOutcomeCannotBeToldStayUntold)
{
    const DSIParamSetStatus OK = DSI_PARAMSET_SUCCESS, UNTOLD = DSI_PARAMSET_DIAG_UNAVAILABLE,
                            FAILED = DSI_PARAMSET_ERROR, UNUSED = DSI_PARAMSET_UNUSED;
    // Both cases report sets 1 to 3 as untold. Set 1 had already failed and keeps its error, sets
    // 2 and 3 become untold, and only set 4 differs: unused when the statement stops, successful
    // when it goes on.
    const struct
    {
        bool m_stops;
        std::vector<size_t> m_ran;
        std::vector<DSIParamSetStatus> m_statuses;
    } cases[] = {
        {true, {1, 2, 3}, {FAILED, UNTOLD, UNTOLD, UNUSED}},
        {false, {1, 2, 3, 4}, {FAILED, UNTOLD, UNTOLD, OK}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_stops ? "the statement stops" : "the statement goes on");
        // The old executor goes first, because MakeExecutor replaces the engine before the
        // executor.
        m_executor.reset();
        // Empties m_ran from the case before. It also clears m_executor, so it has to come before
        // MakeExecutor, which sets that again.
        m_script = ExecutorTestScript();
        MakeExecutor();
        m_script.m_failingSets = {1};
        m_script.m_untoldAt = 3;
        m_script.m_untold = {1, 2, 3};
        m_script.m_untoldStops = c.m_stops;
        if (c.m_stops)
        {
            // The statement fails with the set's error.
            EXPECT_EQ("22012", EngineStateOf(ErrorOf([&] { Run(4); })));
        }
        else
        {
            // Row counts stay for sets 2 and 3 although their statuses say the outcome is
            // unavailable; set 1 failed and has none.
            EXPECT_EQ((std::vector<std::string>{"2", "3", "4"}), Run(4));
        }
        EXPECT_EQ(c.m_ran, m_script.m_ran);
        EXPECT_EQ(c.m_statuses, m_statuses->m_statuses);
    }
}

TEST_F(Executor, NoParameterSetsGiveEmptyResultsWithoutRunning)
{
    MakeExecutor();
    // With no sets the factory is never asked for an execution and the engine's begin hook is not
    // called.
    EXPECT_TRUE(Run(0).empty());
    EXPECT_EQ(0, m_script.m_executions);
    EXPECT_EQ(0, m_engine->m_begun);
}

TEST_F(Executor, PushedDuringExecutionIsAskedFromTheLastParameterOn)
{
    m_pushDuringExecute = true;
    MakeExecutor();
    EXPECT_EQ(IQueryExecutor::PUSH_PARAMS_DURING_EXECUTE, m_executor->GetPushedParamMode());
    // The second parameter is not pushed, so it must be left out of the requests.
    TestSource first = Pushable(1, true), second = Pushable(2, false), third = Pushable(3, true);
    TestParameterSets input(1, {&first, &second, &third});
    TestParameterSets output(1);
    TestStatuses statuses(1);
    // Called directly and not through Run, which would fetch the results at once, while this
    // execution still waits for data.
    m_executor->Execute(&m_objects.m_listener, &input, &output, &statuses);
    EXPECT_TRUE(m_script.m_ran.empty()) << "the set waits for its data";
    std::vector<tolva_uint16> asked;
    tolva_unsigned_native set = 0;
    tolva_uint16 parameter = 0;
    // Each turn answers one request: first parameter 3, then parameter 1. When no request is left
    // the loop ends, and by then the set has run.
    while (m_executor->GetNextPushedParamRequested(set, parameter))
    {
        EXPECT_EQ(1u, set);
        asked.push_back(parameter);
        TestSource piece = Pushable(parameter, true, "v" + std::to_string(parameter));
        m_executor->PushParamData(set, &piece);
        // The same piece is sent twice to show the joining: "v3" and "v3" become "v3v3".
        m_executor->PushParamData(set, &piece);
        // Ends the test at the fifth request, so a request that keeps coming back cannot loop for
        // ever.
        ASSERT_LT(asked.size(), 5u);
    }
    EXPECT_EQ((std::vector<tolva_uint16>{3, 1}), asked);
    EXPECT_EQ((std::vector<size_t>{1}), m_script.m_ran);
    // Listed by parameter number, 1 before 3, although the data was asked for in the opposite
    // order.
    EXPECT_EQ((std::vector<std::string>{"1=v1v1", "3=v3v3"}), m_script.m_pushed);
    // Starts as a value other than the expected one, so the check below proves that GetResults
    // wrote it.
    IQueryExecutor::Result outcome = IQueryExecutor::EXECUTION_PENDING_SUCCESS;
    EXPECT_FALSE(m_executor->GetResults(outcome).IsNull());
    EXPECT_EQ(IQueryExecutor::EXECUTION_COMPLETE, outcome);
}

TEST_F(Executor, DataPushedBeforeAnExecutionServesItAndIsDroppedAfter)
{
    MakeExecutor();
    TestSource piece = Pushable(2, false, "ab");
    m_executor->PushParamData(1, &piece);
    // The source is reused with new bytes. "2=abcd" can only come out if the first push copied
    // "ab"; a kept reference would give "cdcd".
    piece.m_bytes = "cd";
    m_executor->PushParamData(1, &piece);
    // Called after the last piece and before the execution that uses the data.
    m_executor->FinalizePushedParamData();
    Run(1);
    EXPECT_EQ((std::vector<std::string>{"2=abcd"}), m_script.m_pushed);
    // The script gathers across executions, so it is emptied to show what the second one receives:
    // nothing.
    m_script.m_pushed.clear();
    Run(1);
    EXPECT_TRUE(m_script.m_pushed.empty());
}

TEST_F(Executor, PreparingAndDescribingRules)
{
    MakeExecutor();
    EXPECT_EQ(0, m_executor->GetNumParams());
    EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&] { m_executor->GetExecutionTreeLog(); })));
    AutoPtr<AEStatements> two(new AEStatements());
    two->AddStatement(AutoPtr<AEStatement>(new ExecutorTestStatement()));
    two->AddStatement(AutoPtr<AEStatement>(new ExecutorTestStatement()));
    StubbedExecutor twice(two, SharedPtr<DSIExtDataEngineContext>(m_engine->GetContext()), m_script);
    // Building an executor over two statements is accepted; the refusal comes from PrepareResults.
    EXPECT_EQ("InvalidArgument", EngineKeyOf(ErrorOf([&] { twice.PrepareResults(); })));
    // Without an execution tree the engine's own factory refuses.
    DSIExtQueryExecutor plain(OneStatement(), SharedPtr<DSIExtDataEngineContext>(m_engine->GetContext()), nullptr);
    const ErrorException notYet = ErrorOf([&] { plain.PrepareResults(); });
    EXPECT_EQ("HYC00", EngineStateOf(notYet)) << EngineKeyOf(notYet);
}

TEST(PushedPieces, JoinedOnlyWhenTheyCanBe)
{
    // Builds one piece with its own copy of the bytes. The array is one byte longer than the text,
    // and that byte is neither set nor counted in m_length.
    const auto piece = [](tolva_int16 in_type, const std::string& in_bytes) {
        PushedParamData data;
        data.m_sqlType = in_type;
        data.m_length = static_cast<tolva_uint32>(in_bytes.size());
        data.m_data.reset(new tolva_byte[in_bytes.size() + 1]);
        std::memcpy(data.m_data.get(), in_bytes.data(), in_bytes.size());
        return data;
    };
    EngineTypeServices services;
    struct Case
    {
        std::vector<std::pair<tolva_int16, std::string>> m_pieces;
        const char* m_key;
        std::string m_joined;
    };
    // An empty key marks a case that must merge. The refused ones are a fixed-length type in two
    // parts, two pieces of different types, and a parameter without pieces.
    const Case cases[] = {
        {{{SQL_VARCHAR, "ab"}, {SQL_VARCHAR, "cd"}}, "", "abcd"},
        {{{SQL_VARBINARY, "x"}}, "", "x"},
        {{{SQL_INTEGER, "1234"}, {SQL_INTEGER, "5678"}}, "CantPushFixedLengthDataInParts", ""},
        {{{SQL_VARCHAR, "ab"}, {SQL_VARBINARY, "cd"}}, "InvalidPushedParamConversion", ""},
        {{}, "InvalidPushedParamConversion", ""},
    };
    for (const Case& c : cases)
    {
        PushedParamDataMap data;
        // The lookup creates the entry for parameter 1, so the case without pieces still tests a
        // parameter that is present with an empty list.
        std::vector<PushedParamData>& pieces = data[1];
        for (const auto& p : c.m_pieces)
        {
            pieces.push_back(piece(p.first, p.second));
        }
        if (0 == std::strlen(c.m_key))
        {
            // Merges in place: "ab" and "cd" leave one piece of length 4 holding "abcd".
            MergePushedParamPieces(data);
            ASSERT_EQ(1u, data[1].size());
            EXPECT_EQ(c.m_joined, std::string(reinterpret_cast<const char*>(data[1][0].m_data.get()), data[1][0].m_length));
        }
        else
        {
            EXPECT_EQ(c.m_key, EngineKeyOf(ErrorOf([&] { MergePushedParamPieces(data); })));
        }
    }
}

} // namespace
