// The schema-editor connection's life, its constant words and settings,
// the tables it lists, and the schema maps it reads, sets, publishes and
// upgrades.
#include "LiveConnection/DataStore/MDSEConnection.h"

#include "DSI/DSIDriverSingleton.h"
#include "DSI/IDriver.h"
#include "DataStore/Core/MDConnection.h"
#include "DataStore/Core/MDErrors.h"
#include "DataStore/Metadata/MDMetadata.h"
#include "DataStore/Metadata/MDSchemaMap.h"
#include "SchemaMap/JSONTools.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/AttributeData.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <sqlext.h>
#include <stdexcept>

namespace Tolva {
namespace DocODBC {

using LiveConnection::SamplingMethod;
using LiveConnection::SEPropertyMap;
using LiveConnection::TableInfo;
using Support::ErrorException;

namespace {

// These words tell the editor what to call things: a table is a collection, a row a document, a
// catalog a database and a column a field.
const char* const SE_COLLECTION = "Collection";
const char* const SE_ROW = "Document";
const char* const SE_CATALOG = "Database";
const char* const SE_SCHEMA = "";
const char* const SE_COLUMN = "Field";

const char* const SE_PRE_CONNECTION_PROPERTIES = "";
// The adjacent literals join into one JSON array with nothing between them, so an edit at a break
// must keep the whole valid. The flags are the strings \"true\" and \"false\", not JSON booleans.
const char* const SE_POST_CONNECTION_PROPERTIES =
    "[{\"Name\" : \"jsonFilter\",\"DisplayName\" : \"JSON Filter\",\"Required\" : \"false\",\"DefaultValue\" : "
    "\"\",\"PerCollectionProperty\" : \"true\",\"Type\" : {\"TypeName\" : \"Text\"}}]";

const std::vector<SamplingMethod> SE_SUPPORTED_SAMPLING_METHODS = {
    {"Forward", MD_SAMPLING_FORWARD}, {"Backward", MD_SAMPLING_BACKWARD}, {"Random", MD_SAMPLING_RANDOM}};

// Holds no entries and lives as long as the library, which lets GetAdditionalDriverProperties
// return a reference to it.
const SEPropertyMap SE_ADDITIONAL_DRIVER_PROPERTIES;

// What the operations that need the data store's connection say without
// one, as the ODBC functions do without a handle.
const char* const SE_NOT_CONNECTED = "Unknown ODBC error.";

std::string DriverText(DSI::DSIDriverPropertyKey in_key)
{
    // A missing driver, a missing property and a property without a wide string all give an empty
    // text, so building a connection does not fail over them.
    DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
    const Support::AttributeData* value = (nullptr == driver) ? nullptr : driver->GetProperty(in_key);
    return ((nullptr == value) || (nullptr == value->GetWStringValue())) ? std::string()
                                                                         : value->GetWStringValue()->GetAsUTF8();
}

bool KeyIs(const ErrorException& in_error, const char* in_key)
{
    // Schema-map failures all arrive as ErrorException, so the message key is what tells them
    // apart.
    return Support::IsEqualCI(in_error.GetMessageKeyOrText().GetAsUTF8(), in_key);
}

} // namespace

// The driver's name and version are read once, here. If the driver object does not exist yet, both
// stay empty for the life of this connection. With both flags false, the first request for the
// active map goes to the database.
MDSEConnection::MDSEConnection()
    : m_driverName(DriverText(DSI::DSI_DRIVER_DRIVER_NAME)), m_driverVersion(DriverText(DSI::DSI_DRIVER_VER)),
      m_cancelRequested(false), m_schemaMapLoaded(false), m_sampled(false)
{
}

MDSEConnection::~MDSEConnection()
{
    // Ends the map GetActiveSchemaMap handed out, so no pointer from it may be used after this.
    m_activeSchemaMap.Clear();
}

MDConnection& MDSEConnection::GetBehindHandle()
{
    // The driver's own connection object is reached through the public ODBC handle, by a private
    // attribute whose value is the object's address.
    const SQLHDBC dbc = GetConnectionHandle();
    SQLPOINTER pointer = nullptr;
    SQLINTEGER length = 0;
    // Without a handle no ODBC call is made; SQL_INVALID_HANDLE stands in for its return code, so
    // both cases go through the same check.
    const SQLRETURN rc = (SQL_NULL_HDBC == dbc)
                             ? SQL_INVALID_HANDLE
                             : SQLGetConnectAttr(dbc, MD_CONN_SELF_PROPERTY, &pointer, SQL_IS_POINTER, &length);
    CheckForODBCError(dbc, SQL_HANDLE_DBC, rc);
    // Covers a call that reports success but leaves the pointer at its initial null.
    if (nullptr == pointer)
    {
        throw std::runtime_error(SE_NOT_CONNECTED);
    }
    // The reference is to the object behind the handle, not a copy, so it must not be kept once
    // the handle is gone.
    return *static_cast<MDConnection*>(pointer);
}

MDConnection& MDSEConnection::GetMDConnection()
{
    // Operations that need the catalog or the client start here, so callers may use GetMetadata
    // without a null check of their own.
    MDConnection& connection = GetBehindHandle();
    // A handle whose connect failed has neither catalog nor client.
    if (!IsCurrentlyConnected() || (nullptr == connection.GetMetadata()) || (nullptr == connection.GetClient()))
    {
        throw std::runtime_error(SE_NOT_CONNECTED);
    }
    return connection;
}

void MDSEConnection::OnCreateODBCConnection()
{
    // Goes through GetBehindHandle because GetMDConnection would throw on a handle that is not
    // connected yet.
    GetBehindHandle().SkipLoadingMetadata();
}

std::string MDSEConnection::GetDriverSMVersion()
{
    return MDSchemaMap::GetDriverSMVersion();
}

std::string MDSEConnection::GetPreConnectionAdvancedProperties()
{
    return SE_PRE_CONNECTION_PROPERTIES;
}

std::string MDSEConnection::GetPostConnectionAdvancedProperties()
{
    return SE_POST_CONNECTION_PROPERTIES;
}

void MDSEConnection::SetPostConnectionAdvancedProperties(const SEPropertyMap& in_properties)
{
    // Replaces the whole set: a property missing from the new map is gone, not kept from the old
    // one.
    m_postConnectionProperties = in_properties;
}

void MDSEConnection::SetTableSpecificProperties(const TableInfo& in_table, const SEPropertyMap& in_properties)
{
    // Replaces the settings of this one table and leaves those of other tables alone.
    m_tableProperties[in_table] = in_properties;
}

std::string MDSEConnection::GetTerminologyForTable()
{
    return SE_COLLECTION;
}

std::string MDSEConnection::GetTerminologyForRow()
{
    return SE_ROW;
}

std::string MDSEConnection::GetTerminologyForCatalog()
{
    return SE_CATALOG;
}

std::string MDSEConnection::GetTerminologyForSchema()
{
    return SE_SCHEMA;
}

std::string MDSEConnection::GetTerminologyForColumn()
{
    return SE_COLUMN;
}

const std::vector<SamplingMethod>& MDSEConnection::GetSupportedSamplingMethods()
{
    return SE_SUPPORTED_SAMPLING_METHODS;
}

const SEPropertyMap& MDSEConnection::GetAdditionalDriverProperties()
{
    return SE_ADDITIONAL_DRIVER_PROPERTIES;
}

void MDSEConnection::GetTableInfo(std::vector<TableInfo>& out_tables)
{
    MDConnection& connection = GetMDConnection();
    // Cleared only after the connection was found usable, so without one the caller's list stays
    // as it was.
    out_tables.clear();
    MDMetadata& metadata = *connection.GetMetadata();
    std::vector<std::string> databases;
    metadata.ListDatabases(databases);
    std::vector<std::string> collections;
    for (const std::string& database : databases)
    {
        // One call both tests the database and fills in its collections; a database that fails the
        // test adds nothing to the list.
        if (metadata.IsAuthorizedDatabase(database, collections))
        {
            for (const std::string& collection : collections)
            {
                // With sales holding orders and items, and test refused, the list is orders of
                // sales, then items of sales. The schema is left empty.
                out_tables.push_back(TableInfo{collection, std::string(), database});
            }
        }
        // Runs for refused databases too, so no name left in the vector can be listed under the
        // next database.
        collections.clear();
    }
}

SchemaMap::SMSchemaMap* MDSEConnection::GetActiveSchemaMap()
{
    MDConnection& connection = GetMDConnection();
    MDMetadata& metadata = *connection.GetMetadata();
    // Once a map was set, loaded or sampled in this session, the catalog is the source, and the
    // database is not asked again.
    if (m_schemaMapLoaded || m_sampled)
    {
        // Each call builds a new map and stores it in the member that owns the previous one, so
        // treat a pointer from an earlier call as dead.
        m_activeSchemaMap = new SchemaMap::SMSchemaMap(metadata.ExportSchemaMap());
        return m_activeSchemaMap.Get();
    }
    try
    {
        // A map read this way is not loaded into the catalog and the flag stays false, so the next
        // call reads the database again.
        m_activeSchemaMap = new SchemaMap::SMSchemaMap(connection.GetSchemaMapFromDatabase());
    }
    catch (ErrorException& e)
    {
        if (KeyIs(e, "MDMetadataCollectionNotExist"))
        {
            // Nothing stored: the legacy definition, if any, and what the
            // catalog holds.
            metadata.LoadBasaltSMFromDatabase(connection.GetCurrentDatabase());
            m_activeSchemaMap = new SchemaMap::SMSchemaMap(metadata.ExportSchemaMap());
            // The catalog now holds the map, so later calls export it without repeating the failed
            // read.
            m_schemaMapLoaded = true;
        }
        else if (KeyIs(e, "MDMetadataReadError"))
        {
            ThrowKey("MDMetadataReadError");
        }
        else
        {
            // Any other failure is reported under the parse-error key, with the original message
            // as its parameter so the cause is not lost.
            ThrowKey("MDDatabaseSchemaMapParseError", {Support::tolva_wstring::CreateFromUTF8(GetMessageForError(e))});
        }
    }
    return m_activeSchemaMap.Get();
}

void MDSEConnection::SetActiveSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap)
{
    MDConnection& connection = GetMDConnection();
    MDMetadata& metadata = *connection.GetMetadata();
    // Emptied first, so that tables of the previous map do not linger beside those of the new one.
    metadata.Clear();
    metadata.LoadSchemaMap(in_schemaMap, true);
    // Set only once the load has succeeded; from then on GetActiveSchemaMap exports from the
    // catalog.
    m_schemaMapLoaded = true;
}

void MDSEConnection::PublishSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap)
{
    MDConnection& connection = GetMDConnection();
    // Only hands the JSON to the data store's connection; the catalog and the flags here are not
    // changed.
    connection.PublishSchemaMap(SchemaMap::JSONTools::WriteSMToJSON(in_schemaMap));
}

void MDSEConnection::UpgradeSM(SchemaMap::SMSchemaMap** io_schemaMap)
{
    MDConnection& connection = GetMDConnection();
    MDMetadata& metadata = *connection.GetMetadata();
    metadata.LoadSchemaMap(**io_schemaMap, true);
    // The new map is complete before the old one is deleted. If the load or the export throws, the
    // caller's pointer still names its original map, which LCUpgradeSM then deletes.
    SchemaMap::SMSchemaMap* upgraded = new SchemaMap::SMSchemaMap(metadata.ExportSchemaMap());
    delete *io_schemaMap;
    *io_schemaMap = upgraded;
}

void MDSEConnection::ParseSpecialSM(const std::string& in_path, LiveConnection::SampleResult& io_result)
{
    MDConnection& connection = GetMDConnection();
    MDMetadata& metadata = *connection.GetMetadata();
    try
    {
        // The file is read into the connection's own catalog, and the result is an export of that
        // catalog.
        metadata.LoadBasaltSMFromFile(in_path);
        io_result.SetSchemaMap(metadata.ExportSchemaMap());
    }
    catch (ErrorException& e)
    {
        // An ErrorException becomes the result's message and the call itself succeeds. A missing
        // connection is different: GetMDConnection stands outside the try, so its exception
        // reaches the caller.
        io_result.SetErrorMessage(GetMessageForError(e));
    }
}

} // namespace DocODBC

namespace LiveConnection {

ISEConnection* CreateISEConnection()
{
    // The one place that ties the general C interface to this connection class. The caller owns
    // the object, and LCReleaseConnection deletes it.
    return new DocODBC::MDSEConnection();
}

} // namespace LiveConnection
} // namespace Tolva
