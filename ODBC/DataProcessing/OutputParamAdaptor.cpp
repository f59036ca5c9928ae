// An output parameter's value as the source of output values; the whole value is there at once.
#include "ODBC/DataProcessing/OutputParamAdaptor.h"

#include "ODBC/Exceptions/ODBCInternalException.h"

namespace Tolva {
namespace ODBC {

SqlData* OutputParamAdaptor::GetData(tolva_uint64, tolva_signed_native)
{
    if (m_retrieved)
    {
        TOLVA_THROW(ODBCInternalException(tolva_wstring("NoMoreDataToGet")));
    }
    m_remainingLength = 0;
    m_retrieved = true;
    return m_data;
}

} // namespace ODBC
} // namespace Tolva
