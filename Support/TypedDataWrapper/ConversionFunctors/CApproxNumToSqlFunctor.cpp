// C FLOAT and C DOUBLE into text, BIT, integers, REAL, FLOAT, DOUBLE and the single-field intervals.
#include "Support/TypedDataWrapper/ConversionFunctors/CApproxNumToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctorRounding.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"

#include <cmath>

namespace Tolva {
namespace Support {

// Converts floating-point values into single-field intervals and exact numbers, reporting problems
// to the listener. For seconds, the interval conversion first has SecondsFraction split off the
// fraction, which may carry into the whole part, and only then checks the leading field. The exact
// conversion goes through the value's decimal digits, adjusts the scale and checks the precision
// last. NaN leaves the target unwritten in both, whereas a value with too many digits is reported
// after something has been written.
tolva_uint32 ApproxNumTypesConversion::SecondsFraction(tolva_double64 in_magnitude, tolva_double64& io_whole,
                                                      tolva_uint16 in_significantDigits, tolva_uint32 in_precision)
{
    // Digits used by the whole part are not available to the fraction: 12.34 with 6 significant
    // digits leaves 4, so the unit is 10000 and the digits are 3400. A whole part of 0 uses none.
    const tolva_int32 wholeDigits =
        (io_whole < 1) ? 0 : static_cast<tolva_int32>(TDWValueSupport::DigitCount(static_cast<tolva_uint64>(io_whole)));
    const tolva_uint32 held = static_cast<tolva_uint32>(std::max(in_significantDigits - wholeDigits, 0));
    const tolva_double64 unit = static_cast<tolva_double64>(TDWValueSupport::PowerOfTen(held));
    tolva_uint64 digits = static_cast<tolva_uint64>(std::llround((in_magnitude - io_whole) * unit));
    // Rounding can fill the unit: 59.99999 with 6 digits gives 10000 of 10000, which becomes 60
    // and a fraction of 0.
    if (static_cast<tolva_double64>(digits) >= unit)
    {
        io_whole += 1;
        digits = 0;
    }
    // Surplus digits are cut, not rounded: 3400 at precision 2 gives 34. In the other direction
    // zeros are appended, so precision 6 gives 340000.
    if (held >= in_precision)
    {
        return static_cast<tolva_uint32>(digits / TDWValueSupport::PowerOfTen(held - in_precision));
    }
    return static_cast<tolva_uint32>(digits * TDWValueSupport::PowerOfTen(in_precision - held));
}

void ApproxNumTypesConversion::ConvertCApproxNumToSqlSingleFieldInterval(
    tolva_double64 in_value, tolva_uint16 in_significantDigits, bool in_isSecond,
    tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision, void* in_target,
    IConversionListener& in_listener)
{
    const bool negative = in_value < 0;
    if (std::isnan(in_value))
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
        return;
    }
    const tolva_double64 magnitude = std::fabs(in_value);
    tolva_double64 whole = std::trunc(magnitude);
    tolva_uint32 fraction = 0;
    // The limit keeps huge values and infinity away from the integer casts in SecondsFraction,
    // where they would not fit.
    if (in_isSecond && (whole <= 999999999))
    {
        // Clamped to 0 to 9, so the fraction stays below 1000000000 and fits 32 bits.
        const tolva_uint32 precision =
            static_cast<tolva_uint32>((in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision));
        fraction = SecondsFraction(magnitude, whole, in_significantDigits, precision);
    }
    // Compared in double precision for FLOAT too: 1e9 is no leading field.
    if ((whole > 999999999) ||
        (TDWValueSupport::DigitCount(static_cast<tolva_uint64>(whole)) > in_leadingPrecision))
    {
        if (in_isSecond)
        {
            // On overflow the target receives an interval in which only the sign has been set.
            TDWSecondInterval interval;
            interval.IsNegative = negative;
            WriteCToSqlTarget(in_target, interval);
        }
        else
        {
            TDWSingleFieldInterval interval;
            interval.IsNegative = negative;
            WriteCToSqlTarget(in_target, interval);
        }
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        return;
    }
    if (in_isSecond)
    {
        TDWSecondInterval interval;
        interval.Second = static_cast<tolva_uint32>(whole);
        interval.Fraction = fraction;
        interval.IsNegative = negative;
        WriteCToSqlTarget(in_target, interval);
        return;
    }
    TDWSingleFieldInterval interval;
    interval.Value = static_cast<tolva_uint32>(whole);
    interval.IsNegative = negative;
    WriteCToSqlTarget(in_target, interval);
    // The fraction has no field to go to: 3.7 is stored as 3 and the loss is posted.
    if (whole != magnitude)
    {
        PostFractionalTruncation(false, in_listener);
    }
}

void ApproxToExactConversion::Convert(tolva_double64 in_value, bool in_isSingle, tolva_int16 in_targetPrecision,
                                      tolva_int16 in_targetScale, bool in_shouldRound, void* in_target,
                                      IConversionListener& in_listener)
{
    if (std::isnan(in_value))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        return;
    }
    const bool negative = in_value < 0;
    // The sign decides the direction reported for infinity, for a failed conversion and for excess
    // precision.
    const TypeConversionOverflowSpecifier bySign = negative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE;
    if (std::isinf(in_value))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(bySign));
        return;
    }
    bool lost = false;
    TDWExactNumericType value;
    try
    {
        // The number as its type's significant digits show it: cutting the
        // binary value itself would make 0.3 into 0.2 at scale 1.
        value.FromApproximate(in_value, in_isSingle);
        if (value.GetScale() != in_targetScale)
        {
            if (in_shouldRound)
            {
                value.Round(in_targetScale);
            }
            else
            {
                // Only cutting can set lost; the rounding branch reports no truncation.
                lost = value.SetScale(in_targetScale);
            }
        }
    }
    catch (const ErrorException&)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(bySign));
        return;
    }
    WriteCToSqlTarget(in_target, value);
    // Precision is compared after scaling, since rounding can add a digit: 99.96 at scale 1
    // becomes 100.0, four digits, too many for a precision of 3. This report takes the place of
    // the truncation one.
    if (in_targetPrecision < value.GetPrecision())
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(bySign));
    }
    else if (lost)
    {
        // Cutting moves towards zero, so -1.27 becomes the larger -1.2 (up) and 1.27 becomes 1.2
        // (down).
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(negative ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP
                                                                               : CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
    }
}

} // namespace Support
} // namespace Tolva
