// The result of a join passed down between a table and one of its own virtual tables.
#include "DataStore/DataEngine/MDJoinTable.h"

#include "DataStore/Core/MDLog.h"
#include "DSI/IColumns.h"

namespace Tolva {
namespace DocODBC {

// Sets up a table over the join's metadata and maps a column of either operand to its place in the
// joined row. The constructor reads the left operand's selected column count once, as 0 when that
// operand or its column list is null. ResolveColumn relies on that stored count, so the left
// operand's columns must be selected before this object is built.
MDJoinTable::MDJoinTable(const MDSettings& in_settings, MDClient& in_client,
                         Support::AutoPtr<DSI::DSIResultSetColumns>& io_columns,
                         const MDTableMetadata& in_joinMetadata, VAZAziruz::DSIExtResultSet* in_left,
                         VAZAziruz::DSIExtResultSet* in_right, Support::ILogger* in_logger,
                         Support::IWarningListener* in_listener)
    : MDTable(in_settings, in_client, Support::tolva_wstring("unnamed_join_result"), io_columns, in_joinMetadata,
              in_logger, in_listener),
      m_left(in_left),
      m_right(in_right),
      m_leftColumnCount(((nullptr == in_left) || (nullptr == in_left->GetSelectColumns()))
                            ? 0
                            : in_left->GetSelectColumns()->GetColumnCount())
{
}

bool MDJoinTable::StartFilterPassdown(tolva_uint64)
{
    MD_LOG_ENTRANCE(m_logger, "MDJoinTable", "StartFilterPassdown");
    return false;
}

tolva_uint16 MDJoinTable::ResolveColumn(Support::SharedPtr<VAZAziruz::DSIExtResultSet> in_table,
                                        tolva_uint16 in_column)
{
    MD_LOG_ENTRANCE(m_logger, "MDJoinTable", "ResolveColumn");
    if (in_table.Get() == m_left)
    {
        return in_column;
    }
    // A table other than the left operand is taken as the right one: with 3 left columns, its
    // column 2 becomes 5. The 32-bit sum cannot wrap round onto a left column; beyond 0xFFFF it is
    // held there.
    const tolva_uint32 column = static_cast<tolva_uint32>(in_column) + m_leftColumnCount;
    return (column > 0xFFFF) ? static_cast<tolva_uint16>(0xFFFF) : static_cast<tolva_uint16>(column);
}

} // namespace DocODBC
} // namespace Tolva
