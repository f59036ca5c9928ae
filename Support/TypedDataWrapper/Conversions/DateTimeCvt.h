// DATE, TIME and TIMESTAMP values as their literal text and as each other,
// and text read back as them. Fraction digits beyond a precision are cut,
// never rounded, with a warning.
#pragma once

#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

namespace Tolva {
namespace Support {

// R: char* or wchar_t* for text, TDWTimestamp for the value.
template <typename R>
class DateCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

// R: char*, wchar_t*, TDWTime or TDWTimestamp. The text keeps a zero
// fraction when the flag read at building says so.
template <typename R>
class TimeCvt : public ISqlToSqlConverter
{
public:
    void SetConversionFlagsSource(IConversionFlagsSource* in_flags)
    {
        m_isKeepTimeZeroFraction = IsTextRep<R>() && in_flags->IsKeepTimeZeroFraction();
    }
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;

private:
    bool m_isKeepTimeZeroFraction = false;
};

// R: char*, wchar_t*, TDWDate, TDWTime or TDWTimestamp.
template <typename R>
class TimestampCvt : public ISqlToSqlConverter
{
public:
    void SetConversionFlagsSource(IConversionFlagsSource* in_flags)
    {
        m_isKeepTimestampZeroFraction = IsTextRep<R>() && in_flags->IsKeepTimestampZeroFraction();
    }
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;

private:
    bool m_isKeepTimestampZeroFraction = false;
};

// Text into DATE, TIME and TIMESTAMP; R: char* or wchar_t*, the source.
// Each reads the literal forms, also within the ODBC escapes, and keeps the
// part its target has.
template <typename R, typename V>
class CharToDateTimeCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

template <typename R>
using CharToDateCvt = CharToDateTimeCvt<R, TDWDate>;
template <typename R>
using CharToTimeCvt = CharToDateTimeCvt<R, TDWTime>;
template <typename R>
using CharToTimestampCvt = CharToDateTimeCvt<R, TDWTimestamp>;

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::DATE_TO_VALUE, S, T>
{
    using Type = DateCvt<SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TIME_TO_VALUE, S, T>
{
    using Type = TimeCvt<SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TIMESTAMP_TO_VALUE, S, T>
{
    using Type = TimestampCvt<SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_DATE, S, T>
{
    using Type = CharToDateCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_TIME, S, T>
{
    using Type = CharToTimeCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::TEXT_TO_TIMESTAMP, S, T>
{
    using Type = CharToTimestampCvt<SqlToSqlRep<S>>;
};

extern template class DateCvt<char*>;
extern template class DateCvt<wchar_t*>;
extern template class DateCvt<TDWTimestamp>;
extern template class TimeCvt<char*>;
extern template class TimeCvt<wchar_t*>;
extern template class TimeCvt<TDWTime>;
extern template class TimeCvt<TDWTimestamp>;
extern template class TimestampCvt<char*>;
extern template class TimestampCvt<wchar_t*>;
extern template class TimestampCvt<TDWDate>;
extern template class TimestampCvt<TDWTime>;
extern template class TimestampCvt<TDWTimestamp>;
extern template class CharToDateTimeCvt<char*, TDWDate>;
extern template class CharToDateTimeCvt<wchar_t*, TDWDate>;
extern template class CharToDateTimeCvt<char*, TDWTime>;
extern template class CharToDateTimeCvt<wchar_t*, TDWTime>;
extern template class CharToDateTimeCvt<char*, TDWTimestamp>;
extern template class CharToDateTimeCvt<wchar_t*, TDWTimestamp>;

} // namespace Support
} // namespace Tolva
