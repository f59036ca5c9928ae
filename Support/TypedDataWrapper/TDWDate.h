// An SQL DATE: proleptic Gregorian from -9999 to 9999, no year 0 (year -1
// comes right before year 1). Plain 6-byte value; Hash reads this image.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TolvaTypes.h"

#include <string>

namespace Tolva {
namespace Support {

class TDWDate
{
public:
    static constexpr tolva_uint32 SORTKEY_LENGTH = 6;

    // 1900-01-01.
    TDWDate();
    // Throws TL_ERR_INVALID_DATETIME_VALUE for an invalid combination.
    TDWDate(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day);
    // 'YYYY-MM-DD' or '-YYYY-MM-DD'; with in_throwOnError an invalid result
    // throws TL_ERR_INVALID_DATE_VALUE with the text.
    TDWDate(const tolva_char* in_value, bool in_throwOnError);
    TDWDate(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    TDWDate(const std::string& in_value, bool in_throwOnError);
    TDWDate(const tolva_wstring& in_value, bool in_throwOnError);
    TDWDate(const tolva_byte* in_sortKeyBuff, tolva_size_t in_length, bool in_throwOnError);

    // Reads the fields without checking their ranges. A failure throws
    // (TL_ERR_INVALID_DATE_FORMAT, TL_ERR_INVALID_DATE_VALUE) or leaves
    // the failed-parse marker 32767-65535-65535.
    void Set(const tolva_char* in_value, tolva_size_t in_length, bool in_throwOnError);
    void Set(const tolva_char* in_value, bool in_throwOnError);
    void Set(const std::string& in_value, bool in_throwOnError);
    void Set(const tolva_wstring& in_value, bool in_throwOnError);

    bool IsValid() const { return Validate(Year, Month, Day); }
    static bool Validate(tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day);
    // Days in that month (1 to 12) of that year.
    static tolva_uint16 GetNumberDays(tolva_int16 in_year, tolva_uint16 in_month);

    // '-0044-03-15'; an invalid date throws InvalidOperationException.
    std::string ToString() const;

    tolva_size_t GetSortKey(tolva_byte* io_buffer, tolva_size_t in_length) const;
    // Hash of the date stored at in_data (this object is not read).
    tolva_uint64 Hash(const tolva_byte* in_data, tolva_uint32 in_seed) const;

    bool operator==(const TDWDate& in_other) const;
    bool operator!=(const TDWDate& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWDate& in_other) const;
    bool operator<=(const TDWDate& in_other) const { return !(in_other < *this); }
    bool operator>(const TDWDate& in_other) const { return in_other < *this; }
    bool operator>=(const TDWDate& in_other) const { return !(*this < in_other); }

    // Days from in_other to this date.
    tolva_double64 operator-(const TDWDate& in_other) const;
    // The date in_days later (earlier when negative); an invalid result
    // throws TL_ERR_INVALID_DATE_VALUE with its text.
    TDWDate operator+(tolva_int64 in_days) const;
    TDWDate operator-(tolva_int64 in_days) const;
    // For in_days >= 0; the result may be invalid (beyond the year range it
    // is the first date outside it: 10000-01-01 or -10000-12-31).
    TDWDate AddDays(tolva_int64 in_days) const;
    TDWDate SubtractDays(tolva_int64 in_days) const;
    // Day clamped to the end of the month; year 0 skipped.
    TDWDate AddMonths(tolva_int64 in_months) const;
    TDWDate SubtractMonths(tolva_int64 in_months) const;
    TDWDate AddYears(tolva_int64 in_years) const;
    TDWDate SubtractYears(tolva_int64 in_years) const;
    // Negates the year in place.
    TDWDate& operator-();
    void ClampToLastDayOfMonth();

    // The fields as ToString writes them, valid or not.
    std::string FieldsText() const;

    tolva_int16 Year;
    tolva_uint16 Month;
    tolva_uint16 Day;
};

} // namespace Support
} // namespace Tolva
