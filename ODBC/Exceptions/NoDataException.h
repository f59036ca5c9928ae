// Nothing was found: the handle wrappers end the call with SQL_NO_DATA and post nothing.
#pragma once

#include "ODBC/Exceptions/ODBCInternalException.h"

namespace Tolva {
namespace ODBC {

class NoDataException : public ODBCInternalException
{
public:
    explicit NoDataException(const tolva_wstring& in_msgKey);
    NoDataException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams);
};

} // namespace ODBC
} // namespace Tolva
