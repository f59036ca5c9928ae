// A table as the SQL engine is shown it, built once and shared.
#include "DataStore/Sampling/MDTableDescription.h"

#include "DSI/Client/DSIResultSetColumn.h"

namespace Tolva {
namespace DocODBC {

Support::AutoPtr<DSI::DSIResultSetColumns> MDTableDescription::MakeColumns() const
{
    Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    for (const Column& column : m_columns)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> type(column.m_type->Clone());
        columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(type, column.m_description)));
    }
    return columns;
}

} // namespace DocODBC
} // namespace Tolva
