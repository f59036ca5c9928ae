#include "Support/TypedDataWrapper/Conversions/DateTimeCvt.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace Support {

namespace {

// Cuts the nanoseconds to in_precision digits; a warning when a cut digit was not zero.
ConversionResult* AdjustDateTimePrecision(tolva_uint32& io_fraction, tolva_int16 in_precision)
{
    TOLVA_ASSERT(io_fraction <= 999999999u);
    const tolva_uint32 precision = DateTimeTypesConversion::ClampPrecision(in_precision);
    const tolva_uint32 dropped = io_fraction % static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(9 - precision));
    if (0 == dropped)
    {
        return nullptr;
    }
    io_fraction -= dropped;
    return ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN);
}

// "hh:mm:ss" and, when shown, "." and the fraction at the precision.
ConversionResult* PutTimeText(tolva_char*& io_text, tolva_uint16 in_hour, tolva_uint16 in_minute,
                              tolva_uint16 in_second, tolva_uint32 in_fraction, tolva_int16 in_precision,
                              bool in_keepZeroFraction)
{
    const tolva_uint32 precision = DateTimeTypesConversion::ClampPrecision(in_precision);
    const bool shown = (0 != precision) && ((0 != in_fraction) || in_keepZeroFraction);
    ConversionResult* result = shown ? AdjustDateTimePrecision(in_fraction, in_precision) : nullptr;
    io_text = DateTimeTypesConversion::PutTime(io_text, in_hour, in_minute, in_second, in_fraction, shown ? precision : 0);
    return result;
}

template <typename R>
ConversionResult* PutDateTimeText(SqlData& io_target, const tolva_char* in_text, const tolva_char* in_end,
                                  ConversionResult* in_result)
{
    AutoPtr<ConversionResult> result(in_result);
    // Dates and times are ASCII; the converter writes them into any target.
    const bool written = SqlToSqlCvt::PutText<R>(io_target, in_text, static_cast<tolva_uint32>(in_end - in_text));
    TOLVA_ASSERT(written);
    return result.Detach();
}

ConversionResult* DateTimeFieldOverflow()
{
    return ConversionResult::DATETIME_FIELD_OVERFLOW_CONV_RESULT();
}

} // namespace

template <typename R>
ConversionResult* DateCvt<R>::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_DATE);
    if constexpr (IsTextRep<R>())
    {
        SqlToSqlCvt::AssertTextTarget<R>(io_target);
    }
    else
    {
        TOLVA_ASSERT(io_target.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIMESTAMP);
    }
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    const TDWDate date = SqlToSqlCvt::Read<TDWDate>(in_source);
    if (!TDWDate::Validate(date.Year, date.Month, date.Day))
    {
        return DateTimeFieldOverflow();
    }
    if constexpr (IsTextRep<R>())
    {
        tolva_char text[16];
        tolva_char* end = DateTimeTypesConversion::PutDate(text, date.Year, date.Month, date.Day);
        return PutDateTimeText<R>(io_target, text, end, nullptr);
    }
    else
    {
        io_target.SetConvertedLength(sizeof(TDWTimestamp));
        TDWTimestamp& target = SqlToSqlCvt::Target<TDWTimestamp>(io_target);
        target.Year = date.Year;
        target.Month = date.Month;
        target.Day = date.Day;
        target.Hour = target.Minute = target.Second = 0;
        target.Fraction = 0;
        return nullptr;
    }
}

template <typename R>
ConversionResult* TimeCvt<R>::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIME);
    if constexpr (IsTextRep<R>())
    {
        SqlToSqlCvt::AssertTextTarget<R>(io_target);
    }
    else if constexpr (std::is_same<R, TDWTime>::value)
    {
        TOLVA_ASSERT(io_target.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIME);
    }
    else
    {
        TOLVA_ASSERT(io_target.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIMESTAMP);
    }
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    TOLVA_ASSERT(in_source.GetLength() == sizeof(TDWTime));
    const TDWTime time = SqlToSqlCvt::Read<TDWTime>(in_source);
    if (!TDWTime::Validate(time.Hour, time.Minute, time.Second, time.Fraction))
    {
        return DateTimeFieldOverflow();
    }
    if constexpr (IsTextRep<R>())
    {
        tolva_char text[32];
        tolva_char* end = text;
        ConversionResult* result = PutTimeText(end, time.Hour, time.Minute, time.Second, time.Fraction,
                                               in_source.GetMetadata()->GetPrecision(), m_isKeepTimeZeroFraction);
        return PutDateTimeText<R>(io_target, text, end, result);
    }
    else
    {
        io_target.SetConvertedLength(sizeof(R));
        R& target = SqlToSqlCvt::Target<R>(io_target);
        if constexpr (std::is_same<R, TDWTimestamp>::value)
        {
            DateTimeTypesConversion::PutToday(target);
        }
        target.Hour = time.Hour;
        target.Minute = time.Minute;
        target.Second = time.Second;
        target.Fraction = time.Fraction;
        return AdjustDateTimePrecision(target.Fraction, io_target.GetMetadata()->GetPrecision());
    }
}

template <typename R>
ConversionResult* TimestampCvt<R>::Convert(SqlData& in_source, SqlData& io_target)
{
    TOLVA_ASSERT(in_source.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIMESTAMP);
    if constexpr (IsTextRep<R>())
    {
        TOLVA_ASSERT(io_target.GetMetadata()->IsAnyCharacterType());
    }
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    TOLVA_ASSERT(in_source.GetLength() == sizeof(TDWTimestamp));
    const TDWTimestamp ts = SqlToSqlCvt::Read<TDWTimestamp>(in_source);
    if (!ts.IsValid())
    {
        return DateTimeFieldOverflow();
    }
    if constexpr (IsTextRep<R>())
    {
        tolva_char text[48];
        tolva_char* end = DateTimeTypesConversion::PutDate(text, ts.Year, ts.Month, ts.Day);
        *end++ = ' ';
        ConversionResult* result = PutTimeText(end, ts.Hour, ts.Minute, ts.Second, ts.Fraction,
                                               in_source.GetMetadata()->GetPrecision(), m_isKeepTimestampZeroFraction);
        return PutDateTimeText<R>(io_target, text, end, result);
    }
    else if constexpr (std::is_same<R, TDWDate>::value)
    {
        TOLVA_ASSERT(io_target.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_DATE);
        io_target.SetConvertedLength(sizeof(TDWDate));
        TDWDate& target = SqlToSqlCvt::Target<TDWDate>(io_target);
        target.Year = ts.Year;
        target.Month = ts.Month;
        target.Day = ts.Day;
        const bool dropsTime = (0 != ts.Hour) || (0 != ts.Minute) || (0 != ts.Second) || (0 != ts.Fraction);
        return dropsTime ? ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN)
                         : nullptr;
    }
    else if constexpr (std::is_same<R, TDWTime>::value)
    {
        TOLVA_ASSERT(io_target.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIME);
        io_target.SetConvertedLength(sizeof(TDWTime));
        TDWTime& target = SqlToSqlCvt::Target<TDWTime>(io_target);
        target.Hour = ts.Hour;
        target.Minute = ts.Minute;
        target.Second = ts.Second;
        target.Fraction = ts.Fraction;
        return AdjustDateTimePrecision(target.Fraction, io_target.GetMetadata()->GetPrecision());
    }
    else
    {
        TOLVA_ASSERT(io_target.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIMESTAMP);
        io_target.SetConvertedLength(sizeof(TDWTimestamp));
        TDWTimestamp& target = SqlToSqlCvt::Target<TDWTimestamp>(io_target);
        target = ts;
        return AdjustDateTimePrecision(target.Fraction, io_target.GetMetadata()->GetPrecision());
    }
}

namespace {

bool DateTimeTextIs(const tolva_char* in_text, tolva_size_t in_length, const char* in_prefix)
{
    const tolva_size_t prefix = strlen(in_prefix);
    return (in_length >= prefix) && (0 == memcmp(in_text, in_prefix, prefix));
}

bool DateTimeTextEndsWithQuote(const tolva_char* in_text, tolva_size_t in_length)
{
    return (2 <= in_length) && ('\'' == in_text[in_length - 2]) && ('}' == in_text[in_length - 1]);
}

// Strips the escape opening in_prefix and the closing "'}" when the text is
// longer than in_minLength and has both.
bool UnwrapDateTimeEscape(const tolva_char*& io_text, tolva_size_t& io_length, const char* in_prefix,
                          tolva_size_t in_minLength)
{
    if ((io_length > in_minLength) && DateTimeTextIs(io_text, io_length, in_prefix) &&
        DateTimeTextEndsWithQuote(io_text, io_length))
    {
        const tolva_size_t prefix = strlen(in_prefix);
        io_text += prefix;
        io_length -= prefix + 2;
        return true;
    }
    return false;
}

// Digits after the last '.', the fraction digits of the literal.
tolva_size_t DateTimeFractionDigits(const tolva_char* in_text, tolva_size_t in_length)
{
    for (tolva_size_t i = in_length; i > 0; --i)
    {
        if ('.' == in_text[i - 1])
        {
            return in_length - i;
        }
    }
    return 0;
}

// Cuts the fraction to the target's precision when the text had more digits.
ConversionResult* FitDateTimeFraction(tolva_uint32& io_fraction, const tolva_char* in_text, tolva_size_t in_length,
                                      tolva_int16 in_precision)
{
    TOLVA_ASSERT(in_precision <= 9);
    if (static_cast<tolva_size_t>((in_precision < 0) ? 0 : in_precision) >= DateTimeFractionDigits(in_text, in_length))
    {
        return nullptr;
    }
    return AdjustDateTimePrecision(io_fraction, in_precision);
}

// The source text trimmed of blanks; false (and the result) when the wide
// text does not narrow.
struct DateTimeSourceText
{
    DateTimeSourceText(SqlData& in_source, bool in_isWide) : m_text(in_source, in_isWide)
    {
        m_begin = m_text.Text();
        m_length = m_text.Length();
        m_startsWithBrace = (0 < m_length) && ('{' == m_begin[0]);
        ConversionUtilities::TrimBlanks(m_begin, m_length);
    }

    SqlToSqlCvt::SourceText m_text;
    const tolva_char* m_begin;
    tolva_size_t m_length;
    // The very first character, before any blank was dropped.
    bool m_startsWithBrace;
};

} // namespace

namespace {

// The value each text target keeps of the literal; text and length are
// trimmed, and the first character of the source tells an escape.
ConversionResult* ReadDateTimeText(const tolva_char* in_text, tolva_size_t in_length, bool in_startsWithBrace,
                                   SqlData&, TDWDate& out_date)
{
    if ((0 == in_length) || ((1 == in_length) && ('{' == in_text[0])))
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
    }
    if (in_startsWithBrace && !UnwrapDateTimeEscape(in_text, in_length, "{d '", 15) &&
        !UnwrapDateTimeEscape(in_text, in_length, "{ts '", 25))
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
    }
    const TDWTimestamp ts(in_text, in_length, false);
    // A date has "-" right after its four year digits; a time alone has not.
    const tolva_size_t yearEnd = (('-' == in_text[0]) ? 5 : 4);
    if (!ts.IsValid() || (in_length <= yearEnd) || ('-' != in_text[yearEnd]))
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    out_date.Year = ts.Year;
    out_date.Month = ts.Month;
    out_date.Day = ts.Day;
    const bool dropsTime = (0 != ts.Hour) || (0 != ts.Minute) || (0 != ts.Second) || (0 != ts.Fraction);
    return dropsTime ? ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN)
                     : nullptr;
}

ConversionResult* ReadDateTimeText(const tolva_char* in_text, tolva_size_t in_length, bool, SqlData& io_target,
                                   TDWTime& out_time)
{
    if (0 == in_length)
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    if (('{' == in_text[0]) && !UnwrapDateTimeEscape(in_text, in_length, "{t '", 13) &&
        !UnwrapDateTimeEscape(in_text, in_length, "{ts '", 25))
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    const TDWTimestamp ts(in_text, in_length, false);
    if (!ts.IsValid())
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    // A date alone reads as midnight; a time has a ':'.
    if ((0 == ts.Hour) && (0 == ts.Minute) && (0 == ts.Second) && (nullptr == memchr(in_text, ':', in_length)))
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    out_time.Hour = ts.Hour;
    out_time.Minute = ts.Minute;
    out_time.Second = ts.Second;
    out_time.Fraction = ts.Fraction;
    return FitDateTimeFraction(out_time.Fraction, in_text, in_length, io_target.GetMetadata()->GetPrecision());
}

ConversionResult* ReadDateTimeText(const tolva_char* in_text, tolva_size_t in_length, bool in_startsWithBrace,
                                   SqlData& io_target, TDWTimestamp& out_timestamp)
{
    if (0 == in_length)
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
    }
    if (in_startsWithBrace && (26 <= in_length) && !UnwrapDateTimeEscape(in_text, in_length, "{ts '", 25))
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_INVALID);
    }
    out_timestamp = TDWTimestamp(in_text, in_length, false);
    if (!out_timestamp.IsValid())
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    if (0 == out_timestamp.Fraction)
    {
        return nullptr;
    }
    return FitDateTimeFraction(out_timestamp.Fraction, in_text, in_length, io_target.GetMetadata()->GetPrecision());
}

} // namespace

template <typename R, typename V>
ConversionResult* CharToDateTimeCvt<R, V>::Convert(SqlData& in_source, SqlData& io_target)
{
    SqlToSqlCvt::AssertTextSource<R>(in_source);
    constexpr TDWType target = std::is_same<V, TDWDate>::value   ? TDW_SQL_TYPE_DATE
                               : std::is_same<V, TDWTime>::value ? TDW_SQL_TYPE_TIME
                                                                 : TDW_SQL_TYPE_TIMESTAMP;
    TOLVA_ASSERT(target == io_target.GetMetadata()->GetTDWType());
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    io_target.SetConvertedLength(sizeof(V));
    DateTimeSourceText source(in_source, IsWideRep<R>());
    if (!source.m_text.IsNarrowable())
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    return ReadDateTimeText(source.m_begin, source.m_length, source.m_startsWithBrace, io_target,
                            SqlToSqlCvt::Target<V>(io_target));
}

template class DateCvt<char*>;
template class DateCvt<wchar_t*>;
template class DateCvt<TDWTimestamp>;
template class TimeCvt<char*>;
template class TimeCvt<wchar_t*>;
template class TimeCvt<TDWTime>;
template class TimeCvt<TDWTimestamp>;
template class TimestampCvt<char*>;
template class TimestampCvt<wchar_t*>;
template class TimestampCvt<TDWDate>;
template class TimestampCvt<TDWTime>;
template class TimestampCvt<TDWTimestamp>;
template class CharToDateTimeCvt<char*, TDWDate>;
template class CharToDateTimeCvt<wchar_t*, TDWDate>;
template class CharToDateTimeCvt<char*, TDWTime>;
template class CharToDateTimeCvt<wchar_t*, TDWTime>;
template class CharToDateTimeCvt<char*, TDWTimestamp>;
template class CharToDateTimeCvt<wchar_t*, TDWTimestamp>;

} // namespace Support
} // namespace Tolva
