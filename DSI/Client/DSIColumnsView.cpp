// A reordering or subset of another column list: view column i is the underlying column m_mapping[i].
#include "DSI/Client/DSIColumnsView.h"

#include "DSI/Client/DSIClientErrors.h"
#include "DSI/IColumn.h"

namespace Tolva {
namespace DSI {

namespace {

// Presents selected columns of another list under new positions, without copying any column. The
// mapping is checked once, when a view is built from it, and cannot change afterwards, so later
// calls check only the position asked for. Over a list of 3 columns, the mapping {2, 0} gives a
// view of 2 columns whose column 0 is the underlying column 2. The limit keeps the mapping's size
// within the 16 bits GetColumnCount returns.
const size_t COLUMNS_VIEW_MAX_MAPPING = 65534;

} // namespace

DSIColumnsView::DSIColumnsView(const std::vector<tolva_uint16>& in_mapping, IColumns& in_columns)
    : m_mapping(in_mapping), m_columns(in_columns)
{
    CheckMapping();
}

// m_ownedColumns must stay declared before m_columns, which is bound to the object it holds.
DSIColumnsView::DSIColumnsView(const std::vector<tolva_uint16>& in_mapping, AutoPtr<IColumns> in_columns)
    : m_mapping(in_mapping), m_ownedColumns(in_columns), m_columns(*m_ownedColumns)
{
    CheckMapping();
}

// The mapping was checked when the source was built. If the source owns the list, it must outlive
// this copy.
DSIColumnsView::DSIColumnsView(const DSIColumnsView& in_other)
    : IColumns(), m_mapping(in_other.m_mapping), m_columns(in_other.m_columns)
{
}

void DSIColumnsView::CheckMapping() const
{
    if (m_mapping.size() > COLUMNS_VIEW_MAX_MAPPING)
    {
        DSIClientErrors::ThrowInvalidArgument("DSIColumnsView", __LINE__);
    }
    const tolva_uint16 count = m_columns.GetColumnCount();
    for (tolva_uint16 index : m_mapping)
    {
        // With 3 underlying columns, index 2 passes and index 3 is refused.
        if (index >= count)
        {
            DSIClientErrors::ThrowInvalidArgument("DSIColumnsView", __LINE__);
        }
    }
}

IColumn* DSIColumnsView::GetColumn(tolva_uint16 in_column) const
{
    return m_columns.GetColumn(GetMappedIndex(in_column));
}

tolva_uint16 DSIColumnsView::GetColumnCount() const
{
    return static_cast<tolva_uint16>(m_mapping.size());
}

void DSIColumnsView::LogColumns(ILogger* in_log)
{
    for (tolva_uint16 i = 0; i < GetColumnCount(); ++i)
    {
        GetColumn(i)->LogColumn(in_log);
    }
}

tolva_uint16 DSIColumnsView::GetMappedIndex(tolva_uint16 in_column) const
{
    if (in_column >= m_mapping.size())
    {
        DSIClientErrors::ThrowInvalidArgument("DSIColumnsView", __LINE__);
    }
    return m_mapping[in_column];
}

} // namespace DSI
} // namespace Tolva
