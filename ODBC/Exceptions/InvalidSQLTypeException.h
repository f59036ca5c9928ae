// An SQL data type that is not acceptable.
#pragma once

#include "ODBC/Exceptions/InvalidTypeException.h"

namespace Tolva {
namespace ODBC {

class InvalidSQLTypeException : public InvalidTypeException
{
public:
    explicit InvalidSQLTypeException(const tolva_wstring& in_msgKey);
    InvalidSQLTypeException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams);
};

} // namespace ODBC
} // namespace Tolva
