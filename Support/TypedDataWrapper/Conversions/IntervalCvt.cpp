// The SQL intervals and the other kinds: numbers into intervals, intervals into text and numbers.
#include "Support/TypedDataWrapper/Conversions/IntervalCvt.h"

#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/NumToNumCvt.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <algorithm>
#include <sqlext.h>

namespace Tolva {
namespace Support {

namespace {

// Converts between intervals and numbers, text or other intervals, working on IntervalValueFields,
// whose shape says which fields a value has. The functions that fill such a value expect its shape
// to be set already and read it to decide where the number goes and whether a fraction can be
// kept. Magnitude and sign travel apart: fields are unsigned, and the sign mainly selects which
// overflow or dropped-fraction result is returned. A null result means that nothing was lost, or
// that nothing is reported.
const tolva_uint64 INTERVAL_LEADING_MAX = 999999999;

// Clamps to 0 through 9, so -1 becomes 0 and 12 becomes 9. The result is used as an exponent of
// ten, and a fraction of nine digits still fits in 32 bits.
tolva_uint32 IntervalPrecisionOf(tolva_int16 in_precision)
{
    return static_cast<tolva_uint32>(std::min<tolva_int16>(std::max<tolva_int16>(in_precision, 0), 9));
}

// The leading field's checks: at most 999,999,999 and the leading precision.
ConversionResult* CheckIntervalLeading(tolva_uint64 in_leading, bool in_isNegative,
                                       tolva_unsigned_native in_leadingPrecision)
{
    // Both limits apply: with a leading precision of 2, 99 passes and 100 overflows, though it is
    // far below the fixed maximum.
    if ((in_leading > INTERVAL_LEADING_MAX) || (TDWValueSupport::DigitCount(in_leading) > in_leadingPrecision))
    {
        return SqlToSqlCvt::IntervalOverflowBySign(in_isNegative);
    }
    return nullptr;
}

// The sum of the fields of in_value whose unit is at least in_unit, in in_unit.
tolva_uint64 IntervalSumFrom(const IntervalValueFields& in_value, tolva_uint64 in_unit)
{
    // One day, 2 hours and 30 minutes give 24 + 2 = 26 in hours, the minutes being left out, and
    // 1440 + 120 + 30 = 1590 in minutes. Fields finer than the unit are not reported here; the
    // caller has to check for them.
    const IntervalShape& shape = in_value.m_shape;
    tolva_uint64 sum = 0;
    for (int f = shape.m_lead; f <= shape.m_last; ++f)
    {
        const tolva_uint64 unit = IntervalUnit(static_cast<IntervalField>(f));
        if (unit >= in_unit)
        {
            sum += in_value.m_fields[f] * (unit / in_unit);
        }
    }
    return sum;
}

// The leading field of a single-field value or of SECOND, after its checks.
ConversionResult* SetIntervalLeading(tolva_uint64 in_leading, tolva_unsigned_native in_leadingPrecision,
                                     IntervalValueFields& io_value)
{
    // The sign must already be in io_value, since it picks the overflow result. On overflow the
    // fields stay as they were; on success the fraction is cleared, so a caller with a fraction
    // has to store it afterwards.
    ConversionResult* overflow = CheckIntervalLeading(in_leading, io_value.m_isNegative, in_leadingPrecision);
    if (nullptr == overflow)
    {
        io_value.m_fields[io_value.m_shape.m_lead] = static_cast<tolva_uint32>(in_leading);
        io_value.m_fraction = 0;
    }
    return overflow;
}

} // namespace

ConversionResult* SqlToSqlInterval::FromInteger(tolva_uint64 in_magnitude, bool in_isNegative,
                                                tolva_unsigned_native in_leadingPrecision,
                                                IntervalValueFields& io_value)
{
    io_value.m_isNegative = in_isNegative;
    return SetIntervalLeading(in_magnitude, in_leadingPrecision, io_value);
}

ConversionResult* SqlToSqlInterval::FromExact(const TDWExactNumericType& in_value,
                                              tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision,
                                              IntervalValueFields& io_value)
{
    const bool isNegative = !in_value.IsPositive();
    io_value.m_isNegative = isNegative;
    // Works on a copy made positive, so that the whole part and the fraction are both magnitudes
    // and in_value stays unchanged.
    TDWExactNumericType magnitude(in_value);
    if (isNegative)
    {
        magnitude.operator-();
    }
    bool outOfRange = false;
    // 32 bits are enough, as the largest leading field allowed is well inside that range; whatever
    // does not fit is an overflow anyway.
    const tolva_int32 whole = magnitude.GetInt32(outOfRange);
    if (outOfRange)
    {
        return SqlToSqlCvt::IntervalOverflowBySign(isNegative);
    }
    ConversionResult* overflow = SetIntervalLeading(static_cast<tolva_uint64>(whole), in_leadingPrecision, io_value);
    if (nullptr != overflow)
    {
        return overflow;
    }
    // Without a seconds field there is nowhere to put a fraction: 5.7 into days keeps the 5 and
    // reports the fraction as dropped.
    if (!io_value.m_shape.HasSeconds())
    {
        return magnitude.HasFraction() ? SqlToSqlCvt::FractionDropped(isNegative) : nullptr;
    }
    TOLVA_ASSERT(0 <= in_precision);
    // A scale of zero or less means no fraction digits; the fraction is already 0 from
    // SetIntervalLeading.
    if (magnitude.GetScale() <= 0)
    {
        return nullptr;
    }
    bool fracTrunc = false;
    bool fractionOutOfRange = false;
    io_value.m_fraction = magnitude.GetFraction(fracTrunc, fractionOutOfRange, static_cast<tolva_uint16>(in_precision));
    TOLVA_ASSERT(!fractionOutOfRange);
    // A scale above the precision is enough for the report, whatever the digits beyond it are.
    return ((magnitude.GetScale() > in_precision) || fracTrunc) ? SqlToSqlCvt::FractionDropped(isNegative) : nullptr;
}

ConversionResult* SqlToSqlInterval::FromApprox(tolva_double64 in_value, bool in_isSingle,
                                               tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision,
                                               IntervalValueFields& io_value)
{
    // NaN must be caught first: it compares false with everything, so it would pass the range
    // check below and reach the integer cast. It has no usable sign, hence the overflow result
    // without one.
    if (std::isnan(in_value))
    {
        return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID);
    }
    const bool isNegative = in_value < 0;
    io_value.m_isNegative = isNegative;
    const tolva_double64 magnitude = std::fabs(in_value);
    // Compared and truncated in the value's own precision.
    const bool beyond = in_isSingle ? (static_cast<tolva_double32>(magnitude) > static_cast<tolva_double32>(INTERVAL_LEADING_MAX))
                                    : (magnitude > static_cast<tolva_double64>(INTERVAL_LEADING_MAX));
    // Stops infinities and huge values before the cast to an integer. In single precision the
    // limit 999,999,999 rounds to 1,000,000,000, so a value of exactly that passes here and is
    // refused by the integer check in SetIntervalLeading.
    if (beyond)
    {
        return SqlToSqlCvt::IntervalOverflowBySign(isNegative);
    }
    tolva_double64 whole = std::trunc(magnitude);
    if (io_value.m_shape.HasSeconds())
    {
        // The decimal digits the value shows, not those of its binary fraction.
        const tolva_uint32 fraction = ApproxNumTypesConversion::SecondsFraction(magnitude, whole, in_isSingle ? 7 : 15,
                                                                                IntervalPrecisionOf(in_precision));
        ConversionResult* overflow = SetIntervalLeading(static_cast<tolva_uint64>(whole), in_leadingPrecision, io_value);
        // Stored after SetIntervalLeading, which clears the fraction on success. Digits cut from
        // the seconds are not reported on this path; only an overflow can be returned.
        io_value.m_fraction = fraction;
        return overflow;
    }
    ConversionResult* overflow = SetIntervalLeading(static_cast<tolva_uint64>(whole), in_leadingPrecision, io_value);
    if (nullptr != overflow)
    {
        return overflow;
    }
    // 2.5 into a field other than seconds stores 2 and reports the dropped fraction; an overflow
    // has already returned by now.
    return (magnitude != whole) ? SqlToSqlCvt::FractionDropped(isNegative) : nullptr;
}

// Walks the target's fields from coarse to fine and fills each from the source. 50 hours into days
// and hours: the day takes 50 / 24 = 2 and leaves 2, which the hour field then takes. Both sides
// must be year-month or both day-time, as a month has no fixed number of days.
ConversionResult* SqlToSqlInterval::ToInterval(const IntervalValueFields& in_source, tolva_int16 in_sourcePrecision,
                                               IntervalValueFields& io_target, tolva_int16 in_targetPrecision,
                                               tolva_unsigned_native in_targetLeadingPrecision)
{
    const IntervalShape& from = in_source.m_shape;
    const IntervalShape& to = io_target.m_shape;
    TOLVA_ASSERT(from.IsYearMonth() == to.IsYearMonth());
    io_target.m_isNegative = in_source.m_isNegative;
    io_target.m_fraction = 0;
    const tolva_uint64 sourceLeadUnit = IntervalUnit(from.m_lead);
    // In the unit of the source's leading field: what the coarser target
    // fields have not taken yet.
    tolva_uint64 remainder = in_source.Leading();
    // Tells whether a target field has absorbed what is left of the source's leading field; if
    // none does, a nonzero rest counts as lost.
    bool remainderTaken = false;
    tolva_uint64 leading = 0;
    for (int f = to.m_lead; f <= to.m_last; ++f)
    {
        const IntervalField field = static_cast<IntervalField>(f);
        const tolva_uint64 unit = IntervalUnit(field);
        tolva_uint64 value = 0;
        if (unit > sourceLeadUnit)
        {
            const tolva_uint64 ratio = unit / sourceLeadUnit;
            value = remainder / ratio;
            remainder %= ratio;
        }
        else if (f == to.m_lead)
        {
            // The target starts at or below the source's leading unit, so its first field has to
            // gather all coarser ones: 1 day 2 hours into hours gives 26.
            value = IntervalSumFrom(in_source, unit);
            remainderTaken = true;
        }
        else if (unit == sourceLeadUnit)
        {
            value = remainder;
            remainderTaken = true;
        }
        else if ((f >= from.m_lead) && (f <= from.m_last))
        {
            // A finer field that both sides have is copied as it is; one the source lacks stays 0.
            value = in_source.m_fields[f];
        }
        if (f == to.m_lead)
        {
            leading = value;
        }
        // Capped so that the cast cannot wrap; the precision check below uses the uncapped copy in
        // leading.
        io_target.m_fields[f] = static_cast<tolva_uint32>(std::min<tolva_uint64>(value, TOLVA_UINT32_MAX));
    }
    // The parts no target field took: the source's leading remainder and
    // its fields finer than the target's finest, the fraction among them.
    bool dropped = !remainderTaken && (0 != remainder);
    const tolva_uint64 finest = IntervalUnit(to.m_last);
    // Starts after the leading field, whose loss the remainder already covers. For 1 hour 30
    // minutes into hours, the minute is finer than the finest target field and not 0, so the value
    // counts as dropped.
    for (int f = from.m_lead + 1; f <= from.m_last; ++f)
    {
        dropped = dropped || ((IntervalUnit(static_cast<IntervalField>(f)) < finest) && (0 != in_source.m_fields[f]));
    }
    // Held back because the checks at the end may return a more serious result, in which case this
    // one is released by its owner.
    AutoPtr<ConversionResult> pending;
    if (from.HasSeconds() && to.HasSeconds())
    {
        tolva_uint64 fraction = in_source.m_fraction;
        const tolva_uint32 sourcePrecision = IntervalPrecisionOf(in_sourcePrecision);
        const tolva_uint32 targetPrecision = IntervalPrecisionOf(in_targetPrecision);
        if (targetPrecision < sourcePrecision)
        {
            // From precision 6 to 3 the factor is 1000: 123456 becomes 123, and the rest of 456
            // causes the report. A fraction of 123000 becomes 123 without one.
            const tolva_uint64 factor = TDWValueSupport::PowerOfTen(sourcePrecision - targetPrecision);
            if (0 != fraction % factor)
            {
                pending.Attach(SqlToSqlCvt::FractionDropped(in_source.m_isNegative));
            }
            fraction /= factor;
        }
        else
        {
            // Scaling up loses nothing: 123 at precision 3 becomes 123000 at precision 6.
            fraction *= TDWValueSupport::PowerOfTen(targetPrecision - sourcePrecision);
        }
        io_target.m_fraction = static_cast<tolva_uint32>(std::min<tolva_uint64>(fraction, TOLVA_UINT32_MAX));
        // A source whose fraction had more digits than its precision.
        if (pending.IsNull() && (0 != fraction) && (TDWValueSupport::DigitCount(fraction) > targetPrecision))
        {
            pending.Attach(SqlToSqlCvt::FractionDropped(in_source.m_isNegative));
        }
    }
    else if (from.HasSeconds())
    {
        // A target without seconds treats a nonzero fraction like any other lost field, which is
        // an overflow and not a mere dropped fraction.
        dropped = dropped || (0 != in_source.m_fraction);
    }
    // The order sets which result wins: too many leading digits first, then lost fields, and last
    // the shortened fraction.
    if (TDWValueSupport::DigitCount(leading) > in_targetLeadingPrecision)
    {
        return SqlToSqlCvt::IntervalOverflowBySign(in_source.m_isNegative);
    }
    if (dropped)
    {
        return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID);
    }
    return pending.Detach();
}

ConversionResult* SqlToSqlInterval::ToText(const IntervalValueFields& in_value, bool in_isSingleField,
                                           tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision,
                                           bool in_isPadding, bool in_isWide, SqlData& io_target)
{
    tolva_unsigned_native leadingPrecision = in_leadingPrecision;
    const tolva_uint32 digits = TDWValueSupport::DigitCount(in_value.Leading());
    // A single field is exempt from the validity check and widens its precision as needed: 1234
    // with a precision of 2 is written with 4. Values of several fields must be valid and fit
    // their leading precision.
    if (in_isSingleField)
    {
        // A value wider than its precision is written whole.
        leadingPrecision = std::max<tolva_unsigned_native>(leadingPrecision, digits);
    }
    else if (!IsValidIntervalValue(in_value))
    {
        return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID);
    }
    else if (digits > leadingPrecision)
    {
        return ConversionResult::INVALID_LEADING_PRECISION_CONV_RESULT();
    }
    tolva_char text[IntervalToOtherTypesConversion::TEXT_BUFFER_LENGTH];
    const tolva_char* start = nullptr;
    // The text begins where start points, which need not be the beginning of the buffer, so the
    // writes below must use start with this length.
    const tolva_signed_native length =
        IntervalToOtherTypesConversion::FormatText(in_value, leadingPrecision, in_precision, in_isPadding, text, start);
    const tolva_uint32 characters = static_cast<tolva_uint32>(length);
    // The narrow write yields no status, so the comma expression supplies true; only the wide
    // write can fail here.
    const bool written = in_isWide ? SqlToSqlCvt::PutWide(io_target, start, characters)
                                   : (SqlToSqlCvt::PutNarrow(io_target, start, characters), true);
    return written ? nullptr : SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
}

ConversionResult* SqlToSqlInterval::ToExact(const IntervalValueFields& in_value, tolva_int16 in_sourcePrecision,
                                            SqlData& io_target)
{
    TDWExactNumericType& target = SqlToSqlCvt::Target<TDWExactNumericType>(io_target);
    const tolva_int16 sign = in_value.m_isNegative ? -1 : 1;
    // Seconds and fraction become one scaled integer: 12 seconds with fraction 345 at precision 3
    // give 12 * 1000 + 345 = 12345 at scale 3, that is 12.345. Even the largest 32-bit leading
    // field times 10^9 fits in 64 bits.
    if (in_value.m_shape.HasSeconds())
    {
        if (!IsValidIntervalValue(in_value))
        {
            return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID);
        }
        const tolva_uint32 precision = IntervalPrecisionOf(in_sourcePrecision);
        const tolva_uint64 magnitude =
            static_cast<tolva_uint64>(in_value.Leading()) * TDWValueSupport::PowerOfTen(precision) + in_value.m_fraction;
        target = TDWExactNumericType(magnitude, static_cast<tolva_int32>(precision), sign);
    }
    else
    {
        target = TDWExactNumericType(static_cast<tolva_uint64>(in_value.Leading()), 0, sign);
    }
    // Fits the value to the target's declared precision and scale. The result is owned here
    // because the branches below may replace it with one that carries the interval's sign.
    AutoPtr<ConversionResult> result(VELExactNumToVELExactNumCvt::FitToTarget(
        target, io_target.GetMetadata()->GetPrecision(), io_target.GetMetadata()->GetScale(), true));
    // Out of range by the interval's sign, a negative zero too.
    if (!result.IsNull() && (CONV_NUMERIC_OUT_OF_RANGE == result->conversionState))
    {
        return SqlToSqlCvt::OutOfRangeBySign(in_value.m_isNegative);
    }
    if (!result.IsNull() && (CONV_FRAC_TRUNCATION == result->conversionState))
    {
        return SqlToSqlCvt::FractionDropped(in_value.m_isNegative);
    }
    return result.Detach();
}

ConversionResult* NumToIntervalCvt::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->IsIntegerType() || in_source.GetMetadata()->IsApproximateNumericType() ||
                 in_source.GetMetadata()->IsExactNumericType() || in_source.GetMetadata()->GetSqlType() == SQL_BIT);
    TOLVA_ASSERT(io_target.GetMetadata()->IsIntervalType());
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID);
}

} // namespace Support
} // namespace Tolva
