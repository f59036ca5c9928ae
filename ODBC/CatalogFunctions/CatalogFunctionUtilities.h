// The argument checks of the catalog functions, run before the data engine
// is asked for a catalog result: null pointers, name lengths against the
// connection's limits, catalogs and schemas the data store cannot honour.
#pragma once

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/DSITypes.h"
#include "ODBC/CatalogFunctions/CatalogFunctionId.h"
#include "Support/Variant.h"

#include <vector>

namespace Tolva {
namespace ODBC {

class Statement;

using namespace Tolva::Support;

class CatalogFunctionUtilities
{
public:
    // Whether the argument of the tag is a search pattern of the function.
    static bool SupportsSearchPattern(CatalogFunctionId in_id, DSI::DSIOutputMetadataColumnTag in_tag);
    // Throws the first failing check; in_metadataId is SQL_ATTR_METADATA_ID.
    static void ValidateParametersForCatalogFunction(Statement* in_statement, CatalogFunctionId in_id,
                                                     const std::vector<Variant>& in_arguments, bool in_metadataId);
    static void CheckOptionalFeaturesSupportedForCatalogFunction(Statement* in_statement, CatalogFunctionId in_id,
                                                                 const std::vector<Variant>& in_arguments,
                                                                 bool in_metadataId);
    // The catalog to use for a null catalog argument, escaped as a pattern
    // when asked.
    static tolva_wstring GetFilterForNullCatalog(DSI::DSIMetadataTableID in_tableId, Statement& in_statement,
                                                 bool in_asPattern);
};

} // namespace ODBC
} // namespace Tolva
