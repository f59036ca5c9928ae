#include "VAZAziruz/AETree/AEUtils.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

using namespace Tolva::Support;

namespace Tolva {
namespace VAZAziruz {

bool AEUtils::IsTypeNumeric(const SqlTypeMetadata* in_metadata)
{
    TOLVA_ASSERT(nullptr != in_metadata);
    return in_metadata->IsIntegerType() || in_metadata->IsApproximateNumericType() ||
           in_metadata->IsExactNumericType() || SQL_BIT == in_metadata->GetSqlType();
}

bool AEUtils::IsCoercedTypeUnsigned(tolva_int16 in_coercedType, bool in_leftUnsigned, bool in_rightUnsigned)
{
    if (SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->IsIntegerType(in_coercedType))
    {
        return in_leftUnsigned && in_rightUnsigned;
    }
    return true;
}

tolva_int16 AEUtils::ComputeTypeUsingPrecedence(tolva_int16 in_leftType, tolva_int16 in_rightType)
{
    static const tolva_int16 s_precedence[] = {
        SQL_TYPE_TIMESTAMP,
        SQL_TIMESTAMP,
        SQL_TYPE_DATE,
        SQL_DATE,
        SQL_TYPE_TIME,
        SQL_TIME,
        SQL_INTERVAL_DAY_TO_SECOND,
        SQL_INTERVAL_HOUR_TO_SECOND,
        SQL_INTERVAL_DAY_TO_MINUTE,
        SQL_INTERVAL_MINUTE_TO_SECOND,
        SQL_INTERVAL_DAY_TO_HOUR,
        SQL_INTERVAL_HOUR_TO_MINUTE,
        SQL_INTERVAL_YEAR_TO_MONTH,
        SQL_INTERVAL_SECOND,
        SQL_INTERVAL_DAY,
        SQL_INTERVAL_HOUR,
        SQL_INTERVAL_MINUTE,
        SQL_INTERVAL_MONTH,
        SQL_INTERVAL_YEAR,
        SQL_WLONGVARCHAR,
        SQL_LONGVARCHAR,
        SQL_GUID,
        SQL_NUMERIC,
        SQL_DECIMAL,
        SQL_DOUBLE,
        SQL_FLOAT,
        SQL_REAL,
        SQL_BIGINT,
        SQL_INTEGER,
        SQL_SMALLINT,
        SQL_TINYINT,
        SQL_BIT,
        SQL_WVARCHAR,
        SQL_WCHAR,
        SQL_VARCHAR,
    };
    for (tolva_int16 type : s_precedence)
    {
        if (type == in_leftType || type == in_rightType)
        {
            return type;
        }
    }
    return in_leftType;
}

AutoPtr<SqlTypeMetadata> AEUtils::CloneMetadata(const SqlTypeMetadata* in_metadata)
{
    TOLVA_ASSERT(nullptr != in_metadata);
    AutoPtr<SqlTypeMetadata> clone(in_metadata->Clone());
    TOLVA_ASSERT(!clone.IsNull());
    return clone;
}

} // namespace VAZAziruz
} // namespace Tolva
