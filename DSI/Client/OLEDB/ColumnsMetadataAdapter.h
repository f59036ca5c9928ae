// The columns an adapter reports: the wrapped result's, with some replaced
// by columns of their OLE DB type and name. Borrows the wrapped list.
#pragma once

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"
#include "Support/AutoValueMap.h"

namespace Tolva {
namespace DSI {

class ColumnsMetadataAdapter : public IColumns
{
public:
    explicit ColumnsMetadataAdapter(IColumns* in_wrappedColumns);

    IColumn* GetColumn(tolva_uint16 in_column) const override;
    tolva_uint16 GetColumnCount() const override;
    // The replacement columns only.
    void LogColumns(ILogger* in_log) override;
    // Replaces the column at in_column, deleting a replacement stored there before.
    virtual void AddMappedColumn(tolva_uint16 in_column, AutoPtr<IColumn> in_replacement);

private:
    IColumns* m_wrappedColumns;
    AutoValueMap<tolva_uint16, IColumn> m_mappedColumns;
};

} // namespace DSI
} // namespace Tolva
