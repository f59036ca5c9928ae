// What the data-changing and schema statement tests share: the writable
// store's engine on the data-engine tests' statement, hand-built algebraic
// statements over its tables, and an executor that runs them through the
// result factories over parameter arrays and counts the trees it builds.
#pragma once

#include "writable_store.h"

#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEAnd.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanTrue.h"
#include "VAZAziruz/AETree/Boolean/AEComparison.h"
#include "VAZAziruz/AETree/Relational/AEProject.h"
#include "VAZAziruz/AETree/Relational/AETable.h"
#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"
#include "VAZAziruz/AETree/Value/AELiteral.h"
#include "VAZAziruz/AETree/Value/AEParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace MaterializerTest {

typedef std::vector<std::vector<std::string>> Rows;

// The store's engine and the objects it stands on.
struct DmlStore
{
    DmlStore();
    ~DmlStore();

    DSIExtDataEngineContext& Context() { return *m_engine->GetContext(); }
    std::shared_ptr<StoreTable> AddTable(const std::string& in_name, std::vector<StoreColumn> in_columns,
                                         std::vector<TestRow> in_rows = {});
    // A new algebraic table over the store's table, opened for writing.
    AETable* Open(const std::string& in_name);
    void SetConnectionProperty(DSIConnPropertyKey in_key, tolva_uint32 in_value);
    void SetEngineProperty(DSIExtDataEnginePropertyKey in_key, const char* in_value);

    EngineTestObjects m_objects;
    AutoPtr<WritableEngine> m_engine;
    SupportTest::RecordingWarningListener m_warnings;
};

// A query executor that counts the materializers it makes: one per tree built.
class CountingExecutor : public DSIExtQueryExecutor
{
public:
    CountingExecutor(AutoPtr<AEStatements> in_statements, SharedPtr<DSIExtDataEngineContext> in_context)
        : DSIExtQueryExecutor(in_statements, in_context, nullptr)
    {
    }

    AutoPtr<ETMaterializer> CreateMaterializer() override
    {
        ++m_materializers;
        return DSIExtQueryExecutor::CreateMaterializer();
    }

    int m_materializers = 0;
};

// One prepared statement and its executions.
class DmlStatement
{
public:
    DmlStatement(DmlStore& io_store, AutoPtr<AEStatement> in_statement);
    // Prepared from its text by the store's engine: parser, builder and
    // optimiser first (no counting executor then).
    DmlStatement(DmlStore& io_store, const std::string& in_sql);
    // The statement's parameters leave the context with its tree.
    ~DmlStatement();

    // Every set with the same sources, or with the per-set values of the
    // sources' m_perSet (the sources are pointed at the sets).
    // The outputs are the sources of the output and return-value markers.
    IResults& Execute(size_t in_sets, const std::vector<TestSource*>& in_sources = {},
                      const std::vector<TestSource*>& in_outputs = {});

    // "set:count", "set:-" for no count, a set 0 for a coalesced count.
    std::vector<std::string> RowCounts();
    // Each result's rows, with its source set in front.
    Rows ReturnedRows();
    std::vector<DSIParamSetStatus> Statuses() const { return m_statuses->m_statuses; }
    std::string ETreeLog() { return m_active->GetExecutionTreeLog().GetAsUTF8(); }

    DmlStore& m_store;
    AutoPtr<CountingExecutor> m_executor;
    AutoPtr<IQueryExecutor> m_prepared;
    // The one of the two that runs.
    DSIExtQueryExecutor* m_active = nullptr;
    std::unique_ptr<TestStatuses> m_statuses;
};

// Hand-built pieces of algebraic trees.
SharedPtr<AEValueExpr> ColumnOf(AENamedRelationalExpr* in_relation, tolva_uint16 in_column);
SharedPtr<AEValueExpr> IntegerLiteral(tolva_int32 in_value);
SharedPtr<AEValueExpr> TextLiteral(const std::string& in_text);
// Parameter in_number (input, of the SQL type), registered with the context.
SharedPtr<AEValueExpr> Parameter(DmlStore& io_store, tolva_uint16 in_number, tolva_int16 in_sqlType = SQL_INTEGER);
AutoPtr<AEValueList> ListOf(std::vector<SharedPtr<AEValueExpr>> in_values);
AutoPtr<AEBooleanExpr> Compare(DmlStore& io_store, SEComparisonType in_op, SharedPtr<AEValueExpr> in_left,
                               SharedPtr<AEValueExpr> in_right);
AutoPtr<AEBooleanExpr> And(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right);
AutoPtr<AEBooleanExpr> True();

// The integer source of parameter in_number with one value per set.
AutoPtr<TestSource> IntegerSource(tolva_uint16 in_number, const std::vector<tolva_int32>& in_values);
// The text source (SQL_VARCHAR, UTF-8) with one value per set.
AutoPtr<TestSource> TextSource(tolva_uint16 in_number, const std::vector<std::string>& in_values);

// The cells of ints and texts as a test row: a number, or a text in quotes
// ('x'), or "null".
TestRow RowOf(const std::vector<std::string>& in_cells);

} // namespace MaterializerTest
