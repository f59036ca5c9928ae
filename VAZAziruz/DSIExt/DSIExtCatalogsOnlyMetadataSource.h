// SQLTables' catalog list: each catalog of the helper's tables once, in the
// order the helper first lists it; names differing in case are distinct.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtTableListingMetadataSource.h"

#include <map>
#include <set>

namespace Tolva {
namespace VAZAziruz {

class DSIExtCatalogsOnlyMetadataSource : public DSIExtTableListingMetadataSource
{
public:
    DSIExtCatalogsOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, Support::AutoPtr<DSIExtMetadataHelper> in_helper);

    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    std::set<Support::tolva_wstring> m_catalogs;
};

} // namespace VAZAziruz
} // namespace Tolva
