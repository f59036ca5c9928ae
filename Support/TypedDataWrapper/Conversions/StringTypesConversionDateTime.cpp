// The date, time and timestamp readers of StringTypesConversion.
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"

#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// Cuts an ODBC escape such as "{d '...'}" down to its inner text; false when
// the text does not carry that escape.
bool UnwrapDateTimeEscape(const tolva_char*& io_text, tolva_size_t& io_length, const char* in_prefix)
{
    // in_prefix includes the opening quote, as in "{d '", and must match exactly, letter case and
    // single blank included.
    const tolva_size_t prefix = strlen(in_prefix);
    // The length test comes first so that neither memcmp reads outside the text and the prefix
    // cannot overlap the closing "'}".
    if ((io_length < prefix + 2) || (0 != memcmp(io_text, in_prefix, prefix)) ||
        (0 != memcmp(io_text + io_length - 2, "'}", 2)))
    {
        return false;
    }
    // For "{d '2024-01-31'}" 4 characters go at the front and 2 at the end, so a length of 16
    // becomes 10. Blanks just inside the quotes are trimmed as well.
    io_text += prefix;
    io_length -= prefix + 2;
    ConversionUtilities::TrimBlanks(io_text, io_length);
    return true;
}

// The escapes that a text starting with '{' may be, each with the length
// it must pass; false when it is none of them.
bool UnwrapFirstDateTimeEscape(const tolva_char*& io_text, tolva_size_t& io_length, const char* in_prefix,
                               tolva_size_t in_minimumLength)
{
    // The minimum length is longer than the prefix, which keeps strncmp inside the text. Once the
    // prefix matches, that escape alone decides; the "{ts '" form is not tried after it.
    if ((io_length > in_minimumLength) && (0 == strncmp(io_text, in_prefix, strlen(in_prefix))))
    {
        return UnwrapDateTimeEscape(io_text, io_length, in_prefix);
    }
    // Date and time readers also take a timestamp escape. "{ts '2024-01-31 12:30:45'}" has 26
    // characters and just passes.
    return (io_length > 25) && UnwrapDateTimeEscape(io_text, io_length, "{ts '");
}

// The fraction cut to in_precision digits when the text shows more of them.
void CutTextFraction(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion, tolva_int16 in_precision,
                 tolva_uint32& io_fraction, IConversionListener& in_listener)
{
    // Clamped to 0 to 9 because 9 - precision is used as a power of ten below.
    const tolva_int16 precision = (in_precision < 0) ? 0 : ((in_precision > 9) ? 9 : in_precision);
    // Searches backwards, so point ends just after the last '.', or at 0 when there is none. In
    // "12:30:45.123456" it is 9, which leaves 6 digits.
    tolva_size_t point = in_length;
    while ((0 < point) && ('.' != in_text[point - 1]))
    {
        --point;
    }
    if (0 == point)
    {
        return;
    }
    const tolva_size_t digits = in_length - point;
    if (digits <= static_cast<tolva_size_t>(precision))
    {
        return;
    }
    // The fraction is in nanoseconds. At precision 3 the unit is 1000000, so 123456000 drops
    // 456000 and keeps 123000000.
    const tolva_uint32 unit = static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(9 - precision));
    const tolva_uint32 dropped = io_fraction % unit;
    // Extra digits that are all zero lose nothing and are accepted silently, in both directions.
    if (0 == dropped)
    {
        return;
    }
    // The error leaves io_fraction uncut; only the warning path below changes it.
    if (in_isCConversion)
    {
        in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        return;
    }
    io_fraction -= dropped;
    in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
}

// Used by the date and timestamp readers for empty text and for an escape that does not unwrap;
// the SQLSTATE depends on the direction.
void PostEmptyDateTime(bool in_isCConversion, IConversionListener& in_listener)
{
    in_listener.Post(in_isCConversion ? ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST()
                                      : ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
}

} // namespace

void StringTypesConversion::StringToDate(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion,
                                         tolva_int16& out_year, tolva_uint16& out_month, tolva_uint16& out_day,
                                         IConversionListener& in_listener)
{
    // Read before the trim, so only a '{' that is the very first character counts as an escape.
    const bool escaped = (0 < in_length) && ('{' == in_text[0]);
    ConversionUtilities::TrimBlanks(in_text, in_length);
    if ((0 == in_length) || (escaped && !UnwrapFirstDateTimeEscape(in_text, in_length, "{d '", 15)))
    {
        PostEmptyDateTime(in_isCConversion, in_listener);
        return;
    }
    const TDWTimestamp value(in_text, in_length, false);
    // A leading minus moves the first separator by one: it is at index 4 in "2024-01-31" and at 5
    // in "-0044-03-15". Requiring '-' there refuses text with no date, such as "12:30:45".
    const tolva_size_t year = ((0 < in_length) && ('-' == in_text[0])) ? 5 : 4;
    if (!value.IsValid() || (in_length <= year) || ('-' != in_text[year]))
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return;
    }
    out_year = value.Year;
    out_month = value.Month;
    out_day = value.Day;
    // The date is already stored, so the warning comes with a usable result. A time of 00:00:00 is
    // dropped without a word.
    if ((0 != value.Hour) || (0 != value.Minute) || (0 != value.Second) || (0 != value.Fraction))
    {
        in_listener.Post(in_isCConversion
                             ? ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW()
                             : ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
    }
}

void StringTypesConversion::StringToTime(const tolva_char* in_text, tolva_size_t in_length, bool in_isCConversion,
                                         tolva_int16 in_precision, tolva_uint16& out_hour, tolva_uint16& out_minute,
                                         tolva_uint16& out_second, tolva_uint32& out_fraction,
                                         IConversionListener& in_listener)
{
    ConversionUtilities::TrimBlanks(in_text, in_length);
    // Here '{' is tested after the trim, and empty text is an invalid character value for both
    // directions. "{t '12:30:45'}" has 14 characters and passes the minimum of 13.
    if ((0 == in_length) || (('{' == in_text[0]) && !UnwrapFirstDateTimeEscape(in_text, in_length, "{t '", 13)))
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return;
    }
    const TDWTimestamp value(in_text, in_length, false);
    // A date alone also shows a time of zero, so midnight counts only if the text has a ':'.
    // "00:00:00" passes and "2024-01-31" is refused.
    const bool midnight = (0 == value.Hour) && (0 == value.Minute) && (0 == value.Second);
    if (!value.IsValid() || (midnight && (nullptr == memchr(in_text, ':', in_length))))
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return;
    }
    out_hour = value.Hour;
    out_minute = value.Minute;
    out_second = value.Second;
    out_fraction = value.Fraction;
    // Comes after all four outputs are set, as it cuts out_fraction in place.
    CutTextFraction(in_text, in_length, in_isCConversion, in_precision, out_fraction, in_listener);
}

void StringTypesConversion::StringToTimestamp(const tolva_char* in_text, tolva_size_t in_length,
                                              bool in_isCConversion, tolva_int16 in_precision,
                                              TDWTimestamp& out_timestamp, IConversionListener& in_listener)
{
    const bool escaped = (0 < in_length) && ('{' == in_text[0]);
    ConversionUtilities::TrimBlanks(in_text, in_length);
    // Only the "{ts '" escape is unwrapped here. Text with a brace but at most 25 characters goes
    // to the TDWTimestamp parser unchanged.
    if ((0 == in_length) || (escaped && (in_length > 25) && !UnwrapDateTimeEscape(in_text, in_length, "{ts '")))
    {
        PostEmptyDateTime(in_isCConversion, in_listener);
        return;
    }
    // Assigned before it is checked, so after an error the caller holds an invalid timestamp and
    // not its earlier value.
    out_timestamp = TDWTimestamp(in_text, in_length, false);
    if (!out_timestamp.IsValid())
    {
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        return;
    }
    CutTextFraction(in_text, in_length, in_isCConversion, in_precision, out_timestamp.Fraction, in_listener);
}

void StringTypesConversion::ConvertWCharToTimestamp(const void* in_data, tolva_signed_native in_length,
                                                    EncodingType in_encoding, TDWTimestamp& out_timestamp,
                                                    tolva_int16 in_precision, IConversionListener& in_listener)
{
    UnicodeStringTypesConversion::WithNarrowText(
        in_data, in_length, in_encoding, in_listener, [&](const tolva_char* in_text, tolva_size_t in_textLength) {
            // Passes false for in_isCConversion, so surplus fraction digits are cut with a warning
            // and not refused.
            StringToTimestamp(in_text, in_textLength, false, in_precision, out_timestamp, in_listener);
        });
}

} // namespace Support
} // namespace Tolva
