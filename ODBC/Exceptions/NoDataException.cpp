// Nothing was found: the handle wrappers end the call with SQL_NO_DATA and post nothing.
#include "ODBC/Exceptions/NoDataException.h"

namespace Tolva {
namespace ODBC {

NoDataException::NoDataException(const tolva_wstring& in_msgKey) : ODBCInternalException(in_msgKey)
{
}

NoDataException::NoDataException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams)
    : ODBCInternalException(in_msgKey, in_msgParams)
{
}

} // namespace ODBC
} // namespace Tolva
