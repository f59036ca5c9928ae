// The legacy Basalt schema definitions: read from ".sdd" files or from the
// collection "Basalt_Collection_Metadata1_3", and upgraded into the current
// catalog records. Read only: nothing here writes the format.
#pragma once

#include "DataStore/Metadata/BasaltCatalogMetadata.h"
#include "DataStore/Metadata/MDMetadata.h"

#include <string>

namespace Tolva {
namespace DocODBC {

class MDClient;

class BasaltSchemaMap
{
public:
    // Adds the tables of the file (path in the application's encoding).
    static void ReadSDDFromFile(const std::string& in_path, BasaltCatalogMap& io_catalogs);
    // Adds the tables of the database's legacy collection; true when at
    // least one document was read. A failed read throws.
    static bool ReadSDDFromDatabase(const std::string& in_database, MDClient& in_client,
                                    BasaltCatalogMap& io_catalogs);
    // Parses a whole definition text (line breaks removed first).
    static void ReadSDDFromText(std::string in_text, BasaltCatalogMap& io_catalogs);

    static void UpgradeBasaltMetadataToNewMetadata(BasaltCatalogMap& io_legacy, MDCatalogMap& io_catalogs);
    static void TranslateTables(BasaltCatalogMetadata& io_legacy, MDCatalogMetadata& io_catalog);
    static void TranslateColumns(const BasaltTableMetadata& in_legacy, MDTableMetadata& io_table);
    static void AssignParentTable(BasaltTableMap& in_tables, BasaltTableMetadata& io_table);

private:
    // The first table of a database and name stays.
    static void AddTable(BasaltTableMetadata in_table, BasaltCatalogMap& io_catalogs);
};

} // namespace DocODBC
} // namespace Tolva
