// DATE, TIME and TIMESTAMP values as their literal text and as each other, and text read back as them.
#include "Support/TypedDataWrapper/Conversions/DateTimeCvt.h"

#include "Support/TypedDataWrapper/ConversionFunctors/SqlDateTimeToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/StringTypesConversion.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"

namespace Tolva {
namespace Support {

namespace {

// Cuts the nanoseconds to in_precision digits; a warning when a cut digit was not zero.
ConversionResult* AdjustDateTimePrecision(tolva_uint32& io_fraction, tolva_int16 in_precision)
{
    // The fraction is in nanoseconds and must stay below one second.
    TOLVA_ASSERT(io_fraction <= 999999999u);
    const tolva_uint32 precision = DateTimeTypesConversion::ClampPrecision(in_precision);
    // At precision 3 the divisor is 10^6, so 123456789 drops 456789 and keeps 123000000. At
    // precision 9 the divisor is 1 and nothing is dropped. The subtraction is unsigned, so it
    // relies on the clamped precision being at most 9.
    const tolva_uint32 dropped = io_fraction % static_cast<tolva_uint32>(TDWValueSupport::PowerOfTen(9 - precision));
    if (0 == dropped)
    {
        return nullptr;
    }
    io_fraction -= dropped;
    // The fraction is never negative, so cutting digits can only lower the value.
    return ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN);
}

// "hh:mm:ss" and, when shown, "." and the fraction at the precision.
ConversionResult* PutTimeText(tolva_char*& io_text, tolva_uint16 in_hour, tolva_uint16 in_minute,
                              tolva_uint16 in_second, tolva_uint32 in_fraction, tolva_int16 in_precision,
                              bool in_keepZeroFraction)
{
    const tolva_uint32 precision = DateTimeTypesConversion::ClampPrecision(in_precision);
    // Precision 0 leaves out the point and the fraction. A zero fraction is written only on
    // request.
    const bool shown = (0 != precision) && ((0 != in_fraction) || in_keepZeroFraction);
    // Cuts only the local copy of the fraction. Whether to show it was settled before the cut, so
    // 400 nanoseconds at precision 3 are still shown, as a zero fraction, along with the
    // truncation warning.
    ConversionResult* result = shown ? AdjustDateTimePrecision(in_fraction, in_precision) : nullptr;
    // Moves the caller's pointer to the end of the text, from which PutDateTimeText later works
    // out the length.
    io_text = DateTimeTypesConversion::PutTime(io_text, in_hour, in_minute, in_second, in_fraction, shown ? precision : 0);
    return result;
}

// Takes over in_result, which may be null, writes the characters between in_text and in_end, and
// hands the same result back. A truncation warning from PutTimeText thus reaches the caller after
// the text is written.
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

// R is the target's representation: a text type gets the date as characters, otherwise the target
// is a timestamp. The branches are chosen at compile time, so each instantiation holds just one of
// them.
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
    // When Begin returns false, the conversion ends without a value being read and with no result
    // to report.
    if (!SqlToSqlCvt::Begin(in_source, io_target))
    {
        return nullptr;
    }
    const TDWDate date = SqlToSqlCvt::Read<TDWDate>(in_source);
    // Checked before the converted length is set or a field is written, so an impossible date such
    // as month 13 reports an overflow instead of being copied on.
    if (!TDWDate::Validate(date.Year, date.Month, date.Day))
    {
        return DateTimeFieldOverflow();
    }
    if constexpr (IsTextRep<R>())
    {
        tolva_char text[16];
        // PutDate returns the end of what it wrote. The length comes from that pointer, so the
        // buffer needs no terminator.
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
        // A date becomes midnight at its start. Nothing is lost, so there is no warning to return.
        target.Hour = target.Minute = target.Second = 0;
        target.Fraction = 0;
        return nullptr;
    }
}

// R is the target's representation: text, time or timestamp. Text uses the precision of the
// source, the other two that of the target.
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
    // The fraction is validated together with the clock fields, before PutTimeText or
    // AdjustDateTimePrecision works on it.
    if (!TDWTime::Validate(time.Hour, time.Minute, time.Second, time.Fraction))
    {
        return DateTimeFieldOverflow();
    }
    if constexpr (IsTextRep<R>())
    {
        tolva_char text[32];
        // PutTimeText moves this pointer on, so it starts at the buffer's beginning and marks the
        // end of the text afterwards.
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
            // A time carries no date, so the timestamp takes today's, and the result depends on
            // the day of the conversion. This comes before the assignments below so that the
            // source's time is what remains.
            DateTimeTypesConversion::PutToday(target);
        }
        target.Hour = time.Hour;
        target.Minute = time.Minute;
        target.Second = time.Second;
        target.Fraction = time.Fraction;
        // Cuts the fraction in place in the target buffer. With a target precision of 0, half a
        // second becomes 0 and the truncation warning is returned.
        return AdjustDateTimePrecision(target.Fraction, io_target.GetMetadata()->GetPrecision());
    }
}

// R is the target's representation: text, date, time or timestamp. The source is validated once,
// ahead of all four branches, so none of them writes fields from an invalid timestamp.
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
        // The text is built in one buffer: the date, a blank, then the time. Each step continues
        // at the end pointer left by the one before.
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
        // A date target keeps no time of day, so any part of it that is not zero counts as
        // truncation. Midnight converts without a warning, while 00:00:01 gives one.
        const bool dropsTime = (0 != ts.Hour) || (0 != ts.Minute) || (0 != ts.Second) || (0 != ts.Fraction);
        return dropsTime ? ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN)
                         : nullptr;
    }
    else if constexpr (std::is_same<R, TDWTime>::value)
    {
        TOLVA_ASSERT(io_target.GetMetadata()->GetTDWType() == TDW_SQL_TYPE_TIME);
        io_target.SetConvertedLength(sizeof(TDWTime));
        TDWTime& target = SqlToSqlCvt::Target<TDWTime>(io_target);
        // The date part is left out without a warning; only fraction digits cut by the target's
        // precision are reported.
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
        // Copies all the fields first, so the precision cut works on the target's own fraction and
        // leaves the source value alone.
        target = ts;
        return AdjustDateTimePrecision(target.Fraction, io_target.GetMetadata()->GetPrecision());
    }
}

// R is the representation of the source text and V the value type to read. V alone decides which
// parser runs and which target type is expected.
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
    // The length is fixed by V and is set before the text is looked at, so it is in place even
    // when the text turns out to be invalid.
    io_target.SetConvertedLength(sizeof(V));
    // The parsers take narrow text, so wide text has to be narrowed first. If it cannot be, it is
    // reported as an invalid value and no parser runs.
    const SqlToSqlCvt::SourceText text(in_source, IsWideRep<R>());
    if (!text.IsNarrowable())
    {
        return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
    }
    // The parsers write straight into the target buffer through this reference; there is no
    // intermediate value to copy.
    V& value = SqlToSqlCvt::Target<V>(io_target);
    SingleRowConversionListener listener;
    if constexpr (std::is_same<V, TDWDate>::value)
    {
        StringTypesConversion::StringToDate(text.Text(), text.Length(), false, value.Year, value.Month, value.Day,
                                            listener);
    }
    else if constexpr (std::is_same<V, TDWTime>::value)
    {
        // Unlike a date, a time or timestamp has a fraction, so the parser also gets the target's
        // precision.
        StringTypesConversion::StringToTime(text.Text(), text.Length(), false, io_target.GetMetadata()->GetPrecision(),
                                            value.Hour, value.Minute, value.Second, value.Fraction, listener);
    }
    else
    {
        StringTypesConversion::StringToTimestamp(text.Text(), text.Length(), false,
                                                 io_target.GetMetadata()->GetPrecision(), value, listener);
    }
    // Hands the caller what the parser posted to the listener.
    return listener.Detach();
}

// The member templates are defined in this source file, so other files can link only to the
// combinations instantiated here. A new target or source representation needs its own line.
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
// Both text representations are paired with each of the three value types.
template class CharToDateTimeCvt<char*, TDWDate>;
template class CharToDateTimeCvt<wchar_t*, TDWDate>;
template class CharToDateTimeCvt<char*, TDWTime>;
template class CharToDateTimeCvt<wchar_t*, TDWTime>;
template class CharToDateTimeCvt<char*, TDWTimestamp>;
template class CharToDateTimeCvt<wchar_t*, TDWTimestamp>;

} // namespace Support
} // namespace Tolva
