// The columns of a catalog result: the standard columns, then the data store's extra ones.
#include "DSI/Client/DSIMetadataColumns.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/Client/DSIClientLog.h"

namespace Tolva {
namespace DSI {

// Presents two separately held column lists as one zero-based sequence, with the standard columns
// first and the custom ones after them. Both lists are held by reference, so they must outlive
// this object, and columns added to them later show up in lookups and in the count. Lookup, count
// and logging all follow this same order.
DSIMetadataColumns::DSIMetadataColumns(std::vector<DSIOutputMetadataColumn*>& in_outputColumnMetadata,
                                       std::vector<DSICustomMetadataColumn*>& in_customColumnMetadata)
    : m_outputColumnMetadata(in_outputColumnMetadata), m_customColumnMetadata(in_customColumnMetadata)
{
}

IColumn* DSIMetadataColumns::GetColumn(tolva_uint16 in_column) const
{
    if (in_column < m_outputColumnMetadata.size())
    {
        return m_outputColumnMetadata[in_column];
    }
    // The subtraction cannot wrap, because in_column is at least the standard list's size here.
    // With 5 standard columns, column 6 becomes custom index 1.
    const size_t custom = in_column - m_outputColumnMetadata.size();
    if (custom < m_customColumnMetadata.size())
    {
        return m_customColumnMetadata[custom];
    }
    DSIClientErrors::ThrowInvalidColumnNum(in_column);
}

tolva_uint16 DSIMetadataColumns::GetColumnCount() const
{
    return static_cast<tolva_uint16>(m_outputColumnMetadata.size() + m_customColumnMetadata.size());
}

void DSIMetadataColumns::LogColumns(ILogger* in_log)
{
    TOLVA_DSI_LOG_ENTRANCE(in_log, "DSIMetadataColumns", "LogColumns");
    for (DSIOutputMetadataColumn* column : m_outputColumnMetadata)
    {
        column->LogColumn(in_log);
    }
    for (DSICustomMetadataColumn* column : m_customColumnMetadata)
    {
        column->LogColumn(in_log);
    }
}

} // namespace DSI
} // namespace Tolva
