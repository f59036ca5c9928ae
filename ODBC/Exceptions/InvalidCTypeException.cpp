// An application (C) data type that is not acceptable.
#include "ODBC/Exceptions/InvalidCTypeException.h"

namespace Tolva {
namespace ODBC {

InvalidCTypeException::InvalidCTypeException(const tolva_wstring& in_msgKey) : InvalidTypeException(in_msgKey)
{
}

InvalidCTypeException::InvalidCTypeException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams)
    : InvalidTypeException(in_msgKey, in_msgParams)
{
}

} // namespace ODBC
} // namespace Tolva
