// Where an output value comes from: a column of a DSI result or an output parameter's value.
#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"

#include "Support/TypedDataWrapper/SqlData.h"

#include <sqlext.h>

namespace Tolva {
namespace ODBC {

OutputDataSourceAdaptor::OutputDataSourceAdaptor(SqlData* in_data, tolva_uint16 in_column)
    : m_data(in_data), m_column(in_column), m_remainingLength(SQL_NO_TOTAL), m_retrieved(false)
{}

void OutputDataSourceAdaptor::Reset()
{
    m_remainingLength = SQL_NO_TOTAL;
    m_retrieved = false;
}

const SqlTypeMetadata& OutputDataSourceAdaptor::GetMetadata() const
{
    return *m_data->GetMetadata();
}

} // namespace ODBC
} // namespace Tolva
