// The data-changing statement tests' store, statements and tree pieces.
#include "dml_support.h"

#include "DSI/IColumns.h"

namespace MaterializerTest {

// The engine is built on the statement held by m_objects, which works because m_objects is
// declared first and is therefore complete here.
DmlStore::DmlStore() : m_engine(new WritableEngine(m_objects.m_statement.Get()))
{
}

DmlStore::~DmlStore()
{
    // Members are destroyed in reverse order of declaration, so without this line m_warnings would
    // go before the engine, although statements hand its address to a context reached through that
    // engine.
    m_engine.Clear();
}

std::shared_ptr<StoreTable> DmlStore::AddTable(const std::string& in_name, std::vector<StoreColumn> in_columns,
                                               std::vector<TestRow> in_rows)
{
    return m_engine->Add(std::make_shared<StoreTable>(in_name, std::move(in_columns), std::move(in_rows)));
}

AETable* DmlStore::Open(const std::string& in_name)
{
    // Both qualifiers are passed empty, which is why the tables of these tests appear as ..t in
    // the execution tree log.
    SharedPtr<DSIExtResultSet> table = m_engine->OpenTable(tolva_wstring(), tolva_wstring(),
                                                           tolva_wstring::CreateFromUTF8(in_name), TABLE_OPEN_READ_WRITE);
    EXPECT_FALSE(table.IsNull()) << in_name;
    // The caller owns the node. The tests wrap it in an AutoPtr at once and keep the plain pointer
    // for building columns that refer to it.
    return new AETable(table);
}

void DmlStore::SetConnectionProperty(DSIConnPropertyKey in_key, tolva_uint32 in_value)
{
    m_objects.m_connection->SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value));
}

void DmlStore::SetEngineProperty(DSIExtDataEnginePropertyKey in_key, const char* in_value)
{
    m_engine->SetProperty(in_key, AttributeData::MakeNewWStringAttributeData(tolva_wstring(in_value)));
}

DmlStatement::DmlStatement(DmlStore& io_store, AutoPtr<AEStatement> in_statement) : m_store(io_store)
{
    AutoPtr<AEStatements> statements(new AEStatements());
    statements->AddStatement(in_statement);
    m_executor = new CountingExecutor(statements, SharedPtr<DSIExtDataEngineContext>(&io_store.Context()));
    // The listener is set before PrepareResults, so that warnings posted while the statement is
    // prepared are recorded too.
    m_executor->GetContext()->SetWarningListener(&io_store.m_warnings);
    m_executor->PrepareResults();
    m_active = m_executor.Get();
}

DmlStatement::DmlStatement(DmlStore& io_store, const std::string& in_sql) : m_store(io_store)
{
    m_prepared = m_store.m_engine->Prepare(tolva_wstring::CreateFromUTF8(in_sql));
    // The cast is unchecked and relies on the engine's Prepare returning a DSIExtQueryExecutor.
    // m_executor stays null on this path, so tests that look at m_materializers need the other
    // constructor.
    m_active = static_cast<DSIExtQueryExecutor*>(m_prepared.Get());
}

DmlStatement::~DmlStatement()
{
    // The executor that owns the tree goes first and the context's parameters are cleared last. A
    // later statement on the same store can then register its own parameter 1.
    m_executor.Clear();
    m_prepared.Clear();
    m_store.Context().ClearParameters();
}

IResults& DmlStatement::Execute(size_t in_sets, const std::vector<TestSource*>& in_sources,
                                const std::vector<TestSource*>& in_outputs)
{
    IParamSourceVector sources(in_sources.begin(), in_sources.end());
    IParamSourceVector targets(in_outputs.begin(), in_outputs.end());
    TestParameterSets inputs(in_sets, sources), outputs(in_sets, targets);
    for (TestSource* source : in_sources)
    {
        // A source with per-set values reads the current set number through this pointer while the
        // executor steps through the inputs. A source without them gives the same value for every
        // set and needs no position.
        if (!source->m_perSet.empty())
        {
            source->m_position = &inputs.GetPosition();
        }
    }
    // Kept as a member and not as a local, so that Statuses can be asked after Execute has
    // returned; each execution starts with a new array.
    m_statuses.reset(new TestStatuses(in_sets));
    m_active->Execute(&m_store.m_warnings, &inputs, &outputs, m_statuses.get());
    for (TestSource* source : in_sources)
    {
        // The position lives in the local inputs, so the pointer would dangle once this method
        // returns. The sources belong to the test and may be used for another execution.
        source->m_position = nullptr;
    }
    IResults* results = m_active->GetResults();
    EXPECT_NE(nullptr, results);
    return *results;
}

std::vector<std::string> DmlStatement::RowCounts()
{
    std::vector<std::string> counts;
    IResults* results = m_active->GetResults();
    if (nullptr == results)
    {
        return counts;
    }
    // Starts again at the first result, so the counts can be read whatever was read before. The
    // loop ends when Next finds no further result.
    results->Reset();
    for (IResult* result = results->GetCurrentResult(); nullptr != result;
         result = results->Next() ? results->GetCurrentResult() : nullptr)
    {
        EXPECT_EQ(ROW_COUNT, result->GetResultType());
        tolva_unsigned_native set = 0;
        // A result that belongs to no single set is labelled 0. Nine rows counted for a whole
        // array thus read 0:9, while one row of set 3 reads 3:1.
        if (!results->GetSourceParameterSet(set))
        {
            set = 0;
        }
        tolva_uint64 count = 0;
        counts.push_back(std::to_string(set) + ":" + (result->GetRowCount(count) ? std::to_string(count) : "-"));
    }
    return counts;
}

Rows DmlStatement::ReturnedRows()
{
    Rows rows;
    IResults* results = m_active->GetResults();
    if (nullptr == results)
    {
        return rows;
    }
    results->Reset();
    for (IResult* result = results->GetCurrentResult(); nullptr != result;
         result = results->Next() ? results->GetCurrentResult() : nullptr)
    {
        tolva_unsigned_native set = 0;
        if (!results->GetSourceParameterSet(set))
        {
            set = 0;
        }
        std::vector<tolva_uint16> columns;
        for (tolva_uint16 i = 0; i < result->GetSelectColumns()->GetColumnCount(); ++i)
        {
            columns.push_back(i);
        }
        // The cursor type is set before the rows are read, and the cursor is closed before the
        // loop moves on to the next result.
        result->SetCursorType(DSI_FORWARD_ONLY);
        for (std::vector<std::string>& row : ReadRows(*result, columns))
        {
            // The set number becomes the first cell: a row old, 4 returned for set 1 reads 1, old,
            // 4.
            row.insert(row.begin(), std::to_string(set));
            rows.push_back(row);
        }
        result->CloseCursor();
    }
    return rows;
}

SharedPtr<AEValueExpr> ColumnOf(AENamedRelationalExpr* in_relation, tolva_uint16 in_column)
{
    return SharedPtr<AEValueExpr>(new AEColumn(in_relation, in_column));
}

SharedPtr<AEValueExpr> IntegerLiteral(tolva_int32 in_value)
{
    return SharedPtr<AEValueExpr>(
        new AELiteral(PS_LITERAL_USINT, tolva_wstring::CreateFromUTF8(std::to_string(in_value)), false, true));
}

SharedPtr<AEValueExpr> TextLiteral(const std::string& in_text)
{
    // The quotes are added here, as the literal is given in its SQL spelling. in_text is not
    // escaped, so it should hold no quote of its own.
    return SharedPtr<AEValueExpr>(
        new AELiteral(PS_LITERAL_CHARSTR, tolva_wstring::CreateFromUTF8("'" + in_text + "'"), false, true));
}

SharedPtr<AEValueExpr> Parameter(DmlStore& io_store, tolva_uint16 in_number, tolva_int16 in_sqlType)
{
    AEParameter* parameter = new AEParameter(in_number, false, &io_store.Context());
    // The node is owned before anything else is done with it; the context is given the plain
    // pointer, and the same node goes into the tree.
    SharedPtr<AEValueExpr> node(parameter);
    parameter->SetMetadata(NewTypeMetadata(in_sqlType));
    io_store.Context().AddParameter(parameter);
    return node;
}

AutoPtr<AEValueList> ListOf(std::vector<SharedPtr<AEValueExpr>> in_values)
{
    AutoPtr<AEValueList> list(new AEValueList());
    for (SharedPtr<AEValueExpr>& value : in_values)
    {
        list->AddNode(value);
    }
    return list;
}

AutoPtr<AEBooleanExpr> Compare(DmlStore& io_store, SEComparisonType in_op, SharedPtr<AEValueExpr> in_left,
                               SharedPtr<AEValueExpr> in_right)
{
    // AEComparison compares lists, so each single value is wrapped in a list of one.
    return AutoPtr<AEBooleanExpr>(new AEComparison(&io_store.Context(), in_op, ListOf({in_left}), ListOf({in_right})));
}

AutoPtr<AEBooleanExpr> And(AutoPtr<AEBooleanExpr> in_left, AutoPtr<AEBooleanExpr> in_right)
{
    return AutoPtr<AEBooleanExpr>(new AEAnd(in_left, in_right));
}

AutoPtr<AEBooleanExpr> True()
{
    return AutoPtr<AEBooleanExpr>(new AEBooleanTrue());
}

AutoPtr<TestSource> IntegerSource(tolva_uint16 in_number, const std::vector<tolva_int32>& in_values)
{
    // The first value doubles as the source's plain value; without values it is 0 and m_perSet
    // stays empty, so Execute does not bind the source to the sets.
    AutoPtr<TestSource> source(TestSource::Int(in_number, in_values.empty() ? 0 : in_values.front()));
    for (tolva_int32 value : in_values)
    {
        // The value is stored as the bytes of the integer in memory, not as digits.
        source->m_perSet.emplace_back(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    return source;
}

AutoPtr<TestSource> TextSource(tolva_uint16 in_number, const std::vector<std::string>& in_values)
{
    AutoPtr<TestSource> source(new TestSource(in_number, SQL_VARCHAR, in_values.empty() ? "" : in_values.front()));
    source->m_perSet = in_values;
    return source;
}

TestRow RowOf(const std::vector<std::string>& in_cells)
{
    TestRow row;
    for (const std::string& cell : in_cells)
    {
        // The unquoted word is a null, while 'null' in quotes is a text. For 'seven' the 7
        // characters lose the first and the last, giving seven; '' gives an empty text. Anything
        // else must be a number, or std::stoll throws.
        if ("null" == cell)
        {
            row.push_back(TestCell::Null());
        }
        else if (!cell.empty() && ('\'' == cell[0]))
        {
            row.push_back(TestCell::Text(cell.substr(1, cell.size() - 2)));
        }
        else
        {
            row.push_back(TestCell::Int(std::stoll(cell)));
        }
    }
    return row;
}

} // namespace MaterializerTest
