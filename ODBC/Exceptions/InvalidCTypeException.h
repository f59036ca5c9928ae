// An application (C) data type that is not acceptable.
#pragma once

#include "ODBC/Exceptions/InvalidTypeException.h"

namespace Tolva {
namespace ODBC {

class InvalidCTypeException : public InvalidTypeException
{
public:
    explicit InvalidCTypeException(const tolva_wstring& in_msgKey);
    InvalidCTypeException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams);
};

} // namespace ODBC
} // namespace Tolva
