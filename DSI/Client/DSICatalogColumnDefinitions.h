// The ordered output columns of every catalog table, in the ODBC and JDBC
// layout and, for several tables, in the OLE DB layout.
#pragma once

#include "DSI/Client/DSIOutputMetadataColumnTag.h"
#include "DSI/DSITypes.h"

namespace Tolva {
namespace DSI {

struct CatalogColumnDef
{
    DSIOutputMetadataColumnTag ColumnTag;
    DSIDerivedMetadataColumnID DerivedColumnID;
};

class DSICatalogColumnDefinitions
{
public:
    // The OLE DB list when asked and there is one, else the ODBC one; null
    // and 0 for an unknown table.
    static const CatalogColumnDef* GetColumnDefinitions(DSIMetadataTableID in_metadataTableID, bool in_isOLEDB,
                                                        tolva_uint16& out_count);
};

} // namespace DSI
} // namespace Tolva
