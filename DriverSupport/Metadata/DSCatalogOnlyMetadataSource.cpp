// The rows of SQLTables when it lists catalogs: one catalog name per row, in the order the data store gives them.
#include "DriverSupport/Metadata/DSCatalogOnlyMetadataSource.h"

#include "DSI/DSITypeUtilities.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DriverSupport {

DSCatalogOnlyMetadataSource::DSCatalogOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                                         const std::vector<tolva_wstring>& in_catalogNames)
    : DSI::DSIMetadataSource(in_restrictions), m_catalogNames(in_catalogNames), m_currentRow(0), m_hasStarted(false)
{
}

DSCatalogOnlyMetadataSource::DSCatalogOnlyMetadataSource(const DSI::DSIMetadataRestrictions& in_restrictions,
                                                         const tolva_wstring& in_catalogName)
    : DSCatalogOnlyMetadataSource(in_restrictions, std::vector<tolva_wstring>(1, in_catalogName))
{
}

DSCatalogOnlyMetadataSource::~DSCatalogOnlyMetadataSource()
{
}

void DSCatalogOnlyMetadataSource::CloseCursor()
{
    m_hasStarted = false;
}

bool DSCatalogOnlyMetadataSource::GetMetadata(DSI::DSIOutputMetadataColumnTag in_column, SqlData* io_data,
                                              tolva_signed_native in_offset, tolva_signed_native in_maxSize)
{
    if (DSI::DSI_CATALOG_NAME_COLUMN_TAG != in_column)
    {
        return false;
    }
    // The result reads only after a Move that found a row.
    TOLVA_ASSERT(m_hasStarted && (m_currentRow < m_catalogNames.size()));
    return DSI::DSITypeUtilities::OutputWVarCharStringData(m_catalogNames[m_currentRow], io_data, in_offset,
                                                           in_maxSize);
}

bool DSCatalogOnlyMetadataSource::Move(DSI::DSIDirection, tolva_signed_native)
{
    if (!m_hasStarted)
    {
        m_hasStarted = true;
        m_currentRow = 0;
    }
    else if (m_currentRow < m_catalogNames.size())
    {
        // Stops one past the last, so that moving on never wraps.
        ++m_currentRow;
    }
    return m_currentRow < m_catalogNames.size();
}

} // namespace DriverSupport
} // namespace Tolva
