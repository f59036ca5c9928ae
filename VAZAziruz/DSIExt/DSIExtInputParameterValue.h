// Typed read access to one argument of a procedure call or of a native
// statement: the value comes from an execution-tree expression when the
// data store asks for it.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/TypedDataWrapper/SqlData.h"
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
#include "Support/TypedDataWrapper/TDWType.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <string>

namespace Tolva {
namespace VAZAziruz {

class ETValueExpr;

class DSIExtInputParameterValue
{
public:
    // The metadata is borrowed and outlives the value; the expression may be
    // null (the value then reads as NULL).
    DSIExtInputParameterValue(Support::SqlTypeMetadata* in_metadata, ETValueExpr* in_valueExpr, bool in_isDefault);
    virtual ~DSIExtInputParameterValue();

    bool IsDefaultValue() const { return m_isDefault; }
    // The folded type: VARCHAR and LONGVARCHAR read as CHAR, and so on.
    Support::TDWType GetType() const { return m_type; }

    // A piece of the value into io_data; true while more remains.
    bool RetrieveData(Support::SqlData* io_data, tolva_signed_native in_offset, tolva_signed_native in_maxSize);
    // The whole value in the parameter's own holder.
    Support::SqlData* RetrieveData();

    // Each asks for its type (another one throws SEInvalidArgumentException),
    // refuses a default argument, and gives the type's default for NULL.
    tolva_int8 GetInt8Value();
    tolva_uint8 GetUInt8Value();
    tolva_uint8 GetBitValue();
    tolva_int16 GetInt16Value();
    tolva_uint16 GetUInt16Value();
    tolva_int32 GetInt32Value();
    tolva_uint32 GetUInt32Value();
    tolva_int64 GetInt64Value();
    tolva_uint64 GetUInt64Value();
    float GetSingleValue();
    double GetDoubleValue();
    Support::TDWExactNumericType GetNumericValue();
    Support::TDWGuid GetGuidValue();
    Support::TDWDate GetDateValue();
    Support::TDWTime GetTimeValue();
    Support::TDWTimestamp GetTimestampValue();
    Support::TDWSingleFieldInterval GetYearValue();
    Support::TDWSingleFieldInterval GetMonthValue();
    Support::TDWSingleFieldInterval GetDayValue();
    Support::TDWSingleFieldInterval GetHourValue();
    Support::TDWSingleFieldInterval GetMinuteValue();
    Support::TDWYearMonthInterval GetYearMonthValue();
    Support::TDWDayHourInterval GetDayHourValue();
    Support::TDWDayMinuteInterval GetDayMinuteValue();
    Support::TDWDaySecondInterval GetDaySecondValue();
    Support::TDWHourMinuteInterval GetHourMinuteValue();
    Support::TDWHourSecondInterval GetHourSecondValue();
    Support::TDWMinuteSecondInterval GetMinuteSecondValue();
    Support::TDWSecondInterval GetSecondValue();
    // The value's bytes.
    void GetStringValue(std::string& out_value);
    // Cleared for NULL.
    void GetWideStringValue(Support::tolva_wstring& out_value);
    // Owned by the value, valid until the next retrieval; null for NULL.
    const tolva_byte* GetBinaryValue(tolva_unsigned_native& out_length);

protected:
    ETValueExpr* GetValueExpr() const { return m_valueExpr; }

    // VARCHAR onto CHAR, WVARCHAR onto WCHAR, VARBINARY onto BINARY, DECIMAL
    // onto NUMERIC, FLOAT onto DOUBLE and their long forms likewise.
    static Support::TDWType FoldType(Support::TDWType in_type);

private:
    // The whole value when it is of in_type; null for NULL.
    Support::SqlData* RetrieveValueOf(Support::TDWType in_type);

    template <typename T>
    T ReadFixedValue(Support::TDWType in_type);

    Support::AutoPtr<Support::SqlData> m_data;
    ETValueExpr* m_valueExpr;
    Support::TDWType m_type;
    bool m_lastValueWasNull;
    bool m_isDefault;
};

} // namespace VAZAziruz
} // namespace Tolva
