// The columns an adapter reports: the wrapped result's.
#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"

#include "DSI/Client/DSIClientLog.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace DSI {

// Answers column lookups from a map of replacements first and from a borrowed column list for the
// rest, so a replacement changes a column's description but neither its position nor the count.
// The wrapped list must be non-null and outlive this object.
ColumnsMetadataAdapter::ColumnsMetadataAdapter(IColumns* in_wrappedColumns) : m_wrappedColumns(in_wrappedColumns)
{
    TOLVA_ASSERT(m_wrappedColumns);
}

IColumn* ColumnsMetadataAdapter::GetColumn(tolva_uint16 in_column) const
{
    IColumn* replacement = m_mappedColumns.Find(in_column);
    return (nullptr != replacement) ? replacement : m_wrappedColumns->GetColumn(in_column);
}

tolva_uint16 ColumnsMetadataAdapter::GetColumnCount() const
{
    return m_wrappedColumns->GetColumnCount();
}

void ColumnsMetadataAdapter::LogColumns(ILogger* in_log)
{
    TOLVA_DSI_LOG_ENTRANCE(in_log, "ColumnsMetadataAdapter", "LogColumns");
    for (auto& entry : m_mappedColumns)
    {
        entry.second->LogColumn(in_log);
    }
}

void ColumnsMetadataAdapter::AddMappedColumn(tolva_uint16 in_column, AutoPtr<IColumn> in_replacement)
{
    // Detach follows Insert so that in_replacement does not also delete the column the map now
    // holds.
    m_mappedColumns.Insert(in_column, in_replacement.Get());
    in_replacement.Detach();
}

} // namespace DSI
} // namespace Tolva
