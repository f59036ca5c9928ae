// What the data-engine tests share: a data store interface driver, environment.
#include "engine_test_support.h"

#include "VAZAziruz/AETree/Statement/AEStatements.h"
#include "VAZAziruz/DSIExt/DSIExtCustomBehaviorProvider.h"

namespace EngineTest {

// Passes itself on as the parent, as the environment and connection do below. EngineTestObjects
// builds the same chain with new instead of going through these methods.
IEnvironment* EngineTestDriver::CreateEnvironment()
{
    return new EngineTestEnvironment(this);
}

IConnection* EngineTestEnvironment::CreateConnection()
{
    return new EngineTestConnection(this);
}

IStatement* EngineTestConnection::CreateStatement()
{
    return new EngineTestStatement(this);
}

// The function is tested first because calling an empty std::function throws
// std::bad_function_call; a null pointer tells the caller there is no factory.
AutoPtr<DSIExtOperationHandlerFactory> EngineTestDataEngine::CreateOperationHandlerFactory()
{
    return m_makeFactory ? m_makeFactory() : AutoPtr<DSIExtOperationHandlerFactory>();
}

namespace {

// The framework's behaviour, but the functors of the test's factory.
class FunctorTestProvider : public DSIExtCustomBehaviorProvider
{
public:
    // Keeps its own copy of the maker, so changing m_makeFunctors on the data engine later does
    // not affect a provider already made.
    FunctorTestProvider(IConnection& in_connection, std::function<IFunctorFactory*()> in_make)
        : DSIExtCustomBehaviorProvider(in_connection), m_make(std::move(in_make))
    {
    }

    // The maker runs when this is called, not when the provider is constructed, and the base
    // version is not called.
    void InitializeFunctorFactory() override { SetFunctorFactory(m_make()); }

private:
    std::function<IFunctorFactory*()> m_make;
};

} // namespace

DSIExtCustomBehaviorProvider* EngineTestDataEngine::CreateCustomBehaviorProvider()
{
    if (!m_makeFunctors)
    {
        return DSIExtSqlDataEngine::CreateCustomBehaviorProvider();
    }
    // Reaches the connection through the statement, so the data engine must have been built over a
    // statement that has a parent connection.
    return new FunctorTestProvider(*GetStatement()->GetParentConnection(), m_makeFunctors);
}

DSIExtPassdownInformation* EngineTestDataEngine::CreatePassdownInformation()
{
    return m_makePassdownInfo ? m_makePassdownInfo() : DSIExtSqlDataEngine::CreatePassdownInformation();
}

SharedPtr<DSIExtResultSet> EngineTestDataEngine::OpenTable(const tolva_wstring& in_catalog,
                                                           const tolva_wstring& in_schema,
                                                           const tolva_wstring& in_table, DSIExtTableOpenType)
{
    // Recorded before the search, so m_opened also lists names that match no table and tables
    // whose maker throws, in the order they were asked for.
    m_opened.push_back(in_table.GetAsUTF8());
    for (const EngineTestTable& table : m_tables)
    {
        // Catalog, schema and name must all match. The first match decides, so a later table with
        // the same identifier is not reached.
        if (table.m_identifier.m_catalog.IsEqual(in_catalog, false) &&
            table.m_identifier.m_schema.IsEqual(in_schema, false) && table.m_identifier.m_name.IsEqual(in_table, false))
        {
            // A listed table with an empty maker gives the same null result as an unlisted one,
            // yet the metadata helper still lists it.
            return table.m_open ? table.m_open() : SharedPtr<DSIExtResultSet>();
        }
    }
    return SharedPtr<DSIExtResultSet>();
}

SharedPtr<DSIExtProcedure> EngineTestDataEngine::OpenProcedure(const tolva_wstring&, const tolva_wstring&,
                                                               const tolva_wstring& in_procedure)
{
    // Catalog and schema are ignored; the maker sees the procedure name alone.
    return m_openProcedure ? m_openProcedure(in_procedure) : SharedPtr<DSIExtProcedure>();
}

AutoPtr<DSIExtMetadataHelper> EngineTestDataEngine::CreateMetadataHelper()
{
    if (!m_hasHelper)
    {
        return AutoPtr<DSIExtMetadataHelper>();
    }
    // The helper gets copies of the identifiers, so tables added afterwards show up only in a
    // helper created later, which starts again from the first entry.
    std::vector<_Identifier> tables;
    for (const EngineTestTable& table : m_tables)
    {
        tables.push_back(table.m_identifier);
    }
    return AutoPtr<DSIExtMetadataHelper>(new EngineTestHelper(tables, m_procedureNames));
}

DSIMetadataSource* EngineTestDataEngine::MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                                              const DSIMetadataRestrictions& in_restrictions,
                                                              const tolva_wstring&, const tolva_wstring&, bool)
{
    // Type information is the one metadata table served here; other identifiers get a null
    // pointer.
    if (DSI_TYPE_INFO_METADATA == in_metadataTableID)
    {
        return new EngineTestTypeInfoSource(in_restrictions, IsODBCVersion3(), m_typeRule);
    }
    return nullptr;
}

// Each object takes the raw pointer of the one before it. Members are initialized in the order the
// struct declares them, so driver, environment, connection and statement must stay declared in
// that order.
EngineTestObjects::EngineTestObjects()
    : m_driver(new EngineTestDriver()), m_environment(new EngineTestEnvironment(m_driver.Get())),
      m_connection(new EngineTestConnection(m_environment.Get())),
      m_statement(new EngineTestStatement(m_connection.Get()))
{
    m_statement->RegisterWarningListener(&m_listener);
}

EngineTestObjects::~EngineTestObjects()
{
    // Children go before their parents. Clearing here, rather than leaving it to the members' own
    // destruction, also releases the statement while m_listener, declared last and so destroyed
    // first, still exists.
    m_statement.Clear();
    m_connection.Clear();
    m_environment.Clear();
    m_driver.Clear();
}

ExecutorObjects::ExecutorObjects(const std::function<void(EngineTestDataEngine&)>& in_setUp)
    : m_engine(new EngineTestDataEngine(m_objects.m_statement.Get()))
{
    if (in_setUp)
    {
        in_setUp(*m_engine);
    }
    SharedPtr<DSIExtDataEngineContext> context(m_engine->GetContext());
    // The executor gets an empty statement list: it is there for its context, which the tests pass
    // to the stages they run.
    m_executor = new DSIExtQueryExecutor(AutoPtr<AEStatements>(new AEStatements()), context, nullptr);
    // Warnings raised through the execution context land in m_warnings, apart from those the
    // statement sends to m_objects.m_listener.
    m_executor->GetContext()->SetWarningListener(&m_warnings);
}

ExecutorObjects::~ExecutorObjects()
{
    // The executor was built on the engine's context, so it goes first; m_objects, with the
    // statement under the engine, is destroyed after this body.
    m_executor.Clear();
    m_engine.Clear();
}

SharedPtr<DSIExtResultSet> MakeMemoryTable(const std::vector<std::pair<std::string, tolva_int16>>& in_columns,
                                           std::vector<TestRow> in_rows)
{
    std::vector<DSIResultSetColumn*> columns;
    for (const std::pair<std::string, tolva_int16>& column : in_columns)
    {
        columns.push_back(NewColumn(column.first, column.second));
    }
    return SharedPtr<DSIExtResultSet>(new MemoryTable(columns, std::move(in_rows)));
}

_Identifier Named(const std::string& in_catalog, const std::string& in_schema, const std::string& in_name)
{
    // Keeps a null name distinct from an empty one: "<NULL>" gives a default-constructed string,
    // while "" is converted like other text.
    const auto text = [](const std::string& in_text) {
        return ("<NULL>" == in_text) ? tolva_wstring() : tolva_wstring::CreateFromUTF8(in_text);
    };
    _Identifier identifier;
    identifier.m_catalog = text(in_catalog);
    identifier.m_schema = text(in_schema);
    identifier.m_name = text(in_name);
    return identifier;
}

std::vector<std::vector<std::string>> ReadRows(IResult& in_result, const std::vector<tolva_uint16>& in_columns)
{
    std::vector<std::vector<std::string>> rows;
    // Moves before reading, so the result must stand before its first row; one already advanced
    // yields just the rows that remain.
    while (in_result.Move(DSI_DIR_NEXT, 0))
    {
        std::vector<std::string> row;
        for (tolva_uint16 column : in_columns)
        {
            row.push_back(ReadCellText(in_result, column));
        }
        rows.push_back(row);
        // Stops a result that never reports its end. The check follows the push, so 1000 rows
        // pass, while the 1001st records a failure and the rows read so far are returned.
        if (rows.size() > 1000)
        {
            ADD_FAILURE() << "the result does not end";
            break;
        }
    }
    return rows;
}

} // namespace EngineTest
