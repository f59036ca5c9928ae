// C NUMERIC and the C integer types into text, BIT, numbers and the single-field intervals.
#include "Support/TypedDataWrapper/ConversionFunctors/CNumericToSqlFunctor.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace Support {

// Turns an exact number, or the magnitude of an integer, into the value stored for an exact SQL
// target or an INTERVAL SECOND one. The conversions keep no state and report only through the
// listener. A value that loses digits in rescaling or has too many seconds is posted and the
// target is left unwritten. The precision check on an exact target and the report of a cut
// fraction come after the write, so in those two cases the target is already filled.
void ExactNumericToSqlConversion::ToExact(TDWExactNumericType in_value, bool in_checksPrecision,
                                          tolva_int16 in_targetPrecision, tolva_int16 in_targetScale, void* in_target,
                                          IConversionListener& in_listener)
{
    const bool negative = !in_value.IsPositive();
    if (in_targetScale != in_value.GetScale())
    {
        bool lost = false;
        try
        {
            lost = in_value.SetScale(in_targetScale);
        }
        catch (const ErrorException&)
        {
            // A rescale that throws counts like one that drops digits: the listener gets a posted
            // result instead of an exception leaving the conversion.
            lost = true;
        }
        if (lost)
        {
            ExactNumTypesConversion::PostBySign(!negative, true, in_listener);
            return;
        }
    }
    // Stored before the precision check, at the new scale. For example 1234.5 for a NUMERIC(5,2)
    // becomes 1234.50, whose six digits exceed five, so a result is posted although the value is
    // in the target.
    WriteCToSqlTarget(in_target, in_value);
    // A value of more digits than a NUMERIC column holds does not fit it,
    // whatever precision the application gave its own structure.
    if (in_checksPrecision && (in_targetPrecision < in_value.GetPrecision()))
    {
        ExactNumTypesConversion::PostBySign(!negative, true, in_listener);
    }
}

void ExactNumericToSqlConversion::ToSecondInterval(TDWExactNumericType in_value,
                                                   tolva_unsigned_native in_leadingPrecision,
                                                   tolva_int16 in_fractionalPrecision, void* in_target,
                                                   IConversionListener& in_listener)
{
    TDWSecondInterval interval;
    interval.IsNegative = !in_value.IsPositive();
    // The sign is kept in IsNegative alone, so the seconds and the fraction below are read from
    // the magnitude. in_value is a copy, and the caller's number keeps its sign.
    if (interval.IsNegative)
    {
        in_value.operator-();
    }
    bool outOfRange = false;
    const tolva_int32 seconds = in_value.GetInt32(outOfRange);
    // The range flag is tested first, because seconds means nothing once it is set. With a leading
    // precision of 2, 123.45 gives 123, three digits, and is refused; above nine digits no
    // precision helps.
    if (outOfRange || (seconds > 999999999) ||
        (NumberConverter::GetNumberOfDigits<tolva_uint32>(static_cast<tolva_uint32>(seconds)) > in_leadingPrecision))
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        return;
    }
    interval.Second = static_cast<tolva_uint32>(seconds);
    bool cut = false;
    if (0 < in_value.GetScale())
    {
        // Clamped to 0 to 9 before the cast, since a negative precision would turn into a huge
        // unsigned digit count.
        const tolva_uint16 digits =
            static_cast<tolva_uint16>((in_fractionalPrecision < 0) ? 0 : ((in_fractionalPrecision > 9) ? 9 : in_fractionalPrecision));
        bool fractionOutOfRange = false;
        interval.Fraction = in_value.GetFraction(cut, fractionOutOfRange, digits);
    }
    WriteCToSqlTarget(in_target, interval);
    // A cut fraction still delivers a value: 12.345 at two fractional digits stores 12 seconds and
    // 34, then posts the truncation.
    if (cut)
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
    }
}

void ExactNumericToSqlConversion::IntegerToSecondInterval(tolva_uint64 in_magnitude, bool in_isNegative,
                                                          tolva_unsigned_native in_leadingPrecision, void* in_target,
                                                          IConversionListener& in_listener)
{
    if (in_leadingPrecision < NumberConverter::GetNumberOfDigits<tolva_uint64>(in_magnitude))
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(in_isNegative ? CONV_OVERFLOW_TOO_SMALL
                                                                                      : CONV_OVERFLOW_TOO_LARGE));
        return;
    }
    // Reached when the leading precision admits ten digits or more, as with 1234567890 at
    // precision 10. It also keeps the cast to 32 bits below from losing anything.
    if (in_magnitude > 999999999u)
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        return;
    }
    TDWSecondInterval interval;
    interval.Second = static_cast<tolva_uint32>(in_magnitude);
    interval.IsNegative = in_isNegative;
    WriteCToSqlTarget(in_target, interval);
}

} // namespace Support
} // namespace Tolva
