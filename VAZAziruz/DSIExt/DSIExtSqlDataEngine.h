// The SQL engine's data engine for one statement: it parses and builds each
// prepared text and hands it to a query executor, holds the data-engine
// properties and the statement's context, and answers the catalog functions
// with the engine's sources sorted into their ODBC order. A data store
// derives from it and supplies at least its tables and its own catalog
// sources; every other hook declines by default.
#pragma once

#include "DSI/DSIDataEngine.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtDataEngineContext.h"
#include "VAZAziruz/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"
#include "VAZAziruz/DSIExt/SETypes.h"

#include <vector>

namespace Tolva {
namespace DSI {
class ITableTemplate;
} // namespace DSI

namespace VAZAziruz {

class AEStatements;
class DSIExtAggregateFunction;
class DSIExtCustomBehaviorProvider;
class DSIExtMetadataHelper;
class DSIExtNativeResultSet;
class DSIExtNativeValueExpression;
class DSIExtOperationHandlerFactory;
class DSIExtPassdownInformation;
class DSIExtProcedure;
class DSIExtResultSet;
class DSIExtScalarFunction;
class IExecutionContext;
class PSRootParseNode;
class TableSpecification;

enum DSIExtTableOpenType
{
    TABLE_OPEN_READ_ONLY = 0,
    TABLE_OPEN_READ_WRITE = 1
};

enum DSIExtTableDropOption
{
    TABLE_DROP_UNSPECIFIED = 0,
    TABLE_DROP_CASCADE = 1,
    TABLE_DROP_RESTRICT = 2
};

class DSIExtSqlDataEngine : public DSI::DSIDataEngine
{
public:
    ~DSIExtSqlDataEngine() override;

    // Parses the text, builds its statement and returns its executor, owned
    // by the caller.
    DSI::IQueryExecutor* Prepare(const Support::tolva_wstring& in_sqlQuery) override;
    using DSI::DSIDataEngine::Prepare;

    // The data store's own catalog sources; null leaves the table to the
    // engine's sources.
    DSI::DSIMetadataSource* MakeNewMetadataTable(DSI::DSIMetadataTableID in_metadataTableID,
                                                 const DSI::DSIMetadataRestrictions& in_restrictions,
                                                 const Support::tolva_wstring& in_escapeChar,
                                                 const Support::tolva_wstring& in_identifierQuoteChar,
                                                 bool in_filterAsIdentifier) override = 0;
    using DSI::DSIDataEngine::MakeNewMetadataTable;
    // The engine's source when none is given, filtered and sorted.
    DSI::IResult* GetMetadataResultImplementation(DSI::DSIMetadataTableID in_metadataTableID,
                                                  const DSI::DSIMetadataRestrictions& in_restrictions,
                                                  DSI::DSIMetadataSource* in_metadataSource,
                                                  std::vector<DSI::DSIOutputMetadataColumn*>& io_columns,
                                                  std::vector<DSI::DSIMetadataFilter*>& io_filters) override;

    // Drops the context: the next prepare or catalog call is not an
    // execute-direct unless told so again, and runs in a new context, or in
    // this one again when nobody else holds it and none of the connection's,
    // statement's and engine's properties changed since it was made.
    bool ForgetQuery() override;

    virtual void OnBeginExecution(IExecutionContext& in_context);
    virtual void OnExecutionComplete();
    // Moves whenever the tables the data store opens may have changed (a
    // schema map loaded, a collection sampled again): an execution plan
    // kept across executions is built anew once it moved.
    virtual tolva_uint64 GetSchemaGeneration() const { return 0; }
    // Each throws "FuncNotSupported". BeginCreateTable hands out the table
    // that CREATE TABLE ... AS SELECT fills (null: it cannot be made so).
    virtual Support::AutoPtr<DSI::ITableTemplate> BeginCreateTable(
        Support::SharedPtr<TableSpecification> in_specification);
    virtual void CreateTable(Support::SharedPtr<TableSpecification> in_specification);
    // Whether OpenTable finds the table.
    virtual bool DoesTableExist(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
                                const Support::tolva_wstring& in_table);
    virtual void DropTable(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
                           const Support::tolva_wstring& in_table, DSIExtTableDropOption in_option);
    // Writes the parse tree to "ParseTree.log" when property 7 is "Y"; a
    // data store may look at the tree but must not change it.
    virtual void OnSqlParsed(const Support::tolva_wstring& in_sqlQuery, PSRootParseNode& in_root);

    // Still owned by the engine; a key without a value throws
    // SE_ERR_INVALID_DATAENGINE_PROP.
    virtual const Support::AttributeData* GetProperty(DSIExtDataEnginePropertyKey in_key);
    virtual const DSIExtDataEnginePropertyMap& GetPropertyMap();
    // Takes the value over, replacing the key's value. The context takes the
    // properties as they are when it is made: a later change reaches only
    // Prepare and OnSqlParsed. A set shared with a context or with other
    // engines is copied before it changes.
    virtual void SetProperty(DSIExtDataEnginePropertyKey in_key, Support::AttributeData* in_value);
    // The properties as they are now, unchanged for as long as they are held.
    std::shared_ptr<const DSIExtDataEnginePropertyMap> ShareProperties() const { return m_properties; }

    // Null: the data store has no such function or procedure.
    virtual Support::SharedPtr<DSIExtAggregateFunction> OpenAggregateFunction(const Support::tolva_wstring& in_name,
                                                                     SESetQuantifier in_quantifier,
                                                                     unsigned long in_argumentCount);
    virtual Support::SharedPtr<DSIExtProcedure> OpenProcedure(const Support::tolva_wstring& in_catalog,
                                                     const Support::tolva_wstring& in_schema,
                                                     const Support::tolva_wstring& in_procedure);
    virtual Support::SharedPtr<DSIExtScalarFunction> OpenScalarFunction(const Support::tolva_wstring& in_name,
                                                               unsigned long in_argumentCount);
    // Null when there is no such table.
    virtual Support::SharedPtr<DSIExtResultSet> OpenTable(const Support::tolva_wstring& in_catalog,
                                                 const Support::tolva_wstring& in_schema,
                                                 const Support::tolva_wstring& in_table,
                                                 DSIExtTableOpenType in_openType) = 0;
    // Null: no pass-down.
    virtual Support::AutoPtr<DSIExtOperationHandlerFactory> CreateOperationHandlerFactory();
    // Owned by the caller.
    virtual DSIExtPassdownInformation* CreatePassdownInformation();
    // Null: the engine's helper-based catalog sources are not offered.
    virtual Support::AutoPtr<DSIExtMetadataHelper> CreateMetadataHelper();
    // Owned by the caller.
    virtual DSIExtCustomBehaviorProvider* CreateCustomBehaviorProvider();
    // A data store that runs native statements or values overrides these;
    // here they throw "FuncNotSupported".
    virtual Support::SharedPtr<DSIExtNativeResultSet> CreateNativeResultSet(
        const Support::tolva_wstring& in_nativeText, const std::vector<Support::tolva_wstring>& in_parameterNames);
    virtual Support::SharedPtr<DSIExtNativeValueExpression> CreateNativeValueExpression(
        const Support::tolva_wstring& in_nativeText, const std::vector<Support::tolva_wstring>& in_parameterNames);
    // Owned by the caller; the executor is prepared.
    virtual DSI::IQueryExecutor* CreateQueryExecutor(Support::AutoPtr<AEStatements> in_statements);

    // Made on first use; callers that keep it take their own reference.
    DSIExtDataEngineContext* GetContext();
    void SetDefaultPropertyValues();
    bool IsDirectExecute() const { return DSI::DSIDataEngine::IsDirectExecute(); }
    DSI::IStatement* GetStatement() const { return DSI::DSIDataEngine::GetStatement(); }
    // The data store's helper; "FuncNotSupported" when it gives none.
    Support::AutoPtr<DSIExtMetadataHelper> GetMetadataHelper();
    // The engine's source of a catalog table, owned by the caller.
    DSI::DSIMetadataSource* CreateDefaultMetadataImplementation(DSI::DSIMetadataTableID in_metadataTableID,
                                                                const DSI::DSIMetadataRestrictions& in_restrictions);
    // The ODBC (or OLE DB) order of a catalog table's rows, appended.
    static void BuildMetadataSortSpecs(DSI::DSIMetadataTableID in_metadataTableID,
                                       const DSI::DSIMetadataRestrictions& in_restrictions, bool in_isOLEDB,
                                       std::vector<SESortSpec>& out_sortSpecs);

protected:
    // A null statement throws SEInvalidArgumentException; in_setDefaults
    // stores the default of every property.
    DSIExtSqlDataEngine(DSI::IStatement* in_statement, bool in_setDefaults);

    // Every property's default, then in_overrides (taken over): built once
    // by an engine class and shared by all its engines (UseProperties), as
    // every statement makes one.
    static DSIExtSharedPropertyMap
    MakeDefaultProperties(const std::vector<std::pair<DSIExtDataEnginePropertyKey, Support::AttributeData*>>& in_overrides);
    void UseProperties(const DSIExtSharedPropertyMap& in_properties) { m_properties = in_properties; }

private:
    DSI::IResult* MakeSortedMetadataResult(DSI::DSIMetadataTableID in_metadataTableID,
                                           const DSI::DSIMetadataRestrictions& in_restrictions,
                                           Support::AutoPtr<DSI::DSIMetadataSource> in_source,
                                           std::vector<DSI::DSIOutputMetadataColumn*>& io_columns,
                                           std::vector<DSI::DSIMetadataFilter*>& io_filters);
    static DSI::IStatement* CheckedEngineStatement(DSI::IStatement* in_statement);

    DSIExtSharedPropertyMap m_properties;
    Support::SharedPtr<DSIExtDataEngineContext> m_context;
    // The context of the query forgotten last, for the next one.
    Support::SharedPtr<DSIExtDataEngineContext> m_spareContext;
};

} // namespace VAZAziruz
} // namespace Tolva
