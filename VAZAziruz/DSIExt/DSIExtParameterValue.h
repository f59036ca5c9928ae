// A procedure argument that also takes a value back: output and return
// values are written through typed setters into the execution tree.
#pragma once

#include "VAZAziruz/DSIExt/DSIExtInputParameterValue.h"

#include <cstring>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class DSIExtParameterValue : public DSIExtInputParameterValue
{
public:
    // Writes one value into a holder that owns its buffer.
    class Setter
    {
    public:
        virtual ~Setter() {}
        virtual void SetValue(Support::SqlData& io_target) = 0;
        // The argument takes no value back.
        virtual void OnNothingToSet() {}
    };

    DSIExtParameterValue(Support::SqlTypeMetadata* in_metadata, ETValueExpr* in_valueExpr, bool in_isDefault)
        : DSIExtInputParameterValue(in_metadata, in_valueExpr, in_isDefault)
    {
    }

    // Each asks for its type as the getters do; another one throws
    // SEInvalidOperationException.
    void SetInt8Value(tolva_int8 in_value);
    void SetUInt8Value(tolva_uint8 in_value);
    void SetBitValue(tolva_uint8 in_value);
    void SetInt16Value(tolva_int16 in_value);
    void SetUInt16Value(tolva_uint16 in_value);
    void SetInt32Value(tolva_int32 in_value);
    void SetUInt32Value(tolva_uint32 in_value);
    void SetInt64Value(tolva_int64 in_value);
    void SetUInt64Value(tolva_uint64 in_value);
    void SetSingleValue(float in_value);
    void SetDoubleValue(double in_value);
    void SetNumericValue(const Support::TDWExactNumericType& in_value);
    void SetGuidValue(const Support::TDWGuid& in_value);
    void SetDateValue(const Support::TDWDate& in_value);
    void SetTimeValue(const Support::TDWTime& in_value);
    void SetTimestampValue(const Support::TDWTimestamp& in_value);
    void SetYearValue(const Support::TDWSingleFieldInterval& in_value);
    void SetMonthValue(const Support::TDWSingleFieldInterval& in_value);
    void SetDayValue(const Support::TDWSingleFieldInterval& in_value);
    void SetHourValue(const Support::TDWSingleFieldInterval& in_value);
    void SetMinuteValue(const Support::TDWSingleFieldInterval& in_value);
    void SetYearMonthValue(const Support::TDWYearMonthInterval& in_value);
    void SetDayHourValue(const Support::TDWDayHourInterval& in_value);
    void SetDayMinuteValue(const Support::TDWDayMinuteInterval& in_value);
    void SetDaySecondValue(const Support::TDWDaySecondInterval& in_value);
    void SetHourMinuteValue(const Support::TDWHourMinuteInterval& in_value);
    void SetHourSecondValue(const Support::TDWHourSecondInterval& in_value);
    void SetMinuteSecondValue(const Support::TDWMinuteSecondInterval& in_value);
    void SetSecondValue(const Support::TDWSecondInterval& in_value);
    // A length beyond 32 bits throws the number-cast error.
    void SetStringValue(const std::string& in_value);
    void SetWideStringValue(const Support::tolva_wstring& in_value);
    void SetBinaryValue(const tolva_byte* in_value, tolva_unsigned_native in_length);
    // Any type.
    void SetNull(bool in_isNull);

    // Writes through the parameter node under the argument's expression,
    // converting when a conversion node stands between them.
    void SetValue(Setter& in_setter);

private:
    template <typename T>
    void SetFixedValue(Support::TDWType in_type, const T& in_value);
    void CheckSetterType(Support::TDWType in_type) const;
};

} // namespace VAZAziruz
} // namespace Tolva
