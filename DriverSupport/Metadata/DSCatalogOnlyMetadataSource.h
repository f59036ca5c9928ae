// The rows of SQLTables when it lists catalogs: one catalog name per row, in
// the order the data store gives them. Only the catalog-name column is read
// from it; the other columns stay as the caller left them.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"
#include "DriverSupport/Core/DSTypes.h"

#include <vector>

namespace Tolva {
namespace DriverSupport {

class DSCatalogOnlyMetadataSource : public DSI::DSIMetadataSource
{
public:
    DSCatalogOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                const std::vector<tolva_wstring>& in_catalogNames);
    DSCatalogOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                const tolva_wstring& in_catalogName);
    ~DSCatalogOnlyMetadataSource() override;

    // The next Move starts again at the first name.
    void CloseCursor() override;
    // The current name for DSI_CATALOG_NAME_COLUMN_TAG; any other column is
    // left untouched and gives false.
    bool GetMetadata(DSI::DSIOutputMetadataColumnTag in_column, SqlData* io_data, tolva_signed_native in_offset,
                     tolva_signed_native in_maxSize) override;
    // Always to the next row, whatever the direction and offset.
    bool Move(DSI::DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    const std::vector<tolva_wstring> m_catalogNames;
    size_t m_currentRow;
    bool m_hasStarted;
};

} // namespace DriverSupport
} // namespace Tolva
