// LCPopulateAPI and the members that reach one operation of a connection or
// a result: connecting, querying, schema maps, and the texts a connection
// returns (members 10, 11, 18 to 20 and 24 to 28, one template).
#include "LiveConnection/CInterface/LiveConnectionCInterface.h"

#include "LiveConnection/CInterface/LCFrame.h"
#include "LiveConnection/CInterface/LCFunctions.h"
#include "LiveConnection/ISEConnection.h"
#include "LiveConnection/ISEQueryResult.h"
#include "SchemaMap/JSONTools.h"

#include <memory>

namespace Tolva {
namespace LiveConnection {

namespace {

// A member returning one text of the connection through the string buffer.
template <typename Getter>
ERROR_INFO_STRUCT ImplReturnText(LCCONNECTION in_connection, const char** out_text, Getter in_getter)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        const char*& out = LCFrame::Out(out_text, "text");
        // One buffer serves all texts returned this way: after fetching the driver name and then
        // the driver version, the pointer to the name must no longer be read.
        std::string& buffer = LCStorage::Get().m_stringBuffer;
        // The text is assigned before its address is taken, because the assignment may move the
        // string's memory.
        buffer = in_getter(io_connection);
        out = buffer.c_str();
    });
}

// The members that return one of the connection's texts as it is.
template <std::string (ISEConnection::*Text)()>
ERROR_INFO_STRUCT LCReturnText(LCCONNECTION in_connection, const char** out_text)
{
    // The getter is a template argument, not a captured value, so each instantiation is an
    // ordinary function whose address fits a C function pointer.
    return ImplReturnText(in_connection, out_text, [](ISEConnection& io_connection) { return (io_connection.*Text)(); });
}

} // namespace

ERROR_INFO_STRUCT LCCreateConnection(LCCONNECTION* out_connection)
{
    // There is no connection yet to hand to LCFrame::Run, so this function does its own null check
    // and its own catching.
    if (nullptr == out_connection)
    {
        return LCFrame::ErrorRecord("The argument 'connection' is null.");
    }
    // No exception may cross the C interface. Whatever the cause, the caller gets the one fixed
    // text below.
    try
    {
        *out_connection = CreateISEConnection();
        return LCFrame::Success();
    }
    catch (...)
    {
        return LCFrame::ErrorRecord("Unable to create ISEConnection instance.");
    }
}

ERROR_INFO_STRUCT LCReleaseConnection(LCCONNECTION in_connection)
{
    // The handle was stored from an ISEConnection pointer, and a void pointer must be cast back to
    // that same type, not to a derived class. Deleting null does nothing.
    delete static_cast<ISEConnection*>(in_connection);
    return LCFrame::Success();
}

ERROR_INFO_STRUCT LCConnect(LCCONNECTION in_connection, const char* in_connectionString)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        io_connection.Connect(LCFrame::Text(in_connectionString, "connection string"));
    });
}

ERROR_INFO_STRUCT LCDisconnect(LCCONNECTION in_connection)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) { io_connection.Disconnect(); });
}

ERROR_INFO_STRUCT LCQuery(LCCONNECTION in_connection, const char* in_sql, LCRESULT* out_result)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        // The text and the target are both settled before the query runs, so no result object
        // exists yet if either step fails.
        const std::string sql = LCFrame::Text(in_sql, "SQL");
        LCRESULT& out = LCFrame::Out(out_result, "result");
        // The pointer loses its type here. LCCloseResult and LCReleaseResult cast it back to
        // ISEQueryResult, so it must be stored as exactly that type.
        out = io_connection.Query(sql);
    });
}

ERROR_INFO_STRUCT LCGetActiveSchemaMap(LCCONNECTION in_connection, const char** out_json)
{
    return ImplReturnText(in_connection, out_json, [](ISEConnection& io_connection) {
        // The map still belongs to the connection and is only read here. Null means there is none,
        // and an empty map is written instead so that the caller gets valid JSON.
        const SchemaMap::SMSchemaMap* map = io_connection.GetActiveSchemaMap();
        return (nullptr == map) ? SchemaMap::JSONTools::WriteSMToJSON(SchemaMap::SMSchemaMap())
                                : SchemaMap::JSONTools::WriteSMToJSON(*map);
    });
}

ERROR_INFO_STRUCT LCSetActiveSchemaMap(LCCONNECTION in_connection, const char* in_json)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        SchemaMap::SMSchemaMap map;
        // Parsing goes into a local map first, so a failure here never reaches the connection's
        // own map.
        SchemaMap::JSONTools::ParseJSONToSM(LCFrame::Text(in_json, "schema map"), map);
        io_connection.SetActiveSchemaMap(map);
    });
}

ERROR_INFO_STRUCT LCPublishSchemaMap(LCCONNECTION in_connection, const char* in_json)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        SchemaMap::SMSchemaMap map;
        SchemaMap::JSONTools::ParseJSONToSM(LCFrame::Text(in_json, "schema map"), map);
        // MDSEConnection writes the parsed map out as JSON again, so what gets published is the
        // writer's form and not the caller's exact text.
        io_connection.PublishSchemaMap(map);
    });
}

ERROR_INFO_STRUCT LCIsCurrentlyConnected(LCCONNECTION in_connection, int* out_connected)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        int& out = LCFrame::Out(out_connected, "connected");
        out = io_connection.IsCurrentlyConnected() ? 1 : 0;
    });
}

ERROR_INFO_STRUCT LCCancel(LCCONNECTION in_connection)
{
    // The lambda touches no part of LCStorage. Keep it that way, since a sampling may be filling
    // the storage on another thread meanwhile.
    return LCFrame::Run<ISEConnection>(in_connection, [](ISEConnection& io_connection) { io_connection.Cancel(); });
}

ERROR_INFO_STRUCT LCUpgradeSM(LCCONNECTION in_connection, const char** io_json)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        const char*& io = LCFrame::Out(io_json, "schema map");
        // The copy is needed: the caller may pass the very pointer LCGetActiveSchemaMap returned,
        // which points into the buffer overwritten below.
        const std::string json = LCFrame::Text(io, "schema map");
        // Whoever holds the map when a step fails frees it, once.
        std::unique_ptr<SchemaMap::SMSchemaMap> held(new SchemaMap::SMSchemaMap());
        SchemaMap::JSONTools::ParseJSONToSM(json, *held);
        // UpgradeSM may delete the map it is given and put another in its place. The unique_ptr
        // has to let go first, or it would delete the old map a second time.
        SchemaMap::SMSchemaMap* map = held.release();
        try
        {
            io_connection.UpgradeSM(&map);
        }
        catch (...)
        {
            // Deletes whatever the pointer holds at the time of the failure.
            // MDSEConnection::UpgradeSM replaces the map only after its last step that can throw,
            // so there it is still the parsed one.
            delete map;
            throw;
        }
        // Takes over the upgraded map, so a failure while writing the JSON frees it as well.
        held.reset(map);
        std::string& buffer = LCStorage::Get().m_stringBuffer;
        buffer = SchemaMap::JSONTools::WriteSMToJSON(*held);
        // The caller's pointer changes only here, once all the steps have succeeded.
        io = buffer.c_str();
    });
}

ERROR_INFO_STRUCT LCSwitchToCatalog(LCCONNECTION in_connection, const char* in_catalog)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        io_connection.SwitchToCatalog(LCFrame::Text(in_catalog, "catalog"));
    });
}

ERROR_INFO_STRUCT LCGetDefaultSampleCount(LCCONNECTION in_connection, int* out_count)
{
    return LCFrame::Run<ISEConnection>(in_connection, [&](ISEConnection& io_connection) {
        int& out = LCFrame::Out(out_count, "count");
        out = io_connection.GetDefaultSampleCount();
    });
}

ERROR_INFO_STRUCT LCCloseResult(LCRESULT in_result)
{
    // The object outlives this call, so the handle must still go to LCReleaseResult.
    return LCFrame::Run<ISEQueryResult>(in_result, [](ISEQueryResult& io_result) { io_result.Close(); });
}

ERROR_INFO_STRUCT LCReleaseResult(LCRESULT in_result)
{
    // The same cast as in LCCloseResult, back to the type LCQuery stored. Deleting null does
    // nothing, so a null handle succeeds.
    delete static_cast<ISEQueryResult*>(in_result);
    return LCFrame::Success();
}

} // namespace LiveConnection
} // namespace Tolva

extern "C" void LCPopulateAPI(LC_API_STRUCT* out_api)
{
    using namespace Tolva::LiveConnection;
    // The function returns nothing, so a null table cannot be reported and is simply left alone.
    if (nullptr == out_api)
    {
        return;
    }
    // Members are assigned by name, so the order here is free; only the order in the struct
    // counts. A member added there needs a line here too, or it keeps whatever value the caller's
    // memory held.
    out_api->m_createConnectionFunc = LCCreateConnection;
    out_api->m_releaseConnectionFunc = LCReleaseConnection;
    out_api->m_connectFunc = LCConnect;
    out_api->m_disconnectFunc = LCDisconnect;
    out_api->m_queryFunc = LCQuery;
    out_api->m_getActiveSchemaMapFunc = LCGetActiveSchemaMap;
    out_api->m_setActiveSchemaMapFunc = LCSetActiveSchemaMap;
    out_api->m_publishSchemaMapFunc = LCPublishSchemaMap;
    out_api->m_isCurrentlyConnectedFunc = LCIsCurrentlyConnected;
    out_api->m_cancelFunc = LCCancel;
    // Only the getter named between the brackets tells these instantiations apart, and all have
    // the same type, so check each against the member it is assigned to.
    out_api->m_getPreConnectionAdvancedPropertiesFunc = LCReturnText<&ISEConnection::GetPreConnectionAdvancedProperties>;
    out_api->m_getPostConnectionAdvancedPropertiesFunc = LCReturnText<&ISEConnection::GetPostConnectionAdvancedProperties>;
    out_api->m_getTableInfoFunc = LCGetTableInfo;
    out_api->m_getFlattenedColumnsFunc = LCGetFlattenedColumns;
    out_api->m_sampleAllFunc = LCSampleAll;
    out_api->m_sampleTablesFunc = LCSampleTables;
    out_api->m_upgradeSMFunc = LCUpgradeSM;
    out_api->m_getAddtionalDriverPropertiesFunc = LCGetAdditionDriverProperties;
    out_api->m_getDriverNameFunc = LCReturnText<&ISEConnection::GetDriverName>;
    out_api->m_getDriverSMVersionFunc = LCReturnText<&ISEConnection::GetDriverSMVersion>;
    out_api->m_getDriverVersionFunc = LCReturnText<&ISEConnection::GetDriverVersion>;
    out_api->m_setPreConnectionAdvancedPropertiesFunc = LCSetPreConnectionAdvancedProperties;
    out_api->m_setPostConnectionAdvancedPropertiesFunc = LCSetPostConnectionAdvancedProperties;
    out_api->m_setTableSpecificPropertiesFunc = LCSetTableSpecificProperties;
    // The five terminology members share one buffer with the other texts, so a caller that wants
    // all the words copies each one before asking for the next.
    out_api->m_getTerminologyForTableFunc = LCReturnText<&ISEConnection::GetTerminologyForTable>;
    out_api->m_getTerminologyForRowFunc = LCReturnText<&ISEConnection::GetTerminologyForRow>;
    out_api->m_getTerminologyForCatalogFunc = LCReturnText<&ISEConnection::GetTerminologyForCatalog>;
    out_api->m_getTerminologyForSchemaFunc = LCReturnText<&ISEConnection::GetTerminologyForSchema>;
    out_api->m_getTerminologyForColumnFunc = LCReturnText<&ISEConnection::GetTerminologyForColumn>;
    out_api->m_switchToCatalogFunc = LCSwitchToCatalog;
    out_api->m_getDefaultSampleCountFunc = LCGetDefaultSampleCount;
    out_api->m_getSupportedSamplingMethodsFunc = LCGetSupportedSamplingMethods;
    out_api->m_fetchRowFunc = LCFetchRow;
    out_api->m_closeResultFunc = LCCloseResult;
    out_api->m_releaseResultFunc = LCReleaseResult;
    out_api->m_releaseTableInfoFunc = LCReleaseTableInfo;
    out_api->m_releaseSampleResultFunc = LCReleaseSampleResult;
    // Fills the same kind of record as the two sampling members, through the same SampleRecord
    // helper.
    out_api->m_parseSpecialSMFunc = LCParseSpecialSM;
}
