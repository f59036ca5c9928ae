// The data store's SQL data engine, one per statement: the engine framework
// parses, plans and runs the SQL; this engine opens the catalog's tables as
// result sets over their collections, names the collection-copy procedure,
// and answers the catalog functions the data store knows better than the
// framework (columns with their MongoDB source, keys, index statistics, the
// types it can hold, the list of databases).
#pragma once

#include "DataStore/DataEngine/MDExecutionTracker.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"

#include <memory>

namespace Tolva {
namespace DocODBC {

class MDClient;
class MDMetadata;
struct MDSettings;

class MDDataEngine : public VAZAziruz::DSIExtSqlDataEngine
{
public:
    // The statement's parent connection must be connected: its client and
    // catalog are borrowed, as are the settings.
    MDDataEngine(DSI::IStatement* in_statement, MDSettings& in_settings);
    ~MDDataEngine() override;

    // Null leaves the catalog table to the framework's source. What the
    // source asks the server at its making keeps to the statement's query
    // timeout: past it the call fails with HYT00.
    DSI::DSIMetadataSource* MakeNewMetadataTable(DSI::DSIMetadataTableID in_metadataTableID,
                                                 const DSI::DSIMetadataRestrictions& in_restrictions,
                                                 const Support::tolva_wstring& in_escapeChar,
                                                 const Support::tolva_wstring& in_identifierQuoteChar,
                                                 bool in_filterAsIdentifier) override;
    using VAZAziruz::DSIExtSqlDataEngine::MakeNewMetadataTable;
    // The connection's catalog generation.
    tolva_uint64 GetSchemaGeneration() const override;
    // "_md_collection_copy" in any case; null for any other name.
    Support::SharedPtr<VAZAziruz::DSIExtProcedure> OpenProcedure(const Support::tolva_wstring& in_catalog,
                                                                 const Support::tolva_wstring& in_schema,
                                                                 const Support::tolva_wstring& in_procedure) override;
    // Null for a schema (the data store has none) and for a table the catalog
    // does not know; an empty catalog is the Database setting's.
    Support::SharedPtr<VAZAziruz::DSIExtResultSet> OpenTable(const Support::tolva_wstring& in_catalog,
                                                             const Support::tolva_wstring& in_schema,
                                                             const Support::tolva_wstring& in_table,
                                                             VAZAziruz::DSIExtTableOpenType in_openType) override;
    // Null when EnablePassdownOptimization is off: every operation then
    // runs in the engine.
    Support::AutoPtr<VAZAziruz::DSIExtOperationHandlerFactory> CreateOperationHandlerFactory() override;
    Support::AutoPtr<VAZAziruz::DSIExtMetadataHelper> CreateMetadataHelper() override;

    bool ForgetQuery() override;

    // The tables written through learn of the execution from the tracker.
    void OnBeginExecution(VAZAziruz::IExecutionContext& io_context) override;
    void OnExecutionComplete() override;

    MDClient& GetClient() const { return m_client; }
    const MDMetadata& GetCatalog() const { return m_catalog; }
    const MDSettings& GetSettings() const { return m_settings; }

private:
    DSI::DSIMetadataSource* MakeMetadataSource(DSI::DSIMetadataTableID in_metadataTableID,
                                               const DSI::DSIMetadataRestrictions& in_restrictions,
                                               bool in_filterAsIdentifier);

    MDClient& m_client;
    const MDMetadata& m_catalog;
    MDSettings& m_settings;
    std::shared_ptr<MDExecutionTracker> m_tracker;
};

} // namespace DocODBC
} // namespace Tolva
