// NUMERIC and DECIMAL into text, BIT, numbers and the single-field C intervals.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlNumericToCFunctor.h"

#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace Support {

// Converts an exact numeric value to a BIT byte or to a C interval with a single field.
// ExactNumToCFunctor calls both functions after it has set the reported length. Each tests the
// range before it stores a result, posts its problems to the listener and skips the writes when
// the target is null, so a call that only wants the length still reports them. A BIT out of range
// leaves the target as it was, while an interval out of range leaves a cleared structure holding
// only the sign.
void ExactNumTypesConversion::ConvertToBit(const TDWExactNumericType& in_value, void* in_target,
                                           IConversionListener& in_listener)
{
    if (in_value < 0)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
        return;
    }
    // The accepted range runs from 0 up to but not including 2, tested on the exact value before
    // digits are dropped. So 1.5 becomes 1 and 2 overflows, while -0.5 has already been refused
    // above.
    if (in_value >= 2)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
        return;
    }
    const bool isOne = in_value >= 1;
    const tolva_byte bit = isOne ? 1 : 0;
    if (nullptr != in_target)
    {
        memcpy(in_target, &bit, 1);
    }
    if (in_value.HasFraction())
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(isOne ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN
                                                                            : CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP));
    }
}

void ExactNumTypesConversion::ConvertToSingleFieldInterval(const TDWExactNumericType& in_value, TDWType in_cType,
                                                           void* in_target, tolva_unsigned_native in_leadingPrecision,
                                                           tolva_int16 in_precision, IConversionListener& in_listener)
{
    const bool positive = in_value.IsPositive();
    if (nullptr != in_target)
    {
        // Clearing comes before the range test, so after an overflow the caller finds zero fields
        // and not old contents.
        memset(in_target, 0, sizeof(SQL_INTERVAL_STRUCT));
        const SQLSMALLINT sign = positive ? 0 : 1;
        // In SQL_INTERVAL_STRUCT the sign follows the four-byte interval type, hence the offset; 1
        // marks a negative value.
        memcpy(static_cast<tolva_byte*>(in_target) + 4, &sign, sizeof(sign));
    }
    bool outOfRange = false;
    const tolva_int32 whole = in_value.GetInt32(outOfRange);
    // Negating as unsigned avoids signed overflow: -2147483648 becomes 2147483648, which the limit
    // below then refuses.
    const tolva_uint32 magnitude =
        (whole < 0) ? static_cast<tolva_uint32>(0u - static_cast<tolva_uint32>(whole)) : static_cast<tolva_uint32>(whole);
    // Nine digits is the ceiling even if the leading precision is larger. With a leading precision
    // of 2, 99 fits and 100 overflows.
    if (outOfRange || (magnitude > 999999999u) ||
        (NumberConverter::GetNumberOfDigits<tolva_uint32>(magnitude) > in_leadingPrecision))
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(positive ? CONV_OVERFLOW_TOO_LARGE
                                                                                 : CONV_OVERFLOW_TOO_SMALL));
        return;
    }
    const IntervalField field = IntervalShapeOf(in_cType).m_lead;
    if (nullptr != in_target)
    {
        // The sign and the magnitude are stored apart, so -3 becomes a field of 3 in a negative
        // interval.
        CIntervalStruct::Prepare(in_target, in_cType, !positive);
        CIntervalStruct::SetField(in_target, field, magnitude);
    }
    // Without a seconds field there is no place for a fraction: 3.5 days is stored as 3 and the
    // loss is posted.
    if (IF_SECOND != field)
    {
        if (in_value.HasFraction())
        {
            PostBySign(positive, false, in_listener);
        }
        return;
    }
    // The fraction digits at the seconds precision; digits beyond it dropped.
    const tolva_uint16 precision = static_cast<tolva_uint16>((in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision));
    bool dropped = false;
    bool fractionOutOfRange = false;
    const tolva_uint32 fraction = in_value.GetFraction(dropped, fractionOutOfRange, precision);
    if (nullptr != in_target)
    {
        CIntervalStruct::SetFraction(in_target, fraction);
    }
    if (dropped)
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
    }
}

} // namespace Support
} // namespace Tolva
