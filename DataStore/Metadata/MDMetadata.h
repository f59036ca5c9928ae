// The relational catalog of one connection: the server's databases as
// catalogs, and in each the tables of its collections and of the arrays
// inside them. Filled at connect from a schema map, a legacy definition or
// by sampling; asked by the data engine for tables and their columns.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/ICollation.h"
#include "DataStore/Metadata/MDCatalogMetadata.h"
#include "SchemaMap/SMSchemaMap.h"
#include "Support/AutoPtr.h"
#include "Support/ILogger.h"
#include "Support/SharedPtr.h"

#include <bson/bson.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tolva {
namespace DocODBC {

class MDClient;
class MDTableDescription;
struct MDSettings;

// Databases by name, compared case-sensitively.
typedef std::map<Support::tolva_wstring, MDCatalogMetadata> MDCatalogMap;

struct MDTableName
{
    Support::tolva_wstring m_catalog;
    Support::tolva_wstring m_table;
};

class MDMetadata
{
public:
    // The client and settings are borrowed; the logger may be null.
    MDMetadata(MDClient& in_client, const MDSettings& in_settings, Support::ILogger* in_logger);

    // ---- the catalog ----
    void GetCatalogs(std::vector<Support::tolva_wstring>& out_names) const;
    // The visible tables of the database, in table order.
    void GetTables(const Support::tolva_wstring& in_catalog, std::vector<Support::tolva_wstring>& out_names) const;
    bool TableExists(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_table) const;
    // False for an unknown or Hidden table.
    bool FindTable(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_table,
                   MDTableMetadata& out_metadata) const;
    // The nearest ancestor that is not Hidden.
    bool GetParentTable(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_table,
                        MDTableName& out_parent) const;
    // The result-set columns, with the whole-document column when it applies;
    // null when FindTable fails.
    Support::AutoPtr<DSI::DSIResultSetColumns> GetTableMetadata(const Support::tolva_wstring& in_catalog,
                                                               const Support::tolva_wstring& in_table,
                                                               MDTableMetadata& out_metadata) const;
    // The table and its result-set columns as GetTableMetadata gives them,
    // built once per generation of the catalog (and per value of the
    // settings they follow) and shared; null when FindTable fails.
    std::shared_ptr<const MDTableDescription> DescribeTable(const Support::tolva_wstring& in_catalog,
                                                           const Support::tolva_wstring& in_table) const;
    Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetMetadata(const MDTableMetadata& in_table) const;
    const MDCatalogMap& GetCatalogMap() const { return m_catalogs; }
    // A caller that changes the map through it moves the generation too
    // (before its change: it changes the map right away, not after asking
    // for tables).
    MDCatalogMap& GetCatalogMap()
    {
        ++m_generation;
        return m_catalogs;
    }

    // ---- the server ----
    // Refused listings give the connection's own Database alone.
    void ListDatabases(std::vector<std::string>& out_names);
    // Without the collections the driver never lists.
    void ListCollections(const std::string& in_database, std::vector<std::string>& out_names);
    // Whether the database's collections can be listed and read; out_names
    // the listed ones. Throws for the connection's own database when not.
    bool IsAuthorizedDatabase(const std::string& in_database, std::vector<std::string>& out_names);
    // The same, with the views of the database from the same listing.
    bool IsAuthorizedDatabase(const std::string& in_database, std::vector<std::string>& out_names,
                              std::vector<std::string>* out_views);
    static bool IsSpecialCollection(const std::string& in_name);

    // ---- filling and exporting ----
    void SampleMetadata();
    bool SampleDatabase(const std::string& in_database, const std::vector<std::string>& in_collections);
    // The collections of a database whose views are known.
    bool SampleCollections(const std::string& in_database, const std::vector<std::string>& in_collections,
                           const std::vector<std::string>& in_views);
    bool SampleCollection(const std::string& in_database, const std::string& in_collection,
                          const std::string& in_filter, const std::vector<std::string>& in_views);
    // With in_overwrite a table the map names replaces the one there.
    void LoadSchemaMap(const SchemaMap::SMSchemaMap& in_schemaMap, bool in_overwrite);
    SchemaMap::SMSchemaMap ExportSchemaMap() const;
    static void AddSourceTypeMap(SchemaMap::SMSchemaMap& io_schemaMap);
    void Clear()
    {
        m_catalogs.clear();
        ++m_generation;
    }
    // Moves with every change of the tables (a load, a sampling, a clear):
    // plans kept across executions are built anew.
    tolva_uint64 GetGeneration() const { return m_generation; }

    void LoadBasaltSMFromFile(const std::string& in_path);
    // False when the database holds no legacy definition.
    bool LoadBasaltSMFromDatabase(const std::string& in_database);

private:
    const MDTableMetadata* FindAny(const Support::tolva_wstring& in_catalog,
                                   const Support::tolva_wstring& in_table) const;
    // False with out_error when the server refuses the listing.
    bool TryListCollections(const std::string& in_database, std::vector<std::string>& out_names,
                            bson_error_t& out_error, std::vector<std::string>* out_views = nullptr);
    // Whether the collection is no longer listed (dropped since it was).
    bool CollectionVanished(const std::string& in_database, const std::string& in_collection);
    // Logs why the database cannot be read. For the connection's own
    // database it throws: "MDUnauthorizedDatabaseField" when the user lacks
    // the right, else "MDDatabaseReadError" with the server's message and code.
    void RefuseUnreadableDatabase(const std::string& in_database, const bson_error_t& in_error) const;
    // No table keeps more columns than a result can number.
    void LimitColumns(MDCatalogMetadata& io_catalog) const;
    // The catalog table with the whole-document column when it applies.
    MDTableMetadata PresentedTable(const MDTableMetadata& in_table) const;

    // The settings a description follows; one made under others is made anew.
    struct DescriptionSettings
    {
        bool operator==(const DescriptionSettings& in_other) const;
        tolva_uint32 m_defaultBinaryColumnLength = 0;
        tolva_uint32 m_jsonColumnSize = 0;
        tolva_int32 m_defaultContainerColumnLength = 0;
        tolva_uint16 m_defaultTimestampPrecision = 0;
        bool m_isOdbc3Application = false;
        bool m_useSqlWVarchar = false;
        bool m_useJsonColumn = false;
        bool m_useSqlLongVarbinary = false;
        bool m_promoteVarcharToLongVarchar = false;
        bool m_ignoreTimestampPrecisionFromSchemaMap = false;
        Support::SharedPtr<DSI::ICollation> m_collation;
    };
    DescriptionSettings CurrentDescriptionSettings() const;

    MDCatalogMap m_catalogs;
    tolva_uint64 m_generation = 0;
    // The descriptions made, by the catalog table they describe; all of one
    // generation and one set of settings. Statements of one connection may
    // prepare on several threads.
    mutable std::mutex m_descriptionsLock;
    mutable std::map<const MDTableMetadata*, std::shared_ptr<const MDTableDescription>> m_descriptions;
    mutable tolva_uint64 m_descriptionsGeneration = 0;
    mutable DescriptionSettings m_descriptionsSettings;
    MDClient& m_client;
    const MDSettings& m_settings;
    Support::ILogger* m_log;
};

} // namespace DocODBC
} // namespace Tolva
