// What the schema editor asks of a connection besides the catalog: the
// sampling settings it chooses, and the schema map stored in the current
// database.
#include "DataStore/Core/MDConnection.h"

#include "DSI/DSIConnPropertyKey.h"
#include "DataStore/API/MDClient.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Metadata/MDSchemaMapLoader.h"
#include "Support/AttributeData.h"

namespace Tolva {
namespace DocODBC {

namespace {

// The loader of one request; the connection must be connected.
MDSchemaMapLoader EditorLoader(MDConnection& in_connection, MDClient* in_client, MDMetadata* in_metadata,
                               const MDSettings& in_settings)
{
    if ((nullptr == in_client) || (nullptr == in_metadata))
    {
        TOLVA_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, MD_ERROR,
                                            Support::tolva_wstring("MDNotConnected")));
    }
    MDSchemaMapLoader loader(*in_client, *in_metadata, in_settings, in_connection.GetLog(), nullptr);
    loader.UseDatabase(in_connection.GetCurrentDatabase());
    return loader;
}

} // namespace

void MDConnection::SetSamplingSettings(tolva_int32 in_strategy, tolva_uint32 in_stepSize, tolva_uint32 in_limit)
{
    m_settings.m_samplingStrategy = in_strategy;
    m_settings.m_samplingStepSize = in_stepSize;
    m_settings.m_samplingLimit = in_limit;
}

std::string MDConnection::GetCurrentDatabase()
{
    const Support::AttributeData* catalog = GetProperty(DSI::DSI_CONN_CURRENT_CATALOG);
    if ((nullptr != catalog) && !catalog->GetWStringValue()->IsEmpty())
    {
        return catalog->GetWStringValue()->GetAsUTF8();
    }
    return m_settings.m_database.GetAsUTF8();
}

SchemaMap::SMSchemaMap MDConnection::GetSchemaMapFromDatabase()
{
    return EditorLoader(*this, m_client.Get(), m_metadata.Get(), m_settings).GetSchemaMapFromDatabase();
}

void MDConnection::PublishSchemaMap(const std::string& in_json)
{
    EditorLoader(*this, m_client.Get(), m_metadata.Get(), m_settings).PublishSchemaMap(in_json);
}

} // namespace DocODBC
} // namespace Tolva
