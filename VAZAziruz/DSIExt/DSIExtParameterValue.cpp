// A procedure argument that also takes a value back.
#include "VAZAziruz/DSIExt/DSIExtParameterValue.h"

#include "Support/NumberCast.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETConvertBase.h"
#include "VAZAziruz/ETree/Value/ETParameter.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// Every setter writes into a holder that owns its buffer.
void ClearNullOfOwnedTarget(SqlData& io_target)
{
    // The setters write straight into the target's buffer; with a holder that merely points at
    // memory owned elsewhere, they would overwrite that memory.
    TOLVA_ASSERT(TDW_BUFFER_OWNED == io_target.GetMetadata()->GetBufferOwnership());
    // A holder left NULL by an earlier SetNull(true) would otherwise still read as NULL after the
    // new value is written.
    io_target.SetNull(false);
}

// Writes a fixed-size value by assigning it through a typed pointer into the holder's buffer.
// Nothing here checks that T fits: the callers of SetFixedValue must pair each T with the type
// constant whose buffer has that layout, and CheckSetterType compares that constant with the
// argument's type.
template <typename T>
class ParameterPodSetter : public DSIExtParameterValue::Setter
{
public:
    explicit ParameterPodSetter(const T& in_value) : m_value(in_value) {}

    void SetValue(SqlData& io_target) override
    {
        ClearNullOfOwnedTarget(io_target);
        *static_cast<T*>(io_target.GetBuffer()) = m_value;
    }

private:
    // Refers to the caller's value, so the setter must not outlive the call that made it;
    // SetFixedValue keeps it on the stack for just that long.
    const T& m_value;
};

// Serves character and binary values alike, since both are copied as raw bytes with an explicit
// length and no added terminator.
class ParameterByteSetter : public DSIExtParameterValue::Setter
{
public:
    ParameterByteSetter(const void* in_bytes, tolva_uint32 in_length) : m_bytes(in_bytes), m_length(in_length) {}

    void SetValue(SqlData& io_target) override
    {
        ClearNullOfOwnedTarget(io_target);
        // The length comes first and the buffer is fetched after it, because the holder has to
        // have room for m_length bytes before the copy.
        io_target.SetLength(m_length);
        TOLVA_ASSERT(io_target.GetLength() >= m_length);
        // An empty value still sets length 0 but skips memcpy, which does not allow a null source
        // pointer even for a size of 0.
        if (0 != m_length)
        {
            std::memcpy(io_target.GetBuffer(), m_bytes, m_length);
        }
    }

private:
    const void* m_bytes;
    tolva_uint32 m_length;
};

// Hands the whole target to the string conversion instead of copying bytes, so no length is set
// here. Like ParameterPodSetter it only refers to the caller's value.
class ParameterWideStringSetter : public DSIExtParameterValue::Setter
{
public:
    explicit ParameterWideStringSetter(const tolva_wstring& in_value) : m_value(in_value) {}

    void SetValue(SqlData& io_target) override
    {
        ClearNullOfOwnedTarget(io_target);
        ConvertWStringToSqlData(m_value, io_target);
    }

private:
    const tolva_wstring& m_value;
};

// Touches the null flag alone and writes nothing to the buffer, so it needs neither a type nor a
// length.
class ParameterNullSetter : public DSIExtParameterValue::Setter
{
public:
    explicit ParameterNullSetter(bool in_isNull) : m_isNull(in_isNull) {}

    void SetValue(SqlData& io_target) override { io_target.SetNull(m_isNull); }

private:
    bool m_isNull;
};

} // namespace

// Runs before the tree is looked at, so a wrong type throws even for an argument that takes no
// value back. The match is exact: SetInt32Value on a TDW_SQL_SBIGINT argument throws rather than
// widening the number.
void DSIExtParameterValue::CheckSetterType(TDWType in_type) const
{
    if (in_type != GetType())
    {
        SETHROW_INVALID_OPR("DSIExt/DSIExtParameterValue", "SetValue");
    }
}

// The common path of the fixed-size setters: check the type, wrap the value, and let SetValue find
// where it goes. The template is defined in this source file, so its callers have to be here too.
template <typename T>
void DSIExtParameterValue::SetFixedValue(TDWType in_type, const T& in_value)
{
    CheckSetterType(in_type);
    ParameterPodSetter<T> setter(in_value);
    SetValue(setter);
}

void DSIExtParameterValue::SetInt8Value(tolva_int8 in_value) { SetFixedValue(TDW_SQL_STINYINT, in_value); }
void DSIExtParameterValue::SetUInt8Value(tolva_uint8 in_value) { SetFixedValue(TDW_SQL_UTINYINT, in_value); }
// Takes the same C++ type as SetUInt8Value; the type constant alone tells the two apart.
void DSIExtParameterValue::SetBitValue(tolva_uint8 in_value) { SetFixedValue(TDW_SQL_BIT, in_value); }
void DSIExtParameterValue::SetInt16Value(tolva_int16 in_value) { SetFixedValue(TDW_SQL_SSMALLINT, in_value); }
void DSIExtParameterValue::SetUInt16Value(tolva_uint16 in_value) { SetFixedValue(TDW_SQL_USMALLINT, in_value); }
void DSIExtParameterValue::SetInt32Value(tolva_int32 in_value) { SetFixedValue(TDW_SQL_SINTEGER, in_value); }
void DSIExtParameterValue::SetUInt32Value(tolva_uint32 in_value) { SetFixedValue(TDW_SQL_UINTEGER, in_value); }
void DSIExtParameterValue::SetInt64Value(tolva_int64 in_value) { SetFixedValue(TDW_SQL_SBIGINT, in_value); }
void DSIExtParameterValue::SetUInt64Value(tolva_uint64 in_value) { SetFixedValue(TDW_SQL_UBIGINT, in_value); }
void DSIExtParameterValue::SetSingleValue(float in_value) { SetFixedValue(TDW_SQL_REAL, in_value); }
void DSIExtParameterValue::SetDoubleValue(double in_value) { SetFixedValue(TDW_SQL_DOUBLE, in_value); }

void DSIExtParameterValue::SetNumericValue(const TDWExactNumericType& in_value)
{
    SetFixedValue(TDW_SQL_NUMERIC, in_value);
}

void DSIExtParameterValue::SetGuidValue(const TDWGuid& in_value) { SetFixedValue(TDW_SQL_GUID, in_value); }
void DSIExtParameterValue::SetDateValue(const TDWDate& in_value) { SetFixedValue(TDW_SQL_TYPE_DATE, in_value); }
void DSIExtParameterValue::SetTimeValue(const TDWTime& in_value) { SetFixedValue(TDW_SQL_TYPE_TIME, in_value); }

void DSIExtParameterValue::SetTimestampValue(const TDWTimestamp& in_value)
{
    SetFixedValue(TDW_SQL_TYPE_TIMESTAMP, in_value);
}

// Year, month, day, hour and minute intervals share one struct, so the type constant is what says
// which field is meant; a wrong constant here would still compile.
void DSIExtParameterValue::SetYearValue(const TDWSingleFieldInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_YEAR, in_value);
}

void DSIExtParameterValue::SetMonthValue(const TDWSingleFieldInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_MONTH, in_value);
}

void DSIExtParameterValue::SetDayValue(const TDWSingleFieldInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_DAY, in_value);
}

void DSIExtParameterValue::SetHourValue(const TDWSingleFieldInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_HOUR, in_value);
}

void DSIExtParameterValue::SetMinuteValue(const TDWSingleFieldInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_MINUTE, in_value);
}

void DSIExtParameterValue::SetYearMonthValue(const TDWYearMonthInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_YEAR_TO_MONTH, in_value);
}

void DSIExtParameterValue::SetDayHourValue(const TDWDayHourInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_DAY_TO_HOUR, in_value);
}

void DSIExtParameterValue::SetDayMinuteValue(const TDWDayMinuteInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_DAY_TO_MINUTE, in_value);
}

void DSIExtParameterValue::SetDaySecondValue(const TDWDaySecondInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_DAY_TO_SECOND, in_value);
}

void DSIExtParameterValue::SetHourMinuteValue(const TDWHourMinuteInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_HOUR_TO_MINUTE, in_value);
}

void DSIExtParameterValue::SetHourSecondValue(const TDWHourSecondInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_HOUR_TO_SECOND, in_value);
}

void DSIExtParameterValue::SetMinuteSecondValue(const TDWMinuteSecondInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_MINUTE_TO_SECOND, in_value);
}

void DSIExtParameterValue::SetSecondValue(const TDWSecondInterval& in_value)
{
    SetFixedValue(TDW_SQL_INTERVAL_SECOND, in_value);
}

// The bytes go out as they are, with no change of encoding, and the length counts bytes, not
// characters.
void DSIExtParameterValue::SetStringValue(const std::string& in_value)
{
    CheckSetterType(TDW_SQL_CHAR);
    ParameterByteSetter setter(in_value.data(), tolva_number_cast_throw<tolva_uint32>(
                                                    in_value.size(), __func__, __FILE__, __LINE__));
    SetValue(setter);
}

void DSIExtParameterValue::SetWideStringValue(const tolva_wstring& in_value)
{
    CheckSetterType(TDW_SQL_WCHAR);
    ParameterWideStringSetter setter(in_value);
    SetValue(setter);
}

// The length is narrowed by a checked cast before anything is written: 4294967296 throws instead
// of wrapping round to 0.
void DSIExtParameterValue::SetBinaryValue(const tolva_byte* in_value, tolva_unsigned_native in_length)
{
    CheckSetterType(TDW_SQL_BINARY);
    ParameterByteSetter setter(in_value, tolva_number_cast_throw<tolva_uint32>(in_length, __func__, __FILE__, __LINE__));
    SetValue(setter);
}

// Skips CheckSetterType, since the null flag does not depend on the value's type.
void DSIExtParameterValue::SetNull(bool in_isNull)
{
    ParameterNullSetter setter(in_isNull);
    SetValue(setter);
}

// Accepts two tree shapes: a parameter node, or a conversion with a parameter as its one child.
// Any other shape, or a parameter without output data, ends in OnNothingToSet, which the setters
// in this file inherit as a no-op, so their value is dropped without an error.
void DSIExtParameterValue::SetValue(Setter& in_setter)
{
    ETValueExpr* expr = GetValueExpr();
    if (nullptr == expr)
    {
        in_setter.OnNothingToSet();
        return;
    }
    // A parameter, or a conversion whose operand is one.
    ETConvertBase* conversion = nullptr;
    ETValueExpr* operand = expr;
    // A conversion with another child count stays the operand itself; as it is not a parameter
    // node, it ends in the nothing-to-set branch below.
    if ((ET_NODE_CONVERT == expr->GetNodeType()) && (1 == expr->GetChildCount()))
    {
        conversion = expr->GetAsETConvertBase();
        ETNode* child = expr->GetChild(0);
        // The downcast relies on IsValueExpr; a missing child or one of another kind gives a null
        // operand, which the next test handles.
        operand = ((nullptr != child) && child->IsValueExpr()) ? static_cast<ETValueExpr*>(child) : nullptr;
    }
    ETParameter* parameter =
        ((nullptr != operand) && (ET_NODE_PARAMETER == operand->GetNodeType())) ? operand->GetAsParameter() : nullptr;
    SqlData* output = (nullptr != parameter) ? parameter->GetOutputData() : nullptr;
    if (nullptr == output)
    {
        in_setter.OnNothingToSet();
        return;
    }
    if (nullptr == conversion)
    {
        in_setter.SetValue(*output);
        return;
    }
    // The setter's value has the argument's type, so it goes into the conversion's own holder
    // first, and the converter then fills the parameter's output from there. With an integer
    // conversion over a character parameter, for example, the integer lands in the holder and its
    // converted form in the output.
    SqlData* intermediate = conversion->GetSqlData();
    in_setter.SetValue(*intermediate);
    AutoPtr<ConversionResult> outcome(conversion->GetInputConverter()->Convert(*intermediate, *output));
    // A null result leaves nothing to check, so a listener is required only when the conversion
    // reports something. AutoPtr frees the result even if Check throws.
    if (!outcome.IsNull())
    {
        IWarningListener* listener = conversion->GetWarningListener();
        TOLVA_ASSERT(listener);
        outcome->Check(*listener, -1, -1, true);
    }
}
