// The data store's SQL data engine, one per statement: the engine framework parses, plans and runs the SQL.
#include "DataStore/DataEngine/MDDataEngine.h"

#include "DSI/DSIStmtPropertyKey.h"
#include "DSI/IStatement.h"
#include "DataStore/API/MDDeadline.h"
#include "DataStore/Core/MDConnection.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDLog.h"
#include "DataStore/Core/MDSettings.h"
#include "DataStore/DataEngine/MDReadWriteTable.h"
#include "DataStore/DataEngine/MDTable.h"
#include "DataStore/DataEngine/Metadata/MDColumnsMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDForeignKeysMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDMetadataHelper.h"
#include "DataStore/DataEngine/Metadata/MDPrimaryKeysMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDStatisticsMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDTypeInfoMetadataSource.h"
#include "DataStore/DataEngine/Passdown/MDOperationHandlerFactory.h"
#include "DataStore/DataEngine/Procedures/MDCollectionCopyProcedure.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Sampling/MDTableDescription.h"
#include "DriverSupport/Metadata/DSCatalogOnlyMetadataSource.h"
#include "Support/AttributeData.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/TolvaAbort.h"
#include "VAZAziruz/DSIExt/DSIExtOperationHandlerFactory.h"
#include "VAZAziruz/DSIExt/DSIExtProcedure.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

#include <algorithm>
#include <string>

namespace Tolva {
namespace DocODBC {

using Support::AutoPtr;
using Support::SharedPtr;
using Support::tolva_wstring;

namespace {

// Connects one statement of the SQL engine framework to the data store. The framework calls in to
// open tables and procedures, to make the catalog functions' sources and to get the factory that
// passes operations down; each answer is built from the client, catalog and settings bound at
// construction. A null answer means that this engine has nothing of its own to offer. One
// execution tracker is shared with the tables opened for writing; it is attached when an execution
// begins and detached when it completes, when the query is forgotten and when the engine goes.
const char* const DATA_ENGINE_CLASS = "MDDataEngine";

// A statement reaches the data engine only on a connected connection.
MDConnection& DataEngineConnection(DSI::IStatement* in_statement)
{
    MDConnection* connection = dynamic_cast<MDConnection*>(in_statement->GetParentConnection());
    // The constructor turns the client and the catalog into reference members, so both have to be
    // there before it goes on.
    TOLVA_ASSERT_AS((nullptr != connection) && (nullptr != connection->GetClient()) &&
                        (nullptr != connection->GetMetadata()),
                    "a data engine needs a connected MDConnection");
    return *connection;
}

} // namespace

// The client and catalog are held by reference and must outlive the engine. The tracker is a
// shared pointer because every table opened for writing is handed it as well.
MDDataEngine::MDDataEngine(DSI::IStatement* in_statement, MDSettings& in_settings)
    : VAZAziruz::DSIExtSqlDataEngine(in_statement, false),
      m_client(*DataEngineConnection(in_statement).GetClient()),
      m_catalog(*DataEngineConnection(in_statement).GetMetadata()), m_settings(in_settings),
      m_tracker(std::make_shared<MDExecutionTracker>())
{
    MD_LOG_ENTRANCE(GetLog(), DATA_ENGINE_CLASS, "MDDataEngine");
    // The same for every engine: made once, shared until one changes.
    static const VAZAziruz::DSIExtSharedPropertyMap s_properties = MakeDefaultProperties(
        {{VAZAziruz::DSIEXT_DATAENGINE_PROP_USE_RESULT_CACHING,
          Support::AttributeData::MakeNewWStringAttributeData(tolva_wstring("Y"))}});
    UseProperties(s_properties);
}

MDDataEngine::~MDDataEngine()
{
    // A table may still hold the tracker after the engine is gone; detached, it has no execution
    // context left to call.
    m_tracker->Detach();
}

bool MDDataEngine::ForgetQuery()
{
    // Detaching calls into the execution context to unregister, so it comes before the base class
    // drops the query, not after.
    m_tracker->Detach();
    return VAZAziruz::DSIExtSqlDataEngine::ForgetQuery();
}

void MDDataEngine::OnBeginExecution(VAZAziruz::IExecutionContext& io_context)
{
    // Attach first lets go of an earlier context and clears its row counts, so nothing from a
    // previous execution is reported in this one.
    m_tracker->Attach(io_context);
}

void MDDataEngine::OnExecutionComplete()
{
    // From here the tracker gives a null context and a current set of 0 to the tables that still
    // hold it.
    m_tracker->Detach();
}

tolva_uint64 MDDataEngine::GetSchemaGeneration() const
{
    return m_catalog.GetGeneration();
}

// Makes the source while a deadline runs and looks at the deadline afterwards, whether the making
// returned or threw. The caller owns the source it gets.
DSI::DSIMetadataSource* MDDataEngine::MakeNewMetadataTable(DSI::DSIMetadataTableID in_metadataTableID,
                                                           const DSI::DSIMetadataRestrictions& in_restrictions,
                                                           const tolva_wstring&, const tolva_wstring&,
                                                           bool in_filterAsIdentifier)
{
    static const char* const FUNCTION = "MakeNewMetadataTable";
    MD_LOG_ENTRANCE(GetLog(), DATA_ENGINE_CLASS, FUNCTION);
    const Support::AttributeData* timeout = GetStatement()->GetProperty(DSI::DSI_STMT_QUERY_TIMEOUT);
    // A billion seconds is beyond any wait, and its milliseconds fit.
    const tolva_uint64 seconds =
        (nullptr == timeout) ? 0 : std::min<tolva_uint64>(timeout->GetUIntNativeValue(), 1000000000ULL);
    // The deadline is started before the source is made, so that the making counts against it. A
    // timeout of 30 gives 30000 ms. A missing property gives 0, the same as a query timeout of 0,
    // which in ODBC means no timeout.
    const MDDeadline deadline(seconds * 1000);
    // Owns the source until Detach, so that the timeout thrown below frees a source that was made
    // too late.
    AutoPtr<DSI::DSIMetadataSource> source;
    try
    {
        source = MakeMetadataSource(in_metadataTableID, in_restrictions, in_filterAsIdentifier);
    }
    catch (const Support::ErrorException&)
    {
        // An error raised while time remains is passed on unchanged. One raised after the deadline
        // is swallowed here, because the check below reports the timeout in its place.
        if (!deadline.HasPassed())
        {
            TOLVA_RETHROW;
        }
    }
    // Also a source made late, past a server error it let go by.
    if (deadline.HasPassed())
    {
        MD_LOG_ERROR(GetLog(), DATA_ENGINE_CLASS, FUNCTION,
                     "The catalog function did not finish within the query timeout of %llu s.",
                     static_cast<unsigned long long>(seconds));
        ThrowKeyWithState(Support::DIAG_TIMEOUT_EXPIRED, "MDQueryTimeout", {tolva_wstring(std::to_string(seconds))});
    }
    return source.Detach();
}

// Picks the source for one catalog function and gives the caller ownership. It knows nothing of
// the deadline, which MakeNewMetadataTable keeps around the call.
DSI::DSIMetadataSource* MDDataEngine::MakeMetadataSource(DSI::DSIMetadataTableID in_metadataTableID,
                                                         const DSI::DSIMetadataRestrictions& in_restrictions,
                                                         bool in_filterAsIdentifier)
{
    switch (in_metadataTableID)
    {
        case DSI::DSI_CATALOGONLY_METADATA:
        {
            std::vector<tolva_wstring> catalogs;
            // The list of databases is fetched now, while the source is being made, so its cost
            // falls under the caller's deadline.
            m_catalog.GetCatalogs(catalogs);
            return new DriverSupport::DSCatalogOnlyMetadataSource(in_restrictions, catalogs);
        }
        case DSI::DSI_COLUMNS_METADATA:
            // This source also gets the engine itself and a metadata helper of its own.
            return new MDColumnsMetadataSource(in_restrictions, CreateMetadataHelper(), this, m_settings, GetLog());
        case DSI::DSI_FOREIGN_KEYS_METADATA:
            return new MDForeignKeysMetadataSource(in_restrictions, in_filterAsIdentifier, m_catalog);
        case DSI::DSI_PRIMARY_KEYS_METADATA:
            return new MDPrimaryKeysMetadataSource(in_restrictions, in_filterAsIdentifier, m_catalog);
        case DSI::DSI_STATISTICS_METADATA:
            return new MDStatisticsMetadataSource(in_restrictions, m_client, m_catalog, m_settings);
        // The source is told whether the application works as ODBC 3, since ODBC 2 and 3 use
        // different type codes for dates and times.
        case DSI::DSI_TYPE_INFO_METADATA: return new MDTypeInfoMetadataSource(in_restrictions, IsODBCVersion3());
        default: return nullptr;
    }
}

SharedPtr<VAZAziruz::DSIExtProcedure> MDDataEngine::OpenProcedure(const tolva_wstring& in_catalog, const tolva_wstring&,
                                                                  const tolva_wstring& in_procedure)
{
    MD_LOG_ENTRANCE(GetLog(), DATA_ENGINE_CLASS, "OpenProcedure");
    // The false asks for a comparison that ignores case. The schema plays no part in the match, so
    // its parameter has no name.
    if (!in_procedure.IsEqual(MDCollectionCopyProcedure::GetProcedureName(), false))
    {
        return SharedPtr<VAZAziruz::DSIExtProcedure>();
    }
    return SharedPtr<VAZAziruz::DSIExtProcedure>(
        new MDCollectionCopyProcedure(in_catalog, m_settings, m_client, GetLog()));
}

SharedPtr<VAZAziruz::DSIExtResultSet> MDDataEngine::OpenTable(const tolva_wstring& in_catalog,
                                                              const tolva_wstring& in_schema,
                                                              const tolva_wstring& in_table,
                                                              VAZAziruz::DSIExtTableOpenType in_openType)
{
    MD_LOG_ENTRANCE(GetLog(), DATA_ENGINE_CLASS, "OpenTable");
    if (!in_schema.IsEmpty())
    {
        return SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    const tolva_wstring& catalog = in_catalog.IsEmpty() ? m_settings.m_database : in_catalog;
    // The catalog's description of the table is made once and shared; each
    // opening has columns of its own.
    const std::shared_ptr<const MDTableDescription> description = m_catalog.DescribeTable(catalog, in_table);
    // A table the catalog knows but has no columns for is treated like an unknown one.
    if ((nullptr == description) || (0 == description->GetColumnCount()))
    {
        return SharedPtr<VAZAziruz::DSIExtResultSet>();
    }
    AutoPtr<DSI::DSIResultSetColumns> columns(description->MakeColumns());
    // This refers into what the description holds, so the description has to stay alive while it
    // is used here.
    const MDTableMetadata& metadata = *description->GetTable();
    // The table is opened under the name in the catalog's metadata, not under the text the query
    // used.
    const tolva_wstring name = tolva_wstring::CreateFromUTF8(metadata.m_dsiiName);
    // Every open type other than read-only gets the table that can write. It alone takes the
    // tracker, through which rows written are counted for each parameter set.
    if (VAZAziruz::TABLE_OPEN_READ_ONLY != in_openType)
    {
        return SharedPtr<VAZAziruz::DSIExtResultSet>(new MDReadWriteTable(
            m_settings, m_client, name, columns, metadata, GetLog(), GetStatement()->GetWarningListener(), m_tracker));
    }
    return SharedPtr<VAZAziruz::DSIExtResultSet>(new MDTable(m_settings, m_client, name, columns,
                                                             description->GetTable(), GetLog(),
                                                             GetStatement()->GetWarningListener()));
}

AutoPtr<VAZAziruz::DSIExtOperationHandlerFactory> MDDataEngine::CreateOperationHandlerFactory()
{
    MD_LOG_ENTRANCE(GetLog(), DATA_ENGINE_CLASS, "CreateOperationHandlerFactory");
    // Off, every filter runs in the engine over plain collection reads.
    if (!m_settings.m_enablePassdownOptimization)
    {
        return AutoPtr<VAZAziruz::DSIExtOperationHandlerFactory>();
    }
    return AutoPtr<VAZAziruz::DSIExtOperationHandlerFactory>(new MDOperationHandlerFactory(m_settings, m_client, m_catalog, GetLog()));
}

AutoPtr<VAZAziruz::DSIExtMetadataHelper> MDDataEngine::CreateMetadataHelper()
{
    MD_LOG_ENTRANCE(GetLog(), DATA_ENGINE_CLASS, "CreateMetadataHelper");
    // Each call gives a new helper over the same catalog; MakeMetadataSource takes one for its
    // columns source too.
    return AutoPtr<VAZAziruz::DSIExtMetadataHelper>(new MDMetadataHelper(GetStatement(), m_catalog));
}

} // namespace DocODBC
} // namespace Tolva
