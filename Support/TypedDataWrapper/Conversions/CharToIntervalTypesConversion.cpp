// Interval texts, bare ("1 10:00:00", "2-5") or as literals ("INTERVAL '1 10:00:00' DAY TO SECOND").
#include "Support/TypedDataWrapper/Conversions/CharToIntervalTypesConversion.h"

#include "Support/IntervalParser/IntervalParserFacade.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// The first and last field of each IntervalType, in its numbering.
constexpr IntervalField INTERVAL_TYPE_FIELDS[13][2] = {
    {IF_MONTH, IF_MONTH},   {IF_YEAR, IF_YEAR},     {IF_YEAR, IF_MONTH},    {IF_DAY, IF_DAY},
    {IF_HOUR, IF_HOUR},     {IF_MINUTE, IF_MINUTE}, {IF_SECOND, IF_SECOND}, {IF_DAY, IF_HOUR},
    {IF_DAY, IF_MINUTE},    {IF_DAY, IF_SECOND},    {IF_HOUR, IF_MINUTE},   {IF_HOUR, IF_SECOND},
    {IF_MINUTE, IF_SECOND},
};

// A reader over the text that reports the first problem it meets.
class IntervalTextReader
{
public:
    // The text is borrowed, not copied, so it must outlive the reader. It needs no terminator,
    // because the reading methods stop at the length.
    IntervalTextReader(const tolva_char* in_text, tolva_size_t in_length) : m_text(in_text), m_length(in_length) {}

    void SkipBlanks()
    {
        while ((m_pos < m_length) && (' ' == m_text[m_pos]))
        {
            ++m_pos;
        }
    }
    bool AtEnd() const { return m_pos == m_length; }
    tolva_char Peek(tolva_size_t in_ahead = 0) const
    {
        // Past the end this gives '\0', so callers can test the next character without asking
        // AtEnd first.
        return (m_pos + in_ahead < m_length) ? m_text[m_pos + in_ahead] : '\0';
    }
    // Moves without a bounds check, so call it only after Peek has matched a character. Beyond
    // m_length, AtEnd would stay false and Remaining would wrap around.
    void Skip() { ++m_pos; }
    // Reads a sign if there is one; true for '-'.
    bool ReadSign()
    {
        // A '+' is consumed too but gives false, the same as no sign. Blanks after the sign are
        // not skipped, so "- 5" fails in the ReadNumber that follows.
        const tolva_char c = Peek();
        if (('+' == c) || ('-' == c))
        {
            ++m_pos;
            return '-' == c;
        }
        return false;
    }
    // Digits into out_value, at most 10 kept; out_digits counts them all.
    bool ReadNumber(tolva_uint64& out_value, tolva_size_t& out_digits)
    {
        out_value = 0;
        out_digits = 0;
        while ((m_pos < m_length) && ('0' <= m_text[m_pos]) && ('9' >= m_text[m_pos]))
        {
            // Ten digits fit the 64-bit value; later ones are only counted. "12345678901" gives
            // 1234567890 with 11 digits, and callers reject it by the count. Leading zeros count
            // as digits too.
            if (out_digits < 10)
            {
                out_value = out_value * 10 + static_cast<tolva_uint64>(m_text[m_pos] - '0');
            }
            ++out_digits;
            ++m_pos;
        }
        return 0 != out_digits;
    }
    tolva_size_t Remaining() const { return m_length - m_pos; }
    // Only blanks remain.
    bool RestIsBlank() const
    {
        // Looks ahead without moving m_pos, and is true when nothing is left.
        for (tolva_size_t i = m_pos; i < m_length; ++i)
        {
            if (' ' != m_text[i])
            {
                return false;
            }
        }
        return true;
    }

private:
    const tolva_char* m_text;
    tolva_size_t m_length;
    tolva_size_t m_pos = 0;
};

// The sign tells which end of the range was passed: "-1234567890" is too small, "1234567890" too
// large.
ConversionStatus IntervalTextOverflowBySign(bool in_isNegative)
{
    return in_isNegative ? OVERFLOW_TOO_SMALL : OVERFLOW_TOO_LARGE;
}

// Keeping the precision within 0 to 9 keeps a scaled fraction below 10^9, which fits its 32-bit
// field.
tolva_uint32 IntervalClampPrecision(tolva_int32 in_precision)
{
    return (in_precision < 0) ? 0u : ((in_precision > 9) ? 9u : static_cast<tolva_uint32>(in_precision));
}

// A bare day-time value whose first number is in_lead (or the day, when a
// blank follows it).
ConversionStatus ReadBareDaySecond(const tolva_char* in_text, tolva_size_t in_length, IntervalField in_lead,
                                   tolva_int16 in_secondsPrecision, DaySecondValueStruct& out_value)
{
    IntervalTextReader reader(in_text, in_length);
    reader.SkipBlanks();
    out_value.IsNegative = reader.ReadSign();
    // Indexed by IntervalField. The year and month slots are null, so in_lead must be a day-time
    // field.
    tolva_uint32* const fields[INTERVAL_FIELD_COUNT] = {nullptr, nullptr, &out_value.Day, &out_value.Hour,
                                                        &out_value.Minute, &out_value.Second};
    tolva_uint64 number = 0;
    tolva_size_t digits = 0;
    // Empty or blank text, or a lone sign, ends here.
    if (!reader.ReadNumber(number, digits))
    {
        return INVALID_CHAR_VAL_FOR_CAST;
    }
    // A blank counts as the day separator only when a digit comes right after it. With an hour
    // lead, "1 10:00" starts at the day, while "10 " is still ten hours with a trailing blank.
    IntervalField field = ((' ' == reader.Peek()) && ('0' <= reader.Peek(1)) && ('9' >= reader.Peek(1))) ? IF_DAY
                                                                                                            : in_lead;
    // Seconds written with their minutes (and hours) before them.
    if ((IF_SECOND == field) && (':' == reader.Peek()))
    {
        // Another colon after this one means hours come first: "10:20:30" starts at the hour,
        // "20:30" at the minute. Peek has just seen the colon, so Remaining is at least 1 and the
        // subtraction cannot wrap.
        const tolva_char* rest = in_text + (in_length - reader.Remaining());
        field = (nullptr != memchr(rest + 1, ':', reader.Remaining() - 1)) ? IF_HOUR : IF_MINUTE;
    }
    bool leading = true;
    for (;;)
    {
        // Nine digits fit 32 bits, so the leading field may have that many, and the fields after
        // it two. Only digit counts are tested here; CharIntervalLiteralToDaySecondInterval tests
        // hours, minutes and seconds of literals against their limits.
        if (leading ? (digits > 9) : (digits > 2))
        {
            return leading ? IntervalTextOverflowBySign(out_value.IsNegative) : INVALID_CHAR_VAL_FOR_CAST;
        }
        *fields[field] = static_cast<tolva_uint32>(number);
        // The shift gives the PRESENT_ bits: day 1, hour 2, minute 4, second 8.
        out_value.m_presentFields |= static_cast<tolva_uint8>(1u << (field - IF_DAY));
        ++out_value.NumFields;
        const tolva_char separator = (IF_DAY == field) ? ' ' : ((IF_SECOND == field) ? '.' : ':');
        // The value may stop after any field. Blanks after a day end it when nothing else follows,
        // so they are not taken for the separator before an hour.
        if (reader.AtEnd() || (reader.Peek() != separator) || ((' ' == separator) && reader.RestIsBlank()))
        {
            break;
        }
        reader.Skip();
        if ('.' == separator)
        {
            // A point needs at least one digit after it, so "5." is invalid.
            if (!reader.ReadNumber(number, digits))
            {
                return INVALID_CHAR_VAL_FOR_CAST;
            }
            if (digits > 9)
            {
                return OVERFLOW_INVALID;
            }
            // The digit count keeps the leading zeros that the number loses: ".05" is stored as 2
            // digits with value 5.
            out_value.m_fractionDigits = static_cast<tolva_uint8>(digits);
            out_value.m_fractionAsWritten = static_cast<tolva_uint32>(number);
            const tolva_uint32 precision = IntervalClampPrecision(in_secondsPrecision);
            // Scales the written digits to the wanted precision. At precision 3, ".5" becomes 5 *
            // 100 = 500 and ".123456" becomes 123456 / 1000 = 123. The digits cut off stay
            // available in m_fractionAsWritten.
            out_value.Fraction =
                (digits <= precision)
                    ? static_cast<tolva_uint32>(number * TDWValueSupport::PowerOfTen(precision - static_cast<tolva_uint32>(digits)))
                    : static_cast<tolva_uint32>(number / TDWValueSupport::PowerOfTen(static_cast<tolva_uint32>(digits) - precision));
            break;
        }
        // Cannot run past the seconds, since their only separator is the point and that branch
        // leaves the loop.
        field = static_cast<IntervalField>(field + 1);
        leading = false;
        if (!reader.ReadNumber(number, digits))
        {
            return INVALID_CHAR_VAL_FOR_CAST;
        }
    }
    return reader.RestIsBlank() ? SUCCESS : INVALID_CHAR_VAL_FOR_CAST;
}

// Reads one number or "years-months". A single number goes to m_firstValue whether it means years
// or months; the caller settles that through m_presentFields.
ConversionStatus ReadBareYearMonth(const tolva_char* in_text, tolva_size_t in_length, YearMonthValueStruct& out_value)
{
    IntervalTextReader reader(in_text, in_length);
    reader.SkipBlanks();
    out_value.m_isNegative = reader.ReadSign();
    tolva_uint64 number = 0;
    tolva_size_t digits = 0;
    if (!reader.ReadNumber(number, digits))
    {
        return INVALID_CHAR_VAL_FOR_CAST;
    }
    if (digits > 9)
    {
        return IntervalTextOverflowBySign(out_value.m_isNegative);
    }
    out_value.m_firstValue = static_cast<tolva_uint32>(number);
    out_value.m_hasOneField = true;
    // The dash must touch both numbers: in "2 -5" the reader stops at the blank, and the leftover
    // "-5" makes the text invalid.
    if ('-' == reader.Peek())
    {
        reader.Skip();
        // Months after years run from 0 to 11, so "2-11" is read and "2-12" is not.
        if (!reader.ReadNumber(number, digits) || (digits > 2) || (number > 11))
        {
            return INVALID_CHAR_VAL_FOR_CAST;
        }
        out_value.m_secondValue = static_cast<tolva_uint32>(number);
        out_value.m_hasOneField = false;
    }
    return reader.RestIsBlank() ? SUCCESS : INVALID_CHAR_VAL_FOR_CAST;
}

// The literal when the text is one the parser reads, else false.
bool ParseIntervalLiteral(const tolva_char* in_text, tolva_size_t in_length, IntervalParserFacade* in_parser,
                          IntervalData& out_data)
{
    // A literal needs a quote, so bare text skips the parser altogether.
    if (nullptr == memchr(in_text, '\'', in_length))
    {
        return false;
    }
    IntervalParserFacade temporary;
    IntervalParserFacade& parser = (nullptr != in_parser) ? *in_parser : temporary;
    // Quoted text that does not parse also gives false and goes to the bare reader, which cannot
    // succeed on it because no field or separator takes a quote.
    return parser.Parse(IntervalTextSpan(in_text, in_length), out_data) && out_data.m_intervalValue.has_value();
}

// Sets one bit for each field from in_lead to in_last, counted from in_base. Day to second gives 1
// + 2 + 4 + 8 = 15, hour to minute 2 + 4 = 6.
tolva_uint8 PresentMask(IntervalField in_lead, IntervalField in_last, IntervalField in_base)
{
    tolva_uint8 mask = 0;
    for (int f = in_lead; f <= in_last; ++f)
    {
        mask = static_cast<tolva_uint8>(mask | (1u << (f - in_base)));
    }
    return mask;
}

} // namespace

ConversionStatus CharToIntervalTypesConversion::CharIntervalLiteralToDaySecondInterval(
    const tolva_char* in_text, tolva_size_t in_length, DaySecondValueStruct& out_value, IntervalType in_expectedType,
    IntervalParserFacade* in_parser, tolva_int16 in_secondsPrecision)
{
    out_value = DaySecondValueStruct();
    // The type is used directly as a row index, so it must be one of the 13 types in the table,
    // and a day-time one.
    const IntervalField lead = INTERVAL_TYPE_FIELDS[in_expectedType][0];
    const IntervalField last = INTERVAL_TYPE_FIELDS[in_expectedType][1];
    IntervalData literal;
    if (!ParseIntervalLiteral(in_text, in_length, in_parser, literal))
    {
        return ReadBareDaySecond(in_text, in_length, lead, in_secondsPrecision, out_value);
    }
    if (literal.m_intervalType != in_expectedType)
    {
        return INVALID_CHAR_VAL_FOR_CAST;
    }
    // A seconds precision written in the literal wins over the caller's.
    const tolva_int16 secondsPrecision =
        literal.m_hasSecondsPrecision ? static_cast<tolva_int16>(literal.m_secondsPrecision) : in_secondsPrecision;
    const ConversionStatus status = ReadBareDaySecond(literal.m_intervalValue->data(), literal.m_intervalValue->size(),
                                                      lead, secondsPrecision, out_value);
    // Two minus signs cancel: with one inside the quotes and one before them, true != true leaves
    // the value positive.
    out_value.IsNegative = (out_value.IsNegative != (1 == literal.m_signValue));
    out_value.m_leadingPrecision = literal.m_leadingPrecision;
    out_value.m_hasLeadingFieldPrecision = literal.m_hasLeadingPrecision;
    out_value.m_secondsPrecision = literal.m_secondsPrecision;
    out_value.m_hasSecondsPrecision = literal.m_hasSecondsPrecision;
    if (SUCCESS != status)
    {
        return status;
    }
    // The leading field is free of its usual limit: 30 hours are valid in HOUR TO MINUTE but not
    // in DAY TO HOUR. Fields that were not written are 0 and pass.
    const bool rangesHold = ((IF_HOUR == lead) || (23 >= out_value.Hour)) &&
                            ((IF_MINUTE == lead) || (59 >= out_value.Minute)) &&
                            ((IF_SECOND == lead) || (59 >= out_value.Second));
    // The literal must fill its kind exactly. DAY TO SECOND needs mask 15, so '1 10:00', which
    // gives 7, is rejected.
    if ((PresentMask(lead, last, IF_DAY) != out_value.m_presentFields) || !rangesHold)
    {
        return INVALID_CHAR_VAL_FOR_CAST;
    }
    return SUCCESS;
}

ConversionStatus CharToIntervalTypesConversion::CharIntervalLiteralToYearMonthInterval(
    const tolva_char* in_text, tolva_size_t in_length, YearMonthValueStruct& out_value, IntervalType in_expectedType,
    IntervalParserFacade* in_parser)
{
    out_value = YearMonthValueStruct();
    const IntervalField lead = INTERVAL_TYPE_FIELDS[in_expectedType][0];
    const IntervalField last = INTERVAL_TYPE_FIELDS[in_expectedType][1];
    IntervalData literal;
    const bool isLiteral = ParseIntervalLiteral(in_text, in_length, in_parser, literal);
    if (isLiteral && (literal.m_intervalType != in_expectedType))
    {
        return INVALID_CHAR_VAL_FOR_CAST;
    }
    const ConversionStatus status = isLiteral ? ReadBareYearMonth(literal.m_intervalValue->data(),
                                                                  literal.m_intervalValue->size(), out_value)
                                              : ReadBareYearMonth(in_text, in_length, out_value);
    // A single number takes the bit of the leading field: 2 for a month type, 1 for the types that
    // start with the year. Two numbers give 3.
    out_value.m_presentFields = out_value.m_hasOneField ? PresentMask(lead, lead, IF_YEAR)
                                                        : PresentMask(IF_YEAR, IF_MONTH, IF_YEAR);
    // Bare text is done here and skips the field count test below, so a bare "5" is accepted for
    // YEAR TO MONTH as 5 years.
    if (!isLiteral || (SUCCESS != status))
    {
        return status;
    }
    out_value.m_isNegative = (out_value.m_isNegative != (1 == literal.m_signValue));
    out_value.m_leadingPrecision = literal.m_leadingPrecision;
    out_value.m_hasLeadingFieldPrecision = literal.m_hasLeadingPrecision;
    // One number fits only a single-field type and two only YEAR TO MONTH, so '5' YEAR TO MONTH
    // and '2-5' YEAR are both invalid.
    return (out_value.m_hasOneField == (lead == last)) ? SUCCESS : INVALID_CHAR_VAL_FOR_CAST;
}

void CharToIntervalTypesConversion::ConvertErrorPosting(ConversionStatus in_status, IConversionListener& in_listener)
{
    switch (in_status)
    {
    case INVALID_CHAR_VAL_FOR_CAST:
        in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        break;
    case OVERFLOW_INVALID:
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_INVALID));
        break;
    case OVERFLOW_TOO_SMALL:
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_SMALL));
        break;
    case OVERFLOW_TOO_LARGE:
        in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
        break;
    case FRACTIONAL_TRUNCATION_ROUNDED_UP:
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP));
        break;
    case FRACTIONAL_TRUNCATION_ROUNDED_DOWN:
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN));
        break;
    // SUCCESS, FRAC_TRUNCATION and FAIL post nothing.
    default:
        break;
    }
}

void CharToIntervalTypesConversion::ConvertWarningToErrorPosting(ConversionStatus in_status,
                                                                 IConversionListener& in_listener)
{
    switch (in_status)
    {
    // A value that was rounded up lay below the stored one, so it counts as too small; one rounded
    // down lay above it and counts as too large.
    case FRACTIONAL_TRUNCATION_ROUNDED_UP:
        ConvertErrorPosting(OVERFLOW_TOO_SMALL, in_listener);
        break;
    case FRACTIONAL_TRUNCATION_ROUNDED_DOWN:
        ConvertErrorPosting(OVERFLOW_TOO_LARGE, in_listener);
        break;
    default:
        ConvertErrorPosting(in_status, in_listener);
        break;
    }
}

} // namespace Support
} // namespace Tolva
