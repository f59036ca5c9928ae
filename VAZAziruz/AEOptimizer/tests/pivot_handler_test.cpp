// The pivot handlers over built PIVOT trees: the aggregates are offered in
// order, reduced to table columns or literals, then the FOR columns, the IN
// list, the grouping and measure columns and the name; the first part the
// store declines ends the offer without a result.
#include "passdown_test_support.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "VAZAziruz/AEOptimizer/AETreeSearcher.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AEPivot.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/DSIExt/DSIExtSimplePivotHandler.h"

using namespace PassdownTest;

namespace {

// Writes each call; declines the call numbered m_declineAt (from 1).
class RecordingPivot : public DSIExtSimplePivotHandler
{
public:
    explicit RecordingPivot(size_t in_declineAt = 0) : m_declineAt(in_declineAt) {}

    SharedPtr<DSIExtResultSet> CreateResult() override
    {
        m_calls.push_back("result");
        return SharedPtr<DSIExtResultSet>();
    }
    bool SetAggregateFn(SEAggrFunctionID in_fn) override { return Call("fn " + std::to_string(in_fn)); }
    using DSIExtSimplePivotHandler::SetAggregateFn;
    bool SetAggregateColumn(SEAggrFunctionID in_fn, tolva_uint16 in_column) override
    {
        return Call("fn " + std::to_string(in_fn) + " column " + std::to_string(in_column));
    }
    bool SetAggregateLiteral(SEAggrFunctionID in_fn, AELiteral& in_literal) override
    {
        return Call("fn " + std::to_string(in_fn) + " literal " + in_literal.GetLiteralValue().GetAsUTF8());
    }
    bool SetColumnReferenceList(AEValueList* in_columns) override
    {
        return Call("for " + std::to_string(in_columns->GetChildCount()));
    }
    bool SetPivotColumnList(AEPivotColumnList* in_values) override
    {
        return Call("in " + std::to_string(in_values->GetChildCount()));
    }
    bool SetGroupbyColumns(const DSI::DSIResultSetColumns& in_columns) override
    {
        return Call("group " + std::to_string(in_columns.GetColumnCount()));
    }
    bool SetPivotMeasureColumns(const DSI::DSIResultSetColumns& in_columns) override
    {
        return Call("measures " + std::to_string(in_columns.GetColumnCount()));
    }
    bool SetTableName(const tolva_wstring& in_name) override
    {
        // The PIVOT being offered is at hand for the setters.
        tolva_wstring name;
        GetPivot().GetTableName(name);
        return Call("name " + in_name.GetAsUTF8() + (name == in_name ? "" : " (not the pivot's)"));
    }

    // Outside Passdown.
    void AskForThePivot() { GetPivot(); }

    std::vector<std::string> m_calls;

private:
    bool Call(const std::string& in_call)
    {
        m_calls.push_back(in_call);
        return m_calls.size() != m_declineAt;
    }

    const size_t m_declineAt;
};

AEPivot* PivotOf(AEStatement* in_statement)
{
    AENode* node = AETreeSearcher::FindSubTreeOfType(in_statement, AE_NT_RX_PIVOT);
    return (nullptr == node) ? nullptr : node->GetAsRelationalExpr()->GetAsPivot();
}

TEST(SimplePivotHandlerTest, ThePartsAreOfferedInOrderUntilOneIsDeclined)
{
    PassdownObjects objects(false);
    const char* const sql =
        "SELECT * FROM s PIVOT (SUM(a) AS t, COUNT(*) AS n, MAX(5) FOR b IN ('x', 'y' AS yy)) AS p";
    const std::vector<std::string> all{"fn 7 column 0", "fn 2",    "fn 3 literal 5", "for 1",  "in 2",
                                       "group 1",       "measures 6", "name p",      "result"};
    for (size_t declineAt = 0; declineAt <= 8; ++declineAt)
    {
        AutoPtr<AEStatement> statement = objects.m_sql.Build(sql);
        ASSERT_FALSE(statement.IsNull());
        AEPivot* pivot = PivotOf(statement.Get());
        ASSERT_NE(nullptr, pivot);
        RecordingPivot handler(declineAt);
        EXPECT_TRUE(handler.Passdown(*pivot).IsNull()) << declineAt;
        const std::vector<std::string> expected(all.begin(), all.begin() + ((0 == declineAt) ? all.size() : declineAt));
        EXPECT_EQ(expected, handler.m_calls) << declineAt;
        // The PIVOT is forgotten once the offer ends.
        EXPECT_EQ("InvalidOperation", EngineKeyOf(ErrorOf([&]() { handler.AskForThePivot(); }))) << declineAt;
    }
}

// An operand that is neither a column of the table nor a literal is
// declined before the store hears of it.
TEST(SimplePivotHandlerTest, AComputedOperandIsDeclined)
{
    PassdownObjects objects(false);
    AutoPtr<AEStatement> statement =
        objects.m_sql.Build("SELECT * FROM s PIVOT (SUM(a + 1) AS t FOR b IN ('x')) AS p");
    ASSERT_FALSE(statement.IsNull());
    AEPivot* pivot = PivotOf(statement.Get());
    ASSERT_NE(nullptr, pivot);
    RecordingPivot handler;
    EXPECT_TRUE(handler.Passdown(*pivot).IsNull());
    EXPECT_TRUE(handler.m_calls.empty());
}

// A column of an enclosing query is no column of the source, whatever its
// number: the store does not hear of the aggregate, and the engine sums
// the outer row's value for each row of the IN item.
TEST(SimplePivotHandlerTest, AnOuterColumnIsDeclined)
{
    const char* const sql = "SELECT u.v, (SELECT SUM(p.x) FROM s PIVOT (SUM(u.k) FOR b IN ('x')) AS p) FROM u";
    PassdownObjects objects(false);
    AutoPtr<AEStatement> statement = objects.m_sql.Build(sql);
    ASSERT_FALSE(statement.IsNull());
    AEPivot* pivot = PivotOf(statement.Get());
    ASSERT_NE(nullptr, pivot);
    RecordingPivot handler;
    EXPECT_TRUE(handler.Passdown(*pivot).IsNull());
    EXPECT_TRUE(handler.m_calls.empty());

    FilterPolicy pivoting;
    pivoting.m_pivot = true;
    pivoting.m_pivotColumns = {{"a", SQL_INTEGER}, {"c", SQL_INTEGER}, {"x", SQL_INTEGER}};
    pivoting.m_pivotRows = {{TestCell::Int(1), TestCell::Int(10), TestCell::Int(1)}};
    PassdownObjects store(true, pivoting);
    EXPECT_EQ((Rows{{"four", "8"}, {"none", "<NULL>"}, {"one", "2"}, {"three", "6"}}), store.SortedRows(sql));
    EXPECT_EQ(store.m_log.end(), std::find(store.m_log.begin(), store.m_log.end(), "pivot: 1 rows"));
}

// A PIVOT the store computes whole becomes a table over its rows, and the
// query's columns read it by position.
TEST(PivotPassdownTest, AComputedPivotBecomesATableTheQueryReads)
{
    FilterPolicy pivoting;
    pivoting.m_pivot = true;
    pivoting.m_pivotColumns = {{"c", SQL_INTEGER}, {"x", SQL_INTEGER}, {"yy", SQL_INTEGER}};
    pivoting.m_pivotRows = {{TestCell::Int(10), TestCell::Int(1), TestCell::Null()},
                            {TestCell::Int(60), TestCell::Null(), TestCell::Int(-5)}};
    const char* const sql = "SELECT p.yy, p.c FROM s PIVOT (SUM(a) FOR b IN ('x', 'y' AS yy)) AS p";
    PassdownObjects objects(true, pivoting);
    EXPECT_EQ((Rows{{"-5", "60"}, {"<NULL>", "10"}}), objects.SortedRows(sql));
    EXPECT_NE(objects.m_log.end(), std::find(objects.m_log.begin(), objects.m_log.end(), "pivot: 2 rows"));

    // A PIVOT the store declines, or a store without pivot handler: the
    // engine groups the rows itself.
    PassdownObjects declining(true, pivoting);
    EXPECT_EQ((Rows{{"-5"}, {"2"}, {"<NULL>"}, {"<NULL>"}, {"<NULL>"}, {"<NULL>"}}),
              declining.SortedRows("SELECT p.yy FROM s PIVOT (MAX(a) FOR b IN ('x', 'y' AS yy)) AS p"));
    EXPECT_EQ(declining.m_log.end(), std::find(declining.m_log.begin(), declining.m_log.end(), "pivot: 2 rows"));
    PassdownObjects without(true);
    EXPECT_EQ((Rows{{"-5", "60"}, {"2", "<NULL>"}, {"<NULL>", "10"}, {"<NULL>", "30"}, {"<NULL>", "40"},
                    {"<NULL>", "50"}}),
              without.SortedRows(sql));
}

} // namespace

namespace {

// A store whose pivot handler answers the PIVOT right gives the rows the
// engine's own grouping gives, and the query above reads them by name.
TEST(PivotPassdownTest, AStorePivotAndTheEngineGroupingAgree)
{
    FilterPolicy pivoting;
    pivoting.m_pivot = true;
    pivoting.m_pivotColumns = {{"c", SQL_INTEGER}, {"x", SQL_INTEGER}, {"yy", SQL_INTEGER}};
    pivoting.m_pivotRows = {{TestCell::Int(10), TestCell::Int(1), TestCell::Null()},
                            {TestCell::Null(), TestCell::Null(), TestCell::Int(2)},
                            {TestCell::Int(30), TestCell::Int(3), TestCell::Null()},
                            {TestCell::Int(40), TestCell::Null(), TestCell::Null()},
                            {TestCell::Int(50), TestCell::Null(), TestCell::Null()},
                            {TestCell::Int(60), TestCell::Null(), TestCell::Int(-5)}};
    const std::string pivot = "s PIVOT (SUM(a) FOR b IN ('x', 'y' AS yy)) AS p";
    const std::pair<std::string, Rows> queries[] = {
        {"SELECT * FROM " + pivot,
         {{"10", "1", "<NULL>"}, {"30", "3", "<NULL>"}, {"40", "<NULL>", "<NULL>"}, {"50", "<NULL>", "<NULL>"},
          {"60", "<NULL>", "-5"}, {"<NULL>", "<NULL>", "2"}}},
        {"SELECT p.yy, p.c FROM " + pivot + " WHERE p.c > 20",
         {{"-5", "60"}, {"<NULL>", "30"}, {"<NULL>", "40"}, {"<NULL>", "50"}}},
        {"SELECT COUNT(*), COUNT(p.x), MIN(p.c) FROM " + pivot, {{"6", "2", "10"}}},
        {"SELECT u.v, p.x FROM " + pivot + " JOIN u ON u.k = p.x", {{"one", "1"}, {"three", "3"}}},
    };
    for (const auto& query : queries)
    {
        PassdownObjects engine(false);
        EXPECT_EQ(query.second, engine.SortedRows(query.first)) << query.first;
        PassdownObjects store(true, pivoting);
        EXPECT_EQ(query.second, store.SortedRows(query.first)) << query.first;
        EXPECT_NE(store.m_log.end(), std::find(store.m_log.begin(), store.m_log.end(), "pivot: 6 rows"))
            << query.first;
    }
}

} // namespace
