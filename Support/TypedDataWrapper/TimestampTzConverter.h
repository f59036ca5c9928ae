// Reads text of an ICU date pattern (such as 'yyyy-MM-dd HH:mm:ss') as a
// UTC timestamp, and writes a UTC timestamp in that pattern at one of the
// fixed offsets. Keeps one date format per offset used. One thread at a time.
#pragma once

#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/Timezone.h"

namespace Tolva {
namespace Support {

class ILogger;

class TimestampTzConverter
{
public:
    // in_logger may be null; it is not owned.
    TimestampTzConverter(const tolva_wstring& in_format, ILogger* in_logger);
    ~TimestampTzConverter();
    TimestampTzConverter(const TimestampTzConverter&) = delete;
    TimestampTzConverter& operator=(const TimestampTzConverter&) = delete;

    // Text without a zone of its own is read as GMT. Text the pattern does
    // not match throws TL_ERR_INVALID_TIMESTAMP_FORMAT with the text.
    TDWTimestamp ConvertStringToUTCTimestamp(const tolva_wstring& in_text) const;
    // Nanoseconds below a millisecond are dropped. An offset outside the
    // enumeration throws "InvalidTimezone".
    tolva_wstring ConvertTimestampToString(const TDWTimestamp& in_timestamp, Timezone in_zone) const;

    // How many offsets have a date format so far.
    size_t GetCachedFormatCount() const;

private:
    class ConverterCache;

    const tolva_wstring m_format;
    ILogger* m_logger;
    ConverterCache* m_converterTools;
};

} // namespace Support
} // namespace Tolva
