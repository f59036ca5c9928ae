// SQLStatistics for one collection's table, read from the server once while
// the source is made: the document count ($collStats) as the table-statistics
// row, then one row per key field of each index, in the server's order.
// Virtual, hidden and unknown tables have no statistics.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "DataStore/DataEngine/Metadata/MDStatisticsMeta.h"

#include <bson/bson.h>

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDClient;
class MDMetadata;
struct MDSettings;

class MDStatisticsMetadataSource : public DSI::DSIMetadataSource
{
public:
    // Reads the rows; an index listing the server refuses throws
    // "MDNativeError". A count it cannot give only drops that row.
    MDStatisticsMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, MDClient& in_client,
                               const MDMetadata& in_catalog, const MDSettings& in_settings);
    ~MDStatisticsMetadataSource() override;

    // The rows stay.
    void CloseCursor() override;
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    // CARDINALITY is BIGINT when a count does not fit its standard INTEGER.
    void GetOverriddenColumnMetadata(
        Support::AutoValueMap<DSI::DSIOutputMetadataColumnTag, Support::SqlTypeMetadata>& out_typeMetadata,
        Support::AutoValueMap<DSI::DSIOutputMetadataColumnTag, DSI::DSIColumnMetadata>& out_columnMetadata)
        const override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    void InitMetadata(MDClient& in_client, const MDMetadata& in_catalog, const MDSettings& in_settings);
    // The rows of one index specification.
    void AddIndexRows(const bson_t& in_index, const MDStatisticsMeta& in_table);

    std::vector<MDStatisticsMeta> m_rows;
    // -1 before the first Move.
    tolva_int64 m_currentRow;
};

} // namespace DocODBC
} // namespace Tolva
