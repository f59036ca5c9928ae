// SQLColumns: opens each table the helper lists and gives one row per
// column of its result columns, described from the column's type. A table
// that fails to open fails the call with its error; one the engine cannot
// find is left out with a warning naming it.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/DSIExtPartiallyFilteredMetadataSource.h"

namespace Tolva {
namespace DSI {
class IColumns;
} // namespace DSI

namespace VAZAziruz {

class DSIExtResultSet;
class DSIExtSqlDataEngine;

class DSIExtColumnsMetadataSource : public DSIExtPartiallyFilteredMetadataSource
{
public:
    DSIExtColumnsMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                Support::AutoPtr<DSIExtMetadataHelper> in_helper, DSIExtSqlDataEngine* in_dataEngine);
    ~DSIExtColumnsMetadataSource() override;

    // Releases the table; the walk does not start again.
    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

protected:
    DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }
    // The table whose columns are being listed, null before the first move.
    DSIExtResultSet* GetCurrentTable() const { return m_table.Get(); }
    tolva_int32 GetCurrentColumnIndex() const { return m_currentColumn; }

private:
    bool OpenNextTable();

    Support::SharedPtr<DSIExtResultSet> m_table;
    DSI::IColumns* m_columns;
    tolva_int32 m_currentColumn;
    DSIExtSqlDataEngine* m_dataEngine;
};

} // namespace VAZAziruz
} // namespace Tolva
