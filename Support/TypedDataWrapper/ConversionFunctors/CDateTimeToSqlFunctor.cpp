// C DATE, TIME and TIMESTAMP into text and into the SQL date-time types.
#include "Support/TypedDataWrapper/ConversionFunctors/CDateTimeToSqlFunctor.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <sqltypes.h>

namespace Tolva {
namespace Support {

namespace {

// A fraction in nanoseconds has no non-zero digit after its first in_precision.
bool DateTimeFractionFits(tolva_uint32 in_fraction, tolva_uint32 in_precision)
{
    // The remainder holds the digits beyond the first in_precision: with precision 3 the divisor
    // is 1000000, so 123000000 fits, while 123456789 leaves 456789 and does not. The subtraction
    // needs an in_precision of at most 9, which is why callers clamp it first.
    return 0 == in_fraction % static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(9 - in_precision));
}

// A text target that is too short counts as a value out of range, not as truncated text. The one
// exception is a timestamp into narrow text, which ToText reports itself.
void PostDateTimeTextOverflow(IConversionListener& in_listener)
{
    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
}

// Checks nothing: callers pass validated fields or constants. The zero time part makes a C DATE
// midnight as a timestamp and lets it pass the zero-time test for a DATE target.
TDWTimestamp TimestampOfDate(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day)
{
    TDWTimestamp value;
    value.Year = in_year;
    value.Month = in_month;
    value.Day = in_day;
    value.Hour = value.Minute = value.Second = 0;
    value.Fraction = 0;
    return value;
}

} // namespace

tolva_unsigned_native DateTimeToSqlConversion::MaxTextLength(TDWType in_cType, tolva_int16 in_precision)
{
    switch (in_cType)
    {
    case TDW_C_TYPE_DATE:
        // A sign and ten characters, as in -2024-01-31.
        return 11;
    case TDW_C_TYPE_TIME:
        // hh:mm:ss without a fraction, since ToText writes a C TIME at precision 0.
        return 8;
    default:
    {
        // A negative year takes one more character.
        const tolva_uint32 precision = DateTimeTypesConversion::ClampPrecision(in_precision);
        // Eleven for the date, one for the space and eight for the time make 20. A fraction adds
        // its point and digits: 21 + 3 = 24 at precision 3.
        return (0 == precision) ? 20 : 21 + precision;
    }
    }
}

// The text is built in a local buffer and measured before anything reaches the target, so an
// invalid source or a short target leaves in_target untouched. io_targetLength brings the capacity
// in bytes and takes the length in bytes back.
void DateTimeToSqlConversion::ToText(TDWType in_cType, const void* in_source, tolva_int16 in_precision,
                                     bool in_keepZeroFraction, void* in_target, tolva_signed_native& io_targetLength,
                                     bool in_isWide, EncodingType in_encoding, IConversionListener& in_listener)
{
    tolva_char text[40];
    tolva_char* end = text;
    bool cut = false;
    if (TDW_C_TYPE_DATE == in_cType)
    {
        const SQL_DATE_STRUCT date = ReadCToSqlSource<SQL_DATE_STRUCT>(in_source);
        if (!TDWDate::Validate(date.year, date.month, date.day))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        end = DateTimeTypesConversion::PutDate(text, date.year, date.month, date.day);
    }
    else if (TDW_C_TYPE_TIME == in_cType)
    {
        const SQL_TIME_STRUCT time = ReadCToSqlSource<SQL_TIME_STRUCT>(in_source);
        if (!TDWTime::Validate(time.hour, time.minute, time.second, 0))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        end = DateTimeTypesConversion::PutTime(text, time.hour, time.minute, time.second, 0, 0);
    }
    else
    {
        const SQL_TIMESTAMP_STRUCT ts = ReadCToSqlSource<SQL_TIMESTAMP_STRUCT>(in_source);
        if (!TDWTimestamp::Validate(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, ts.fraction))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        const tolva_uint32 precision = DateTimeTypesConversion::ClampPrecision(in_precision);
        // A zero fraction is left out unless the flag keeps it: at precision 3 a whole second ends
        // in :30 without the flag and in :30.000 with it.
        const bool shown = (0 != precision) && ((0 != ts.fraction) || in_keepZeroFraction);
        end = DateTimeTypesConversion::PutDate(text, ts.year, ts.month, ts.day);
        *end++ = ' ';
        end = DateTimeTypesConversion::PutTime(end, ts.hour, ts.minute, ts.second, ts.fraction, shown ? precision : 0);
        // Only noted here; the warning waits until the text has been written.
        cut = (0 != precision) && !DateTimeFractionFits(ts.fraction, precision);
    }
    // Counted in characters and without a terminator; the next line turns it into bytes, so ten
    // characters of two-byte units need 20.
    const tolva_signed_native length = end - text;
    const tolva_signed_native needed = length * CToSqlText::UnitOf(in_isWide, in_encoding);
    // Must be read before io_targetLength is overwritten with the needed length below.
    const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
    if (capacity < needed)
    {
        // A timestamp is cut nowhere but after its fraction digits.
        if ((TDW_C_TYPE_TIMESTAMP == in_cType) && !in_isWide)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return;
        }
        // The caller learns the length it would have needed, except for a TIME into wide text,
        // where io_targetLength keeps its incoming value.
        if (!((TDW_C_TYPE_TIME == in_cType) && in_isWide))
        {
            io_targetLength = needed;
        }
        PostDateTimeTextOverflow(in_listener);
        return;
    }
    io_targetLength = needed;
    // Without a target the call only measures: the length is set and no truncation warning
    // follows. The capacity test above has still been applied.
    if (nullptr == in_target)
    {
        return;
    }
    // Narrow text cannot fail here, as its capacity was checked above; only the conversion to wide
    // text can.
    if (!CToSqlText::Write(text, length, in_target, capacity, in_isWide, in_encoding))
    {
        PostDateTimeTextOverflow(in_listener);
        return;
    }
    if (cut)
    {
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    }
}

// Each source is first spread into a TDWTimestamp, from which the target type then takes its part.
// An invalid source is reported as a bad date-time format here, where ToText reports a field
// overflow. in_target must have room for the value of in_sqlType, as it is stored through
// directly.
void DateTimeToSqlConversion::ToValue(TDWType in_cType, TDWType in_sqlType, const void* in_source,
                                      tolva_int16 in_precision, void* in_target, tolva_signed_native& io_targetLength,
                                      IConversionListener& in_listener)
{
    TDWTimestamp value;
    if (TDW_C_TYPE_DATE == in_cType)
    {
        const SQL_DATE_STRUCT date = ReadCToSqlSource<SQL_DATE_STRUCT>(in_source);
        if (!TDWDate::Validate(date.year, date.month, date.day))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_DATETIME_FORMAT());
            return;
        }
        value = TimestampOfDate(date.year, date.month, date.day);
    }
    else if (TDW_C_TYPE_TIME == in_cType)
    {
        const SQL_TIME_STRUCT time = ReadCToSqlSource<SQL_TIME_STRUCT>(in_source);
        if (!TDWTime::Validate(time.hour, time.minute, time.second, 0))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_DATETIME_FORMAT());
            return;
        }
        // A C TIME has no date, so a fixed one fills the fields. It is replaced for a timestamp
        // target and not read for a TIME target.
        value = TimestampOfDate(1900, 1, 1);
        if (TDW_SQL_TYPE_TIMESTAMP == in_sqlType)
        {
            DateTimeTypesConversion::PutToday(value);
        }
        // Set after PutToday, so the source's time stands whatever that call does to the value.
        value.Hour = time.hour;
        value.Minute = time.minute;
        value.Second = time.second;
    }
    else
    {
        const SQL_TIMESTAMP_STRUCT ts = ReadCToSqlSource<SQL_TIMESTAMP_STRUCT>(in_source);
        if (!TDWTimestamp::Validate(ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second, ts.fraction))
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_DATETIME_FORMAT());
            return;
        }
        value = TimestampOfDate(ts.year, ts.month, ts.day);
        value.Hour = ts.hour;
        value.Minute = ts.minute;
        value.Second = ts.second;
        value.Fraction = ts.fraction;
    }
    const bool fractionFits = DateTimeFractionFits(value.Fraction, DateTimeTypesConversion::ClampPrecision(in_precision));
    if (TDW_SQL_TYPE_DATE == in_sqlType)
    {
        io_targetLength = sizeof(TDWDate);
        // A DATE target takes only midnight: 2024-01-31 00:00:01 is refused and nothing is stored,
        // though the length is already set. This covers the fraction too, so fractionFits is not
        // needed here.
        if ((0 != value.Hour) || (0 != value.Minute) || (0 != value.Second) || (0 != value.Fraction))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        TDWDate date;
        date.Year = value.Year;
        date.Month = value.Month;
        date.Day = value.Day;
        WriteCToSqlTarget(in_target, date);
    }
    else if (TDW_SQL_TYPE_TIME == in_sqlType)
    {
        io_targetLength = sizeof(TDWTime);
        // Tested before the store, so a refused time leaves the target as it was.
        if (!fractionFits)
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        TDWTime time;
        time.Hour = value.Hour;
        time.Minute = value.Minute;
        time.Second = value.Second;
        time.Fraction = value.Fraction;
        WriteCToSqlTarget(in_target, time);
    }
    else
    {
        io_targetLength = sizeof(TDWTimestamp);
        // Stored before the fraction is tested, unlike the TIME branch: the target holds the full
        // fraction even when the overflow is posted.
        WriteCToSqlTarget(in_target, value);
        if (!fractionFits)
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        }
    }
}

} // namespace Support
} // namespace Tolva
