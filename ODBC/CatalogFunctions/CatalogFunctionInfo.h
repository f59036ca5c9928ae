// The names of the catalog functions and the metadata table of each.
#pragma once

#include "DSI/DSITypes.h"
#include "ODBC/CatalogFunctions/CatalogFunctionId.h"

namespace Tolva {
namespace ODBC {

class CatalogFunctionInfo
{
public:
    static const CatalogFunctionInfo& GetInstance();

    // "SQLTables", "SQLTables (catalogs)", ...
    const char* GetString(CatalogFunctionId in_id) const;
    // HY000 "MetadataTableIDNotFoundForCatalogFunctionId" for an unknown id.
    DSI::DSIMetadataTableID GetDSIMetadataTableIdForCatalogFunctionId(CatalogFunctionId in_id) const;

private:
    CatalogFunctionInfo() = default;
};

} // namespace ODBC
} // namespace Tolva
