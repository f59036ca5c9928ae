// An SQL TIMESTAMP: a date as TDWDate and a time of day with nanoseconds as
// TDWTime. Plain 16-byte value; Hash reads this image.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace Support {

class TDWTimestamp
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 16;

    // 1900-01-01 00:00:00.0
    TDWTimestamp();
    // Throws TL_ERR_INVALID_DATETIME_VALUE for an invalid combination.
    TDWTimestamp(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day, tolva_uint16 in_hour,
                 tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction);
    // 'date', 'date ', 'date time[.f]' or a time alone (today's local
    // date); with in_throwOnError an invalid result throws
    // TL_ERR_INVALID_TIMESTAMP_VALUE with the text.
    TDWTimestamp(const tolva_char* in_value, bool in_throwOnError);
    TDWTimestamp(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    TDWTimestamp(const std::string& in_value, bool in_throwOnError);
    TDWTimestamp(const tolva_wstring& in_value, bool in_throwOnError);
    TDWTimestamp(const tolva_byte* in_sortKeyBuff, tolva_size_t in_length, bool in_throwOnError);

    // Reads the text without checking ranges; 'date' alone keeps the time
    // fields. A failure throws (TL_ERR_INVALID_TIMESTAMP_FORMAT,
    // TL_ERR_INVALID_TIMESTAMP_VALUE) or leaves every field all bits set
    // (the year 32767).
    void Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    void Set(const tolva_char* in_value, bool in_throwOnError);
    void Set(const std::string& in_value, bool in_throwOnError);
    void Set(const tolva_wstring& in_value, bool in_throwOnError);

    bool IsValid() const { return Validate(*this); }
    static bool Validate(const TDWTimestamp& in_value);
    static bool Validate(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day, tolva_uint16 in_hour,
                         tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction);

    // The text and a NUL into in_target, which holds min(precision, 9) + 23
    // bytes; fraction digits are cut, not rounded.
    void ToCharArray(tolva_char* in_target, tolva_uint16 in_precision, bool in_keepZeroFraction) const;
    // A new array (delete[] it) of min(precision, 9) + 23 bytes.
    tolva_char* ToCharArray(tolva_uint16 in_precision, bool in_keepZeroFraction) const;
    std::string ToString(tolva_uint16 in_precision, bool in_keepZeroFraction) const;

    bool operator==(const TDWTimestamp& in_other) const;
    bool operator!=(const TDWTimestamp& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWTimestamp& in_other) const;
    bool operator<=(const TDWTimestamp& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWTimestamp& in_other) const { return in_other < *this; }
    bool operator>=(const TDWTimestamp& in_other) const { return !(*this < in_other); }

    tolva_size_t GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const;
    // Hash of the timestamp stored at in_data (this object is not read).
    tolva_uint64 Hash(const tolva_byte* in_data, tolva_uint32 in_seed) const;

    // Days between the date parts; the times of day do not take part.
    tolva_double64 operator-(const TDWTimestamp& in_other) const;
    TDWTimestamp operator+(tolva_int64 in_days) const;
    TDWTimestamp operator-(tolva_int64 in_days) const;
    TDWTimestamp AddDays(tolva_int64 in_days) const;
    TDWTimestamp SubtractDays(tolva_int64 in_days) const;
    TDWTimestamp AddMonths(tolva_int64 in_months) const;
    TDWTimestamp SubtractMonths(tolva_int64 in_months) const;
    // Seconds and nanoseconds, carrying into the date.
    TDWTimestamp AddSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const;
    TDWTimestamp SubtractSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const;
    // Negates the year in place.
    TDWTimestamp& operator-();

    // The fields in the text form of ToString(9, false), valid or not.
    std::string FieldsText() const;

    tolva_int16 Year;
    tolva_uint16 Month;
    tolva_uint16 Day;
    tolva_uint16 Hour;
    tolva_uint16 Minute;
    tolva_uint16 Second;
    tolva_uint32 Fraction;

private:
    void Write(tolva_char* in_target, size_t in_capacity, tolva_uint16 in_precision, bool in_keepZeroFraction) const;
};

} // namespace Support
} // namespace Tolva
