// The names of the catalog functions and the metadata table of each.
#include "ODBC/CatalogFunctions/CatalogFunctionInfo.h"

#include "ODBC/Exceptions/ODBCInternalException.h"

namespace Tolva {
namespace ODBC {

namespace {

const char* const CATALOG_FUNCTION_NAMES[] = {
    "SQLTables",         "SQLTables (catalogs)", "SQLTables (schemas)", "SQLTables (table types)",
    "SQLTablePrivileges", "SQLColumns",          "SQLColumnPrivileges", "SQLForeignKeys",
    "SQLPrimaryKeys",    "SQLSpecialColumns",    "SQLStatistics",       "SQLProcedures",
    "SQLProcedureColumns", "SQLGetTypeInfo"};

const int CATALOG_FUNCTION_COUNT = static_cast<int>(sizeof(CATALOG_FUNCTION_NAMES) / sizeof(CATALOG_FUNCTION_NAMES[0]));

} // namespace

const CatalogFunctionInfo& CatalogFunctionInfo::GetInstance()
{
    static const CatalogFunctionInfo s_instance;
    return s_instance;
}

const char* CatalogFunctionInfo::GetString(CatalogFunctionId in_id) const
{
    return ((0 <= in_id) && (in_id < CATALOG_FUNCTION_COUNT)) ? CATALOG_FUNCTION_NAMES[in_id] : "Unknown";
}

DSI::DSIMetadataTableID CatalogFunctionInfo::GetDSIMetadataTableIdForCatalogFunctionId(CatalogFunctionId in_id) const
{
    // The metadata tables 0 to 13 are numbered as the catalog functions.
    if ((0 > in_id) || (CATALOG_FUNCTION_COUNT <= in_id))
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("MetadataTableIDNotFoundForCatalogFunctionId")));
    }
    return static_cast<DSI::DSIMetadataTableID>(in_id);
}

} // namespace ODBC
} // namespace Tolva
