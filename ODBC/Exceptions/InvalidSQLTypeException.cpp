// An SQL data type that is not acceptable.
#include "ODBC/Exceptions/InvalidSQLTypeException.h"

namespace Tolva {
namespace ODBC {

InvalidSQLTypeException::InvalidSQLTypeException(const tolva_wstring& in_msgKey) : InvalidTypeException(in_msgKey)
{
}

InvalidSQLTypeException::InvalidSQLTypeException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams)
    : InvalidTypeException(in_msgKey, in_msgParams)
{
}

} // namespace ODBC
} // namespace Tolva
