// SQLTables' schema list: each schema of the helper's tables once over all catalogs.
#include "VAZAziruz/DSIExt/DSIExtSchemasOnlyMetadataSource.h"

#include "VAZAziruz/DSIExt/DSIExtMetadataOutput.h"

using namespace Tolva;
using namespace Tolva::DSI;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

// Lists distinct schema names by walking the tables that the base class steps through with
// NextTable. Move passes over tables outside the catalog restriction and stops at the first table
// whose schema is not yet in m_schemas. GetMetadata then reads the name from that same current
// table, so it needs a Move that returned true. The set is filled as the walk goes on and is not
// cleared here.
DSIExtSchemasOnlyMetadataSource::DSIExtSchemasOnlyMetadataSource(const DSIMetadataRestrictions& in_restrictions,
                                                                 AutoPtr<DSIExtMetadataHelper> in_helper)
    : DSIExtTableListingMetadataSource(in_restrictions, in_helper)
{
    DSIMetadataRestrictions::const_iterator catalog = in_restrictions.find(DSI_CATALOG_NAME_COLUMN_TAG);
    if (in_restrictions.end() != catalog)
    {
        m_catalogRestriction = catalog->second;
    }
}

bool DSIExtSchemasOnlyMetadataSource::Move(DSIDirection in_direction, tolva_signed_native)
{
    DSIExtMetadataOutput::CheckForwardMove(in_direction);
    while (NextTable())
    {
        // A table without a catalog cannot meet a restriction, so it is dropped before the
        // comparison; with no restriction, such tables still count.
        if (!m_catalogRestriction.IsNull() &&
            (GetTable().m_catalog.IsNull() || !m_catalogRestriction.IsEqual(GetTable().m_catalog, false)))
        {
            continue;
        }
        // The insert reports true for a new name only: tables in schemas A, A, B give two rows, A
        // and B.
        if (m_schemas.insert(GetTable().m_schema).second)
        {
            return true;
        }
    }
    return false;
}

bool DSIExtSchemasOnlyMetadataSource::GetMetadata(DSIOutputMetadataColumnTag in_columnTag, SqlData* io_data,
                                                  tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    switch (in_columnTag)
    {
        case DSI_SCHEMA_NAME_COLUMN_TAG:
            return DSIExtMetadataOutput::Text(GetTable().m_schema, io_data, in_offset, in_maxSize);
        case DSI_CHAR_SET_CATALOG_COLUMN_TAG:
        case DSI_CHAR_SET_SCHEMA_COLUMN_TAG:
        case DSI_CHAR_SET_NAME_COLUMN_TAG:
        case DSI_SCHEMA_OWNER_COLUMN_TAG: return DSIExtMetadataOutput::Null(io_data);
        default: DSIExtMetadataOutput::ThrowUnknownTag(in_columnTag);
    }
}
