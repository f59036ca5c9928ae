// DATE, TIME and TIMESTAMP values as text and as the ODBC date-time structures.
#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"

#include "Support/PlatformAbstraction/ICU/EncodingInfo.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/CvtLength.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cstring>
#include <ctime>
#include <sqltypes.h>

namespace Tolva {
namespace Support {

namespace {

// A field of in_width digits with leading zeros; returns the end.
tolva_char* PutDateTimeDigits(tolva_char* out_text, tolva_uint32 in_value, int in_width)
{
    // Fills from the last position backwards and keeps only the low in_width digits: 7 at width 2
    // gives "07", but 123 gives "23". Callers must range-check values first where that matters. No
    // terminator is written.
    for (int i = in_width - 1; i >= 0; --i)
    {
        out_text[i] = static_cast<tolva_char>('0' + in_value % 10);
        in_value /= 10;
    }
    return out_text + in_width;
}

// Non-zero digits of a nine-digit fraction after its first in_kept digits.
bool DropsFractionDigits(tolva_uint32 in_fraction, tolva_uint32 in_kept)
{
    // For 123400000 and 3 kept digits the divisor is 10^6 and the remainder 400000, so digits are
    // lost; with 4 kept the divisor is 10^5 and nothing is.
    return 0 != in_fraction % static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(9 - in_kept));
}

// The first in_written characters and a terminator, narrow or wide.
void DeliverDateTimeText(const tolva_char* in_text, tolva_signed_native in_written, void* in_target,
                         tolva_signed_native in_capacity, bool in_isWide, EncodingType in_encoding,
                         IConversionListener& in_listener)
{
    // The narrow branch relies on the caller having made sure that in_written + 1 bytes fit. The
    // wide branch hands in_capacity to the converter and posts an error when it reports failure.
    if (!in_isWide)
    {
        memcpy(in_target, in_text, static_cast<size_t>(in_written));
        static_cast<tolva_char*>(in_target)[in_written] = '\0';
    }
    else if (!UnicodeStringTypesConversion::ConvertFromChar(in_text, in_written, in_target, in_capacity, in_encoding))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
    }
}

// Bytes per character of the target, the factor between character counts and the byte lengths
// callers see; a date of 10 characters is 20 bytes with two-byte units.
tolva_signed_native DateTimeUnit(bool in_isWide, EncodingType in_encoding)
{
    return in_isWide ? EncodingInfo::GetNumBytesInCodeUnit(in_encoding) : 1;
}

void PostDateTimeFractionDropped(IConversionListener& in_listener)
{
    in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
}

} // namespace

SQL_TIMESTAMP_STRUCT DateTimeTypesConversion::ToTimestampStructure(const TDWTimestamp& in_value)
{
    SQL_TIMESTAMP_STRUCT timestamp;
    memset(&timestamp, 0, sizeof(timestamp));
    timestamp.year = in_value.Year;
    timestamp.month = in_value.Month;
    timestamp.day = in_value.Day;
    timestamp.hour = in_value.Hour;
    timestamp.minute = in_value.Minute;
    timestamp.second = in_value.Second;
    timestamp.fraction = in_value.Fraction;
    return timestamp;
}

// Truncates without rounding: 123456789 at precision 3 drops 456789, leaves 123000000 and returns
// true. Precision 9 or more drops nothing.
bool DateTimeTypesConversion::ReduceFraction(tolva_uint32& io_fraction, tolva_uint32 in_precision)
{
    // Constant divisors: each remainder is a multiplication, not a division.
    tolva_uint32 dropped = 0;
    switch (in_precision)
    {
    case 0: dropped = io_fraction % 1000000000u; break;
    case 1: dropped = io_fraction % 100000000u; break;
    case 2: dropped = io_fraction % 10000000u; break;
    case 3: dropped = io_fraction % 1000000u; break;
    case 4: dropped = io_fraction % 100000u; break;
    case 5: dropped = io_fraction % 10000u; break;
    case 6: dropped = io_fraction % 1000u; break;
    case 7: dropped = io_fraction % 100u; break;
    case 8: dropped = io_fraction % 10u; break;
    default: break;
    }
    io_fraction -= dropped;
    return 0 != dropped;
}

tolva_char* DateTimeTypesConversion::PutDate(tolva_char* out_text, tolva_int16 in_year, tolva_uint16 in_month,
                                             tolva_uint16 in_day)
{
    if (in_year < 0)
    {
        *out_text++ = '-';
    }
    // The negation happens in int after promotion, so even the lowest 16-bit year does not
    // overflow. The sign is written separately and adds one character to the text.
    out_text = PutDateTimeDigits(out_text, static_cast<tolva_uint32>((in_year < 0) ? -in_year : in_year), 4);
    *out_text++ = '-';
    out_text = PutDateTimeDigits(out_text, in_month, 2);
    *out_text++ = '-';
    return PutDateTimeDigits(out_text, in_day, 2);
}

tolva_char* DateTimeTypesConversion::PutTime(tolva_char* out_text, tolva_uint16 in_hour, tolva_uint16 in_minute,
                                             tolva_uint16 in_second, tolva_uint32 in_fraction,
                                             tolva_uint32 in_precision)
{
    out_text = PutDateTimeDigits(out_text, in_hour, 2);
    *out_text++ = ':';
    out_text = PutDateTimeDigits(out_text, in_minute, 2);
    *out_text++ = ':';
    out_text = PutDateTimeDigits(out_text, in_second, 2);
    if (0 != in_precision)
    {
        *out_text++ = '.';
        // Division keeps the leading digits: fraction 120000000 at precision 3 is divided by 10^6
        // and gives 120. Leading zeros survive through the fixed width, so 5000000 gives "005".
        out_text = PutDateTimeDigits(out_text, in_fraction / static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(9 - in_precision)),
                                     static_cast<int>(in_precision));
    }
    return out_text;
}

// Sets only the date fields; the caller must fill in the time of day itself.
void DateTimeTypesConversion::PutToday(TDWTimestamp& io_timestamp)
{
    const time_t now = time_t(std::time(nullptr));
    struct tm local;
    localtime_r(&now, &local);
    io_timestamp.Year = static_cast<tolva_int16>(local.tm_year + 1900);
    io_timestamp.Month = static_cast<tolva_uint16>(local.tm_mon + 1);
    io_timestamp.Day = static_cast<tolva_uint16>(local.tm_mday);
}

// Keeps the precision in 0 to 9, so that 9 minus it is a usable exponent for PowerOfTen and a
// fraction takes at most nine digits.
tolva_uint32 DateTimeTypesConversion::ClampPrecision(tolva_int16 in_precision)
{
    return (in_precision < 0) ? 0u : ((in_precision > 9) ? 9u : static_cast<tolva_uint32>(in_precision));
}

// An invalid date is refused with io_targetLength untouched. Otherwise io_targetLength carries the
// buffer's capacity in and the full text length in bytes, without the terminator, out.
void DateTimeTypesConversion::DateToText(const TDWDate& in_date, void* in_target, tolva_signed_native& io_targetLength,
                                         bool in_isWide, EncodingType in_encoding, IConversionListener& in_listener)
{
    if (!TDWDate::Validate(in_date.Year, in_date.Month, in_date.Day))
    {
        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        return;
    }
    tolva_char text[16];
    const tolva_signed_native length = PutDate(text, in_date.Year, in_date.Month, in_date.Day) - text;
    // The capacity has to be read before io_targetLength is overwritten with the result.
    const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
    const tolva_signed_native unit = DateTimeUnit(in_isWide, in_encoding);
    io_targetLength = length * unit;
    if (nullptr == in_target)
    {
        return;
    }
    // Equality fails too, because the terminator needs a byte: 10 characters need a capacity of
    // 11. A wide target is judged by the converter's return value in DeliverDateTimeText.
    if (!in_isWide && (capacity <= length))
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
        return;
    }
    DeliverDateTimeText(text, length, in_target, capacity, in_isWide, in_encoding, in_listener);
}

// Hours, minutes and seconds are never cut; only fraction digits may be given up for a short
// buffer, in narrow and wide text alike. The length reported is that of the full text at the
// column's precision, even when fewer characters are written.
void DateTimeTypesConversion::TimeToText(const TDWTime& in_time, tolva_int16 in_precision, bool in_keepZeroFraction,
                                         void* in_target, tolva_signed_native& io_targetLength, bool in_isWide,
                                         EncodingType in_encoding, IConversionListener& in_listener)
{
    if (!TDWTime::Validate(in_time.Hour, in_time.Minute, in_time.Second, in_time.Fraction))
    {
        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        return;
    }
    const tolva_uint32 precision = ClampPrecision(in_precision);
    // A zero fraction is shown only on request, so 10:20:30 at precision 3 is 8 characters long
    // without the flag and 12, as 10:20:30.000, with it.
    const bool shown = (0 != precision) && ((0 != in_time.Fraction) || in_keepZeroFraction);
    tolva_char text[32];
    const tolva_signed_native length =
        PutTime(text, in_time.Hour, in_time.Minute, in_time.Second, in_time.Fraction, shown ? precision : 0) - text;
    const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
    const tolva_signed_native unit = DateTimeUnit(in_isWide, in_encoding);
    io_targetLength = length * unit;
    if (nullptr == in_target)
    {
        return;
    }
    const tolva_signed_native characters = capacity / unit;
    tolva_signed_native written = length;
    tolva_uint32 kept = precision;
    if (characters < length + 1)
    {
        // Ten characters are the eight of HH:MM:SS, the point and the terminator. Without a shown
        // fraction there is nothing that may be cut, so the value is refused.
        if (!shown || (characters < 10))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        // With room for 12 characters, 2 digits are kept and 11 characters written, such as
        // 10:20:30.12. With room for 10, no digit is kept and the point goes as well, leaving 8.
        kept = static_cast<tolva_uint32>(characters - 10);
        written = (0 == kept) ? 8 : characters - 1;
    }
    // Every digit that does not reach the buffer is reported, those beyond
    // the precision as well as those cut for room.
    if (shown && DropsFractionDigits(in_time.Fraction, kept))
    {
        in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
    }
    DeliverDateTimeText(text, written, in_target, capacity, in_isWide, in_encoding, in_listener);
}

// Differs from TimeToText in two ways: only narrow text is shortened, while wide text is passed on
// whole, and digits beyond the column's precision are dropped without a notice.
void DateTimeTypesConversion::TimestampToText(const TDWTimestamp& in_timestamp, tolva_int16 in_precision,
                                              bool in_keepZeroFraction, void* in_target,
                                              tolva_signed_native& io_targetLength, bool in_isWide,
                                              EncodingType in_encoding, IConversionListener& in_listener)
{
    // Not validated, but every field must fit its width.
    const TDWTimestamp& ts = in_timestamp;
    // PutDateTimeDigits would silently keep just the low digits of a wider value. This is a width
    // check only, so month 13 passes.
    if ((ts.Year > 9999) || (ts.Year < -9999) || (ts.Month > 99) || (ts.Day > 99) || (ts.Hour > 99) ||
        (ts.Minute > 99) || (ts.Second > 99) || (ts.Fraction > 999999999))
    {
        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        return;
    }
    const tolva_uint32 precision = ClampPrecision(in_precision);
    const bool shown = (0 != precision) && ((0 != ts.Fraction) || in_keepZeroFraction);
    tolva_char text[40];
    tolva_char* end = PutDate(text, ts.Year, ts.Month, ts.Day);
    *end++ = ' ';
    const tolva_signed_native length =
        PutTime(end, ts.Hour, ts.Minute, ts.Second, ts.Fraction, shown ? precision : 0) - text;
    const tolva_signed_native capacity = CvtLength::GetLength(io_targetLength);
    const tolva_signed_native unit = DateTimeUnit(in_isWide, in_encoding);
    io_targetLength = length * unit;
    if (nullptr == in_target)
    {
        return;
    }
    tolva_signed_native written = length;
    if (!in_isWide && (capacity < length + 1))
    {
        const tolva_signed_native shownDigits = shown ? static_cast<tolva_signed_native>(precision) : 0;
        if (!shown || (capacity < length + 1 - shownDigits))
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
            return;
        }
        // With length 26, 6 digits and capacity 24, three characters are missing, so 3 digits are
        // kept and 23 characters written. At capacity 21 no digit is kept and the point is left
        // out too, which gives 19.
        const tolva_uint32 kept = static_cast<tolva_uint32>(shownDigits - (length + 1 - capacity));
        written = (0 == kept) ? length - shownDigits - 1 : capacity - 1;
        // Digits of the column's precision cut for lack of room.
        const tolva_uint32 shownFraction = ts.Fraction / static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(9 - precision));
        // Fraction 123400000 at precision 6 shows 123400; keeping 3 digits leaves the remainder
        // 400 and posts a notice, whereas 123000 would lose only zeros and post none.
        if (0 != shownFraction % static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(precision - kept)))
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
        }
    }
    DeliverDateTimeText(text, written, in_target, capacity, in_isWide, in_encoding, in_listener);
}

// Fills one timestamp from whichever source, then takes from it the fields the target structure
// has. The truncation notice is posted after the copy, so the value is delivered along with it,
// and a null target gets the length and the notice too.
void DateTimeTypesConversion::ToStructure(TDWType in_source, TDWType in_target, const void* in_value,
                                          tolva_int16 in_precision, void* out_target,
                                          tolva_signed_native& io_targetLength, IConversionListener& in_listener)
{
    // Every source read as a timestamp: a date at midnight, a time on today's date.
    TDWTimestamp value;
    // Set for timestamp sources only; a time source turned into a date gets a notice just for a
    // non-zero fraction.
    bool dropsTime = false;
    if (TDW_SQL_TYPE_DATE == in_source)
    {
        const TDWDate& date = *static_cast<const TDWDate*>(in_value);
        value = TDWTimestamp();
        value.Year = date.Year;
        value.Month = date.Month;
        value.Day = date.Day;
        value.Hour = value.Minute = value.Second = 0;
        value.Fraction = 0;
    }
    else if (TDW_SQL_TYPE_TIME == in_source)
    {
        const TDWTime& time = *static_cast<const TDWTime*>(in_value);
        // The fraction is passed as 0 because a time structure has no field for it. For other
        // targets the time fields are not validated here.
        if ((TDW_C_TYPE_TIME == in_target) && !TDWTime::Validate(time.Hour, time.Minute, time.Second, 0))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        PutToday(value);
        value.Hour = time.Hour;
        value.Minute = time.Minute;
        value.Second = time.Second;
        value.Fraction = time.Fraction;
    }
    else
    {
        value = *static_cast<const TDWTimestamp*>(in_value);
        dropsTime = (0 != value.Hour) || (0 != value.Minute) || (0 != value.Second);
    }
    bool truncated = false;
    if (TDW_C_TYPE_DATE == in_target)
    {
        io_targetLength = sizeof(SQL_DATE_STRUCT);
        SQL_DATE_STRUCT date = {value.Year, value.Month, value.Day};
        truncated = dropsTime || (0 != value.Fraction);
        if (nullptr != out_target)
        {
            memcpy(out_target, &date, sizeof(date));
        }
    }
    else if (TDW_C_TYPE_TIME == in_target)
    {
        io_targetLength = sizeof(SQL_TIME_STRUCT);
        SQL_TIME_STRUCT time = {value.Hour, value.Minute, value.Second};
        truncated = 0 != value.Fraction;
        if (nullptr != out_target)
        {
            memcpy(out_target, &time, sizeof(time));
        }
    }
    else
    {
        io_targetLength = sizeof(SQL_TIMESTAMP_STRUCT);
        if (TDW_SQL_TYPE_DATE != in_source)
        {
            truncated = ReduceFraction(value.Fraction, ClampPrecision(in_precision));
        }
        const SQL_TIMESTAMP_STRUCT timestamp = ToTimestampStructure(value);
        if (nullptr != out_target)
        {
            memcpy(out_target, &timestamp, sizeof(timestamp));
        }
    }
    if (truncated)
    {
        PostDateTimeFractionDropped(in_listener);
    }
}

} // namespace Support
} // namespace Tolva
