// SQLTables: every table the data store's helper lists, of type "TABLE".
#pragma once

#include "VAZAziruz/DSIExt/DSIExtPartiallyFilteredMetadataSource.h"

namespace Tolva {
namespace VAZAziruz {

// A row source for table listings that leaves the walk and the identifying columns to its filtered
// base class and adds only the table type and the columns reported as NULL.
class DSIExtSqlDataEngine;

class DSIExtTablesMetadataSource : public DSIExtPartiallyFilteredMetadataSource
{
public:
    // The engine must not be null: the constructor asks it for the ODBC version.
    DSIExtTablesMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                               Support::AutoPtr<DSIExtMetadataHelper> in_helper, DSIExtSqlDataEngine* in_dataEngine);

    void CloseCursor() override {}
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    DSIExtSqlDataEngine* m_dataEngine;
};

} // namespace VAZAziruz
} // namespace Tolva
