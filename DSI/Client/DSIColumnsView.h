// A reordering or subset of another column list: view column i is the
// underlying column m_mapping[i]; an underlying column may appear more
// than once.
#pragma once

#include "DSI/IColumns.h"
#include "Support/AutoPtr.h"

#include <vector>

namespace Tolva {
namespace DSI {

class DSIColumnsView : public IColumns
{
public:
    // The list is borrowed and must outlive the view. A mapping of 65535
    // entries or more, or with an entry not below the list's count, throws
    // InvalidArgumentException.
    DSIColumnsView(const std::vector<tolva_uint16>& in_mapping, IColumns& in_columns);
    // The list is owned, deleted with the view, also when the mapping is refused.
    DSIColumnsView(const std::vector<tolva_uint16>& in_mapping, AutoPtr<IColumns> in_columns);
    // Refers to the same list without owning it.
    DSIColumnsView(const DSIColumnsView& in_other);

    // Past the mapping: InvalidArgumentException.
    IColumn* GetColumn(tolva_uint16 in_column) const override;
    tolva_uint16 GetColumnCount() const override;
    void LogColumns(ILogger* in_log) override;

    tolva_uint16 GetMappedIndex(tolva_uint16 in_column) const;

private:
    DSIColumnsView& operator=(const DSIColumnsView&) = delete;

    void CheckMapping() const;

    const std::vector<tolva_uint16> m_mapping;
    AutoPtr<IColumns> m_ownedColumns;
    IColumns& m_columns;
};

} // namespace DSI
} // namespace Tolva
