// Holds the value of one key segment for a seek condition.
#include "VAZAziruz/DSIExt/DSIExtKeyBuffer.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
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
#include "VAZAziruz/DSIExt/DSIExtAttachedKeyBuffer.h"
#include "VAZAziruz/DSIExt/DSIExtFixedLengthKeyBuffer.h"
#include "VAZAziruz/DSIExt/DSIExtVarLengthKeyBuffer.h"

#include <sqlext.h>
#include <string>

namespace Tolva {
namespace VAZAziruz {

namespace {

using namespace Tolva::Support;

// Chooses the buffer class for a key segment from the column's type. CreateBuffer first gives user
// data types, character and binary types a variable-length or an attached buffer. Other types are
// looked up by SQL type code in a table whose rows name two maker functions, one for signed and
// one for unsigned values; the chosen maker allocates the buffer and CreateBuffer puts it in an
// AutoPtr. A code without a row ends in an exception, so a further fixed-size type needs a row
// here.
typedef DSIExtKeyBuffer* (*KeyBufferMaker)();

// Instantiating this per value type gives functions of one signature, which lets buffers of
// different classes be made from the same table.
template <typename T>
DSIExtKeyBuffer* MakeFixedKeyBuffer()
{
    // Ownership of the raw pointer passes to the caller.
    return new DSIExtFixedLengthKeyBuffer<T>();
}

// The fixed-size types by SQL type code: the holder of a signed value and
// of an unsigned one.
struct KeyBufferRow
{
    // Compared with GetSqlType, so the ODBC codes of sqlext.h belong here, not the TDW_SQL_ codes.
    tolva_int16 m_sqlType;
    KeyBufferMaker m_signed;
    // Filled in even where the sign means nothing, because the maker is called without a null
    // check.
    KeyBufferMaker m_unsigned;
};

// Searched from the top until a code matches. The sign changes the holder for TINYINT to BIGINT
// alone; the other rows name one maker twice. FLOAT holds a double just as DOUBLE does, and REAL a
// float. Dates, times and timestamps are listed under both their ODBC 2 and ODBC 3 codes, so
// either finds the same holder.
const KeyBufferRow s_keyBufferRows[] = {
    {SQL_BIT, &MakeFixedKeyBuffer<tolva_uint8>, &MakeFixedKeyBuffer<tolva_uint8>},
    {SQL_TINYINT, &MakeFixedKeyBuffer<tolva_int8>, &MakeFixedKeyBuffer<tolva_uint8>},
    {SQL_SMALLINT, &MakeFixedKeyBuffer<tolva_int16>, &MakeFixedKeyBuffer<tolva_uint16>},
    {SQL_INTEGER, &MakeFixedKeyBuffer<tolva_int32>, &MakeFixedKeyBuffer<tolva_uint32>},
    {SQL_BIGINT, &MakeFixedKeyBuffer<tolva_int64>, &MakeFixedKeyBuffer<tolva_uint64>},
    {SQL_REAL, &MakeFixedKeyBuffer<float>, &MakeFixedKeyBuffer<float>},
    {SQL_FLOAT, &MakeFixedKeyBuffer<double>, &MakeFixedKeyBuffer<double>},
    {SQL_DOUBLE, &MakeFixedKeyBuffer<double>, &MakeFixedKeyBuffer<double>},
    {SQL_NUMERIC, &MakeFixedKeyBuffer<TDWExactNumericType>, &MakeFixedKeyBuffer<TDWExactNumericType>},
    {SQL_DECIMAL, &MakeFixedKeyBuffer<TDWExactNumericType>, &MakeFixedKeyBuffer<TDWExactNumericType>},
    {SQL_DATE, &MakeFixedKeyBuffer<TDWDate>, &MakeFixedKeyBuffer<TDWDate>},
    {SQL_TYPE_DATE, &MakeFixedKeyBuffer<TDWDate>, &MakeFixedKeyBuffer<TDWDate>},
    {SQL_TIME, &MakeFixedKeyBuffer<TDWTime>, &MakeFixedKeyBuffer<TDWTime>},
    {SQL_TYPE_TIME, &MakeFixedKeyBuffer<TDWTime>, &MakeFixedKeyBuffer<TDWTime>},
    {SQL_TIMESTAMP, &MakeFixedKeyBuffer<TDWTimestamp>, &MakeFixedKeyBuffer<TDWTimestamp>},
    {SQL_TYPE_TIMESTAMP, &MakeFixedKeyBuffer<TDWTimestamp>, &MakeFixedKeyBuffer<TDWTimestamp>},
    {SQL_INTERVAL_YEAR, &MakeFixedKeyBuffer<TDWSingleFieldInterval>, &MakeFixedKeyBuffer<TDWSingleFieldInterval>},
    {SQL_INTERVAL_MONTH, &MakeFixedKeyBuffer<TDWSingleFieldInterval>, &MakeFixedKeyBuffer<TDWSingleFieldInterval>},
    {SQL_INTERVAL_DAY, &MakeFixedKeyBuffer<TDWSingleFieldInterval>, &MakeFixedKeyBuffer<TDWSingleFieldInterval>},
    {SQL_INTERVAL_HOUR, &MakeFixedKeyBuffer<TDWSingleFieldInterval>, &MakeFixedKeyBuffer<TDWSingleFieldInterval>},
    {SQL_INTERVAL_MINUTE, &MakeFixedKeyBuffer<TDWSingleFieldInterval>, &MakeFixedKeyBuffer<TDWSingleFieldInterval>},
    {SQL_INTERVAL_SECOND, &MakeFixedKeyBuffer<TDWSecondInterval>, &MakeFixedKeyBuffer<TDWSecondInterval>},
    {SQL_INTERVAL_YEAR_TO_MONTH, &MakeFixedKeyBuffer<TDWYearMonthInterval>, &MakeFixedKeyBuffer<TDWYearMonthInterval>},
    {SQL_INTERVAL_DAY_TO_HOUR, &MakeFixedKeyBuffer<TDWDayHourInterval>, &MakeFixedKeyBuffer<TDWDayHourInterval>},
    {SQL_INTERVAL_DAY_TO_MINUTE, &MakeFixedKeyBuffer<TDWDayMinuteInterval>, &MakeFixedKeyBuffer<TDWDayMinuteInterval>},
    {SQL_INTERVAL_DAY_TO_SECOND, &MakeFixedKeyBuffer<TDWDaySecondInterval>, &MakeFixedKeyBuffer<TDWDaySecondInterval>},
    {SQL_INTERVAL_HOUR_TO_MINUTE, &MakeFixedKeyBuffer<TDWHourMinuteInterval>,
     &MakeFixedKeyBuffer<TDWHourMinuteInterval>},
    {SQL_INTERVAL_HOUR_TO_SECOND, &MakeFixedKeyBuffer<TDWHourSecondInterval>,
     &MakeFixedKeyBuffer<TDWHourSecondInterval>},
    {SQL_INTERVAL_MINUTE_TO_SECOND, &MakeFixedKeyBuffer<TDWMinuteSecondInterval>,
     &MakeFixedKeyBuffer<TDWMinuteSecondInterval>},
    {SQL_GUID, &MakeFixedKeyBuffer<TDWGuid>, &MakeFixedKeyBuffer<TDWGuid>},
};

} // namespace

AutoPtr<DSIExtKeyBuffer> DSIExtKeyBuffer::CreateBuffer(const SqlTypeMetadata& in_metadata, bool in_isOwning)
{
    // This test precedes the table, so a user data type never reaches it: one whose SQL type is
    // INTEGER still gets no tolva_int32 holder.
    if ((0 != in_metadata.GetUserDataType()) || in_metadata.IsCharacterOrBinaryType())
    {
        // Both arms are wrapped because pointers to two different buffer classes have no common
        // type for the conditional operator.
        return in_isOwning ? AutoPtr<DSIExtKeyBuffer>(new DSIExtVarLengthKeyBuffer())
                           : AutoPtr<DSIExtKeyBuffer>(new DSIExtAttachedKeyBuffer());
    }
    // From here on in_isOwning has no effect; a caller that asked for an attached buffer can tell
    // from IsOwning what it got.
    const tolva_int16 sqlType = in_metadata.GetSqlType();
    for (const KeyBufferRow& row : s_keyBufferRows)
    {
        if (row.m_sqlType == sqlType)
        {
            // An unsigned INTEGER gets a tolva_uint32 holder and a signed one tolva_int32, so an
            // unsigned 3000000000 is not taken for a negative number.
            return AutoPtr<DSIExtKeyBuffer>(in_metadata.IsUnsigned() ? row.m_unsigned() : row.m_signed());
        }
    }
    // Reached when no row has the code. The message parameters go by position: the type's name,
    // then its number.
    std::vector<tolva_wstring> params;
    params.push_back(SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(sqlType));
    params.push_back(tolva_wstring(std::to_string(sqlType)));
    // The throw also closes the function: no path runs off its end without a buffer.
    TOLVA_THROW(SupportException(TL_ERR_INVALID_SQL_TYPE, params));
}

} // namespace VAZAziruz
} // namespace Tolva
