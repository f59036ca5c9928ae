// An SQL TIME with nanoseconds.
#include "Support/TypedDataWrapper/TDWTime.h"

#include "Support/PlatformAbstraction/IntegerSortKeyGetter.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWHash.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWTimeText.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "tools/CRTFunctions.h"

#include <cstring>

namespace Tolva {
namespace Support {

using namespace TDWValueSupport;

namespace {

// Keeps a time of day in four plain fields, converts it from and to text and a 10-byte sort key,
// compares it and calculates with it. Text goes through TDWTimeText::Read, which stores fields
// without range checks, so an object can hold an invalid time until IsValid is asked. The text and
// sort key constructors ask only when told to throw, while ToString and the second arithmetic
// refuse an invalid time themselves. Adding and subtracting seconds both end in Shift, which wraps
// within the day and hands back the days passed, so that TDWTimestamp can move its date by them.
const tolva_int64 NANOS = 1000000000;
const tolva_int64 DAY_SECONDS = 86400;

} // namespace

TDWTime::TDWTime() : Hour(0), Minute(0), Second(0), Fraction(0)
{
}

TDWTime::TDWTime(tolva_uint16 in_hour, tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction)
    : Hour(in_hour), Minute(in_minute), Second(in_second), Fraction(in_fraction)
{
    // There is no flag to keep an invalid combination here, unlike in the text and sort key
    // constructors.
    if (!IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_DATETIME_VALUE);
    }
}

// A null pointer becomes length 0, which Read reports as a bad format, so strlen never sees it.
TDWTime::TDWTime(const tolva_char* in_value, bool in_throwOnError)
    : TDWTime(in_value, (nullptr == in_value) ? 0 : strlen(in_value), in_throwOnError)
{
}

TDWTime::TDWTime(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError) : TDWTime()
{
    Set(in_value, in_length, in_throwOnError);
    // Set accepts any two digits per field, so '25:00:00' is read without an error and is caught
    // only here. Without in_throwOnError the object keeps the hour 25 and IsValid returns false.
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIME_VALUE, {TextParameter(in_value, in_length)});
    }
}

TDWTime::TDWTime(const std::string& in_value, bool in_throwOnError)
    : TDWTime(in_value.data(), in_value.size(), in_throwOnError)
{
}

TDWTime::TDWTime(const tolva_wstring& in_value, bool in_throwOnError) : TDWTime()
{
    Set(in_value, in_throwOnError);
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIME_VALUE, {in_value});
    }
}

TDWTime::TDWTime(const tolva_byte* in_sortkeyBuffer, tolva_size_t in_length, bool in_throwOnError)
{
    TOLVA_ASSERT(in_sortkeyBuffer);
    TOLVA_ASSERT(in_length == TDWTime::SORTKEY_LENGTH);
    // Offsets and widths must stay those of GetSortKey: three 2-byte fields at 0, 2 and 4, then
    // the 4-byte fraction at 6.
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Hour, in_sortkeyBuffer, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Minute, in_sortkeyBuffer + 2, 2);
    IntegerSortKeyGetter::GetTolvaUInt16FromSortKey(Second, in_sortkeyBuffer + 4, 2);
    IntegerSortKeyGetter::GetTolvaUInt32FromSortKey(Fraction, in_sortkeyBuffer + 6, 4);
    if (in_throwOnError && !IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIME_VALUE,
                          {tolva_wstring(in_sortkeyBuffer, static_cast<tolva_int32>(SORTKEY_LENGTH))});
    }
}

void TDWTime::Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError)
{
    // Read writes straight into the members, so after a failure some may be new and others old.
    const TDWTimeText::Result result = TDWTimeText::Read(in_value, in_length, Hour, Minute, Second, Fraction);
    if (TDWTimeText::TIME_OK == result)
    {
        return;
    }
    if (in_throwOnError)
    {
        ThrowSupportError((TDWTimeText::TIME_BAD_FORMAT == result) ? TL_ERR_INVALID_TIME_FORMAT : TL_ERR_INVALID_TIME_VALUE,
                          {TextParameter(in_value, in_length)});
    }
    // Overwrites whatever Read stored before it failed. Every field is now out of range, so
    // IsValid reports the failure to callers that did not want an exception.
    Hour = Minute = Second = TOLVA_UINT16_MAX;
    Fraction = TOLVA_UINT32_MAX;
}

void TDWTime::Set(const tolva_char* in_value, bool in_throwOnError)
{
    Set(in_value, (nullptr == in_value) ? 0 : strlen(in_value), in_throwOnError);
}

void TDWTime::Set(const std::string& in_value, bool in_throwOnError)
{
    Set(in_value.data(), in_value.size(), in_throwOnError);
}

void TDWTime::Set(const tolva_wstring& in_value, bool in_throwOnError)
{
    Set(in_value.GetAsAnsiString(ENC_UTF8), in_throwOnError);
}

bool TDWTime::Validate(tolva_uint16 in_hour, tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction)
{
    // Seconds 60 and 61 pass in any minute, not just at the end of a day.
    return (in_hour <= 23) && (in_minute <= 59) && (in_second <= 61) && (in_fraction <= 999999999u);
}

std::string TDWTime::ToString(tolva_uint16 in_precision, bool in_keepZeroFraction) const
{
    if (!IsValid())
    {
        ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    // A precision above 9 is an error here, whereas TDWTimestamp clamps it to 9.
    if (in_precision > 9)
    {
        ThrowInvalidArgument(__FILE__, __LINE__);
    }
    std::string text = format_string("%.2u:%.2u:%.2u", static_cast<unsigned>(Hour), static_cast<unsigned>(Minute),
                                     static_cast<unsigned>(Second));
    if ((0 < in_precision) && ((0 != Fraction) || in_keepZeroFraction))
    {
        // Padding to nine digits first keeps the leading zeros: 5000000 ns gives '005000000', and
        // precision 3 keeps '.005'. A fraction too small for the precision still prints its zeros,
        // so 5 ns gives '.000'.
        text += "." + format_string("%.9u", static_cast<unsigned>(Fraction)).substr(0, in_precision);
    }
    return text;
}

tolva_size_t TDWTime::GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const
{
    TOLVA_ASSERT(in_length >= TDWTime::SORTKEY_LENGTH);
    TOLVA_ASSERT(io_buffer);
    // Fields go in from hour to fraction, the order in which operator< compares them.
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(Hour, io_buffer, 2);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(Minute, io_buffer + 2, 2);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt16(Second, io_buffer + 4, 2);
    IntegerSortKeyGetter::GetSortKeyFromTolvaUInt32(Fraction, io_buffer + 6, 4);
    return SORTKEY_LENGTH;
}

tolva_uint64 TDWTime::Hash(const tolva_byte* in_data, tolva_uint32 in_seed) const
{
    // Six bytes cover the three 16-bit fields at the start of the stored object. The fraction
    // stays out, so times that differ only in nanoseconds share a hash and need operator== to tell
    // them apart.
    return TDWHashBytes(in_data, 6, in_seed);
}

bool TDWTime::operator==(const TDWTime& in_other) const
{
    return (Hour == in_other.Hour) && (Minute == in_other.Minute) && (Second == in_other.Second) &&
           (Fraction == in_other.Fraction);
}

bool TDWTime::operator<(const TDWTime& in_other) const
{
    if (Hour != in_other.Hour)
    {
        return Hour < in_other.Hour;
    }
    if (Minute != in_other.Minute)
    {
        return Minute < in_other.Minute;
    }
    if (Second != in_other.Second)
    {
        return Second < in_other.Second;
    }
    return Fraction < in_other.Fraction;
}

TDWHourSecondInterval TDWTime::operator-(const TDWTime& in_other) const
{
    // Both times become nanoseconds since midnight, with the LL factors keeping the sum in 64
    // bits. Second 60 counts as the next minute, so 00:00:60 minus 00:01:00 is zero although
    // operator== calls them different.
    const tolva_int64 mine = (Hour * 3600LL + Minute * 60LL + Second) * NANOS + Fraction;
    const tolva_int64 theirs = (in_other.Hour * 3600LL + in_other.Minute * 60LL + in_other.Second) * NANOS + in_other.Fraction;
    tolva_int64 d = mine - theirs;
    TDWHourSecondInterval result;
    if (d < 0)
    {
        // The sign is kept apart and the fields are split from the absolute value. For 01:00:00
        // minus 02:30:00.5 the distance is 5400.5 s, giving a negative 1 h, 30 min, 0 s and
        // 500000000 ns.
        result.IsNegative = true;
        d = -d;
    }
    const tolva_int64 seconds = d / NANOS;
    result.Hour = static_cast<tolva_uint32>(seconds / 3600);
    result.Minute = static_cast<tolva_uint32>((seconds % 3600) / 60);
    result.Second = static_cast<tolva_uint32>(seconds % 60);
    result.Fraction = static_cast<tolva_uint32>(d % NANOS);
    return result;
}

TDWTime TDWTime::AddSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction, tolva_int64& io_dayCarry) const
{
    // With 0 seconds the fraction is added, so going back by less than a second takes
    // SubtractSeconds.
    return Shift(in_seconds, in_fraction, in_seconds < 0, io_dayCarry);
}

TDWTime TDWTime::AddSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const
{
    // The days passed are dropped here, so 23:59:59 plus 1 second is simply 00:00:00.
    tolva_int64 dayCarry = 0;
    return Shift(in_seconds, in_fraction, in_seconds < 0, dayCarry);
}

TDWTime TDWTime::SubtractSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const
{
    tolva_int64 dayCarry = 0;
    return SubtractSeconds(in_seconds, in_fraction, dayCarry);
}

// Negates the seconds and passes them to Shift. TOLVA_INT64_MIN has no positive counterpart and
// negating it would overflow, so the maximum takes its place.
TDWTime TDWTime::SubtractSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction, tolva_int64& io_dayCarry) const
{
    // The inverse of AddSeconds: the fraction goes the other way, also for 0 seconds.
    const tolva_int64 seconds = (TOLVA_INT64_MIN == in_seconds) ? TOLVA_INT64_MAX : -in_seconds;
    return Shift(seconds, in_fraction, in_seconds >= 0, io_dayCarry);
}

TDWTime TDWTime::Shift(tolva_int64 in_seconds, tolva_uint32 in_fraction, bool in_subtractFraction,
                       tolva_int64& out_dayCarry) const
{
    if (!IsValid())
    {
        ThrowSupportError(TL_ERR_INVALID_TIMESTAMP_VALUE,
                          {tolva_wstring(format_string("%.2u:%.2u:%.2u", static_cast<unsigned>(Hour),
                                                       static_cast<unsigned>(Minute), static_cast<unsigned>(Second)))});
    }
    if (in_fraction > 999999999u)
    {
        ThrowSupportError(TL_ERR_FRACTIONAL_PRECISION_EXCEEDED, {tolva_wstring(std::to_string(in_fraction))});
    }
    // Both operands are below one second, so the result lies between -999999999 and 1999999998 and
    // a carry of -1, 0 or 1 second is enough to bring it back into range.
    const tolva_int64 f = in_subtractFraction ? static_cast<tolva_int64>(Fraction) - in_fraction
                                              : static_cast<tolva_int64>(Fraction) + in_fraction;
    const tolva_int64 carry = (f < 0) ? -1 : f / NANOS;
    const tolva_int64 fraction = f - carry * NANOS;
    // Only the remainder of in_seconds within a day is added, which keeps the sum small for any
    // 64-bit input. The remainder has the sign of in_seconds, so t can be negative.
    const tolva_int64 t = Hour * 3600LL + Minute * 60LL + Second + carry + (in_seconds % DAY_SECONDS);
    // Rounds down instead of towards zero, so the time of day never comes out negative. For
    // 00:00:10 minus 20 seconds t is -10, tDays is -1 and timeOfDay is 86390, which is 23:59:50 on
    // the day before.
    const tolva_int64 tDays = (t < 0) ? -((-t + DAY_SECONDS - 1) / DAY_SECONDS) : t / DAY_SECONDS;
    // Assigned, not added to: a value the caller had in it is lost.
    out_dayCarry = in_seconds / DAY_SECONDS + tDays;
    const tolva_int64 timeOfDay = t - tDays * DAY_SECONDS;
    // The seconds come out as 0 to 59, so a leap second does not survive: 23:59:60 plus 0 seconds
    // is 00:00:00 with a day carry of 1.
    return TDWTime(static_cast<tolva_uint16>(timeOfDay / 3600), static_cast<tolva_uint16>((timeOfDay % 3600) / 60),
                   static_cast<tolva_uint16>(timeOfDay % 60), static_cast<tolva_uint32>(fraction));
}

} // namespace Support
} // namespace Tolva
