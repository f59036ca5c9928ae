// An SQL TIME with nanoseconds. Seconds 60 and 61 admit leap seconds.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace Support {

class TDWHourSecondInterval;

class TDWTime
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 10;

    // 00:00:00.0
    TDWTime();
    // Throws TL_ERR_INVALID_DATETIME_VALUE for an invalid combination.
    TDWTime(tolva_uint16 in_hour, tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction);
    // 'hh:mm:ss[.f]' with 1 to 9 fraction digits; with in_throwOnError an
    // invalid result throws TL_ERR_INVALID_TIME_VALUE with the text.
    TDWTime(const tolva_char* in_value, bool in_throwOnError);
    TDWTime(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    TDWTime(const std::string& in_value, bool in_throwOnError);
    TDWTime(const tolva_wstring& in_value, bool in_throwOnError);
    TDWTime(const tolva_byte* in_sortkeyBuffer, tolva_size_t in_length, bool in_throwOnError);

    // Reads the fields without checking their ranges. A failure throws
    // (TL_ERR_INVALID_TIME_FORMAT, TL_ERR_INVALID_TIME_VALUE) or leaves
    // every field all bits set.
    void Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    void Set(const tolva_char* in_value, bool in_throwOnError);
    void Set(const std::string& in_value, bool in_throwOnError);
    void Set(const tolva_wstring& in_value, bool in_throwOnError);

    bool IsValid() const { return Validate(Hour, Minute, Second, Fraction); }
    static bool Validate(tolva_uint16 in_hour, tolva_uint16 in_minute, tolva_uint16 in_second, tolva_uint32 in_fraction);

    // Fraction digits cut, not rounded, to in_precision (0 to 9).
    std::string ToString(tolva_uint16 in_precision, bool in_keepZeroFraction) const;

    tolva_size_t GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const;
    // Hash of hour, minute and second of the time stored at in_data.
    tolva_uint64 Hash(const tolva_byte* in_data, tolva_uint32 in_seed) const;

    bool operator==(const TDWTime& in_other) const;
    bool operator!=(const TDWTime& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWTime& in_other) const;
    bool operator<=(const TDWTime& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWTime& in_other) const { return in_other < *this; }
    bool operator>=(const TDWTime& in_other) const { return !(*this < in_other); }

    // The signed distance from in_other to this time.
    TDWHourSecondInterval operator-(const TDWTime& in_other) const;
    // The time of day after adding; whole days passed go to io_dayCarry.
    // The fraction (nanoseconds) takes the sign of in_seconds.
    TDWTime AddSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction, tolva_int64& io_dayCarry) const;
    TDWTime AddSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const;
    TDWTime SubtractSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction) const;
    // The same, the whole days passed (negative backwards) in io_dayCarry.
    TDWTime SubtractSeconds(tolva_int64 in_seconds, tolva_uint32 in_fraction, tolva_int64& io_dayCarry) const;

private:
    TDWTime Shift(tolva_int64 in_seconds, tolva_uint32 in_fraction, bool in_subtractFraction,
                  tolva_int64& out_dayCarry) const;

public:

    tolva_uint16 Hour;
    tolva_uint16 Minute;
    tolva_uint16 Second;
    tolva_uint32 Fraction;
};

} // namespace Support
} // namespace Tolva
