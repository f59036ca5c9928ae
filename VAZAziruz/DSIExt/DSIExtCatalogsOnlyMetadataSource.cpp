// SQLTables' catalog list: each catalog of the helper's tables once, in the order the helper first lists it.
#include "VAZAziruz/DSIExt/DSIExtCatalogsOnlyMetadataSource.h"

#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Filters the base class's walk over tables down to the first table of each catalog. Move advances
// the walk and remembers the catalogs met, and GetMetadata reads the name from the table where
// Move stopped, so it needs a Move that returned true.
DSIExtCatalogsOnlyMetadataSource::DSIExtCatalogsOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                                   AutoPtr<DSIExtMetadataHelper> in_helper)
    : DSIExtTableListingMetadataSource(in_restrictions, in_helper)
{
}

bool DSIExtCatalogsOnlyMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    while (NextTable())
    {
        // The insert reports true only for a catalog not yet in the set: tables in A, A, B give
        // rows for the first and the third.
        if (m_catalogs.insert(GetTable().m_catalog).second)
        {
            return true;
        }
    }
    return false;
}

bool DSIExtCatalogsOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                   tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    switch (in_columnTag)
    {
        case DSI_CATALOG_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(GetTable().m_catalog, io_data, in_offset, in_maxSize);
        // Remarks are a valid column here that has no value, so they answer NULL instead of being
        // refused as an unknown tag.
        case DSI_REMARKS_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
