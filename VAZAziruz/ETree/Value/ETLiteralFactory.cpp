// Makes the literal node of a literal's text and SQL type.
#include "VAZAziruz/ETree/Value/ETLiteralFactory.h"

#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETBinaryLiteral.h"
#include "VAZAziruz/ETree/Value/ETFixedLiteral.h"
#include "VAZAziruz/ETree/Value/ETVariableLiteral.h"

#include <sqlext.h>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The node gets the text and two numbers from the type, but not the SQL type code: what T cannot
// tell from these stays known only to the holder of the metadata.
template <typename T>
ETLiteral* NewFixedLiteral(const tolva_wstring& in_value, const SqlTypeMetadata& in_metadata)
{
    // A negative precision becomes 0 before the cast, since -1 as tolva_uint32 would be
    // 4294967295.
    return new ETFixedLiteral<T>(in_value, static_cast<tolva_uint32>(in_metadata.GetLengthOrIntervalPrecision()),
                                 static_cast<tolva_uint32>(in_metadata.GetPrecision() < 0 ? 0 : in_metadata.GetPrecision()));
}

// S and U are the signed and unsigned C++ types for one SQL code. The code does not tell them
// apart, so the flag decides at run time: a TINYINT of 200 fits tolva_uint8 (0 to 255) but not
// tolva_int8 (-128 to 127).
template <typename S, typename U>
ETLiteral* NewIntegerLiteral(const tolva_wstring& in_value, const SqlTypeMetadata& in_metadata)
{
    return in_metadata.IsUnsigned() ? NewFixedLiteral<U>(in_value, in_metadata)
                                    : NewFixedLiteral<S>(in_value, in_metadata);
}

} // namespace

ETLiteral* ETLiteralFactory::MakeNewLiteral(const tolva_wstring& in_value, SqlTypeMetadata* in_sqlTypeMetadata)
{
    TOLVA_ASSERT(in_sqlTypeMetadata);
    const SqlTypeMetadata& metadata = *in_sqlTypeMetadata;
    // Character types are tested by flag ahead of the switch, which has no case for their codes;
    // the same goes for binary types below. These nodes get the text alone, so the declared length
    // plays no part in making them.
    if (metadata.IsAnyCharacterType())
    {
        return new ETVariableLiteral(in_value);
    }
    if (metadata.IsBinaryType())
    {
        return new ETBinaryLiteral(in_value);
    }
    switch (metadata.GetSqlType())
    {
    case SQL_TINYINT:
        return NewIntegerLiteral<tolva_int8, tolva_uint8>(in_value, metadata);
    case SQL_SMALLINT:
        return NewIntegerLiteral<tolva_int16, tolva_uint16>(in_value, metadata);
    case SQL_INTEGER:
        return NewIntegerLiteral<tolva_int32, tolva_uint32>(in_value, metadata);
    case SQL_BIGINT:
        return NewIntegerLiteral<tolva_int64, tolva_uint64>(in_value, metadata);
    // FLOAT goes with DOUBLE and not with REAL, as in ODBC, where SQL_FLOAT is a double precision
    // type.
    case SQL_REAL:
        return NewFixedLiteral<tolva_double32>(in_value, metadata);
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return NewFixedLiteral<tolva_double64>(in_value, metadata);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        return NewFixedLiteral<TDWExactNumericType>(in_value, metadata);
    // Dates, times and timestamps each have two codes, the ODBC 2 one and the ODBC 3 SQL_TYPE_
    // one. Both must be listed, or a type carrying the unlisted code would end in the error below.
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return NewFixedLiteral<TDWDate>(in_value, metadata);
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return NewFixedLiteral<TDWTime>(in_value, metadata);
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return NewFixedLiteral<TDWTimestamp>(in_value, metadata);
    case SQL_GUID:
        return NewFixedLiteral<TDWGuid>(in_value, metadata);
    // The five kinds share one value class, and the node is not told which field it holds. With
    // equal precisions, a YEAR and a DAY literal of the same text are built by identical calls.
    case SQL_INTERVAL_YEAR:
    case SQL_INTERVAL_MONTH:
    case SQL_INTERVAL_DAY:
    case SQL_INTERVAL_HOUR:
    case SQL_INTERVAL_MINUTE:
        return NewFixedLiteral<TDWSingleFieldInterval>(in_value, metadata);
    // SECOND stands apart from the other single fields because it can carry a fraction.
    case SQL_INTERVAL_SECOND:
        return NewFixedLiteral<TDWSecondInterval>(in_value, metadata);
    case SQL_INTERVAL_YEAR_TO_MONTH:
        return NewFixedLiteral<TDWYearMonthInterval>(in_value, metadata);
    case SQL_INTERVAL_DAY_TO_HOUR:
        return NewFixedLiteral<TDWDayHourInterval>(in_value, metadata);
    case SQL_INTERVAL_DAY_TO_MINUTE:
        return NewFixedLiteral<TDWDayMinuteInterval>(in_value, metadata);
    case SQL_INTERVAL_DAY_TO_SECOND:
        return NewFixedLiteral<TDWDaySecondInterval>(in_value, metadata);
    case SQL_INTERVAL_HOUR_TO_MINUTE:
        return NewFixedLiteral<TDWHourMinuteInterval>(in_value, metadata);
    case SQL_INTERVAL_HOUR_TO_SECOND:
        return NewFixedLiteral<TDWHourSecondInterval>(in_value, metadata);
    case SQL_INTERVAL_MINUTE_TO_SECOND:
        return NewFixedLiteral<TDWMinuteSecondInterval>(in_value, metadata);
    default:
    {
        // The type's name is put ahead of the source position, so it is the first parameter of the
        // error.
        std::vector<tolva_wstring> parameters = SESourcePosition("ETree/Value/ETLiteralFactory", __LINE__);
        parameters.insert(parameters.begin(),
                          SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(
                              metadata.GetSqlType()));
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), parameters));
    }
    }
}
