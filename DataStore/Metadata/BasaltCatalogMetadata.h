// The legacy tables of one database, by table name.
#pragma once

#include "DataStore/Metadata/BasaltTableMetadata.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <map>
#include <string>

namespace Tolva {
namespace DocODBC {

typedef std::map<Support::tolva_wstring, BasaltTableMetadata> BasaltTableMap;

class BasaltCatalogMetadata
{
public:
    BasaltTableMap m_tables;
    std::string m_name;
};

typedef std::map<Support::tolva_wstring, BasaltCatalogMetadata> BasaltCatalogMap;

} // namespace DocODBC
} // namespace Tolva
