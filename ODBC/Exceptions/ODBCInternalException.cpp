// A failure of the ODBC layer's own bookkeeping: HY000, component ODBC_ERROR, no row and no column.
#include "ODBC/Exceptions/ODBCInternalException.h"

namespace Tolva {
namespace ODBC {

ODBCInternalException::ODBCInternalException(const tolva_wstring& in_msgKey)
    : ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, in_msgKey, -1, -1)
{
}

ODBCInternalException::ODBCInternalException(const tolva_wstring& in_msgKey,
                                             const std::vector<tolva_wstring>& in_msgParams)
    : ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, in_msgKey, in_msgParams, -1, -1)
{
}

ODBCInternalException::ODBCInternalException(LocalizableDiagnostic in_message)
    : ErrorException(DIAG_GENERAL_ERROR, std::move(in_message), -1, -1)
{
}

} // namespace ODBC
} // namespace Tolva
