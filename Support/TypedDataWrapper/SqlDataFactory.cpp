// Picks the value holder for a SQL type from its metadata.
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include "Support/PlatformAbstraction/ICU/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlFixedLengthType.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlVarLengthAttachedType.h"
#include "Support/TypedDataWrapper/SqlVarLengthOwnedType.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "tools/tools.h"

namespace Tolva {
namespace Support {

namespace {

// Allocates the SqlData holder whose storage fits a SQL type, and stores wide strings into such
// holders. Creation first asks the custom hook, then switches on the metadata's TDWType: character
// and binary types get a variable-length holder chosen by buffer ownership, the others a
// fixed-length holder around one value type. Each holder is constructed with the caller's
// metadata. ConvertWStringToSqlData works on an existing holder, sizing its buffer through
// SetLength before writing into it.
template <typename T>
SqlData* Fixed(SqlTypeMetadata* in_metadata)
{
    return new SqlFixedLengthType<T>(*in_metadata);
}

// Character and binary values have no fixed size, so the metadata also has to say who provides the
// buffer. An owned holder is what ConvertWStringToSqlData requires; an attached one is given its
// memory through AttachBuffer.
SqlData* VariableLength(SqlTypeMetadata* in_metadata)
{
    switch (in_metadata->GetBufferOwnership())
    {
    case TDW_BUFFER_OWNED:
        return new SqlVarLengthOwnedType(*in_metadata);
    case TDW_BUFFER_ATTACHED:
        return new SqlVarLengthAttachedType(*in_metadata);
    default:
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(in_metadata->GetBufferOwnership()));
    }
}

} // namespace

SqlData* SqlDataFactory::CreateNewSqlData(SqlTypeMetadata* in_metadata)
{
    TOLVA_ASSERT(in_metadata);
    // A non-null custom holder wins even for a type listed below; null falls through to the
    // built-in choice.
    if (SqlData* custom = CreateNewCustomSqlData(in_metadata))
    {
        return custom;
    }
    const TDWType type = in_metadata->GetTDWType();
    switch (type)
    {
    case TDW_SQL_CHAR:
    case TDW_SQL_VARCHAR:
    case TDW_SQL_LONGVARCHAR:
    case TDW_SQL_WCHAR:
    case TDW_SQL_WVARCHAR:
    case TDW_SQL_WLONGVARCHAR:
    case TDW_SQL_BINARY:
    case TDW_SQL_VARBINARY:
    case TDW_SQL_LONGVARBINARY:
        return VariableLength(in_metadata);
    // A bit is stored in a whole unsigned byte and so shares its holder with the unsigned tiny
    // integer.
    case TDW_SQL_BIT:
    case TDW_SQL_UTINYINT:
        return Fixed<tolva_uint8>(in_metadata);
    case TDW_SQL_STINYINT:
        return Fixed<tolva_int8>(in_metadata);
    case TDW_SQL_SSMALLINT:
        return Fixed<tolva_int16>(in_metadata);
    case TDW_SQL_USMALLINT:
        return Fixed<tolva_uint16>(in_metadata);
    case TDW_SQL_SINTEGER:
        return Fixed<tolva_int32>(in_metadata);
    case TDW_SQL_UINTEGER:
        return Fixed<tolva_uint32>(in_metadata);
    case TDW_SQL_SBIGINT:
        return Fixed<tolva_int64>(in_metadata);
    case TDW_SQL_UBIGINT:
        return Fixed<tolva_uint64>(in_metadata);
    case TDW_SQL_REAL:
        return Fixed<tolva_double32>(in_metadata);
    // FLOAT is held in 64 bits like DOUBLE; only REAL uses the 32-bit form. Code that reads the
    // buffer must use the same width.
    case TDW_SQL_FLOAT:
    case TDW_SQL_DOUBLE:
        return Fixed<tolva_double64>(in_metadata);
    case TDW_SQL_NUMERIC:
    case TDW_SQL_DECIMAL:
        return Fixed<TDWExactNumericType>(in_metadata);
    case TDW_SQL_TYPE_DATE:
        return Fixed<TDWDate>(in_metadata);
    case TDW_SQL_TYPE_TIME:
        return Fixed<TDWTime>(in_metadata);
    case TDW_SQL_TYPE_TIMESTAMP:
        return Fixed<TDWTimestamp>(in_metadata);
    case TDW_SQL_GUID:
        return Fixed<TDWGuid>(in_metadata);
    // Intervals of one field share a holder type, so the metadata is what tells a year from a
    // minute. SECOND is kept apart with a value type of its own.
    case TDW_SQL_INTERVAL_YEAR:
    case TDW_SQL_INTERVAL_MONTH:
    case TDW_SQL_INTERVAL_DAY:
    case TDW_SQL_INTERVAL_HOUR:
    case TDW_SQL_INTERVAL_MINUTE:
        return Fixed<TDWSingleFieldInterval>(in_metadata);
    case TDW_SQL_INTERVAL_SECOND:
        return Fixed<TDWSecondInterval>(in_metadata);
    case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
        return Fixed<TDWYearMonthInterval>(in_metadata);
    case TDW_SQL_INTERVAL_DAY_TO_HOUR:
        return Fixed<TDWDayHourInterval>(in_metadata);
    case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
        return Fixed<TDWDayMinuteInterval>(in_metadata);
    case TDW_SQL_INTERVAL_DAY_TO_SECOND:
        return Fixed<TDWDaySecondInterval>(in_metadata);
    case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
        return Fixed<TDWHourMinuteInterval>(in_metadata);
    case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
        return Fixed<TDWHourSecondInterval>(in_metadata);
    case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
        return Fixed<TDWMinuteSecondInterval>(in_metadata);
    case TDW_SQL_NOTYPE:
        TDWValueSupport::ThrowSupportError(TL_ERR_INVALID_SQL_TDW_TYPE, {tolva_wstring("TDW_SQL_NOTYPE")});
    // Reached only when CreateNewCustomSqlData declined, since the built-in code has no storage
    // form for a custom type. This and TDW_SQL_NOTYPE are reported as support errors, unlike a
    // value outside the cases, which aborts.
    case TDW_SQL_CUSTOM:
        TDWValueSupport::ThrowSupportError(TL_ERR_INVALID_SQL_TDW_TYPE, {tolva_wstring("TDW_SQL_CUSTOM")});
    default:
        TOLVA_ABORT("Invalid enum value %ld", static_cast<long>(type));
    }
}

AutoPtr<SqlData> SqlDataFactory::CreateNewSqlData(SqlTypeMetadata& in_metadata)
{
    // Takes ownership at once, so the holder is released if a later step leaves by exception.
    AutoPtr<SqlData> data(CreateNewSqlData(&in_metadata));
    TOLVA_ASSERT(!data.IsNull());
    return data;
}

void ConvertWStringToSqlData(const tolva_wstring& in_string, SqlData& io_data)
{
    // Null is handled before the assertions, so it is accepted for a holder of any type. The
    // length and buffer keep their old content, and readers must check IsNull first.
    if (in_string.IsNull())
    {
        io_data.SetNull(true);
        return;
    }
    TOLVA_ASSERT(io_data.GetMetadata()->GetBufferOwnership() == TDW_BUFFER_OWNED);
    TOLVA_ASSERT(io_data.GetMetadata()->IsCharacterType() || io_data.GetMetadata()->IsWideCharacterType());
    // Clears the flag left by an earlier NULL when a holder is reused.
    io_data.SetNull(false);
    // The empty text needs no buffer; a holder that has none yet must not be asked to convert into it.
    if (in_string.IsEmpty())
    {
        io_data.SetLength(0);
        return;
    }
    const EncodingType encoding = io_data.GetMetadata()->GetEncoding();
    // For this encoding the string's bytes are copied without the converter. The length counts
    // bytes, not characters: "abc" takes 6.
    if (ENC_UTF16_LE == encoding)
    {
        const tolva_uint32 length = static_cast<tolva_uint32>(in_string.GetLengthInBytes());
        io_data.SetLength(length);
        // The buffer is fetched only after SetLength, because setting the length may change where
        // the buffer lies. The holder's own length serves as the capacity of the copy.
        tolva_memcpy(io_data.GetBuffer(), io_data.GetLength(), in_string.GetConstBuffer(), length);
        return;
    }
    Platform* platform = Platform::GetPlatform();
    TOLVA_ASSERT(platform);
    IWStringConverter* converter = platform->GetWStringConverter();
    // The encoded size is not known before converting, so the buffer is first sized to an upper
    // bound. With a bound of 12 and 5 bytes written, the length goes to 12 and then to 5.
    const tolva_int32 bound = converter->GetUpperBoundLengthAsEncoding(in_string, encoding);
    io_data.SetLength(static_cast<tolva_uint32>(bound));
    bool isTruncated = false;
    const tolva_int32 written = converter->ConvertFromWString(in_string, io_data.GetBuffer(), bound, encoding, isTruncated);
    TOLVA_ASSERT(!isTruncated);
    // Drops the unused tail so that readers see only converted bytes. This relies on SetLength
    // keeping the content when the length shrinks.
    io_data.SetLength(static_cast<tolva_uint32>(written));
}

} // namespace Support
} // namespace Tolva
