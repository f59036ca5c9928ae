// An SQL TIMESTAMP: a date as TDWDate and a time of day with nanoseconds as TDWTime.
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWHash.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimeText.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "tools/CRTFunctions.h"

#include <cstring>
#include <ctime>

namespace Tolva {
namespace Support {

using namespace TDWValueSupport;

namespace {

// Joins a date and a time of day in one value, leaving calendar rules to TDWDate and clock rules
// to TDWTime. Set takes text apart and passes the time part to TDWTimeText::Read, without range
// checks; IsValid does those afterwards. Day and month arithmetic replaces the date and keeps the
// time, while second arithmetic runs through MoveTime, where the days that TDWTime reports are
// added to the date. Text output meets in Write, which formats invalid values too, so that error
// messages can show them.
tolva_uint16 ClampPrecision(tolva_uint16 in_precision)
{
    return (in_precision > 9) ? 9 : in_precision;
}

// Copies in_time whole and then replaces its date. The fields are assigned directly, so nothing
// here checks the outcome.
TDWTimestamp Combine(const TDWDate& in_date, const TDWTimestamp& in_time)
{
    TDWTimestamp result(in_time);
    result.Year = in_date.Year;
    result.Month = in_date.Month;
    result.Day = in_date.Day;
    return result;
}

void ThrowIfInvalid(const TDWTimestamp& in_value)
{
    if (!in_value.IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIMESTAMP_VALUE, {tolva_wstring(in_value.FieldsText())});
    }
}

// Moves the time of day by in_step, which carries whole days into the date.
template <typename Step>
TDWTimestamp MoveTime(const TDWTimestamp& in_value, Step in_step)
{
    // Checked before the parts are built, so that an invalid value is reported as a timestamp with
    // all its fields and not by the constructor of TDWTime, which has a different error and no
    // text.
    ThrowIfInvalid(in_value);
    tolva_int64 dayCarry = 0;
    const TDWTime time = in_step(TDWTime(in_value.Hour, in_value.Minute, in_value.Second, in_value.Fraction), dayCarry);
    // The time step must run first, as it sets dayCarry. For 2023-12-31 23:59:59 plus 1 second it
    // gives 00:00:00 and a carry of 1, and the date moves to 2024-01-01.
    const TDWDate date = TDWDate(in_value.Year, in_value.Month, in_value.Day) + dayCarry;
    // This constructor checks the ranges again, so a date moved out of range throws
    // TL_ERR_INVALID_DATETIME_VALUE.
    return TDWTimestamp(date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second, time.Fraction);
}

} // namespace

TDWTimestamp::TDWTimestamp() : Year(1900), Month(1), Day(1), Hour(0), Minute(0), Second(0), Fraction(0)
{
}

TDWTimestamp::TDWTimestamp(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day, tolva_uint16 in_hour,
                           tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction)
    : Year(in_year), Month(in_month), Day(in_day), Hour(in_hour), Minute(in_minute), Second(in_second),
      Fraction(in_fraction)
{
    if (!IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_DATETIME_VALUE);
    }
}

TDWTimestamp::TDWTimestamp(const tolva_char* in_value, bool in_throwOnError)
    : TDWTimestamp(in_value, (nullptr == in_value) ? 0 : strlen(in_value), in_throwOnError)
{
}

// Delegating to the default constructor matters: Set leaves the time fields alone for a bare date,
// and they are then midnight.
TDWTimestamp::TDWTimestamp(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError) : TDWTimestamp()
{
    Set(in_value, in_length, in_throwOnError);
    // Set checks digits and separators only, so a month of 13 gets this far. Without
    // in_throwOnError it stays in the object and IsValid returns false.
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIMESTAMP_VALUE, {TextParameter(in_value, in_length)});
    }
}

TDWTimestamp::TDWTimestamp(const std::string& in_value, bool in_throwOnError)
    : TDWTimestamp(in_value.data(), in_value.size(), in_throwOnError)
{
}

TDWTimestamp::TDWTimestamp(const tolva_wstring& in_value, bool in_throwOnError) : TDWTimestamp()
{
    Set(in_value, in_throwOnError);
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIMESTAMP_VALUE, {in_value});
    }
}

TDWTimestamp::TDWTimestamp(const tolva_byte* in_sortKeyBuff, tolva_size_t in_length, bool in_throwOnError)
{
    TOLVA_ASSERT(in_length == TDWTimestamp::SORTKEY_LENGTH);
    TOLVA_ASSERT(in_sortKeyBuff);
    // The layout must match GetSortKey: the signed year at 0, five 2-byte fields from 2 to 10 and
    // the 4-byte fraction at 12.
    IntegerSortKeyGetter::GetTolvaInt16FromSortKey(Year, in_sortKeyBuff, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Month, in_sortKeyBuff + 2, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Day, in_sortKeyBuff + 4, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Hour, in_sortKeyBuff + 6, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Minute, in_sortKeyBuff + 8, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Second, in_sortKeyBuff + 10, 2);
    IntegerSortKeyGetter::GetTolvaUInt32FromSortKey(Fraction, in_sortKeyBuff + 12, 4);
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIME_VALUE,
                          {tolva_wstring(in_sortKeyBuff, static_cast<tolva_int32>(SORTKEY_LENGTH))});
    }
}

void TDWTimestamp::Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError)
{
    // Null or short text, and text without the second '-' of a date, reach the end with this error
    // and the whole input as its parameter. Later steps narrow both down.
    SupportErrorType failure = TL_ERR_INVALID_TIMESTAMP_FORMAT;
    const tolva_char* paramText = in_value;
    tolva_size_t paramLength = in_length;
    const tolva_char* timeText = nullptr;
    tolva_size_t timeLength = 0;

    // More than 6 characters guarantee that index n + 4 below exists, also after a leading minus.
    if ((nullptr != in_value) && (in_length > 6))
    {
        // Skips the sign of a negative year, and all later positions are counted from n.
        const tolva_size_t n = ('-' == in_value[0]) ? 1 : 0;
        // A date has its first '-' after four year digits. Anything else is tried as a time, so
        // '2023/01/01' also goes to the time reader and fails there as a bad format.
        if ('-' != in_value[n + 4])
        {
            // A time alone is on today's local date.
            const time_t now = time(nullptr);
            struct tm local;
            localtime_r(&now, &local);
            Year = static_cast<tolva_int16>(local.tm_year + 1900);
            Month = static_cast<tolva_uint16>(local.tm_mon + 1);
            Day = static_cast<tolva_uint16>(local.tm_mday);
            timeText = in_value;
            timeLength = in_length;
        }
        else if ((in_length >= n + 10) && ('-' == in_value[n + 7]))
        {
            tolva_uint32 field = 0;
            // The separators are in place by now, so a failure from here on is a wrong value, not
            // a wrong format.
            failure = TL_ERR_INVALID_TIMESTAMP_VALUE;
            // Each field is read only if the one before succeeded. After a non-digit timeText
            // stays null and control falls through to the common failure handling.
            bool digits = ReadDigits(in_value + n, 4, field);
            if (digits)
            {
                // Four digits reach at most 9999, so the value fits 16 bits with either sign:
                // '-0044' gives -44.
                Year = static_cast<tolva_int16>((1 == n) ? -static_cast<tolva_int32>(field) : field);
                digits = ReadDigits(in_value + n + 5, 2, field);
            }
            if (digits)
            {
                Month = static_cast<tolva_uint16>(field);
                digits = ReadDigits(in_value + n + 8, 2, field);
            }
            if (digits)
            {
                Day = static_cast<tolva_uint16>(field);
                // For a bare date the time fields keep what the object held before.
                if (n + 10 == in_length)
                {
                    return;
                }
                if (' ' != in_value[n + 10])
                {
                    // The error shows only the part that does not fit: for '2023-01-01T10:00:00'
                    // that is 'T10:00:00'.
                    failure = TL_ERR_INVALID_TIMESTAMP_FORMAT;
                    paramText = in_value + n + 10;
                    paramLength = in_length - n - 10;
                }
                else if (n + 11 == in_length)
                {
                    // With a blank after the date the time is reset to midnight, unlike for a bare
                    // date.
                    Hour = Minute = Second = 0;
                    Fraction = 0;
                    return;
                }
                else
                {
                    // The time begins after ten date characters and the blank: '2023-01-02
                    // 03:04:05.5' has 21 characters, which leaves 10 for the time.
                    timeText = in_value + n + 11;
                    timeLength = in_length - n - 11;
                }
            }
        }
    }

    if (nullptr != timeText)
    {
        const TDWTimeText::Result result = TDWTimeText::Read(timeText, timeLength, Hour, Minute, Second, Fraction);
        if (TDWTimeText::TIME_OK == result)
        {
            return;
        }
        // Translates the result of the time reader into timestamp errors, and the parameter
        // becomes the time part alone.
        failure = (TDWTimeText::TIME_BAD_FORMAT == result) ? TL_ERR_INVALID_TIMESTAMP_FORMAT
                                                             : TL_ERR_INVALID_TIMESTAMP_VALUE;
        paramText = timeText;
        paramLength = timeLength;
    }
    if (in_throwOnError)
    {
        ThrowSupportError(failure, {TextParameter(paramText, paramLength)});
    }
    // Discards fields that were already stored. The year is signed, so it gets its largest value,
    // and the other fields are out of range, which makes IsValid return false.
    Year = 32767;
    Month = Day = Hour = Minute = Second = TOLVA_UINT16_MAX;
    Fraction = TOLVA_UINT32_MAX;
}

void TDWTimestamp::Set(const tolva_char* in_value, bool in_throwOnError)
{
    Set(in_value, (nullptr == in_value) ? 0 : strlen(in_value), in_throwOnError);
}

void TDWTimestamp::Set(const std::string& in_value, bool in_throwOnError)
{
    Set(in_value.data(), in_value.size(), in_throwOnError);
}

void TDWTimestamp::Set(const tolva_wstring& in_value, bool in_throwOnError)
{
    Set(in_value.GetAsAnsiString(ENC_UTF8), in_throwOnError);
}

bool TDWTimestamp::Validate(const TDWTimestamp& in_value)
{
    return Validate(in_value.Year, in_value.Month, in_value.Day, in_value.Hour, in_value.Minute, in_value.Second,
                    in_value.Fraction);
}

bool TDWTimestamp::Validate(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day, tolva_uint16 in_hour,
                            tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction)
{
    // Date and time are judged separately, so a leap second is accepted on any date.
    return TDWDate::Validate(in_year, in_month, in_day) && TDWTime::Validate(in_hour, in_minute, in_second, in_fraction);
}

// Does not check validity, because FieldsText needs it for invalid values; ToCharArray checks
// before calling. The capacity must also cover the point, the fraction digits and the NUL.
void TDWTimestamp::Write(tolva_char* in_target, size_t in_capacity, tolva_uint16 in_precision,
                         bool in_keepZeroFraction) const
{
    const tolva_uint16 precision = ClampPrecision(in_precision);
    const size_t length = in_capacity;
    const int ret = tolva_sprintf(in_target, length, "%.4d-%.2u-%.2u %.2u:%.2u:%.2u", static_cast<int>(Year),
                                  static_cast<unsigned>(Month), static_cast<unsigned>(Day),
                                  static_cast<unsigned>(Hour), static_cast<unsigned>(Minute),
                                  static_cast<unsigned>(Second));
    if (ret < 0)
    {
        TOLVA_THROW("TDWTimestamp::ToCharArray: tolva_sprintf failed.");
    }
    // Compares only the text up to the seconds with the capacity. The fraction is appended below
    // without another check and relies on the size the caller chose.
    TOLVA_ASSERT(static_cast<size_t>(ret) < length);
    tolva_char* end = in_target + ret;
    if ((0 < precision) && ((0 != Fraction) || in_keepZeroFraction))
    {
        // Nine digits, of which the first precision are kept: cut, not rounded.
        tolva_char digits[16];
        // The remainder keeps the number to nine digits even for an invalid fraction: 4294967295
        // prints as 294967295.
        tolva_sprintf(digits, sizeof(digits), "%.9u", static_cast<unsigned>(Fraction % 1000000000u));
        *end++ = '.';
        memcpy(end, digits, precision);
        end += precision;
    }
    *end = '\0';
}

void TDWTimestamp::ToCharArray(tolva_char* in_target, tolva_uint16 in_precision, bool in_keepZeroFraction) const
{
    if (!IsValid())
    {
        ThrowInvalidOperation("ToCharArray", __FILE__, __LINE__);
    }
    // The 23 bytes are 6 for the widest 16-bit year with its sign, 15 for the rest up to the
    // seconds, 1 for the point and 1 for the NUL. The array has to be that large even if no
    // fraction is printed.
    Write(in_target, ClampPrecision(in_precision) + 23u, in_precision, in_keepZeroFraction);
}

tolva_char* TDWTimestamp::ToCharArray(tolva_uint16 in_precision, bool in_keepZeroFraction) const
{
    tolva_char* target = new tolva_char[ClampPrecision(in_precision) + 23u];
    try
    {
        ToCharArray(target, in_precision, in_keepZeroFraction);
    }
    catch (...)
    {
        // An invalid timestamp makes the call above throw, and the caller would never get the
        // pointer to free.
        delete[] target;
        throw;
    }
    return target;
}

std::string TDWTimestamp::ToString(tolva_uint16 in_precision, bool in_keepZeroFraction) const
{
    // Sized for the longest text and then cut at the NUL, since the fraction may be left out.
    std::string text(ClampPrecision(in_precision) + 23u, '\0');
    ToCharArray(&text[0], in_precision, in_keepZeroFraction);
    text.resize(strlen(text.c_str()));
    return text;
}

std::string TDWTimestamp::FieldsText() const
{
    // Room for every field at its widest, as an invalid value may have them.
    tolva_char text[64];
    // Goes to Write directly, as ToCharArray would throw for an invalid value. The widest text
    // takes 6 characters for the year, 25 for five 5-digit fields, 5 separators, 10 for the
    // fraction and the NUL, 47 in all.
    Write(text, sizeof(text), 9, false);
    return text;
}

bool TDWTimestamp::operator==(const TDWTimestamp& in_other) const
{
    return (Year == in_other.Year) && (Month == in_other.Month) && (Day == in_other.Day) && (Hour == in_other.Hour) &&
           (Minute == in_other.Minute) && (Second == in_other.Second) && (Fraction == in_other.Fraction);
}

bool TDWTimestamp::operator<(const TDWTimestamp& in_other) const
{
    // The year is compared apart from the others because it is signed; the array below holds
    // unsigned fields.
    if (Year != in_other.Year)
    {
        return Year < in_other.Year;
    }
    // Listed from the largest unit to the smallest, so the first difference decides.
    const tolva_uint16 mine[5] = {Month, Day, Hour, Minute, Second};
    const tolva_uint16 theirs[5] = {in_other.Month, in_other.Day, in_other.Hour, in_other.Minute, in_other.Second};
    for (int i = 0; i < 5; ++i)
    {
        if (mine[i] != theirs[i])
        {
            return mine[i] < theirs[i];
        }
    }
    return Fraction < in_other.Fraction;
}

tolva_size_t TDWTimestamp::GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const
{
    TOLVA_ASSERT(in_length >= TDWTimestamp::SORTKEY_LENGTH);
    TOLVA_ASSERT(io_buffer);
    IntegerSortKeyGetter::GetSortKeyFromTolvaInt16(Year, io_buffer, 2);
    const tolva_uint16 fields[5] = {Month, Day, Hour, Minute, Second};
    for (int i = 0; i < 5; ++i)
    {
        // Puts month to second at offsets 2, 4, 6, 8 and 10, after the year and before the
        // fraction at 12.
        IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(fields[i], io_buffer + 2 + 2 * i, 2);
    }
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt32(Fraction, io_buffer + 12, 4);
    return SORTKEY_LENGTH;
}

tolva_uint64 TDWTimestamp::Hash(const tolva_byte* in_data, tolva_uint32 in_seed) const
{
    // The key length is also the size of the stored object: six 2-byte fields and a 4-byte
    // fraction fill 16 bytes without padding. Unlike in TDWTime the fraction takes part.
    return TDWHashBytes(in_data, SORTKEY_LENGTH, in_seed);
}

tolva_double64 TDWTimestamp::operator-(const TDWTimestamp& in_other) const
{
    // From 23:59:59 on one day to 00:00:00 on the next counts as 1 day.
    return TDWDate(Year, Month, Day) - TDWDate(in_other.Year, in_other.Month, in_other.Day);
}

TDWTimestamp TDWTimestamp::operator+(tolva_int64 in_days) const
{
    // Neither this timestamp nor the result is checked here; AddDays does both.
    return Combine(TDWDate(Year, Month, Day) + in_days, *this);
}

TDWTimestamp TDWTimestamp::operator-(tolva_int64 in_days) const
{
    return Combine(TDWDate(Year, Month, Day) - in_days, *this);
}

TDWTimestamp TDWTimestamp::AddDays(tolva_int64 in_days) const
{
    ThrowIfInvalid(*this);
    const TDWTimestamp result = *this + in_days;
    // Combine stores the new date as it comes, so a date out of range is caught here and reported
    // with its fields.
    if (!result.IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIMESTAMP_VALUE, {tolva_wstring(result.FieldsText())});
    }
    return result;
}

TDWTimestamp TDWTimestamp::SubtractDays(tolva_int64 in_days) const
{
    // Negating TOLVA_INT64_MIN would overflow, so the maximum stands in for it, as in
    // SubtractMonths.
    return AddDays((TOLVA_INT64_MIN == in_days) ? TOLVA_INT64_MAX : -in_days);
}

TDWTimestamp TDWTimestamp::AddMonths(tolva_int64 in_months) const
{
    ThrowIfInvalid(*this);
    // Only the starting value is checked here; how a day is fitted into the new month is up to
    // TDWDate::AddMonths.
    return Combine(TDWDate(Year, Month, Day).AddMonths(in_months), *this);
}

TDWTimestamp TDWTimestamp::SubtractMonths(tolva_int64 in_months) const
{
    return AddMonths((TOLVA_INT64_MIN == in_months) ? TOLVA_INT64_MAX : -in_months);
}

TDWTimestamp TDWTimestamp::AddSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const
{
    // Capturing by reference is sufficient because MoveTime calls the step before it returns.
    return MoveTime(*this, [&](const TDWTime& in_time, tolva_int64& io_dayCarry) {
        return in_time.AddSeconds(in_seconds, in_fraction, io_dayCarry);
    });
}

TDWTimestamp TDWTimestamp::SubtractSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const
{
    // Passes on to the subtraction of TDWTime so that the fraction goes backwards even with 0
    // seconds: 2024-01-01 00:00:00 less 1 ns is 2023-12-31 23:59:59.999999999.
    return MoveTime(*this, [&](const TDWTime& in_time, tolva_int64& io_dayCarry) {
        return in_time.SubtractSeconds(in_seconds, in_fraction, io_dayCarry);
    });
}

TDWTimestamp& TDWTimestamp::operator-()
{
    // Changes the operand itself, unlike the usual unary minus. The check follows the change
    // because month and day must be valid in the new year.
    Year = static_cast<tolva_int16>(-Year);
    ThrowIfInvalid(*this);
    return *this;
}

} // namespace Support
} // namespace Tolva
