// Whether the C type bound to an integer input parameter decides its signedness.
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"

#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Tolva {
namespace Support {

// Decides whether the bound C type settles the sign of an integer parameter. Unsigned C types
// settle it for any SQL type; signed ones do so only when the SQL type is at least as wide, so
// SQL_C_SLONG counts for SQL_INTEGER and SQL_BIGINT but not for SQL_SMALLINT.
bool SqlCDataTypeUtilities::ChangeSignedness(const SqlCTypeMetadata& in_sqlCMetadata,
                                             const SqlTypeMetadata& in_sqlMetadata, bool& out_isUnsigned)
{
    const tolva_int16 cType = in_sqlCMetadata.GetSqlCType();
    const tolva_int16 sqlType = in_sqlMetadata.GetSqlType();
    const bool integerOrBigint = (SQL_INTEGER == sqlType) || (SQL_BIGINT == sqlType);
    switch (cType)
    {
    case SQL_C_UTINYINT:
    case SQL_C_UBIGINT:
    case SQL_C_ULONG:
    case SQL_C_USHORT:
        out_isUnsigned = true;
        return true;
    case SQL_C_STINYINT:
        out_isUnsigned = false;
        return true;
    case SQL_C_SSHORT:
        if (SQL_TINYINT == sqlType)
        {
            return false;
        }
        out_isUnsigned = false;
        return true;
    case SQL_C_SLONG:
        if (!integerOrBigint)
        {
            return false;
        }
        out_isUnsigned = false;
        return true;
    case SQL_C_SBIGINT:
        if (SQL_BIGINT != sqlType)
        {
            return false;
        }
        out_isUnsigned = false;
        return true;
    case SQL_C_LONG:
        // The sign of this code comes from the virtual IsUnsigned. The output is written even when
        // the result is false, so callers must look at the return value first.
        out_isUnsigned = IsUnsigned(SQL_C_LONG);
        return out_isUnsigned || integerOrBigint;
    case SQL_C_SHORT:
        out_isUnsigned = IsUnsigned(SQL_C_SHORT);
        return out_isUnsigned || (SQL_TINYINT != sqlType);
    case SQL_C_TINYINT:
        out_isUnsigned = IsUnsigned(SQL_C_TINYINT);
        return true;
    default:
        // The output is left untouched for C types that are not integers.
        return false;
    }
}

} // namespace Support
} // namespace Tolva
