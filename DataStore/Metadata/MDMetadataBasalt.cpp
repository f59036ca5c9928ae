// The catalog's loads of legacy Basalt definitions.
#include "DataStore/Core/MDLog.h"
#include "DataStore/Metadata/BasaltSchemaMap.h"
#include "DataStore/Metadata/MDMetadata.h"

namespace Tolva {
namespace DocODBC {

// Reads a legacy definition into a local map first and only then moves the generation and upgrades
// it into the shared catalogs, so a read that throws or finds nothing leaves both as they were.
// Afterwards every catalog, not just those of the definition, passes through LimitColumns.
void MDMetadata::LoadBasaltSMFromFile(const std::string& in_path)
{
    MD_LOG_TRACE(m_log, "MDMetadata", "LoadBasaltSMFromFile", "%s", in_path.c_str());
    BasaltCatalogMap legacy;
    BasaltSchemaMap::ReadSDDFromFile(in_path, legacy);
    ++m_generation;
    BasaltSchemaMap::UpgradeBasaltMetadataToNewMetadata(legacy, m_catalogs);
    for (auto& entry : m_catalogs)
    {
        LimitColumns(entry.second);
    }
}

bool MDMetadata::LoadBasaltSMFromDatabase(const std::string& in_database)
{
    BasaltCatalogMap legacy;
    if (!BasaltSchemaMap::ReadSDDFromDatabase(in_database, m_client, legacy))
    {
        return false;
    }
    ++m_generation;
    BasaltSchemaMap::UpgradeBasaltMetadataToNewMetadata(legacy, m_catalogs);
    for (auto& entry : m_catalogs)
    {
        LimitColumns(entry.second);
    }
    return true;
}

} // namespace DocODBC
} // namespace Tolva
