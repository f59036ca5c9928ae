// An application or SQL data type that is not acceptable; the base of the two type exceptions.
#pragma once

#include "ODBC/Exceptions/ODBCInternalException.h"

namespace Tolva {
namespace ODBC {

class InvalidTypeException : public ODBCInternalException
{
public:
    explicit InvalidTypeException(const tolva_wstring& in_msgKey);
    InvalidTypeException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams);
};

} // namespace ODBC
} // namespace Tolva
