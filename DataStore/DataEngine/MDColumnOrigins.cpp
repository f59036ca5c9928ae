// Which column of which table each column of a result set reads.
#include "DataStore/DataEngine/MDColumnOrigins.h"

#include "DSI/IColumn.h"
#include "DSI/IColumns.h"

namespace Tolva {
namespace DocODBC {

// Tells which table, column name and number a warning should show for a result column: an origin
// handed to Set wins, otherwise one is built from the borrowed columns and the table name.
MDColumnOrigins::MDColumnOrigins(const DSI::IColumns* in_columns, const Support::tolva_wstring& in_table)
    : m_columns(in_columns), m_table(in_table)
{
}

MDColumnOrigins::Origin MDColumnOrigins::Get(tolva_uint16 in_column) const
{
    if ((in_column < m_origins.size()) && !m_origins[in_column].m_column.IsEmpty())
    {
        return m_origins[in_column];
    }
    Origin origin;
    origin.m_table = m_table;
    // The argument counts from 0 and the number from 1, so column 0 is reported as 1.
    origin.m_number = static_cast<tolva_uint16>(in_column + 1);
    // Without columns, or past the last one, the name stays empty while table and number are still
    // given.
    if ((nullptr != m_columns) && (in_column < m_columns->GetColumnCount()))
    {
        m_columns->GetColumn(in_column)->GetName(origin.m_column);
    }
    return origin;
}

void MDColumnOrigins::Set(std::vector<Origin> in_origins)
{
    const std::size_t count = (nullptr == m_columns) ? 0 : m_columns->GetColumnCount();
    if (in_origins.size() == count)
    {
        m_origins = std::move(in_origins);
    }
}

} // namespace DocODBC
} // namespace Tolva
