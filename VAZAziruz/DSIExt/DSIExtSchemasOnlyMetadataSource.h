// SQLTables' schema list: each schema of the helper's tables once over all
// catalogs, within the catalog restriction when there is one.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtTableListingMetadataSource.h"

#include <map>
#include <set>

namespace Tolva {
namespace VAZAziruz {

class DSIExtSchemasOnlyMetadataSource : public DSIExtTableListingMetadataSource
{
public:
    DSIExtSchemasOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, Support::AutoPtr<DSIExtMetadataHelper> in_helper);

    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    std::set<Support::tolva_wstring> m_schemas;
    Support::tolva_wstring m_catalogRestriction;
};

} // namespace VAZAziruz
} // namespace Tolva
