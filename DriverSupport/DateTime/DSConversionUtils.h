// Dates and timestamps to and from counts of days, seconds, milliseconds or
// microseconds since 1970-01-01 00:00:00 UTC (how MongoDB stores dates),
// in the proleptic Gregorian calendar with a year 0; the current time; and
// bytes as lower-case hexadecimal text.
#pragma once

#include "Support/ILogger.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <string>

namespace Tolva {
namespace DriverSupport {

class DSConversionUtils
{
public:
    // in_days from 1970-01-01, negative before it. False, out_date
    // untouched, when the year does not fit the date's 16 bits.
    static bool ConvertDaysToDate(tolva_int64 in_days, Support::TDWDate& out_date);
    // False, out_days untouched, for a negative year.
    static bool ConvertDateToDays(const Support::TDWDate& in_date, tolva_int64& out_days);

    // Negative counts go backwards with a fraction that is never negative.
    // False, out_timestamp untouched, when the count in microseconds does not
    // fit 64 bits or the year does not fit the timestamp's 16 bits: the
    // caller reports the datetime overflow.
    static bool ConvertMicroSecondToTimestamp(tolva_int64 in_microseconds, Support::TDWTimestamp& out_timestamp);
    static bool ConvertMsToTimestamp(tolva_int64 in_milliseconds, Support::TDWTimestamp& out_timestamp);
    static bool ConvertSecToTimestamp(tolva_int64 in_seconds, Support::TDWTimestamp& out_timestamp);

    // Through the timestamp's text; false when the text does not read back
    // (a negative year).
    static bool ConvertTimestampToMs(const Support::TDWTimestamp& in_timestamp, tolva_int64& out_milliseconds);
    // By arithmetic alone; false for a negative year.
    static bool ConvertTimestampToMsManually(const Support::TDWTimestamp& in_timestamp, tolva_int64& out_milliseconds);
    // Milliseconds since midnight; an invalid time throws.
    static bool ConvertTimeToMsManually(const Support::TDWTime& in_time, tolva_int64& out_milliseconds);
    // The fields taken as local standard time, shifted by the local zone's
    // offset as it stood at 1970-01-02.
    static void ConvertTimestampToSec(const Support::TDWTimestamp& in_timestamp, tolva_int64& out_seconds);

    // An empty input leaves out_hex alone.
    static void EncodeToHex(const std::string& in_bytes, std::string& out_hex);

    // The wall clock; "DSgettimeofdayError" when it cannot be read.
    static tolva_uint64 GetCurrTimeAsNumMsSinceEpochUTC(Support::ILogger* in_logger);
    static tolva_uint64 GetCurrTimeAsUnixTimestamp(Support::ILogger* in_logger);

private:
    DSConversionUtils() = delete;
};

} // namespace DriverSupport
} // namespace Tolva
