// One column of one data-store table: a share of the table's result set and the column's position in it.
#include "VAZAziruz/DSIExt/DSIExtColumnRef.h"

#include "DSI/IColumns.h"
#include "Support/TolvaAbort.h"

namespace Tolva {
namespace VAZAziruz {

DSIExtColumnRef::DSIExtColumnRef(Support::SharedPtr<DSIExtResultSet> in_table, tolva_uint16 in_colIndex)
    : m_table(in_table), m_colIndex(in_colIndex)
{
    TOLVA_ASSERT(!in_table.IsNull());
    TOLVA_ASSERT(in_colIndex != SE_INVALID_COLUMN_NUMBER);
}

DSI::IColumn* GetColumn(DSIExtColumnRef& in_ref)
{
    TOLVA_ASSERT(!in_ref.m_table.IsNull());
    return in_ref.m_table->GetSelectColumns()->GetColumn(in_ref.m_colIndex);
}

} // namespace VAZAziruz
} // namespace Tolva
