// What the data-engine tests share: a data store interface driver, environment,
// connection and statement over the DSI default bases; a data engine whose
// tables are in-memory tables and whose metadata helper lists them; an
// executor and its context over that data engine; a type-information source
// listing every type; the application's parameters, a procedure over a
// parameter list of its own; and readers of results.
#pragma once

#include "DSI/Client/DSIResults.h"
#include "DSI/DSIConnection.h"
#include "DSI/DSIDriver.h"
#include "DSI/DSIEnvironment.h"
#include "DSI/DSIStatement.h"
#include "Support/tests/recording_listener.h"
#include "Support/tests/recording_logger.h"
#include "Support/tests/thrown_error.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtExecutorContext.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"
#include "VAZAziruz/DSIExt/IFunctorFactory.h"
#include "VAZAziruz/DSIExt/DSIExtNativeResultSet.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/DSIExtParameterMetadata.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtQueryExecutor.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/DSIExtTypeInfoMetadataSource.h"
#include "resultset_support.h"
#include "test_parameters.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace EngineTest {

using namespace ResultSetTest;

class EngineTestDriver : public DSIDriver
{
public:
    IEnvironment* CreateEnvironment() override;
    ILogger* GetDriverLog() override { return &m_log; }

    SupportTest::RecordingLogger m_log;
};

class EngineTestEnvironment : public DSIEnvironment
{
public:
    explicit EngineTestEnvironment(IDriver* in_driver) : DSIEnvironment(in_driver) {}
    IConnection* CreateConnection() override;
    using DSIEnvironment::CreateConnection;
};

class EngineTestConnection : public DSIConnection
{
public:
    explicit EngineTestConnection(IEnvironment* in_environment) : DSIConnection(in_environment, true) {}

    IStatement* CreateStatement() override;
    void Disconnect() override {}
    void DoReset() override {}
};

class EngineTestStatement : public DSIStatement
{
public:
    explicit EngineTestStatement(IConnection* in_connection) : DSIStatement(in_connection, true) {}
    IDataEngine* CreateDataEngine() override { return nullptr; }
};

// One table of the test data store: its names and how to make it; an empty
// maker stands for a table the engine cannot find, one that throws for a
// table that fails to open.
struct EngineTestTable
{
    _Identifier m_identifier;
    std::function<SharedPtr<DSIExtResultSet>()> m_open;
};

// Lists the given tables and procedures in order.
class EngineTestHelper : public DSIExtMetadataHelper
{
public:
    EngineTestHelper(std::vector<_Identifier> in_tables, std::vector<_Identifier> in_procedures)
        : m_tables(std::move(in_tables)), m_procedures(std::move(in_procedures))
    {
    }

    bool GetNextProcedure(_Identifier& out_identifier) override { return Next(m_procedures, m_procedure, out_identifier); }
    bool GetNextTable(_Identifier& out_identifier) override { return Next(m_tables, m_table, out_identifier); }

private:
    static bool Next(const std::vector<_Identifier>& in_list, size_t& io_position, _Identifier& out_identifier)
    {
        if (io_position >= in_list.size())
        {
            return false;
        }
        out_identifier = in_list[io_position++];
        return true;
    }

    std::vector<_Identifier> m_tables;
    std::vector<_Identifier> m_procedures;
    size_t m_table = 0;
    size_t m_procedure = 0;
};

// Every type the engine knows, each once, unless a rule says otherwise.
class EngineTestTypeInfoSource : public DSIExtTypeInfoMetadataSource
{
public:
    typedef std::function<tolva_int32(SqlTypeInfo&)> Rule;

    EngineTestTypeInfoSource(const DSIMetadataRestrictions& in_restrictions, bool in_isODBC3, Rule in_rule)
        : DSIExtTypeInfoMetadataSource(in_restrictions, in_isODBC3), m_rule(std::move(in_rule))
    {
    }

    tolva_int32 PrepareType(SqlTypeInfo& io_typeInfo) override { return m_rule ? m_rule(io_typeInfo) : TYPE_LIST; }

private:
    Rule m_rule;
};

// The data engine of the tests: its tables by name, its metadata helper over
// them, and the type information of every type.
class EngineTestDataEngine : public DSIExtSqlDataEngine
{
public:
    explicit EngineTestDataEngine(IStatement* in_statement) : DSIExtSqlDataEngine(in_statement, true) {}

    // m_schemaGeneration: a test moves it as a schema map load would.
    tolva_uint64 GetSchemaGeneration() const override { return m_schemaGeneration; }

    SharedPtr<DSIExtResultSet> OpenTable(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                         const tolva_wstring& in_table, DSIExtTableOpenType in_openType) override;
    SharedPtr<DSIExtProcedure> OpenProcedure(const tolva_wstring& in_catalog, const tolva_wstring& in_schema,
                                             const tolva_wstring& in_procedure) override;
    AutoPtr<DSIExtMetadataHelper> CreateMetadataHelper() override;
    DSIMetadataSource* MakeNewMetadataTable(DSIMetadataTableID in_metadataTableID,
                                            const DSIMetadataRestrictions& in_restrictions,
                                            const tolva_wstring& in_escapeChar,
                                            const tolva_wstring& in_identifierQuoteChar,
                                            bool in_filterAsIdentifier) override;
    using DSIExtSqlDataEngine::MakeNewMetadataTable;
    // The factory m_makeFactory makes, or none without one.
    AutoPtr<DSIExtOperationHandlerFactory> CreateOperationHandlerFactory() override;
    // What m_makePassdownInfo makes, or the framework's own without one.
    DSIExtPassdownInformation* CreatePassdownInformation() override;
    // What m_createNative makes, or the framework's refusal without one.
    // With m_makeFunctors, a behaviour provider whose functor factory it makes.
    DSIExtCustomBehaviorProvider* CreateCustomBehaviorProvider() override;
    SharedPtr<DSIExtNativeResultSet> CreateNativeResultSet(const tolva_wstring& in_text,
                                                           const std::vector<tolva_wstring>& in_names) override
    {
        return m_createNative ? m_createNative(in_text, in_names)
                              : DSIExtSqlDataEngine::CreateNativeResultSet(in_text, in_names);
    }

    std::vector<EngineTestTable> m_tables;
    tolva_uint64 m_schemaGeneration = 0;
    std::vector<_Identifier> m_procedureNames;
    std::function<SharedPtr<DSIExtProcedure>(const tolva_wstring&)> m_openProcedure;
    bool m_hasHelper = true;
    EngineTestTypeInfoSource::Rule m_typeRule;
    std::vector<std::string> m_opened;
    std::function<AutoPtr<DSIExtOperationHandlerFactory>()> m_makeFactory;
    std::function<DSIExtPassdownInformation*()> m_makePassdownInfo;
    std::function<SharedPtr<DSIExtNativeResultSet>(const tolva_wstring&, const std::vector<tolva_wstring>&)>
        m_createNative;
    std::function<IFunctorFactory*()> m_makeFunctors;
};

// A driver, an environment, a connection and a statement, with a recording
// listener on the statement, and the process's type services.
struct EngineTestObjects
{
    EngineTestObjects();
    ~EngineTestObjects();

    EngineTypeServices m_services;
    AutoPtr<EngineTestDriver> m_driver;
    AutoPtr<EngineTestEnvironment> m_environment;
    AutoPtr<EngineTestConnection> m_connection;
    AutoPtr<EngineTestStatement> m_statement;
    SupportTest::RecordingWarningListener m_listener;
};

// A procedure over the parameters it owns (m_parameters, in order) whose
// execution does nothing; its results are m_results, none unless a test
// gives some. A test derives for a body or properties of its own.
class TestProcedure : public DSIExtProcedure
{
public:
    TestProcedure(const tolva_wstring& in_catalog, const tolva_wstring& in_schema, const tolva_wstring& in_name)
        : DSIExtProcedure(in_catalog, in_schema, in_name)
    {
    }
    ~TestProcedure() override
    {
        for (DSIExtParameterMetadata* parameter : m_parameters)
        {
            delete parameter;
        }
    }

    void Execute(std::vector<DSIExtParameterValue>*) override {}
    std::vector<DSIExtParameterMetadata*>* GetParameters() override { return &m_parameters; }

    std::vector<DSIExtParameterMetadata*> m_parameters;
    AutoPtr<DSIResults> m_results;

protected:
    IResults* DoGetResults() override { return m_results.Get(); }
};

// A statement's data engine and an executor with its context (memory,
// cancel flag, warnings), for the stages that run under an execution; the
// executor holds no statement of its own.
struct ExecutorObjects
{
    // in_setUp sees the data engine before its context is made, for the
    // properties the context reads once.
    explicit ExecutorObjects(const std::function<void(EngineTestDataEngine&)>& in_setUp = nullptr);
    ~ExecutorObjects();

    DSIExtExecutorContext& Context() { return *m_executor->GetContext(); }
    DSIExtDataEngineContext& EngineContext() { return *m_engine->GetContext(); }

    EngineTestObjects m_objects;
    AutoPtr<EngineTestDataEngine> m_engine;
    AutoPtr<DSIExtQueryExecutor> m_executor;
    SupportTest::RecordingWarningListener m_warnings;
};

// A table of the given columns (name and SQL type) and rows.
SharedPtr<DSIExtResultSet> MakeMemoryTable(const std::vector<std::pair<std::string, tolva_int16>>& in_columns,
                                           std::vector<TestRow> in_rows = std::vector<TestRow>());

// A table's identifier; "<NULL>" stands for a null name.
_Identifier Named(const std::string& in_catalog, const std::string& in_schema, const std::string& in_name);

// Every row of a result, as the text of each listed column ("<NULL>" for NULL).
std::vector<std::vector<std::string>> ReadRows(IResult& in_result, const std::vector<tolva_uint16>& in_columns);

using SupportTest::ErrorOf;

inline std::string EngineKeyOf(const ErrorException& in_error)
{
    return in_error.GetMessageKeyOrText().GetAsUTF8();
}

inline std::string EngineStateOf(const ErrorException& in_error)
{
    return SQLState::GetSQLStateText(in_error.GetStateKey());
}

} // namespace EngineTest
