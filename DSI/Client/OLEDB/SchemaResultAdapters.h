// The schema-rowset adapter of each catalog table that has one.
#pragma once

#include "DSI/Client/OLEDB/ColumnPrivilegesResultAdapter.h"
#include "DSI/Client/OLEDB/ColumnsSchemaResultAdapter.h"
#include "DSI/Client/OLEDB/ForeignKeysResultAdapter.h"
#include "DSI/Client/OLEDB/PrimaryKeysResultAdapter.h"
#include "DSI/Client/OLEDB/ProcedureColumnsResultAdapter.h"
#include "DSI/Client/OLEDB/ProceduresResultAdapter.h"
#include "DSI/Client/OLEDB/ProviderTypesResultAdapter.h"
#include "DSI/Client/OLEDB/TablePrivilegesResultAdapter.h"

namespace Tolva {
namespace DSI {

class SchemaResultAdapters
{
public:
    // Empty for a table without an adapter.
    static AutoPtr<SchemaResultAdapter> CreateAdapter(DSIMetadataTableID in_metadataTableID);
};

} // namespace DSI
} // namespace Tolva
