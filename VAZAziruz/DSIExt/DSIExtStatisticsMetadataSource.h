// SQLStatistics: a row of table statistics (its row count, when known and
// below 2^31), then one row per column of each index of the named table,
// unique ones only when asked.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "Support/SharedPtr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtResultSet;
class DSIExtSqlDataEngine;
class IIndexMetadata;

class DSIExtStatisticsMetadataSource : public DSI::DSIMetadataSource
{
public:
    // Opens the table; a null engine throws SEInvalidArgumentException, a
    // Unique argument that is no number throws the number converter's error.
    DSIExtStatisticsMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                   DSIExtSqlDataEngine* in_dataEngine);
    ~DSIExtStatisticsMetadataSource() override;

    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    void OpenTable(const DSI::DSIMetadataRestrictions& in_restrictions, DSIExtSqlDataEngine* in_dataEngine);
    bool GetCardinalityData(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data);
    bool GetIndexData(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                      tolva_signed_native in_offset, tolva_signed_native in_maxSize);
    // The table's row count when it fits SQLStatistics' CARDINALITY.
    bool GetTableCardinality(tolva_int32& out_count);

    Support::SharedPtr<DSIExtResultSet> m_currentTable;
    tolva_int32 m_currentSegment;
    tolva_unsigned_native m_nextIndex;
    const IIndexMetadata* m_currentIndex;
    bool m_uniqueOnly;
    bool m_tableStatisticsDone;
};

} // namespace VAZAziruz
} // namespace Tolva
