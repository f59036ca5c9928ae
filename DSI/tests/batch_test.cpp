// Tests of batch: Batch, ResultsWrapperWalk.
#include "test_data_store.h"

#include "DSI/IBatchResult.h"
#include "DSI/IParameterSetIter.h"
#include "DSI/IParameterSetStatusSet.h"
#include "DSI/ResultsWrapper.h"

#include <gtest/gtest.h>

using namespace DSITest;

namespace {

// Runs lists of short command texts through a statement's ExecuteBatch and checks what comes back,
// then checks the walk over wrapped results on its own. Run turns the batch result into one string
// per entry, so a test compares plain lists and a failure is easy to read. The fixture's objects
// are new for each test, but several Run calls in one test share a statement and its listener.
// Properties must therefore be set before the Run they are meant for.
class Batch : public ::testing::Test
{
protected:
    // Each entry as "rows n", "rows ?" or "errors k1,k2".
    std::vector<std::string> Run(const std::vector<std::string>& in_texts)
    {
        std::vector<tolva_wstring> texts;
        for (const std::string& text : in_texts)
        {
            texts.emplace_back(text);
        }
        // The AutoPtr owns the result, which stays alive until the checks after the loop are done.
        AutoPtr<IBatchResult> result(m_objects.m_statement->ExecuteBatch(texts));
        std::vector<std::string> entries;
        for (IBatchResult::ResultType type = result->MoveNext(); IBatchResult::NO_MORE_RESULTS != type;
             type = result->MoveNext())
        {
            if (IBatchResult::ROWCOUNT_RESULT == type)
            {
                tolva_uint64 count = 0;
                // A false return means the count is unknown, and the entry becomes "rows ?". The
                // call comes before the ?, so count is set by the time it is read.
                entries.push_back(result->GetCurrentRowCount(count) ? "rows " + std::to_string(count) : "rows ?");
                EXPECT_TRUE(result->GetCurrentErrors().empty());
                continue;
            }
            std::string entry = "errors ";
            for (const ErrorException& error : result->GetCurrentErrors())
            {
                // 7 is the length of "errors ", so the first key gets no comma. After
                // "TestFirstFailure" the entry has 23 characters and the next key is joined with
                // one.
                entry += ((entry.size() > 7) ? "," : "") + error.GetMessageKeyOrText().GetAsUTF8();
            }
            entries.push_back(entry);
        }
        // Asking again after the end must give the end again.
        EXPECT_EQ(IBatchResult::NO_MORE_RESULTS, result->MoveNext());
        // However the batch collects errors while it runs, the statement must have its own
        // listener back once the results are read.
        EXPECT_EQ(&m_objects.m_listener, m_objects.m_statement->GetWarningListener());
        return entries;
    }

    void StopOnError(tolva_uint32 in_value)
    {
        m_objects.m_connection->SetProperty(DSI_CONN_STOP_ON_ERROR, AttributeData::MakeNewUInt32AttributeData(in_value));
    }

    TestObjects m_objects;
};

TEST_F(Batch, EachTextGivesItsRowCountOrItsErrors)
{
    // The failing text in the middle takes an entry of its own and does not stop the text after
    // it.
    EXPECT_EQ((std::vector<std::string>{"rows 3", "errors ExecuteBatchResultSet", "rows ?"}),
              Run({"ROWS 3", "SELECT", "ROWS ?"}));
    EXPECT_EQ((std::vector<std::string>{"errors ExecuteBatchParameters", "errors ExecuteBatchNoResults",
                                        "errors ExecuteBatchMultipleResults", "errors ExecuteBatchUnknownError",
                                        "errors TestThrown"}),
              Run({"PARAM", "NONE", "TWO", "BADSTATUS", "THROW"}));
    // A text with a parameter never runs.
    EXPECT_TRUE(m_objects.m_listener.m_posts.empty());
}

TEST_F(Batch, ErrorsPostedWhileATextRunsBelongToItsEntryInOrder)
{
    // Two errors from one text share one entry, while a text that just warns still reports its row
    // count.
    EXPECT_EQ((std::vector<std::string>{"errors TestFirstFailure,TestSecondFailure", "rows 1"}), Run({"FAIL2", "WARN"}));
    // The warning reached the statement's own listener at once; no error did.
    ASSERT_EQ(1u, m_objects.m_listener.m_posts.size());
    EXPECT_FALSE(m_objects.m_listener.m_posts[0].m_isError);
    EXPECT_EQ("TestWarning", m_objects.m_listener.m_posts[0].m_keyOrText);
}

TEST_F(Batch, StopOnErrorEndsTheBatchAfterTheFailingText)
{
    StopOnError(1);
    EXPECT_EQ((std::vector<std::string>{"rows 1", "errors TestFirstFailure"}), Run({"ROWS 1", "FAIL", "ROWS 2"}));
    // m_prepared shows that the third text was not even prepared, which the missing entry alone
    // would not prove.
    EXPECT_EQ((std::vector<std::string>{"ROWS 1", "FAIL"}), m_objects.m_statement->m_prepared);
    // The same three texts now give three entries, so the stop came from the property and not from
    // the failure itself.
    StopOnError(0);
    EXPECT_EQ((std::vector<std::string>{"rows 1", "errors TestFirstFailure", "rows 2"}),
              Run({"ROWS 1", "FAIL", "ROWS 2"}));
}

TEST_F(Batch, AnEmptyBatchAndBatchesInARow)
{
    // With no texts the first MoveNext is already the end.
    EXPECT_TRUE(Run({}).empty());
    EXPECT_EQ((std::vector<std::string>{"rows 4"}), Run({"ROWS 4"}));
    // A second batch on the same statement must not bring back entries of the one before.
    EXPECT_EQ((std::vector<std::string>{"rows 5"}), Run({"ROWS 5"}));
}

TEST_F(Batch, TextsGoThroughNativeSqlWhenTheDriverAsks)
{
    m_objects.m_driver->SetProperty(DSI_DRIVER_NATIVE_SQL_BEFORE_PREPARE, AttributeData::MakeNewInt32AttributeData(1));
    // Set before Run, because the messages checked below are logged while the batch runs.
    m_objects.m_driver->m_log.SetLogLevel(LOG_DEBUG);
    EXPECT_EQ((std::vector<std::string>{"rows 2"}), Run({"ROWS 2"}));
    EXPECT_TRUE(m_objects.m_driver->m_log.Saw("Query before IConnection::ToNativeSql: ROWS 2"));
    EXPECT_TRUE(m_objects.m_driver->m_log.Saw("Executing query: ROWS 2"));
    EXPECT_TRUE(m_objects.m_driver->m_log.Saw("Result for statement 0 is KNOWN_ROWCOUNT(2)"));
}

TEST(ResultsWrapperWalk, TheFirstResultThenTheSecondThenNothing)
{
    AutoPtr<TestResults> results(new TestResults());
    results->Add(new TestResult(ROW_COUNT, true, 1));
    results->Add(new TestResult(ROW_COUNT, true, 2));
    // Detach gives up ownership, so the results are not deleted twice when both pointers go out of
    // scope.
    AutoPtr<IQueryExecutor::Results> wrapper = IQueryExecutor::WrapIResults(AutoPtr<IResults>(results.Detach()));
    SupportTest::RecordingWarningListener listener;
    tolva_uint64 count = 0;
    EXPECT_TRUE(wrapper->GetResultsCount(count));
    EXPECT_EQ(2u, count);
    std::vector<tolva_unsigned_native> rows;
    // Next asks for parameter sets and statuses. These two stand for a query without parameters:
    // no sets, no statuses.
    class NoSets : public IParameterSetIter
    {
    public:
        bool Next() override { return false; }
        IParameterSet* GetParameterSet() override { return nullptr; }
        tolva_unsigned_native GetParameterSetIndex() override { return 0; }
        tolva_unsigned_native GetParameterSetCount() override { return 0; }
        bool IsEmpty() override { return true; }
    } sets;
    class NoStatuses : public IParameterSetStatusSet
    {
    public:
        DSIParamSetStatus GetStatus(tolva_unsigned_native) override { return DSI_PARAMSET_UNUSED; }
        void SetStatus(tolva_unsigned_native, DSIParamSetStatus) override {}
        tolva_unsigned_native GetStatusSetCount() override { return 0; }
        bool IsEmpty() override { return true; }
    } statuses;
    for (IResult* result = wrapper->Next(listener, sets, statuses); nullptr != result;
         result = wrapper->Next(listener, sets, statuses))
    {
        rows.push_back(result->GetRowCount());
    }
    EXPECT_EQ((std::vector<tolva_unsigned_native>{1, 2}), rows);
    // With no results behind it the wrapper reports that it has no count and ends the walk at
    // once.
    ResultsWrapper empty(nullptr, false);
    EXPECT_FALSE(empty.GetResultsCount(count));
    EXPECT_EQ(nullptr, empty.Next(listener, sets, statuses));
}

} // namespace
