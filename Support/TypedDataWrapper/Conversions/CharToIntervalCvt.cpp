// Text into the thirteen interval kinds: the value part of an interval literal ('5', '-1 12:30:15.25', '12:30'.
#include "Support/TypedDataWrapper/Conversions/CharToIntervalCvt.h"

#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <algorithm>

namespace Tolva {
namespace Support {

namespace {

// The fields as the text gave them, before they meet the target's kind.
struct IntervalTextFields
{
    // Indexed by IntervalField. Fields that the text does not give stay 0, and ToInterval relies
    // on this when it adds up the whole array.
    tolva_uint64 m_fields[INTERVAL_FIELD_COUNT] = {};
    // The fraction's digits as a plain number. It has no meaning without the digit count: '.5' and
    // '.05' both give 5, with counts of 1 and 2.
    tolva_uint32 m_fraction = 0;
    tolva_uint32 m_fractionDigits = 0;
    // The fraction counts as a field too, so '12:30.5' has three.
    int m_fieldCount = 0;
    bool m_isNegative = false;
};

bool IsIntervalTextDigit(tolva_char in_char)
{
    return ('0' <= in_char) && ('9' >= in_char);
}

ConversionResult* IntervalTextInvalid()
{
    return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
}

// Reads at most in_maxDigits digits (at least one) at io_begin.
ConversionResult* ReadIntervalDigits(const tolva_char*& io_begin, const tolva_char* in_end, int in_maxDigits,
                                     tolva_uint32& out_value, int& out_digits)
{
    // An empty rest or a character that is no digit is refused here, which is how '3-' or '12::30'
    // fails.
    if ((io_begin == in_end) || !IsIntervalTextDigit(*io_begin))
    {
        return IntervalTextInvalid();
    }
    out_value = 0;
    out_digits = 0;
    // Reading stops at the limit without an error and leaves io_begin on the first unread
    // character, so the caller decides what further digits mean. Callers ask for at most nine
    // digits, and 999999999 fits in 32 bits.
    while ((io_begin != in_end) && IsIntervalTextDigit(*io_begin) && (out_digits < in_maxDigits))
    {
        out_value = 10 * out_value + static_cast<tolva_uint32>(*io_begin - '0');
        ++io_begin;
        ++out_digits;
    }
    return nullptr;
}

// A field: the leading one of up to nine digits (a tenth overflows), the
// others of one or two.
ConversionResult* ReadIntervalField(const tolva_char*& io_begin, const tolva_char* in_end, bool in_isLeading,
                                    bool in_isNegative, tolva_uint32& out_value)
{
    int digits = 0;
    ConversionResult* result = ReadIntervalDigits(io_begin, in_end, in_isLeading ? 9 : 2, out_value, digits);
    // A digit still waiting means the field was longer than its limit. '1234567890' as the leading
    // field is an overflow by sign, while the '345' in '12:345' is simply invalid text.
    if ((nullptr == result) && (io_begin != in_end) && IsIntervalTextDigit(*io_begin))
    {
        return in_isLeading ? SqlToSqlCvt::IntervalOverflowBySign(in_isNegative) : IntervalTextInvalid();
    }
    return result;
}

// The sign, then the text without the blanks around it; false when nothing is left.
bool TrimIntervalText(const tolva_char*& io_text, tolva_size_t& io_length, bool& out_isNegative)
{
    // LTrimAndGetSign moves the text's start and length past what it consumes. Its result is true
    // for a value that is not negative, hence the negation.
    out_isNegative = !ConversionUtilities::LTrimAndGetSign(io_text, io_length);
    while ((0 < io_length) && (' ' == io_text[io_length - 1]))
    {
        --io_length;
    }
    return 0 < io_length;
}

// "D H:M:S.F", starting with the field the first separator shows.
ConversionResult* ReadDayTimeText(const tolva_char* in_text, tolva_size_t in_length, IntervalTextFields& out_fields)
{
    if (!TrimIntervalText(in_text, in_length, out_fields.m_isNegative))
    {
        return IntervalTextInvalid();
    }
    const tolva_char* const end = in_text + in_length;
    // The first character that is no digit shows which field the text starts with. A text of
    // digits alone keeps IF_DAY, and ToInterval later moves that number to the target's leading
    // field.
    const tolva_char* separator = std::find_if(in_text, end, [](tolva_char c) { return !IsIntervalTextDigit(c); });
    IntervalField field = IF_DAY;
    if (separator != end)
    {
        switch (*separator)
        {
        case ' ':
            break;
        case '.':
            field = IF_SECOND;
            break;
        case ':':
        {
            // '12:30.5' is minutes, seconds and fraction; '12:30' hours and minutes.
            const tolva_char* next =
                std::find_if(separator + 1, end, [](tolva_char c) { return !IsIntervalTextDigit(c); });
            field = ((next != end) && ('.' == *next)) ? IF_MINUTE : IF_HOUR;
            break;
        }
        default:
            return IntervalTextInvalid();
        }
    }
    // The character that must follow each field, indexed by IntervalField. The first two entries
    // belong to year and month, which this reader does not reach.
    static const tolva_char SEPARATORS[INTERVAL_FIELD_COUNT] = {0, 0, ' ', ':', ':', '.'};
    const tolva_char* at = in_text;
    // '1 12:30:15.25' passes through day 1, hour 12, minute 30 and second 15, then leaves the loop
    // at the point with 25 still to read. The first field alone may have nine digits.
    for (bool isLeading = true;; isLeading = false)
    {
        ++out_fields.m_fieldCount;
        tolva_uint32 value = 0;
        ConversionResult* result = ReadIntervalField(at, end, isLeading, out_fields.m_isNegative, value);
        if (nullptr != result)
        {
            return result;
        }
        out_fields.m_fields[field] = value;
        if (at == end)
        {
            return nullptr;
        }
        if (SEPARATORS[field] != *at)
        {
            return IntervalTextInvalid();
        }
        // A separator with nothing after it is no field at all.
        if (++at == end)
        {
            return IntervalTextInvalid();
        }
        if (IF_SECOND == field)
        {
            break;
        }
        field = static_cast<IntervalField>(field + 1);
    }
    ++out_fields.m_fieldCount;
    int digits = 0;
    ConversionResult* result = ReadIntervalDigits(at, end, 9, out_fields.m_fraction, digits);
    if (nullptr != result)
    {
        return result;
    }
    out_fields.m_fractionDigits = static_cast<tolva_uint32>(digits);
    // Characters left after nine fraction digits: more digits are a field overflow, anything else
    // is invalid text.
    if (at != end)
    {
        return std::all_of(at, end, IsIntervalTextDigit)
                   ? ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID)
                   : IntervalTextInvalid();
    }
    return nullptr;
}

// "Y-M" or "Y"; the month below 12.
ConversionResult* ReadYearMonthText(const tolva_char* in_text, tolva_size_t in_length, IntervalTextFields& out_fields)
{
    // A single number is stored as years whatever the target is. ToInterval moves it, so '14' for
    // a month target becomes 14 months.
    if (!TrimIntervalText(in_text, in_length, out_fields.m_isNegative))
    {
        return IntervalTextInvalid();
    }
    const tolva_char* const end = in_text + in_length;
    const tolva_char* at = in_text;
    tolva_uint32 years = 0;
    ConversionResult* result = ReadIntervalField(at, end, true, out_fields.m_isNegative, years);
    if (nullptr != result)
    {
        return result;
    }
    out_fields.m_fields[IF_YEAR] = years;
    out_fields.m_fieldCount = 1;
    if (at == end)
    {
        return nullptr;
    }
    if ('-' != *at++)
    {
        return IntervalTextInvalid();
    }
    tolva_uint32 months = 0;
    result = ReadIntervalField(at, end, false, out_fields.m_isNegative, months);
    if (nullptr != result)
    {
        return result;
    }
    // Months are not carried into years here, so '3-12' is refused, as is text after the month.
    if ((at != end) || (months >= 12))
    {
        return IntervalTextInvalid();
    }
    out_fields.m_fields[IF_MONTH] = months;
    out_fields.m_fieldCount = 2;
    return nullptr;
}

} // namespace

// Works in stages: read the text by family, assign ambiguous fields to the target's kind, add
// everything up in one unit, spread the total over the target's fields, then scale the fraction.
// io_value may be partly changed when an error is returned, so the caller must look at the result
// before using it.
ConversionResult* SqlToSqlIntervalText::ToInterval(const tolva_char* in_text, tolva_size_t in_length,
                                                   tolva_int16 in_precision, tolva_unsigned_native in_leadingPrecision,
                                                   IntervalValueFields& io_value)
{
    const IntervalShape& shape = io_value.m_shape;
    IntervalTextFields text;
    ConversionResult* result =
        shape.IsYearMonth() ? ReadYearMonthText(in_text, in_length, text) : ReadDayTimeText(in_text, in_length, text);
    if (nullptr != result)
    {
        return result;
    }
    io_value.m_isNegative = text.m_isNegative;
    if (1 == text.m_fieldCount)
    {
        // A bare number is the target's leading field.
        const IntervalField first = shape.IsYearMonth() ? IF_YEAR : IF_DAY;
        // The number is saved and its old place cleared before the leading field is set. When both
        // are the same field, as with a day target, another order would lose the value.
        const tolva_uint64 number = text.m_fields[first];
        text.m_fields[first] = 0;
        text.m_fields[shape.m_lead] = number;
    }
    else if ((2 == text.m_fieldCount) && (IF_MINUTE <= shape.m_lead) && shape.HasSeconds() &&
             (0 == text.m_fields[IF_DAY]) && (0 == text.m_fields[IF_SECOND]) && (0 == text.m_fractionDigits))
    {
        // Two fields read as hours and minutes are minutes and seconds here.
        text.m_fields[IF_SECOND] = text.m_fields[IF_MINUTE];
        // The move runs from the finer field to the coarser one, so that no value is overwritten
        // before it is copied: '12:30' read as hour 12, minute 30 becomes minute 12, second 30.
        // '5.5' also counts two fields, but its fraction digit keeps it out of this branch.
        text.m_fields[IF_MINUTE] = text.m_fields[IF_HOUR];
        text.m_fields[IF_HOUR] = 0;
    }
    if ((2 == text.m_fieldCount) && (IF_YEAR == shape.m_last))
    {
        // Years and months into years alone.
        return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID);
    }
    // The total in the smallest unit, carried into the target's fields.
    tolva_uint64 total = 0;
    // Year and month fields add up in months, day and time fields in seconds. Nine digits of days
    // times 86400 stay far below the 64-bit limit.
    for (int f = IF_YEAR; f < INTERVAL_FIELD_COUNT; ++f)
    {
        total += text.m_fields[f] * IntervalUnit(static_cast<IntervalField>(f));
    }
    const tolva_uint64 lastUnit = IntervalUnit(shape.m_last);
    // A remainder means that the text is finer than the target can hold. '1 12:30' for day to hour
    // is 131400 seconds, which leaves 1800 after whole hours, so it is refused and not cut. A
    // fraction of zeros is accepted.
    if ((0 != total % lastUnit) || (!shape.HasSeconds() && (0 != text.m_fraction)))
    {
        return ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(CONV_OVERFLOW_INVALID);
    }
    tolva_uint64 fields[INTERVAL_FIELD_COUNT] = {};
    // Spreading the total is what carries large fields: '1 30:00' for day to hour is 54 hours,
    // which gives 2 days and 6 hours.
    SpreadIntervalTotal(shape, total / lastUnit, fields);
    // The digits are counted after the carry. '9 24:00' becomes 10 days and overflows a leading
    // precision of 1, although the text had one digit there.
    if (TDWValueSupport::DigitCount(fields[shape.m_lead]) > in_leadingPrecision)
    {
        return SqlToSqlCvt::IntervalOverflowBySign(text.m_isNegative);
    }
    for (int f = shape.m_lead; f <= shape.m_last; ++f)
    {
        io_value.m_fields[f] = static_cast<tolva_uint32>(fields[f]);
    }
    if (!IsValidIntervalValue(io_value))
    {
        return IntervalTextInvalid();
    }
    if (!shape.HasSeconds())
    {
        return nullptr;
    }
    // The fraction in units of 10^-p seconds; digits beyond p are cut.
    const tolva_uint32 precision = static_cast<tolva_uint32>(std::min<tolva_int16>(std::max<tolva_int16>(in_precision, 0), 9));
    const tolva_uint32 digits = text.m_fractionDigits;
    // Padding restores the scale: '.05' at precision 3 is 5 with two digits, so it becomes 50.
    // Digits and padding together make at most nine places, which fits in 32 bits.
    if (digits <= precision)
    {
        io_value.m_fraction = static_cast<tolva_uint32>(text.m_fraction * TDWValueSupport::PowerOfTen(precision - digits));
        return nullptr;
    }
    const tolva_uint64 factor = TDWValueSupport::PowerOfTen(digits - precision);
    io_value.m_fraction = static_cast<tolva_uint32>(text.m_fraction / factor);
    // The warning depends on what was cut: at precision 2, '.256' gives 25 with a warning and
    // '.250' gives 25 without one. The value is complete in both cases, and the converter writes
    // it despite the warning.
    return (0 != text.m_fraction % factor) ? SqlToSqlCvt::FractionDropped(text.m_isNegative) : nullptr;
}

} // namespace Support
} // namespace Tolva
