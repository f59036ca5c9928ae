// What the pass-down tests share: in-memory tables whose rows a test data
// store knows, and that data store's factory with a filter handler that
// takes the simple predicates a policy allows and filters the rows itself.
#pragma once

#include "sql_test_support.h"

#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/DSIExtAbstractProjectionHandler.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/DSIExtSimpleBooleanExprHandler.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace PassdownTest {

using namespace MaterializerTest;

typedef std::vector<std::pair<std::string, tolva_int16>> Columns;

// The rows behind every table the store has opened or filtered.
struct TestStore
{
    struct Stored
    {
        std::string m_name;
        Columns m_columns;
        std::vector<TestRow> m_rows;
        // The rows each scan gives before the table's server refuses to go
        // on (DSIExtStoreRefusalException); -1: never.
        int m_refusedAfter = -1;
    };

    // With in_refusedAfter, a table whose server refuses after that many
    // rows of each scan; a projection of it refuses likewise.
    SharedPtr<DSIExtResultSet> Open(const std::string& in_name, const Columns& in_columns,
                                    const std::vector<TestRow>& in_rows, int in_refusedAfter = -1);
    // Names the table's columns and keeps its rows.
    SharedPtr<DSIExtResultSet> Register(SharedPtr<DSIExtResultSet> in_table, const std::string& in_name,
                                        const Columns& in_columns, const std::vector<TestRow>& in_rows);
    const Stored* Find(const DSIExtResultSet* in_table) const;

    std::map<const DSIExtResultSet*, Stored> m_tables;
};

// What the filter handler takes: comparisons of a column with a literal
// under the listed operators, IN lists, IS [NOT] NULL; how many clauses it
// is offered before it stops; whether its result fails or is null.
struct FilterPolicy
{
    std::set<SEComparisonType> m_ops{SE_COMP_EQ, SE_COMP_NE, SE_COMP_GT, SE_COMP_GE, SE_COMP_LT, SE_COMP_LE};
    bool m_in = true;
    bool m_isNull = true;
    size_t m_maxOffers = 1000;
    bool m_failResult = false;
    bool m_nullResult = false;
    // Whether the store projects SELECT lists (columns only).
    bool m_project = false;
    // Whether the store joins its tables (on column equalities, inner and
    // left outer joins, cross joins), and whether its joined tables fail to
    // place the input columns.
    bool m_join = false;
    bool m_joinUnmapped = false;
    // Whether the store computes UNION ALL of two of its tables.
    bool m_union = false;
    // Whether the store limits its tables' rows (TOP), and skips rows too.
    bool m_top = false;
    bool m_skip = false;
    // Whether the store groups by columns and computes COUNT(*), COUNT,
    // SUM, MIN and MAX of integer columns.
    bool m_aggregate = false;
    // The rows a grouping's result gives before its server refuses to go on
    // (DSIExtStoreRefusalException); -1: it never refuses.
    int m_aggregateRefusedAfter = -1;
    // Whether the store sorts its tables' rows by columns.
    bool m_sort = false;
    // Whether the store pivots its tables (SUM of a column); its result is
    // the table given here, whatever the PIVOT asks.
    bool m_pivot = false;
    Columns m_pivotColumns;
    std::vector<TestRow> m_pivotRows;
};

// The data store's factory: a filter handler for every table it knows;
// every call it sees is written to the log ("offer: a = 5", "take: 2 rows").
class TestFactory : public DSIExtOperationHandlerFactory
{
public:
    TestFactory(TestStore& io_store, FilterPolicy in_policy, std::vector<std::string>& io_log)
        : m_store(io_store), m_policy(in_policy), m_log(io_log)
    {
    }

    void SetParameterSetCount(size_t in_count) override;
    AutoPtr<IBooleanExprHandler> CreateFilterHandler(SharedPtr<DSIExtResultSet> in_table) override;
    AutoPtr<IProjectionHandler> CreateProjectionHandler(SharedPtr<DSIExtResultSet> in_table) override;
    AutoPtr<IUnionHandler> CreateUnionHandler() override;
    AutoPtr<ITopHandler> CreateTopHandler(SharedPtr<DSIExtResultSet> in_table) override;
    AutoPtr<IAggregationHandler> CreateAggregationHandler(SharedPtr<DSIExtResultSet> in_table) override;
    AutoPtr<ISortHandler> CreateSortHandler(SharedPtr<DSIExtResultSet> in_table) override;
    AutoPtr<IPivotHandler> CreatePivotHandler(SharedPtr<DSIExtResultSet> in_table) override;
    AutoPtr<IBooleanExprHandler> CreateJoinHandler(SharedPtr<DSIExtResultSet> in_left,
                                                   SharedPtr<DSIExtResultSet> in_right, AEJoinType in_type) override;

private:
    TestStore& m_store;
    FilterPolicy m_policy;
    std::vector<std::string>& m_log;
};

// A SELECT, DELETE or other statement over the stored tables s (a INTEGER,
// b VARCHAR, c INTEGER; six rows with NULLs) and u (k INTEGER, v VARCHAR),
// with or without the test factory.
struct PassdownObjects
{
    // in_setUp sees the data engine before its context is made.
    explicit PassdownObjects(bool in_withFactory, FilterPolicy in_policy = FilterPolicy(),
                             const std::function<void(EngineTestDataEngine&)>& in_setUp = nullptr);

    // The rows, sorted, or the SQLSTATE as one row.
    Rows SortedRows(const std::string& in_sql);

    TestStore m_store;
    std::vector<std::string> m_log;
    FilterPolicy m_policy;
    SqlObjects m_sql;
};

// A clause in short: "a = 5", "b IS NULL", or the node's kind as "kind 9".
std::string Describe(const AEBooleanExpr* in_node);
// The clauses of a conjunction, left to right, joined by " AND ".
std::string DescribeClauses(const AEBooleanExpr* in_node);
// The conditions of the statement's selections, outermost first, joined
// by " | "; empty when none is left.
std::string SelectConditions(AEStatement* in_statement);

} // namespace PassdownTest
