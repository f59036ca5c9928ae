// The table types of SQLTables: "TABLE", "SYSTEM TABLE", "VIEW" unless
// given others. Only the TABLE_TYPE column is read from it.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSITableTypeOnlyMetadataSource : public DSIMetadataSource
{
public:
    explicit DSITableTypeOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions);
    DSITableTypeOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                   const std::vector<tolva_wstring>& in_types);

    // The next Move starts again at the first type.
    void CloseCursor() override;
    // DSI_TABLE_TYPE_COLUMN_TAG only ("InvalidColumnNum" else), as wide text.
    bool GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* in_data, tolva_signed_native in_offset,
                     tolva_signed_native in_maxSize) override;
    // DSI_DIR_NEXT only ("ResultSetTraverseDirNotSupported").
    bool Move(DSIDirection in_direction, tolva_signed_native in_offset) override;

private:
    bool m_hasStartedFetch;
    std::vector<tolva_wstring> m_tableTypes;
    std::vector<tolva_wstring>::const_iterator m_rowItr;
};

} // namespace DSI
} // namespace Tolva
