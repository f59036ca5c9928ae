// CharToIntervalTypesConversion: the fields that the text gave, folded into
// the fields of the C interval, checked and written.
#include "Support/TypedDataWrapper/Conversions/CharToIntervalTypesConversion.h"

#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/Conversions/UnicodeStringTypesConversion.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

#include <algorithm>
#include <cstring>

namespace Tolva {
namespace Support {

namespace {

// What both families of text are reduced to before the C and SQL writers check it. A fold reports
// success even when something was cut, and leaves it to the writers to post that.
struct FoldedInterval
{
    // 64 bits wide because a total carried into the leading field can exceed 32 bits. The writers
    // test for this before they narrow the value.
    tolva_uint64 m_fields[INTERVAL_FIELD_COUNT] = {};
    // In units of 10^-p seconds, where p is the target's precision limited to 0 to 9.
    tolva_uint32 m_fraction = 0;
    bool m_isNegative = false;
    // Set when the target's kind or precision could not hold part of the text. It becomes a
    // truncation notice, and the value is still delivered.
    bool m_dropped = false;
    // A leading precision written in the literal itself. It is checked in addition to the target's
    // leading precision, and the number below counts only when this flag is set.
    bool m_hasDeclaredPrecision = false;
    tolva_uint32 m_declaredPrecision = 0;
};

// A negative precision becomes 0 and one above 9 becomes 9, which keeps the powers of ten and the
// scaled fraction within 32 bits.
tolva_uint32 FoldClampPrecision(tolva_int32 in_precision)
{
    return static_cast<tolva_uint32>(std::min(std::max(in_precision, 0), 9));
}

// Reduces the value to months and spreads them over the target's fields. The text is parsed
// elsewhere, and a status other than SUCCESS goes back unchanged with out_folded untouched.
ConversionStatus FoldYearMonth(const IntervalShape& in_shape, const tolva_char* in_text, tolva_size_t in_length,
                               IntervalParserFacade* in_parser, FoldedInterval& out_folded)
{
    YearMonthValueStruct value;
    const ConversionStatus status = CharToIntervalTypesConversion::CharIntervalLiteralToYearMonthInterval(
        in_text, in_length, value, in_shape.m_literalType, in_parser);
    if (SUCCESS != status)
    {
        return status;
    }
    out_folded.m_isNegative = value.m_isNegative;
    out_folded.m_hasDeclaredPrecision = value.m_hasLeadingFieldPrecision;
    out_folded.m_declaredPrecision = value.m_leadingPrecision;
    // A single number counts in the target's leading unit, so '14' for a month target is 14
    // months. With two parts, '3-6' is 12 * 3 + 6 = 42 months.
    const tolva_uint64 months = value.m_hasOneField
                                    ? value.m_firstValue * IntervalUnit(in_shape.m_lead)
                                    : 12 * static_cast<tolva_uint64>(value.m_firstValue) + value.m_secondValue;
    // A year target drops the months of any two-part value, zero months too.
    out_folded.m_dropped = !value.m_hasOneField && (IF_YEAR == in_shape.m_last);
    // The division drops what is finer than the last field: 42 months for a year target become 3
    // years.
    SpreadIntervalTotal(in_shape, months / IntervalUnit(in_shape.m_last), out_folded.m_fields);
    return SUCCESS;
}

// The day and time counterpart of FoldYearMonth: everything down to whole seconds becomes one
// total, and the fraction is handled apart from it.
ConversionStatus FoldDaySecond(const IntervalShape& in_shape, const tolva_char* in_text, tolva_size_t in_length,
                               tolva_int16 in_precision, IntervalParserFacade* in_parser, FoldedInterval& out_folded)
{
    DaySecondValueStruct value;
    // A target without seconds passes precision 0 to the parser, since its own precision says
    // nothing about a fraction.
    const ConversionStatus status = CharToIntervalTypesConversion::CharIntervalLiteralToDaySecondInterval(
        in_text, in_length, value, in_shape.m_literalType, in_parser, in_shape.HasSeconds() ? in_precision : 0);
    if (SUCCESS != status)
    {
        return status;
    }
    out_folded.m_isNegative = value.IsNegative;
    out_folded.m_hasDeclaredPrecision = value.m_hasLeadingFieldPrecision;
    out_folded.m_declaredPrecision = value.m_leadingPrecision;
    // The parts are widened before they are multiplied: 100000 days are already 8640000000
    // seconds, which does not fit in 32 bits.
    const tolva_uint64 seconds = 86400 * static_cast<tolva_uint64>(value.Day) + 3600 * static_cast<tolva_uint64>(value.Hour) +
                                 60 * static_cast<tolva_uint64>(value.Minute) + value.Second;
    const tolva_uint64 lastUnit = IntervalUnit(in_shape.m_last);
    SpreadIntervalTotal(in_shape, seconds / lastUnit, out_folded.m_fields);
    if (!in_shape.HasSeconds())
    {
        // '1 12:30' for day to hour is 131400 seconds: 36 whole hours are kept, and the 1800
        // seconds left over set the flag. A nonzero fraction sets it too, since this target has no
        // place for it.
        out_folded.m_dropped = (0 != seconds % lastUnit) || (0 != value.m_fractionAsWritten);
        return SUCCESS;
    }
    // The first min(p, s) digits of the fraction, at p digits.
    const tolva_uint32 precision = FoldClampPrecision(in_precision);
    // A seconds precision written in the literal limits the digits that count. Without one, the
    // target's precision is the sole limit.
    const tolva_uint32 declared =
        value.m_hasSecondsPrecision ? FoldClampPrecision(value.m_secondsPrecision) : precision;
    const tolva_uint32 usable = std::min(precision, declared);
    const tolva_uint32 digits = value.m_fractionDigits;
    // A fraction of zero leaves both the fraction and the flag at their defaults, however many
    // zeros were written.
    if (0 != value.m_fractionAsWritten)
    {
        // For '.12345' with target precision 6 and a declared precision of 3, three digits are
        // kept: 12345 / 100 = 123, then 123 * 1000 = 123000 in millionths.
        const tolva_uint32 kept = std::min(digits, usable);
        out_folded.m_fraction = static_cast<tolva_uint32>(value.m_fractionAsWritten / TDWValueSupport::PowerOfTen(digits - kept) *
                                                          TDWValueSupport::PowerOfTen(precision - kept));
        // Judged by the number of digits and not by their value: '.1200' with two usable digits
        // sets the flag although the digits cut are zeros.
        out_folded.m_dropped = digits > usable;
    }
    return SUCCESS;
}

// The text of either family in the fields of in_shape.
ConversionStatus FoldIntervalText(const IntervalShape& in_shape, const tolva_char* in_text, tolva_size_t in_length,
                                  tolva_int16 in_precision, IntervalParserFacade* in_parser, FoldedInterval& out_folded)
{
    // The seconds precision is passed on for day and time kinds alone, because years and months
    // have no fraction.
    return in_shape.IsYearMonth() ? FoldYearMonth(in_shape, in_text, in_length, in_parser, out_folded)
                                  : FoldDaySecond(in_shape, in_text, in_length, in_precision, in_parser, out_folded);
}

// A negative interval with too many leading digits lies below the range, a positive one above it.
ConversionStatus IntervalOverflowBySign(bool in_isNegative)
{
    return in_isNegative ? OVERFLOW_TOO_SMALL : OVERFLOW_TOO_LARGE;
}

} // namespace

// Folds the text, checks the leading field, then fills the C structure. Errors are posted to the
// listener and end the call, while a truncation is posted and the value is still written.
void CharToIntervalTypesConversion::ConvertCharToCInterval(TDWType in_cType, const tolva_char* in_text,
                                                           tolva_size_t in_length, void* in_target,
                                                           tolva_signed_native& io_targetLength,
                                                           tolva_int16 in_precision,
                                                           tolva_unsigned_native in_leadingPrecision,
                                                           IConversionListener& in_listener,
                                                           IntervalParserFacade* in_parser)
{
    // The length is set and the structure cleared before the text is read, so a call that fails
    // later leaves a target of zeros and not old contents.
    io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
    if (nullptr != in_target)
    {
        memset(in_target, 0, sizeof(SQL_INTERVAL_STRUCT));
    }
    const IntervalShape shape = IntervalShapeOf(in_cType);
    FoldedInterval folded;
    const ConversionStatus status = FoldIntervalText(shape, in_text, in_length, in_precision, in_parser, folded);
    if (SUCCESS != status)
    {
        ConvertErrorPosting(status, in_listener);
        return;
    }
    const tolva_uint64 leading = folded.m_fields[shape.m_lead];
    const tolva_uint32 digits = TDWValueSupport::DigitCount(leading);
    // The literal's own precision is tested before the target's, and its violation is posted
    // through a different function. A leading value of 100 with a declared precision of 2 has
    // three digits and stops here.
    if (folded.m_hasDeclaredPrecision && (digits > folded.m_declaredPrecision))
    {
        ConvertErrorPosting(IntervalOverflowBySign(folded.m_isNegative), in_listener);
        return;
    }
    // A leading field beyond 32 bits overflows whatever the precision allows.
    if ((leading > TOLVA_UINT32_MAX) || (digits > in_leadingPrecision))
    {
        ConvertWarningToErrorPosting(IntervalOverflowBySign(folded.m_isNegative), in_listener);
        return;
    }
    // Reached with a larger value when the leading precision allows ten digits: 1000000000 passes
    // both tests above and still fits in 32 bits, but nine digits are the limit here.
    if (leading > 999999999)
    {
        ConvertErrorPosting(INVALID_CHAR_VAL_FOR_CAST, in_listener);
        return;
    }
    // Cutting moves the value towards zero, so a negative interval is rounded up and a positive
    // one down. There is no return here, because the shortened value is still delivered.
    if (folded.m_dropped)
    {
        ConvertErrorPosting(folded.m_isNegative ? FRACTIONAL_TRUNCATION_ROUNDED_UP : FRACTIONAL_TRUNCATION_ROUNDED_DOWN,
                            in_listener);
    }
    // A call without a target still gets the length and the postings, so this test stands after
    // the checks.
    if (nullptr == in_target)
    {
        return;
    }
    CIntervalStruct::Prepare(in_target, in_cType, folded.m_isNegative);
    // Just the fields of the target's kind are set. The leading one was shown above to fit in 32
    // bits before this cast.
    for (int f = shape.m_lead; f <= shape.m_last; ++f)
    {
        CIntervalStruct::SetField(in_target, static_cast<IntervalField>(f), static_cast<tolva_uint32>(folded.m_fields[f]));
    }
    if (shape.HasSeconds())
    {
        CIntervalStruct::SetFraction(in_target, folded.m_fraction);
    }
}

// The callback runs the narrow conversion on the text that WithNarrowText supplies. The target and
// its length are set inside that call and not here, and both steps report to the same listener.
void CharToIntervalTypesConversion::ConvertWCharToCInterval(TDWType in_cType, const void* in_data,
                                                            tolva_signed_native in_length, EncodingType in_encoding,
                                                            void* in_target, tolva_signed_native& io_targetLength,
                                                            tolva_int16 in_precision,
                                                            tolva_unsigned_native in_leadingPrecision,
                                                            IConversionListener& in_listener,
                                                            IntervalParserFacade* in_parser)
{
    UnicodeStringTypesConversion::WithNarrowText(
        in_data, in_length, in_encoding, in_listener, [&](const tolva_char* in_text, tolva_size_t in_textLength) {
            ConvertCharToCInterval(in_cType, in_text, in_textLength, in_target, io_targetLength, in_precision,
                                   in_leadingPrecision, in_listener, in_parser);
        });
}

// Uses the same fold as the C version but a different order: the value is written first and the
// leading field is checked afterwards. The target can therefore hold a value although an overflow
// is posted, and the caller must go by the listener.
void CharToIntervalTypesConversion::ConvertCharToSqlInterval(TDWType in_sqlType, const tolva_char* in_text,
                                                             tolva_size_t in_length, void* in_target,
                                                             tolva_int16 in_precision,
                                                             tolva_unsigned_native in_leadingPrecision,
                                                             IConversionListener& in_listener,
                                                             IntervalParserFacade* in_parser)
{
    const IntervalShape shape = IntervalShapeOf(in_sqlType);
    FoldedInterval folded;
    const ConversionStatus status = FoldIntervalText(shape, in_text, in_length, in_precision, in_parser, folded);
    if (SUCCESS != status)
    {
        // On a failed parse the target is left as it was, because this method does not clear it
        // beforehand.
        ConvertWarningToErrorPosting(status, in_listener);
        return;
    }
    const tolva_uint64 leading = folded.m_fields[shape.m_lead];
    // A leading field beyond 32 bits is not written, since the cast below would cut it to another
    // number. The check further down then posts it as an overflow.
    if ((nullptr != in_target) && (leading <= TOLVA_UINT32_MAX))
    {
        IntervalValueFields value = {shape};
        for (int f = shape.m_lead; f <= shape.m_last; ++f)
        {
            value.m_fields[f] = static_cast<tolva_uint32>(folded.m_fields[f]);
        }
        value.m_fraction = folded.m_fraction;
        value.m_isNegative = folded.m_isNegative;
        WriteSqlIntervalOf(in_sqlType, value, in_target);
    }
    const tolva_uint32 digits = TDWValueSupport::DigitCount(leading);
    const ConversionStatus tooWide = IntervalOverflowBySign(folded.m_isNegative);
    // The literal's precision, the 32-bit limit and the target's precision share one posting here,
    // so the caller cannot tell from it which of them was exceeded.
    if ((folded.m_hasDeclaredPrecision && (digits > folded.m_declaredPrecision)) || (leading > TOLVA_UINT32_MAX) ||
        (digits > in_leadingPrecision))
    {
        ConvertWarningToErrorPosting(tooWide, in_listener);
        return;
    }
    if (leading > 999999999)
    {
        ConvertErrorPosting(INVALID_CHAR_VAL_FOR_CAST, in_listener);
        return;
    }
    // Reached when the leading field has passed its checks, so an interval that overflows does not
    // also get a truncation notice.
    if (folded.m_dropped)
    {
        ConvertWarningToErrorPosting(
            folded.m_isNegative ? FRACTIONAL_TRUNCATION_ROUNDED_UP : FRACTIONAL_TRUNCATION_ROUNDED_DOWN, in_listener);
    }
}

// The wide form of ConvertCharToSqlInterval. It inherits that method's order, with the value
// written before the leading field is checked.
void CharToIntervalTypesConversion::ConvertWCharToSqlInterval(TDWType in_sqlType, const void* in_data,
                                                              tolva_signed_native in_length, EncodingType in_encoding,
                                                              void* in_target, tolva_int16 in_precision,
                                                              tolva_unsigned_native in_leadingPrecision,
                                                              IConversionListener& in_listener,
                                                              IntervalParserFacade* in_parser)
{
    UnicodeStringTypesConversion::WithNarrowText(
        in_data, in_length, in_encoding, in_listener, [&](const tolva_char* in_text, tolva_size_t in_textLength) {
            ConvertCharToSqlInterval(in_sqlType, in_text, in_textLength, in_target, in_precision, in_leadingPrecision,
                                     in_listener, in_parser);
        });
}

} // namespace Support
} // namespace Tolva
