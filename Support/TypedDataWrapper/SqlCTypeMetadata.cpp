// The C type of an application buffer.
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"

#include "Support/Exceptions/BadPrecisionException.h"
#include "Support/Exceptions/TolvaThrow.h"

#include <sqlext.h>
#include <string>

namespace Tolva {
namespace Support {

// Stores the C type and precision flag, and checks the precision on request.
SqlCTypeMetadata::SqlCTypeMetadata(tolva_int16 in_sqlCType, bool in_shouldReturnPrecision)
    : m_sqlCType(in_sqlCType), m_shouldReturnPrecision(in_shouldReturnPrecision)
{
}

void SqlCTypeMetadata::CheckValidity() const
{
    // Only a negative precision on SQL_C_NUMERIC is refused; zero passes, and other C types are
    // not checked at all.
    if (SQL_C_NUMERIC == m_sqlCType && m_precision < 0)
    {
        std::vector<tolva_wstring> params;
        params.push_back(tolva_wstring(std::to_string(m_precision)));
        TOLVA_THROW(BadPrecisionException(TL_ERR_PREC_LESS_THAN_ZERO, params));
    }
}

} // namespace Support
} // namespace Tolva
