// The catalog and schema pairs of the helper's tables, each once.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtTableListingMetadataSource.h"

#include <map>
#include <set>

namespace Tolva {
namespace VAZAziruz {

// A forward-only source that stops its base's table walk at each new catalog and schema pair and
// serves the two names from the table it stopped on.
class DSIExtCatalogSchemasOnlyMetadataSource : public DSIExtTableListingMetadataSource
{
public:
    DSIExtCatalogSchemasOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, Support::AutoPtr<DSIExtMetadataHelper> in_helper);

    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    // Pairs already returned, as schemas by catalog, so one schema name under two catalogs counts
    // twice.
    std::map<Support::tolva_wstring, std::set<Support::tolva_wstring>> m_catalogSchemas;
};

} // namespace VAZAziruz
} // namespace Tolva
