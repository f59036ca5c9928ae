// An application or SQL data type that is not acceptable; the base of the two type exceptions.
#include "ODBC/Exceptions/InvalidTypeException.h"

namespace Tolva {
namespace ODBC {

InvalidTypeException::InvalidTypeException(const tolva_wstring& in_msgKey) : ODBCInternalException(in_msgKey)
{
}

InvalidTypeException::InvalidTypeException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams)
    : ODBCInternalException(in_msgKey, in_msgParams)
{
}

} // namespace ODBC
} // namespace Tolva
