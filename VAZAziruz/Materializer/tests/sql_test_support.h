// What the tests of statements from their text share: input parameters of
// the application, and a data engine over in-memory tables (t: a INTEGER,
// b VARCHAR(64), five rows; more on demand) that prepares a statement and runs
// it for parameter sets, reading every result's rows as text.
#pragma once

#include "materializer_test_support.h"

#include "DSI/IParameterSource.h"
#include "DSI/IResult.h"
#include "DSI/IResults.h"
#include "VAZAziruz/AETree/Statement/AEStatement.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MaterializerTest {

typedef std::vector<std::vector<std::string>> Rows;

// The rows in ascending order, for results whose order is not defined.
Rows SortedRows(Rows in_rows);

// Forces the path of grouped aggregations ("hash" or "stream") while it lives.
class AggregationAlgorithmSetting
{
public:
    explicit AggregationAlgorithmSetting(const std::string& in_value);
    ~AggregationAlgorithmSetting();
    AggregationAlgorithmSetting(const AggregationAlgorithmSetting&) = delete;
    AggregationAlgorithmSetting& operator=(const AggregationAlgorithmSetting&) = delete;
};

// Forces the join algorithm ("loop", "hash", "block", ...) while it lives.
class JoinAlgorithmSetting
{
public:
    explicit JoinAlgorithmSetting(const std::string& in_value);
    ~JoinAlgorithmSetting();
    JoinAlgorithmSetting(const JoinAlgorithmSetting&) = delete;
    JoinAlgorithmSetting& operator=(const JoinAlgorithmSetting&) = delete;
};

// A memory table under its own name, so that a query can qualify its
// columns by it, counting every row read from it into a shared counter.
// With in_storeNames its catalog and schema are those the data engine opens
// it by (none), so that the engine can open it again by its own names.
class NamedMemoryTable : public MemoryTable
{
public:
    NamedMemoryTable(const std::string& in_name, const std::vector<DSIResultSetColumn*>& in_columns,
                     const std::vector<TestRow>& in_rows, std::shared_ptr<int> in_rowReads,
                     std::shared_ptr<std::function<void()>> in_onRead = nullptr, bool in_storeNames = false)
        : MemoryTable(in_columns, in_rows), m_name(in_name), m_rowReads(std::move(in_rowReads)),
          m_onRead(std::move(in_onRead)), m_storeNames(in_storeNames)
    {
    }

    void GetTableName(tolva_wstring& out_name) override { out_name = tolva_wstring::CreateFromUTF8(m_name); }
    void GetCatalogName(tolva_wstring& out_name) override
    {
        if (m_storeNames)
        {
            out_name = tolva_wstring();
            return;
        }
        MemoryTable::GetCatalogName(out_name);
    }
    void GetSchemaName(tolva_wstring& out_name) override
    {
        if (m_storeNames)
        {
            out_name = tolva_wstring();
            return;
        }
        MemoryTable::GetSchemaName(out_name);
    }

protected:
    bool MoveToNextRow() override
    {
        ++*m_rowReads;
        if (m_onRead && *m_onRead)
        {
            (*m_onRead)();
        }
        return MemoryTable::MoveToNextRow();
    }

private:
    std::string m_name;
    std::shared_ptr<int> m_rowReads;
    std::shared_ptr<std::function<void()>> m_onRead;
    bool m_storeNames;
};

// A data engine with the table t (a INTEGER, b VARCHAR(64)) of five rows.
struct SqlObjects
{
    // With in_storeNames the tables report the names the engine opens them by.
    explicit SqlObjects(const std::function<void(EngineTestDataEngine&)>& in_setUp = nullptr,
                        bool in_storeNames = false)
        : m_objects(in_setUp), m_storeNames(in_storeNames)
    {
        AddTable("t", {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}},
                 {{TestCell::Int(1), TestCell::Text("x")},
                  {TestCell::Int(2), TestCell::Text("x")},
                  {TestCell::Int(3), TestCell::Text("y")},
                  {TestCell::Int(4), TestCell::Text("x")},
                  {TestCell::Null(), TestCell::Text("x")}});
    }

    // A further table of the data engine, opened afresh for every use.
    void AddTable(const std::string& in_name, const std::vector<std::pair<std::string, tolva_int16>>& in_columns,
                  const std::vector<TestRow>& in_rows)
    {
        EngineTestTable table;
        table.m_identifier = Named("<NULL>", "<NULL>", in_name);
        std::shared_ptr<int> rowReads(new int(0));
        m_rowReads[in_name] = rowReads;
        std::shared_ptr<std::function<void()>> onRead(new std::function<void()>());
        m_onRead[in_name] = onRead;
        const bool storeNames = m_storeNames;
        table.m_open = [in_name, in_columns, in_rows, rowReads, onRead, storeNames]() {
            // Character columns hold up to 64 characters, as a schema map
            // declares them: a sort or DISTINCT stores them in its table.
            std::vector<DSIResultSetColumn*> columns;
            for (const std::pair<std::string, tolva_int16>& column : in_columns)
            {
                AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
                metadata->m_name = tolva_wstring::CreateFromUTF8(column.first);
                metadata->m_label = metadata->m_name;
                metadata->m_unnamed = false;
                metadata->m_nullable = DSI_NULLABLE;
                metadata->m_charOrBinarySize = 64;
                columns.push_back(new DSIResultSetColumn(NewTypeMetadata(column.second), metadata.Detach()));
            }
            return SharedPtr<DSIExtResultSet>(
                new NamedMemoryTable(in_name, columns, in_rows, rowReads, onRead, storeNames));
        };
        m_objects.m_engine->m_tables.push_back(table);
    }

    // Prepared and run once without parameters: the rows, or the SQLSTATE
    // of the refusal (at prepare, or posted against the set) as one row.
    Rows RunOrState(const std::string& in_sql)
    {
        try
        {
            Prepare(in_sql);
            const Rows rows = Run();
            if ((nullptr != m_statuses) && (DSI_PARAMSET_ERROR == m_statuses->m_statuses[0]))
            {
                return Rows{{LastErrorState(m_objects.m_warnings)}};
            }
            return rows;
        }
        catch (const ErrorException& e)
        {
            return Rows{{EngineStateOf(e)}};
        }
    }

    // Prepared; the tree logs of the executions it runs are read from it.
    void Prepare(const std::string& in_sql)
    {
        m_executor.Clear();
        m_executor = m_objects.m_engine->Prepare(tolva_wstring::CreateFromUTF8(in_sql));
    }

    // Each set with the same sources; the rows of every result in order.
    Rows Run(size_t in_sets = 1, const IParamSourceVector& in_sources = IParamSourceVector())
    {
        TestParameterSets inputs(in_sets, in_sources);
        return RunSets(inputs);
    }
    // Each set with its own value of the one integer parameter.
    Rows RunEach(const std::vector<tolva_int32>& in_values)
    {
        AutoPtr<TestSource> source(TestSource::Int(1, 0));
        for (tolva_int32 value : in_values)
        {
            source->m_perSet.emplace_back(reinterpret_cast<const char*>(&value), sizeof(value));
        }
        TestParameterSets inputs(in_values.size(), IParamSourceVector{source.Get()});
        source->m_position = &inputs.GetPosition();
        return RunSets(inputs);
    }

    Rows RunSets(TestParameterSets& io_inputs)
    {
        const size_t sets = io_inputs.GetParameterSetCount();
        TestParameterSets outputs(sets);
        m_statuses.reset(new TestStatuses(sets));
        m_executor->Execute(&m_objects.m_warnings, &io_inputs, &outputs, m_statuses.get());
        IResults* results = m_executor->GetResults();
        m_resultCount = (nullptr == results) ? 0 : results->GetResultsCount();
        Rows rows;
        if (nullptr == results)
        {
            return rows;
        }
        results->Reset();
        for (IResult* result = results->GetCurrentResult(); nullptr != result;
             result = results->Next() ? results->GetCurrentResult() : nullptr)
        {
            std::vector<tolva_uint16> columns;
            for (tolva_uint16 i = 0; i < result->GetSelectColumns()->GetColumnCount(); ++i)
            {
                columns.push_back(i);
            }
            result->SetCursorType(DSI_FORWARD_ONLY);
            const Rows read = ReadRows(*result, columns);
            result->CloseCursor();
            rows.insert(rows.end(), read.begin(), read.end());
        }
        return rows;
    }

    // The statement's algebraic tree, built from the text as prepare builds it.
    AutoPtr<AEStatement> Build(const std::string& in_sql);
    // The memory scopes a materialization of the text gives its statement:
    // "()" for a scope, its sub-scopes inside, in order; with in_consumers
    // "[n]" for a scope of n consumers of its own.
    std::string MemoryScopes(const std::string& in_sql, bool in_consumers = false);

    std::string TreeLog() { return static_cast<DSIExtQueryExecutor&>(*m_executor).GetExecutionTreeLog().GetAsUTF8(); }

    // The rows read from each table so far, by its name.
    int RowReads(const std::string& in_table) const { return *m_rowReads.at(in_table); }

    ExecutorObjects m_objects;
    bool m_storeNames;
    std::map<std::string, std::shared_ptr<int>> m_rowReads;
    // Called at every row read from the table of that name (none at first).
    std::map<std::string, std::shared_ptr<std::function<void()>>> m_onRead;
    AutoPtr<IQueryExecutor> m_executor;
    std::unique_ptr<TestStatuses> m_statuses;
    tolva_uint16 m_resultCount = 0;
};

// t, and u (k INTEGER, c VARCHAR) with two rows for k = 2: the tables of
// the sub-query tests.
struct SubQueryTables : SqlObjects
{
    explicit SubQueryTables(bool in_storeNames = false) : SqlObjects(nullptr, in_storeNames)
    {
        AddTable("u", {{"k", SQL_INTEGER}, {"c", SQL_VARCHAR}},
                 {{TestCell::Int(1), TestCell::Text("x")},
                  {TestCell::Int(2), TestCell::Text("y")},
                  {TestCell::Int(2), TestCell::Text("z")},
                  {TestCell::Int(3), TestCell::Text("y")}});
    }
};

} // namespace MaterializerTest
