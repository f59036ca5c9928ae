// SQLTables' schema list: each schema of the helper's tables once over all
// catalogs, within the catalog restriction when there is one.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtMetadataHelper.h"

#include <map>
#include <set>

namespace Tolva {
namespace VAZAziruz {

class DSIExtSchemasOnlyMetadataSource : public DSI::DSIMetadataSource
{
public:
    // A null helper throws SEInvalidArgumentException.
    DSIExtSchemasOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions, Support::AutoPtr<DSIExtMetadataHelper> in_helper);

    void CloseCursor() override {}
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_columnTag, Support::SqlData* io_data,
                     tolva_signed_native in_offset, tolva_signed_native in_maxSize) override;
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    Support::AutoPtr<DSIExtMetadataHelper> m_metadataHelper;
    _Identifier m_identifier;
    std::set<Support::tolva_wstring> m_schemas;
    Support::tolva_wstring m_catalogRestriction;
};

} // namespace VAZAziruz
} // namespace Tolva
