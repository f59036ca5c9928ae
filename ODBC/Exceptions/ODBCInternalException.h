// A failure of the ODBC layer's own bookkeeping: HY000, component ODBC_ERROR,
// no row and no column.
#pragma once

#include "Support/Exceptions/ErrorException.h"

#include <vector>

namespace Tolva {
namespace ODBC {

using namespace Tolva::Support;

class ODBCInternalException : public ErrorException
{
public:
    explicit ODBCInternalException(const tolva_wstring& in_msgKey);
    ODBCInternalException(const tolva_wstring& in_msgKey, const std::vector<tolva_wstring>& in_msgParams);
    // Keeps the diagnostic's own component.
    explicit ODBCInternalException(LocalizableDiagnostic in_message);
};

} // namespace ODBC
} // namespace Tolva
