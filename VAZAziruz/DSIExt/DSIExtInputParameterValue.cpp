// Typed read access to one argument of a procedure call or of a native statement.
#include "VAZAziruz/DSIExt/DSIExtInputParameterValue.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

#include <cstring>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Reads one argument through an expression and hands it out as a typed C++ value. The constructor
// makes a holder from the parameter's metadata and folds its type. A typed getter then goes
// through RetrieveValueOf, which checks the type and the default flag, has the expression fill the
// holder and turns SQL NULL into a null pointer. Nothing is cached: a further getter call asks the
// expression again and refills the same holder. The two RetrieveData overloads make neither the
// type check nor the default check.
SqlData* NewInputParameterHolder(SqlTypeMetadata* in_metadata)
{
    // The constructor initializes m_data first, so this check runs before the metadata is read for
    // the type.
    TOLVA_ASSERT(in_metadata);
    SqlDataFactory* factory = SingletonWrapperT<SqlDataFactory>::GetInstance();
    // Without a shared factory a temporary one makes the holder and is gone when this function
    // returns.
    return (nullptr != factory) ? factory->CreateNewSqlData(in_metadata) : SqlDataFactory().CreateNewSqlData(in_metadata);
}

} // namespace

DSIExtInputParameterValue::DSIExtInputParameterValue(SqlTypeMetadata* in_metadata, ETValueExpr* in_valueExpr,
                                                     bool in_isDefault)
    : m_data(NewInputParameterHolder(in_metadata)), m_valueExpr(in_valueExpr),
      m_type(FoldType(in_metadata->GetTDWType())), m_lastValueWasNull(false), m_isDefault(in_isDefault)
{
}

DSIExtInputParameterValue::~DSIExtInputParameterValue()
{
}

// Folding lets one getter serve a family of types: a LONGVARCHAR parameter becomes CHAR and is
// read with GetStringValue, a DECIMAL one becomes NUMERIC and is read with GetNumericValue. Only
// m_type is folded; the holder is made from the unfolded metadata.
TDWType DSIExtInputParameterValue::FoldType(TDWType in_type)
{
    switch (in_type)
    {
        case TDW_SQL_VARCHAR:
        case TDW_SQL_LONGVARCHAR: return TDW_SQL_CHAR;
        case TDW_SQL_WVARCHAR:
        case TDW_SQL_WLONGVARCHAR: return TDW_SQL_WCHAR;
        case TDW_SQL_VARBINARY:
        case TDW_SQL_LONGVARBINARY: return TDW_SQL_BINARY;
        case TDW_SQL_DECIMAL: return TDW_SQL_NUMERIC;
        case TDW_SQL_FLOAT: return TDW_SQL_DOUBLE;
        // REAL stays as it is and takes GetSingleValue, while FLOAT has become DOUBLE and takes
        // GetDoubleValue.
        default: return in_type;
    }
}

bool DSIExtInputParameterValue::RetrieveData(SqlData* io_data, tolva_signed_native in_offset,
                                             tolva_signed_native in_maxSize)
{
    TOLVA_ASSERT(io_data);
    if (nullptr == m_valueExpr)
    {
        io_data->SetNull(true);
        m_lastValueWasNull = true;
        return false;
    }
    ETDataRequest request(io_data, in_offset, in_maxSize);
    const bool more = m_valueExpr->RetrieveData(request);
    // Read after the expression has run, since the expression decides whether io_data is NULL.
    m_lastValueWasNull = io_data->IsNull();
    return more;
}

SqlData* DSIExtInputParameterValue::RetrieveData()
{
    // Asks for the value from its start in one piece. The assertion holds the expression to that,
    // as a remainder would mean the holder has only part of the value.
    const bool more = RetrieveData(m_data.Get(), 0, -1);
    TOLVA_ASSERT(!more);
    return m_data.Get();
}

SqlData* DSIExtInputParameterValue::RetrieveValueOf(TDWType in_type)
{
    // Both refusals come before the expression is asked. The type goes first, so a getter of the
    // wrong type on a default argument reports the invalid argument, not the default.
    if (in_type != m_type)
    {
        SETHROW_INVALID_ARG("DSIExt/DSIExtInputParameterValue");
    }
    if (m_isDefault)
    {
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_CANT_RETRIEVE_DEFAULT_PARAM)));
    }
    SqlData* data = RetrieveData();
    return data->IsNull() ? nullptr : data;
}

// T must be the type the holder stores for in_type, because the buffer is reinterpreted without a
// check. The pairs of T and type code in the getters below must therefore change together.
template <typename T>
T DSIExtInputParameterValue::ReadFixedValue(TDWType in_type)
{
    SqlData* data = RetrieveValueOf(in_type);
    if (nullptr == data)
    {
        // This is zero for the arithmetic types, so a NULL integer and a stored 0 both give 0; a
        // caller that must tell them apart calls RetrieveData and tests IsNull.
        return T();
    }
    return *static_cast<const T*>(data->GetBuffer());
}

// Signed and unsigned are separate types here: GetInt8Value on an unsigned parameter throws rather
// than converting.
tolva_int8 DSIExtInputParameterValue::GetInt8Value() { return ReadFixedValue<tolva_int8>(TDW_SQL_STINYINT); }
tolva_uint8 DSIExtInputParameterValue::GetUInt8Value() { return ReadFixedValue<tolva_uint8>(TDW_SQL_UTINYINT); }
tolva_uint8 DSIExtInputParameterValue::GetBitValue() { return ReadFixedValue<tolva_uint8>(TDW_SQL_BIT); }
tolva_int16 DSIExtInputParameterValue::GetInt16Value() { return ReadFixedValue<tolva_int16>(TDW_SQL_SSMALLINT); }
tolva_uint16 DSIExtInputParameterValue::GetUInt16Value() { return ReadFixedValue<tolva_uint16>(TDW_SQL_USMALLINT); }
tolva_int32 DSIExtInputParameterValue::GetInt32Value() { return ReadFixedValue<tolva_int32>(TDW_SQL_SINTEGER); }
tolva_uint32 DSIExtInputParameterValue::GetUInt32Value() { return ReadFixedValue<tolva_uint32>(TDW_SQL_UINTEGER); }
tolva_int64 DSIExtInputParameterValue::GetInt64Value() { return ReadFixedValue<tolva_int64>(TDW_SQL_SBIGINT); }
tolva_uint64 DSIExtInputParameterValue::GetUInt64Value() { return ReadFixedValue<tolva_uint64>(TDW_SQL_UBIGINT); }
float DSIExtInputParameterValue::GetSingleValue() { return ReadFixedValue<float>(TDW_SQL_REAL); }
double DSIExtInputParameterValue::GetDoubleValue() { return ReadFixedValue<double>(TDW_SQL_DOUBLE); }

TDWExactNumericType DSIExtInputParameterValue::GetNumericValue()
{
    // Asks for the folded code. m_type never holds DECIMAL, so asking for that would throw for
    // every parameter.
    return ReadFixedValue<TDWExactNumericType>(TDW_SQL_NUMERIC);
}

TDWGuid DSIExtInputParameterValue::GetGuidValue() { return ReadFixedValue<TDWGuid>(TDW_SQL_GUID); }
TDWDate DSIExtInputParameterValue::GetDateValue() { return ReadFixedValue<TDWDate>(TDW_SQL_TYPE_DATE); }
TDWTime DSIExtInputParameterValue::GetTimeValue() { return ReadFixedValue<TDWTime>(TDW_SQL_TYPE_TIME); }

TDWTimestamp DSIExtInputParameterValue::GetTimestampValue()
{
    return ReadFixedValue<TDWTimestamp>(TDW_SQL_TYPE_TIMESTAMP);
}

// The year, month, day, hour and minute intervals share one C++ type, so the type code alone keeps
// them apart: GetMonthValue on a year interval throws instead of passing years off as months.
TDWSingleFieldInterval DSIExtInputParameterValue::GetYearValue()
{
    return ReadFixedValue<TDWSingleFieldInterval>(TDW_SQL_INTERVAL_YEAR);
}

TDWSingleFieldInterval DSIExtInputParameterValue::GetMonthValue()
{
    return ReadFixedValue<TDWSingleFieldInterval>(TDW_SQL_INTERVAL_MONTH);
}

TDWSingleFieldInterval DSIExtInputParameterValue::GetDayValue()
{
    return ReadFixedValue<TDWSingleFieldInterval>(TDW_SQL_INTERVAL_DAY);
}

TDWSingleFieldInterval DSIExtInputParameterValue::GetHourValue()
{
    return ReadFixedValue<TDWSingleFieldInterval>(TDW_SQL_INTERVAL_HOUR);
}

TDWSingleFieldInterval DSIExtInputParameterValue::GetMinuteValue()
{
    return ReadFixedValue<TDWSingleFieldInterval>(TDW_SQL_INTERVAL_MINUTE);
}

TDWYearMonthInterval DSIExtInputParameterValue::GetYearMonthValue()
{
    return ReadFixedValue<TDWYearMonthInterval>(TDW_SQL_INTERVAL_YEAR_TO_MONTH);
}

TDWDayHourInterval DSIExtInputParameterValue::GetDayHourValue()
{
    return ReadFixedValue<TDWDayHourInterval>(TDW_SQL_INTERVAL_DAY_TO_HOUR);
}

TDWDayMinuteInterval DSIExtInputParameterValue::GetDayMinuteValue()
{
    return ReadFixedValue<TDWDayMinuteInterval>(TDW_SQL_INTERVAL_DAY_TO_MINUTE);
}

TDWDaySecondInterval DSIExtInputParameterValue::GetDaySecondValue()
{
    return ReadFixedValue<TDWDaySecondInterval>(TDW_SQL_INTERVAL_DAY_TO_SECOND);
}

TDWHourMinuteInterval DSIExtInputParameterValue::GetHourMinuteValue()
{
    return ReadFixedValue<TDWHourMinuteInterval>(TDW_SQL_INTERVAL_HOUR_TO_MINUTE);
}

TDWHourSecondInterval DSIExtInputParameterValue::GetHourSecondValue()
{
    return ReadFixedValue<TDWHourSecondInterval>(TDW_SQL_INTERVAL_HOUR_TO_SECOND);
}

TDWMinuteSecondInterval DSIExtInputParameterValue::GetMinuteSecondValue()
{
    return ReadFixedValue<TDWMinuteSecondInterval>(TDW_SQL_INTERVAL_MINUTE_TO_SECOND);
}

// Seconds have a C++ type of their own, unlike the other single-field intervals.
TDWSecondInterval DSIExtInputParameterValue::GetSecondValue()
{
    return ReadFixedValue<TDWSecondInterval>(TDW_SQL_INTERVAL_SECOND);
}

void DSIExtInputParameterValue::GetStringValue(std::string& out_value)
{
    SqlData* data = RetrieveValueOf(TDW_SQL_CHAR);
    if (nullptr == data)
    {
        out_value.clear();
        return;
    }
    // The length is passed explicitly, so zero bytes inside the value are kept and no terminator
    // is needed.
    out_value.assign(static_cast<const char*>(data->GetBuffer()), data->GetLength());
}

void DSIExtInputParameterValue::GetWideStringValue(tolva_wstring& out_value)
{
    SqlData* data = RetrieveValueOf(TDW_SQL_WCHAR);
    if (nullptr == data)
    {
        out_value.Clear();
        return;
    }
    // The buffer is untyped, so the string is told the encoding from the holder's metadata.
    out_value = tolva_wstring(data->GetBuffer(), static_cast<tolva_int32>(data->GetLength()),
                              data->GetMetadata()->GetEncoding());
}

const tolva_byte* DSIExtInputParameterValue::GetBinaryValue(tolva_unsigned_native& out_length)
{
    SqlData* data = RetrieveValueOf(TDW_SQL_BINARY);
    if (nullptr == data)
    {
        // A length of 0 also fits an empty value; the null pointer is what marks NULL.
        out_length = 0;
        return nullptr;
    }
    out_length = data->GetLength();
    return static_cast<const tolva_byte*>(data->GetBuffer());
}
