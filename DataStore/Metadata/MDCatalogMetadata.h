// One database of the data store's catalog: its tables by name, compared
// without regard to case.
#pragma once

#include "DataStore/Metadata/MDTableMetadata.h"
#include "SchemaMap/SMCatalog.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <map>
#include <string>

namespace Tolva {
namespace DocODBC {

typedef std::map<Support::tolva_wstring, MDTableMetadata, Support::tolva_wstring::CaseInsensitiveComparator>
    MDTableMap;

class MDCatalogMetadata
{
public:
    MDCatalogMetadata() = default;

    // Catalogs have no attributes of the driver's own.
    static void CreateAttributes(SchemaMap::SMDefinition& io_definition);
    void LoadAttributes(const SchemaMap::SMCatalog& in_element);
    void WriteAttributes(SchemaMap::SMCatalog& io_element) const;

    // The database.
    std::string m_name;
    MDTableMap m_tables;
};

} // namespace DocODBC
} // namespace Tolva
