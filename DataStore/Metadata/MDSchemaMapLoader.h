// Where a connection's schema map comes from at connect: the database's
// collection "DatabaseMetadata_SchemaMap", a local file (JSON or a legacy
// ".sdd" definition) or sampling; and storing the sampled map back.
#pragma once

#include "SchemaMap/SMSchemaMap.h"
#include "Support/ILogger.h"
#include "Support/IWarningListener.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <string>

namespace Tolva {
namespace DocODBC {

class MDClient;
class MDMetadata;
struct MDSettings;

// The collection of stored schema maps.
const char* const MD_SCHEMA_MAP_COLLECTION = "DatabaseMetadata_SchemaMap";

class MDSchemaMapLoader
{
public:
    // All borrowed; the logger and the warning listener may be null.
    MDSchemaMapLoader(MDClient& in_client, MDMetadata& io_metadata, const MDSettings& in_settings,
                      Support::ILogger* in_logger, Support::IWarningListener* in_warningsOrNull);

    // The database whose schema map is read and written instead of the
    // Database setting's (the schema editor's current catalog).
    void UseDatabase(const std::string& in_database) { m_database = in_database; }

    // The steps at connect: publish or drop when asked, then (unless
    // in_loadMetadata is false) load, persist or sample.
    void LoadAtConnect(bool in_loadMetadata);

    // Replaces the stored map. The new document is written before the old
    // ones are removed, so a failed publish leaves the old map readable.
    void PublishSchemaMap(const std::string& in_json);
    // "MDMetadataCollectionNotExist" when nothing is stored,
    // "MDMetadataReadError" when the document has no text "content".
    SchemaMap::SMSchemaMap GetSchemaMapFromDatabase();
    void PersistMetadataToDatabaseIfNotExists();
    void PersistMetadataToFile(const Support::tolva_wstring& in_path, bool in_overwrite);
    // A failed drop is logged and the connect goes on.
    void DropSchemaMapCollection();

private:
    void LoadFromDatabase();
    void LoadFromFile();
    void WriteCatalogToFile(const Support::tolva_wstring& in_path);
    std::string CatalogJson() const;
    std::string Database() const;

    MDClient& m_client;
    MDMetadata& m_metadata;
    const MDSettings& m_settings;
    Support::ILogger* m_log;
    Support::IWarningListener* m_warnings;
    // Empty: the Database setting's.
    std::string m_database;
};

} // namespace DocODBC
} // namespace Tolva
