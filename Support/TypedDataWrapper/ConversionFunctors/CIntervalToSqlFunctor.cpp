// The C interval structures into intervals of the same family, into text and, for the single-field kinds.
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalToSqlFunctor.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <sql.h>

namespace Tolva {
namespace Support {

namespace {

// Used where fields or digits would be lost, a case that has no direction, unlike the too-large
// and too-small overflows of a leading field.
void PostCIntervalInvalidOverflow(IConversionListener& in_listener)
{
    in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
}

// A leading field made of finer units: at most the target's leading digits
// and 32 bits, else 0 with an overflow.
tolva_uint32 CheckIntervalLeadingPrecision(tolva_uint64 in_value, tolva_unsigned_native in_precision,
                                           IConversionListener& in_listener)
{
    // Both tests are needed: at 2 leading digits 100 hours fail the first, while at 10 digits
    // 5000000000 passes it and only the second stops it from wrapping in 32 bits.
    if ((TDWValueSupport::DigitCount(in_value) > in_precision) || (in_value > TOLVA_UINT32_MAX))
    {
        PostCIntervalInvalidOverflow(in_listener);
        return 0;
    }
    return static_cast<tolva_uint32>(in_value);
}

// The number of units of in_fine in one in_coarse.
tolva_uint64 CIntervalUnitsIn(IntervalField in_coarse, IntervalField in_fine)
{
    // Both fields must be of one family and in_coarse no finer than in_fine, or the quotient means
    // nothing. A day has 86400 / 60 = 1440 minutes, a year 12 / 1 = 12 months.
    return IntervalUnit(in_coarse) / IntervalUnit(in_fine);
}

} // namespace

namespace CIntervalTypesConversion {

// The shape comes from in_cType, not from the kind stored in the structure, so the caller's type
// decides which union member is read and which fields count.
IntervalValueFields ReadCInterval(TDWType in_cType, const void* in_source)
{
    SQL_INTERVAL_STRUCT interval;
    memcpy(&interval, in_source, sizeof(interval));
    IntervalValueFields value = {IntervalShapeOf(in_cType)};
    if (value.m_shape.IsYearMonth())
    {
        value.m_fields[IF_YEAR] = interval.intval.year_month.year;
        value.m_fields[IF_MONTH] = interval.intval.year_month.month;
    }
    else
    {
        const SQL_DAY_SECOND_STRUCT& fields = interval.intval.day_second;
        value.m_fields[IF_DAY] = fields.day;
        value.m_fields[IF_HOUR] = fields.hour;
        value.m_fields[IF_MINUTE] = fields.minute;
        value.m_fields[IF_SECOND] = fields.second;
        value.m_fraction = fields.fraction;
    }
    // Only the fields of the C type count.
    for (int f = 0; f < INTERVAL_FIELD_COUNT; ++f)
    {
        // An hour-to-minute source keeps just those two fields; days or seconds left in the
        // structure must not reach the sums and loss checks of the conversions. The loop also
        // clears the fields of the other family.
        if ((f < value.m_shape.m_lead) || (f > value.m_shape.m_last))
        {
            value.m_fields[f] = 0;
        }
    }
    if (!value.m_shape.HasSeconds())
    {
        // The fraction lies outside m_fields, so the loop above does not clear it.
        value.m_fraction = 0;
    }
    value.m_isNegative = (SQL_TRUE == interval.interval_sign);
    return value;
}

// Source and target must be of the same family, year-month or day-second. The leading fields are
// matched first, then the shared finer fields are copied, and whatever found no place is reported.
// A posted overflow does not end the conversion: the target is still written.
void ConvertCIntervalToSqlInterval(const IntervalValueFields& in_source, tolva_int16 in_sourceFractionalPrecision,
                                   TDWType in_sqlType, tolva_int16 in_targetFractionalPrecision,
                                   tolva_unsigned_native in_targetLeadingIntervalPrecision, void* in_target,
                                   IConversionListener& in_listener)
{
    const IntervalShape& source = in_source.m_shape;
    const IntervalShape target = IntervalShapeOf(in_sqlType);
    IntervalValueFields value = {target};
    value.m_isNegative = in_source.m_isNegative;
    bool dropped = false;
    if (target.m_lead == source.m_lead)
    {
        value.m_fields[target.m_lead] = in_source.Leading();
    }
    else if (target.m_lead > source.m_lead)
    {
        // A finer leading field gathers the source's fields down to its unit.
        tolva_uint64 sum = 0;
        for (int f = source.m_lead; f <= std::min<int>(source.m_last, target.m_lead); ++f)
        {
            // 2 days 3 hours into an hour interval give 2 * 24 + 3 * 1 = 51. The sum is kept in 64
            // bits, since a large day count in seconds exceeds 32.
            sum += in_source.m_fields[f] * CIntervalUnitsIn(static_cast<IntervalField>(f), target.m_lead);
        }
        // Too large a sum leaves 0 here, and the conversion goes on with the remaining fields.
        value.m_fields[target.m_lead] =
            CheckIntervalLeadingPrecision(sum, in_targetLeadingIntervalPrecision, in_listener);
    }
    else
    {
        // The source's leading field spread over the coarser target fields.
        tolva_uint64 rest = in_source.Leading();
        for (int f = target.m_lead; f <= std::min<int>(target.m_last, source.m_lead); ++f)
        {
            // 1500 minutes into day-to-minute: 1500 / 1440 gives 1 day, rest 60; 60 / 60 gives 1
            // hour, rest 0; minutes become 0.
            const tolva_uint64 units = CIntervalUnitsIn(static_cast<IntervalField>(f), source.m_lead);
            value.m_fields[f] = static_cast<tolva_uint32>(rest / units);
            rest %= units;
        }
        // A rest remains when the target ends above the source's leading unit: 90 minutes into an
        // hour interval give 1 hour and lose 30 minutes.
        dropped = 0 != rest;
    }
    // The further fields that both hold go over as they are.
    for (int f = std::max<int>(source.m_lead, target.m_lead) + 1; f <= std::min<int>(source.m_last, target.m_last);
         ++f)
    {
        // The loop starts just below the finer of the two leading fields, because everything down
        // to that one has been handled above; starting earlier would count or overwrite it twice.
        value.m_fields[f] = in_source.m_fields[f];
    }
    // Finer fields that went nowhere (the leading one has gone into the target).
    for (int f = std::max<int>(target.m_last, source.m_lead) + 1; f <= source.m_last; ++f)
    {
        // Day-to-second into hour-to-minute loses its seconds here, which matters only when they
        // are not zero.
        dropped = dropped || (0 != in_source.m_fields[f]);
    }
    if (source.HasSeconds() && !target.HasSeconds())
    {
        // The fraction is no member of m_fields, so the loop above cannot notice its loss.
        dropped = dropped || (0 != in_source.m_fraction);
    }
    if (dropped)
    {
        PostCIntervalInvalidOverflow(in_listener);
    }
    if (source.HasSeconds() && target.HasSeconds())
    {
        // Rescaled from the source's digits to the target's; a fraction that cannot be carried
        // over exactly posts an overflow and becomes 0.
        value.m_fraction = CTSConvertFractionalSeconds(in_source.m_fraction, in_sourceFractionalPrecision,
                                                       in_targetFractionalPrecision, in_listener);
    }
    WriteSqlIntervalOf(in_sqlType, value, in_target);
    // Needed for leading fields that were copied or spread, as only the gathered sum was checked
    // before. The value is already stored at this point, and the sign gives the direction of the
    // overflow.
    if (TDWValueSupport::DigitCount(value.Leading()) > in_targetLeadingIntervalPrecision)
    {
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(value.m_isNegative ? CONV_OVERFLOW_TOO_SMALL
                                                                                           : CONV_OVERFLOW_TOO_LARGE));
    }
}

void ConvertCIntervalToSqlText(const IntervalValueFields& in_source, tolva_unsigned_native in_leadingPrecision,
                               tolva_int16 in_precision, bool in_isPaddingIntervalLeadingField, void* in_target,
                               tolva_signed_native& io_targetLength, bool in_isWide, EncodingType in_encoding,
                               IConversionListener& in_listener)
{
    // Checked before formatting, so fields out of range never become text.
    if (!IsValidIntervalValue(in_source))
    {
        PostCIntervalInvalidOverflow(in_listener);
        return;
    }
    if (TDWValueSupport::DigitCount(in_source.Leading()) > in_leadingPrecision)
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_LEADING_PRECISION());
        return;
    }
    // A fraction of more digits than the type has shows as zeros, refused.
    IntervalValueFields shown = in_source;
    // 12345 at precision 3 has five digits and is shown as zeros. The message is posted, yet the
    // text is still produced; precision 0 skips this test.
    if (in_source.m_shape.HasSeconds() && (0 != in_precision) && (0 != in_source.m_fraction) &&
        (TDWValueSupport::DigitCount(in_source.m_fraction) > static_cast<tolva_uint32>(in_precision)))
    {
        shown.m_fraction = 0;
        in_listener.Post(ConversionResult::MAKE_INVALID_FRACTIONAL_PRECISION());
    }
    tolva_char text[IntervalToOtherTypesConversion::TEXT_BUFFER_LENGTH];
    // FormatText sets this to where the text begins, so Write must take start and not the buffer
    // itself.
    const tolva_char* start = nullptr;
    const tolva_signed_native length = IntervalToOtherTypesConversion::FormatText(
        shown, in_leadingPrecision, in_precision, in_isPaddingIntervalLeadingField, text, start);
    const tolva_signed_native needed = length * CToSqlText::UnitOf(in_isWide, in_encoding);
    const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
    // When the text does not fit, io_targetLength keeps its incoming value.
    if ((capacity < needed) || !CToSqlText::Write(start, length, in_target, capacity, in_isWide, in_encoding))
    {
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
        return;
    }
    io_targetLength = needed;
}

// Only the leading field is converted; finer fields of the source are not looked at.
void ConvertCIntervalToSqlExactNumeric(const IntervalValueFields& in_source, tolva_uint32 in_targetWholeDigits,
                                       void* in_target, tolva_signed_native& io_targetLength,
                                       IConversionListener& in_listener)
{
    const tolva_uint32 leading = in_source.Leading();
    // Zero needs no whole digit, so it fits even a column whose digits all follow the point.
    if ((0 != leading) && (TDWValueSupport::DigitCount(leading) > in_targetWholeDigits))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        return;
    }
    TDWExactNumericType value(leading);
    // Zero is never negated, so the column gets no negative zero.
    if (in_source.m_isNegative && (0 != leading))
    {
        value.operator-();
    }
    WriteCToSqlTarget(in_target, value);
    io_targetLength = sizeof(TDWExactNumericType);
}

void ConvertCIntervalSecondToSqlExactNumeric(const IntervalValueFields& in_source,
                                             tolva_int16 in_sourceFractionalPrecision, tolva_int16 in_targetPrecision,
                                             tolva_int16 in_targetScale, void* in_target,
                                             tolva_signed_native& io_targetLength, IConversionListener& in_listener)
{
    const tolva_uint32 seconds = in_source.Leading();
    const tolva_uint32 fraction = in_source.m_fraction;
    // Limited to 0 to 9, which bounds the power of ten used for scaling below. The fraction counts
    // units of that last digit: 5 at precision 3 is 0.005.
    const tolva_uint32 precision = static_cast<tolva_uint32>(
        (in_sourceFractionalPrecision < 0) ? 0 : ((in_sourceFractionalPrecision > 9) ? 9 : in_sourceFractionalPrecision));
    // More digits than the precision would make the fraction a whole second or more, such as 1234
    // at precision 3, and spill into the seconds.
    if ((0 != fraction) && (TDWValueSupport::DigitCount(fraction) > precision))
    {
        PostCIntervalInvalidOverflow(in_listener);
        return;
    }
    // Zero seconds before the point take no whole digit: 0.5 fits NUMERIC(2,2).
    const tolva_int32 wholeDigits = (0 == seconds) ? 0 : static_cast<tolva_int32>(TDWValueSupport::DigitCount(seconds));
    // Precision less scale is the room before the point: NUMERIC(5,2) has three digits, so 999
    // seconds pass and 1000 are refused.
    if (wholeDigits > static_cast<tolva_int32>(in_targetPrecision) - in_targetScale)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        return;
    }
    // 12 seconds and 345 at precision 3 become 12345 with scale 3, that is 12.345. The largest
    // case, ten-digit seconds at precision 9, stays near 4.3 * 10^18 and fits 64 bits.
    const tolva_uint64 scaled = seconds * TDWValueSupport::PowerOfTen(precision) + fraction;
    TDWExactNumericType value(scaled, static_cast<tolva_int32>(precision), tolva_int16(1));
    bool lost = false;
    if (static_cast<tolva_int32>(precision) != in_targetScale)
    {
        try
        {
            // The result tells whether digits were dropped, as for 12.345 at scale 2. A failure to
            // rescale arrives as an exception and is turned into a posted result here.
            lost = value.SetScale(in_targetScale);
        }
        catch (const ErrorException&)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
    }
    // The sign is applied after rescaling, because dropping digits can leave zero: 0.004 at scale
    // 2 must not become a negative zero.
    if (in_source.m_isNegative && !value.IsZero())
    {
        value.operator-();
    }
    WriteCToSqlTarget(in_target, value);
    io_targetLength = sizeof(TDWExactNumericType);
    // Fraction digits beyond the column's scale are dropped, and said so.
    if (lost)
    {
        // A warning only, as the value has been stored. Dropping digits moves a negative value up,
        // from -12.345 to -12.34, and a positive one down.
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
            in_source.m_isNegative ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP : CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
    }
}

// in_fraction counts units of the last source digit and is returned in units of the last target
// digit. Nothing is rounded: what does not convert exactly posts an overflow and gives 0.
tolva_uint32 CTSConvertFractionalSeconds(tolva_uint32 in_fraction, tolva_int16 in_sourcePrecision,
                                         tolva_int16 in_targetPrecision, IConversionListener& in_listener)
{
    // A precision of 0 has no digit for a fraction, so only a zero fraction gets past this test
    // with it.
    if ((in_sourcePrecision < 0) || (in_targetPrecision < 0) || ((0 == in_sourcePrecision) && (0 != in_fraction)) ||
        ((0 == in_targetPrecision) && (0 != in_fraction)))
    {
        if ((in_sourcePrecision < 0) || (in_targetPrecision < 0) || (0 != in_fraction))
        {
            PostCIntervalInvalidOverflow(in_listener);
        }
        return 0;
    }
    if ((0 == in_sourcePrecision) || (in_targetPrecision == in_sourcePrecision))
    {
        return (0 == in_sourcePrecision) ? 0 : in_fraction;
    }
    if (in_targetPrecision > in_sourcePrecision)
    {
        const tolva_uint32 digits = static_cast<tolva_uint32>(in_targetPrecision - in_sourcePrecision);
        // 5 at precision 1 becomes 500 at precision 3. Ten or more added digits are refused
        // without multiplying; up to nine, a 32-bit fraction cannot overflow the 64-bit product.
        const tolva_uint64 scaled = (digits < 10) ? in_fraction * TDWValueSupport::PowerOfTen(digits) : 0;
        if ((digits >= 10) || (scaled > TOLVA_UINT32_MAX))
        {
            PostCIntervalInvalidOverflow(in_listener);
            return 0;
        }
        return static_cast<tolva_uint32>(scaled);
    }
    // 10^19 is the largest power of ten that 64 bits hold, hence the cap. It already exceeds any
    // 32-bit fraction, so a larger difference would change nothing.
    const tolva_uint32 digits = std::min<tolva_uint32>(static_cast<tolva_uint32>(in_sourcePrecision - in_targetPrecision), 19);
    const tolva_uint64 unit = TDWValueSupport::PowerOfTen(digits);
    // From precision 3 to 2 the unit is 10: 120 becomes 12, while 123 would lose its 3 and is
    // refused.
    if (0 != in_fraction % unit)
    {
        PostCIntervalInvalidOverflow(in_listener);
        return 0;
    }
    return static_cast<tolva_uint32>(in_fraction / unit);
}

} // namespace CIntervalTypesConversion
} // namespace Support
} // namespace Tolva
