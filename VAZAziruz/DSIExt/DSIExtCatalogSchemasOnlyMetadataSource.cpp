// The catalog and schema pairs of the helper's tables, each once.
#include "VAZAziruz/DSIExt/DSIExtCatalogSchemasOnlyMetadataSource.h"

#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Filters the base class's walk over tables down to the first table of each catalog and schema
// pair. Move advances the walk and GetMetadata reads from the table it stopped on, so a Move that
// returned true must come before any read. The pairs already met are kept for the life of the
// source.
DSIExtCatalogSchemasOnlyMetadataSource::DSIExtCatalogSchemasOnlyMetadataSource(
    const DSIMetadataRestrictions& in_restrictions, AutoPtr<DSIExtMetadataHelper> in_helper)
    : DSIExtTableListingMetadataSource(in_restrictions, in_helper)
{
}

bool DSIExtCatalogSchemasOnlyMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    while (NextTable())
    {
        // A new catalog gets an empty set first. Tables (A, x), (A, y), (A, x) give two rows,
        // because the third insert finds x already there.
        if (m_catalogSchemas[GetTable().m_catalog].insert(GetTable().m_schema).second)
        {
            return true;
        }
    }
    return false;
}

bool DSIExtCatalogSchemasOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                         tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    switch (in_columnTag)
    {
        case DSI_CATALOG_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(GetTable().m_catalog, io_data, in_offset, in_maxSize);
        case DSI_SCHEMA_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(GetTable().m_schema, io_data, in_offset, in_maxSize);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
