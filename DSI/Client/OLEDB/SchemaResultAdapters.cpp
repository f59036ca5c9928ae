// The schema-rowset adapter of each catalog table that has one.
#include "DSI/Client/OLEDB/SchemaResultAdapters.h"

namespace Tolva {
namespace DSI {

// Picks the adapter class for a catalog table and returns a new object on each call, since an
// adapter owns the one result it wraps. The adapter comes back without a result, so the caller
// must hand it one through TakeResult before using it as a cursor.
AutoPtr<SchemaResultAdapter> SchemaResultAdapters::CreateAdapter(DSIMetadataTableID in_metadataTableID)
{
    switch (in_metadataTableID)
    {
    case DSI_TABLE_PRIVILEGES_METADATA:
        return AutoPtr<SchemaResultAdapter>(new TablePrivilegesResultAdapter());
    case DSI_COLUMNS_METADATA:
        return AutoPtr<SchemaResultAdapter>(new ColumnsSchemaResultAdapter());
    case DSI_COLUMN_PRIVILEGES_METADATA:
        return AutoPtr<SchemaResultAdapter>(new ColumnPrivilegesResultAdapter());
    case DSI_FOREIGN_KEYS_METADATA:
        return AutoPtr<SchemaResultAdapter>(new ForeignKeysResultAdapter());
    case DSI_PRIMARY_KEYS_METADATA:
        return AutoPtr<SchemaResultAdapter>(new PrimaryKeysResultAdapter());
    case DSI_PROCEDURES_METADATA:
        return AutoPtr<SchemaResultAdapter>(new ProceduresResultAdapter());
    case DSI_PROCEDURES_COLUMNS_METADATA:
        return AutoPtr<SchemaResultAdapter>(new ProcedureColumnsResultAdapter());
    case DSI_TYPE_INFO_METADATA:
        return AutoPtr<SchemaResultAdapter>(new ProviderTypesResultAdapter());
    // Other tables get an empty pointer, not an error, so the caller must test for it before
    // calling TakeResult.
    default:
        return AutoPtr<SchemaResultAdapter>();
    }
}

} // namespace DSI
} // namespace Tolva
