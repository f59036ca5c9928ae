// The source of a catalog table the data store gives none for: no rows.
#pragma once

#include "DSI/Client/DSIMetadataSource.h"

namespace Tolva {
namespace DSI {

class DSIEmptyMetadataSource : public DSIMetadataSource
{
public:
    DSIEmptyMetadataSource() : DSIMetadataSource(DSIMetadataRestrictions()) {}
    explicit DSIEmptyMetadataSource(const DSIMetadataRestrictions& in_restrictions)
        : DSIMetadataSource(in_restrictions)
    {
    }

    void CloseCursor() override {}
    // NULL.
    bool GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* in_data, tolva_signed_native in_offset,
                     tolva_signed_native in_maxSize) override;
    bool Move(DSIDirection, tolva_signed_native) override { return false; }
};

} // namespace DSI
} // namespace Tolva
