// SQL interval values as text.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalToCFunctor.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Tolva {
namespace Support {

namespace {

// The leading precisions a text can pad to; anything wider is padded to this.
constexpr tolva_unsigned_native INTERVAL_TEXT_MAX_LEADING = 255;

// Clamps the precision to 0 through 9, so -1 becomes 0 and 12 becomes 9. This also bounds how many
// fraction digits the text code writes into its fixed buffer.
tolva_uint32 IntervalTextPrecision(tolva_int16 in_precision)
{
    return (in_precision < 0) ? 0u : ((in_precision > 9) ? 9u : static_cast<tolva_uint32>(in_precision));
}

// The sign picks the direction: a negative value outside the range lies below it, a positive one
// above it.
void PostIntervalOverflowBySign(bool in_isNegative, IConversionListener& in_listener)
{
    in_listener.Post(
        ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
}

void PostIntervalNumericOverflow(bool in_isNegative, IConversionListener& in_listener)
{
    in_listener.Post(
        ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
}

// Builds the struct locally and copies it whole, so the target needs no particular alignment. The
// magnitude is the unscaled integer: 12.50 is passed as 1250 with a scale of 2.
void WriteIntervalNumeric(void* out_target, tolva_uint8 in_precision, tolva_int8 in_scale, bool in_isNegative,
                          tolva_uint64 in_magnitude)
{
    SQL_NUMERIC_STRUCT numeric;
    // Clearing first matters because the loop fills just the low 8 bytes of the value; the higher
    // ones must be zero.
    memset(&numeric, 0, sizeof(numeric));
    numeric.precision = in_precision;
    numeric.scale = static_cast<SQLSCHAR>(in_scale);
    numeric.sign = in_isNegative ? 0 : 1;
    for (int i = 0; i < 8; ++i)
    {
        // The lowest byte goes first: 300 is stored as 44, then 1.
        numeric.val[i] = static_cast<SQLCHAR>(in_magnitude >> (8 * i));
    }
    memcpy(out_target, &numeric, sizeof(numeric));
}

// in_value * 10^in_exponent, false when it passes 64 bits.
bool ScaleIntervalMagnitude(tolva_uint64& io_value, tolva_uint32 in_exponent)
{
    for (tolva_uint32 i = 0; i < in_exponent; ++i)
    {
        // Testing before the multiplication catches the overflow before it can wrap. On failure
        // the value stays partly scaled, so callers must not use it.
        if (io_value > std::numeric_limits<tolva_uint64>::max() / 10)
        {
            return false;
        }
        io_value *= 10;
    }
    return true;
}

} // namespace

// Callers pass the sign of the value, because dropping digits moves a number toward zero: -1.5 cut
// to -1 went up, 1.5 cut to 1 went down.
void IntervalToOtherTypesConversion::PostFractionalTruncationWarning(bool in_isRoundedUp,
                                                                     IConversionListener& in_listener)
{
    in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(in_isRoundedUp ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP
                                                                                 : CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
}

// Lays the text out in the caller's buffer and returns its length without a terminator. The start
// pointer refers into that buffer, so it is valid only as long as the buffer is.
tolva_signed_native IntervalToOtherTypesConversion::FormatText(const IntervalValueFields& in_value,
                                                               tolva_unsigned_native in_leadingPrecision,
                                                               tolva_int16 in_precision,
                                                               bool in_isPaddingIntervalLeadingField,
                                                               tolva_char (&io_text)[TEXT_BUFFER_LENGTH],
                                                               const tolva_char*& out_start)
{
    const tolva_unsigned_native leadingPrecision = std::min(in_leadingPrecision, INTERVAL_TEXT_MAX_LEADING);
    const IntervalShape& shape = in_value.m_shape;
    // The leading field, right-aligned in its own room, then the rest.
    out_start = ConversionUtilities::GetLeadingIntervalField(in_value.Leading(), in_value.m_isNegative,
                                                             leadingPrecision, io_text,
                                                             static_cast<tolva_uint16>(leadingPrecision + 2),
                                                             in_isPaddingIntervalLeadingField);
    // The leading field owns one place for a sign and one for each digit of its precision. With a
    // precision of 2 that is places 0 to 2, and the rest of the text begins at 3.
    tolva_char* end = io_text + leadingPrecision + 1;
    // The field just before decides the separator: a space after days, a dash after years, a colon
    // otherwise. Day 3, hour 4, minute 5 reads "3 04:05".
    for (int f = shape.m_lead + 1; f <= shape.m_last; ++f)
    {
        *end++ = (IF_DAY == f - 1) ? ' ' : ((IF_YEAR == f - 1) ? '-' : ':');
        *end = '0';
        // Each later field takes two places, the first preset to '0' for values below ten. The
        // third place allowed here is for a terminator, which whatever follows overwrites.
        NumberConverter::ConvertUInt32ToString(in_value.m_fields[f], 3, end);
        end += 2;
    }
    const tolva_uint32 precision = IntervalTextPrecision(in_precision);
    // With a precision of 0 the point is left out together with the digits.
    if (shape.HasSeconds() && (0 != precision))
    {
        *end++ = '.';
        // The fraction counts units of the last decimal place, so its leading zeros carry meaning:
        // 5 with a precision of 3 must read ".005".
        memset(end, '0', precision);
        NumberConverter::ConvertUInt32ToString(in_value.m_fraction, precision + 1, end);
        end += precision;
    }
    // Measured from the start pointer instead of the buffer, since unused room before the leading
    // field is not part of the text.
    return end - out_start;
}

void IntervalToOtherTypesConversion::ConvertToText(const IntervalValueFields& in_value,
                                                   tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision,
                                                   bool in_isPaddingIntervalLeadingField, void* in_target,
                                                   tolva_signed_native in_capacity,
                                                   tolva_signed_native& out_targetLength, bool in_isWide,
                                                   EncodingType in_encoding, IConversionListener& in_listener)
{
    // The same cap as in FormatText, so that the capacity test further down agrees with the room
    // the leading field really had.
    const tolva_unsigned_native leadingPrecision = std::min(in_leadingPrecision, INTERVAL_TEXT_MAX_LEADING);
    const IntervalShape& shape = in_value.m_shape;
    tolva_char text[TEXT_BUFFER_LENGTH];
    const tolva_char* start = nullptr;
    const tolva_signed_native length =
        FormatText(in_value, in_leadingPrecision, in_precision, in_isPaddingIntervalLeadingField, text, start);
    const tolva_signed_native unit = in_isWide ? EncodingInfo::GetNumBytesInCodeUnit(in_encoding) : 1;
    const tolva_signed_native capacity = CvtLength::GetLength(in_capacity);
    // Set before any capacity test, in bytes and without a terminator. A caller whose text is cut
    // or refused therefore still learns the full size.
    out_targetLength = length * unit;
    if (nullptr == in_target)
    {
        return;
    }
    tolva_signed_native written = length;
    // One more unit is needed for the terminator.
    if ((length + 1) * unit > capacity)
    {
        // Only the fraction side of a value with seconds may be cut; the leading
        // field and its sign always stay.
        if (!shape.HasSeconds() || (capacity <= static_cast<tolva_signed_native>(leadingPrecision + 1) * unit))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        // One unit is kept back for the terminator. "1 02:03:04.5" has 12 characters; in a narrow
        // buffer of 11 it becomes the 10 characters "1 02:03:04" with a warning.
        written = capacity / unit - 1;
        PostFractionalTruncationWarning(in_value.m_isNegative, in_listener);
    }
    if (!in_isWide)
    {
        memcpy(in_target, start, static_cast<size_t>(written));
        static_cast<tolva_char*>(in_target)[written] = '\0';
    }
    else
    {
        UnicodeStringTypesConversion::ConvertFromChar(start, written, in_target, capacity, in_encoding);
    }
}

template <typename Target>
void IntervalToOtherTypesConversion::ConvertToInteger(const IntervalValueFields& in_value, void* in_target,
                                                      tolva_signed_native in_capacity, IConversionListener& in_listener)
{
    // The capacity is tested before the target pointer, so too small a size is reported for a null
    // target as well.
    if (CvtLength::GetLength(in_capacity) < static_cast<tolva_signed_native>(sizeof(Target)))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        return;
    }
    // The leading field alone gives the result; later fields do not enter into it.
    const tolva_uint64 magnitude = in_value.Leading();
    const bool negative = in_value.m_isNegative;
    // A negative value reaches one further than a positive one.
    const tolva_uint64 limit = negative ? (std::is_signed<Target>::value
                                               ? static_cast<tolva_uint64>(std::numeric_limits<Target>::max()) + 1
                                               : 0)
                                        : static_cast<tolva_uint64>(std::numeric_limits<Target>::max());
    // The signedness test is needed besides the limit: with a limit of 0, a zero magnitude marked
    // negative would otherwise pass for an unsigned target.
    const bool accepted = negative ? (std::is_signed<Target>::value && (magnitude <= limit)) : (magnitude <= limit);
    if (!accepted)
    {
        PostIntervalNumericOverflow(negative, in_listener);
        return;
    }
    // The magnitude comes from a 32-bit field, so negating it in 64 bits cannot overflow, and the
    // limit test makes the final cast exact.
    const Target value =
        negative ? static_cast<Target>(-static_cast<tolva_int64>(magnitude)) : static_cast<Target>(magnitude);
    if (nullptr != in_target)
    {
        memcpy(in_target, &value, sizeof(value));
    }
    // A lost fraction is a warning and not a refusal: -5 seconds with a nonzero fraction stores -5
    // and reports rounding up.
    if (in_value.m_shape.HasSeconds() && (0 != in_value.m_fraction))
    {
        PostFractionalTruncationWarning(negative, in_listener);
    }
}

// The template body is in a source file, so other translation units can link only to the instances
// listed here. A new target type needs its own line.
#define TOLVA_INTERVAL_TO_INTEGER(T)                                                                        \
    template void IntervalToOtherTypesConversion::ConvertToInteger<T>(const IntervalValueFields&, void*,       \
                                                                      tolva_signed_native, IConversionListener&);
TOLVA_INTERVAL_TO_INTEGER(tolva_int8)
TOLVA_INTERVAL_TO_INTEGER(tolva_uint8)
TOLVA_INTERVAL_TO_INTEGER(tolva_int16)
TOLVA_INTERVAL_TO_INTEGER(tolva_uint16)
TOLVA_INTERVAL_TO_INTEGER(tolva_int32)
TOLVA_INTERVAL_TO_INTEGER(tolva_uint32)
TOLVA_INTERVAL_TO_INTEGER(tolva_int64)
TOLVA_INTERVAL_TO_INTEGER(tolva_uint64)
#undef TOLVA_INTERVAL_TO_INTEGER

void IntervalToOtherTypesConversion::ConvertLeadingToNumeric(const IntervalValueFields& in_value,
                                                             tolva_unsigned_native in_sourceLeadingPrecision,
                                                             tolva_int16 in_targetPrecision, tolva_int16 in_targetScale,
                                                             void* in_target, tolva_signed_native& io_targetLength,
                                                             IConversionListener& in_listener)
{
    // Set first, so the length is reported even when the value is then refused.
    io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
    const tolva_uint32 magnitude = in_value.Leading();
    // Precision minus scale is the room before the decimal point: precision 5 and scale 2 leave
    // three digits, so 1234 is refused. The signed casts keep the comparison right if the
    // difference is negative.
    if (static_cast<tolva_int32>(NumberConverter::GetNumberOfDigits<tolva_uint32>(magnitude)) >
        static_cast<tolva_int32>(in_targetPrecision) - in_targetScale)
    {
        PostIntervalNumericOverflow(in_value.m_isNegative, in_listener);
        return;
    }
    if (nullptr != in_target)
    {
        // The struct gets the source's leading precision and a scale of 0. The target's precision
        // and scale serve the range check above and are not written.
        WriteIntervalNumeric(in_target, static_cast<tolva_uint8>(in_sourceLeadingPrecision), 0, in_value.m_isNegative,
                             magnitude);
    }
}

// Joins the seconds and their fraction into one integer at the target scale. The order is to check
// the whole part, strip zeros from the fraction, scale, then write. The length is set near the
// end, so a refused value leaves the caller's length unchanged.
void IntervalToOtherTypesConversion::ConvertSecondsToNumeric(const IntervalValueFields& in_value, void* in_target,
                                                             tolva_signed_native& io_targetLength,
                                                             tolva_int16 in_sourcePrecision,
                                                             tolva_int16 in_targetPrecision, tolva_int16 in_targetScale,
                                                             IConversionListener& in_listener)
{
    const tolva_uint64 seconds = in_value.Leading();
    const bool negative = in_value.m_isNegative;
    if (static_cast<tolva_int32>(NumberConverter::GetNumberOfDigits<tolva_uint64>(seconds)) >
        static_cast<tolva_int32>(in_targetPrecision) - in_targetScale)
    {
        PostIntervalNumericOverflow(negative, in_listener);
        return;
    }
    const tolva_uint8 precision = static_cast<tolva_uint8>(in_targetPrecision);
    const tolva_int8 scale = static_cast<tolva_int8>(in_targetScale);
    tolva_uint64 magnitude = seconds;
    bool cut = false;
    if (0 != in_value.m_fraction)
    {
        // The fraction's digits that carry value: g, d digits after the point.
        tolva_uint32 significant = in_value.m_fraction;
        tolva_uint32 trailingZeros = 0;
        // The loop ends because the fraction is known to be nonzero. A fraction of 500 becomes 5
        // with two trailing zeros, which avoids reporting a loss when only zeros are dropped.
        while (0 == significant % 10)
        {
            significant /= 10;
            ++trailingZeros;
        }
        const tolva_uint32 digits = NumberConverter::GetNumberOfDigits<tolva_uint32>(significant);
        const tolva_uint32 sourcePrecision = IntervalTextPrecision(in_sourcePrecision);
        // The sum is the digit count of the original fraction. 500 has three digits and cannot
        // belong to a source precision of 2, so a zero is written and a field overflow posted.
        if (trailingZeros + digits > sourcePrecision)
        {
            if (nullptr != in_target)
            {
                WriteIntervalNumeric(in_target, precision, scale, negative, 0);
            }
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
            return;
        }
        // The number of decimals that remain without the trailing zeros: 500 at source precision 3
        // is 0.5, so 3 - 2 = 1.
        const tolva_int32 carried = static_cast<tolva_int32>(sourcePrecision - trailingZeros);
        // The target has room for the remaining decimals, so the result is exact. For 12.500 and
        // scale 2: 12 * 10 + 5 = 125, then one more factor of 10 gives 1250.
        if (in_targetScale >= carried)
        {
            bool fits = ScaleIntervalMagnitude(magnitude, static_cast<tolva_uint32>(carried));
            magnitude += significant;
            // A sum smaller than one of its parts has wrapped around, so this catches an overflow
            // of the addition before scaling goes on.
            fits = fits && (magnitude >= significant) &&
                   ScaleIntervalMagnitude(magnitude, static_cast<tolva_uint32>(in_targetScale - carried));
            if (!fits)
            {
                PostIntervalNumericOverflow(negative, in_listener);
                return;
            }
        }
        else
        {
            // Something is certainly lost here: the last significant digit is nonzero and lies
            // beyond the target scale.
            cut = true;
            const tolva_int32 keptDigits = std::max<tolva_int32>(in_targetScale, 0);
            bool fits = ScaleIntervalMagnitude(magnitude, static_cast<tolva_uint32>(keptDigits));
            // Keeps the leading decimals and drops the rest without rounding. For 12.345 and scale
            // 1: 12 * 10 + 345 / 100 = 123.
            magnitude += significant / TDWValueSupport::PowerOfTen(static_cast<tolva_uint32>(carried - keptDigits));
            if (in_targetScale < 0)
            {
                // A negative scale also drops whole digits. The exponent stops at 19 because 10^20
                // does not fit 64 bits, and 10^19 already exceeds any 32-bit count of seconds.
                magnitude /= TDWValueSupport::PowerOfTen(static_cast<tolva_uint32>(std::min(-in_targetScale, 19)));
            }
            if (!fits)
            {
                PostIntervalNumericOverflow(negative, in_listener);
                return;
            }
        }
    }
    else if (in_targetScale > 0)
    {
        // Whole seconds need only zeros appended: 12 at scale 2 becomes 1200.
        if (!ScaleIntervalMagnitude(magnitude, static_cast<tolva_uint32>(in_targetScale)))
        {
            PostIntervalNumericOverflow(negative, in_listener);
            return;
        }
    }
    else if (in_targetScale < 0)
    {
        const tolva_uint64 unit = TDWValueSupport::PowerOfTen(static_cast<tolva_uint32>(std::min(-in_targetScale, 19)));
        // The loss has to be determined before the division: 1234 at scale -2 leaves 34 and is
        // stored as 12.
        cut = 0 != magnitude % unit;
        magnitude /= unit;
    }
    if (nullptr != in_target)
    {
        WriteIntervalNumeric(in_target, precision, scale, negative, magnitude);
    }
    io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
    if (cut)
    {
        PostFractionalTruncationWarning(negative, in_listener);
    }
}

// Reduces the source to one total, changes its unit, and spreads it over the target's fields. The
// target is filled before any message is posted, so it is written even when an overflow follows.
void IntervalToOtherTypesConversion::ConvertToInterval(const IntervalValueFields& in_value, TDWType in_cType,
                                                       bool in_testsLeadingPrecision,
                                                       tolva_unsigned_native in_targetLeadingPrecision, void* in_target,
                                                       IConversionListener& in_listener)
{
    const IntervalShape& source = in_value.m_shape;
    const IntervalShape target = IntervalShapeOf(in_cType);
    // The value without its fraction in the unit of the source's last field.
    const tolva_uint64 sourceUnit = IntervalUnit(source.m_last);
    const tolva_uint64 targetUnit = IntervalUnit(target.m_last);
    tolva_uint64 total = 0;
    for (int f = source.m_lead; f <= source.m_last; ++f)
    {
        // For 1 day and 5 hours in a day to hour source, this gives 24 + 5 = 29 hours. The 64-bit
        // cast comes before the product, which can exceed 32 bits.
        total += static_cast<tolva_uint64>(in_value.m_fields[f]) * (IntervalUnit(static_cast<IntervalField>(f)) / sourceUnit);
    }
    tolva_uint64 remainder = 0;
    if (sourceUnit >= targetUnit)
    {
        // Going to a finer unit is exact: 29 hours become 1740 minutes.
        total *= sourceUnit / targetUnit;
    }
    else
    {
        // Going to a coarser unit can lose a part, which must be taken before the division: 90
        // minutes to hours keep 1 and leave 30.
        remainder = total % (targetUnit / sourceUnit);
        total /= targetUnit / sourceUnit;
    }
    tolva_uint64 fields[INTERVAL_FIELD_COUNT] = {};
    for (int f = target.m_lead; f <= target.m_last; ++f)
    {
        // The leading field has no upper bound and takes what the others cannot: 1740 minutes as
        // day to minute give 1 day, 5 hours and 0 minutes.
        const tolva_uint64 unit = IntervalUnit(static_cast<IntervalField>(f)) / targetUnit;
        fields[f] = total / unit;
        total %= unit;
    }
    const tolva_uint64 leading = fields[target.m_lead];
    // A leading field beyond 32 bits cannot be stored: it stays 0.
    const bool fitsField = leading <= TOLVA_UINT32_MAX;
    if (nullptr != in_target)
    {
        CIntervalStruct::Prepare(in_target, in_cType, in_value.m_isNegative);
        for (int f = target.m_lead; f <= target.m_last; ++f)
        {
            // Fields after the leading one are remainders below the next larger unit, so their
            // cast to 32 bits is exact. The leading one needs the test.
            if ((f != target.m_lead) || fitsField)
            {
                CIntervalStruct::SetField(in_target, static_cast<IntervalField>(f), static_cast<tolva_uint32>(fields[f]));
            }
        }
        if (target.HasSeconds())
        {
            CIntervalStruct::SetFraction(in_target, in_value.m_fraction);
        }
    }
    // Covers both losses: whole units that the coarser last field cannot show, and a fraction
    // whose target has no seconds.
    if ((0 != remainder) || (!target.HasSeconds() && (0 != in_value.m_fraction)))
    {
        PostFractionalTruncationWarning(in_value.m_isNegative, in_listener);
    }
    // A leading field beyond 32 bits is reported even if the caller did not ask for the precision
    // test. A truncation warning may already have been posted for the same value.
    if (!fitsField ||
        (in_testsLeadingPrecision && (TDWValueSupport::DigitCount(leading) > in_targetLeadingPrecision)))
    {
        PostIntervalOverflowBySign(in_value.m_isNegative, in_listener);
    }
}

} // namespace Support
} // namespace Tolva
