// Reads text of an ICU date pattern (such as 'yyyy-MM-dd HH:mm:ss') as a UTC timestamp.
#include "Support/TypedDataWrapper/TimestampTzConverter.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/ILogger.h"
#include "Support/LocalizableDiagnostic.h"
#include "Support/LogHelpers.h"
#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "tools/tools.h"

#include <map>
#include <memory>
#include <string>
#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

namespace Tolva {
namespace Support {

namespace {

// Turns text into UTC timestamps and back through ICU, with one pattern fixed at construction.
// Reading parses into a fresh calendar, takes the instant from it and splits that into fields on a
// shared GMT calendar; writing goes from fields to an instant and lets the date format of the
// wanted offset print it. The formats are made on demand and kept in ConverterCache, which the
// const methods change through a pointer, so calls on one converter must not overlap. ICU status
// codes go through CheckAndThrow, which turns failures into exceptions.
const char* const TIME_ZONE_IDS[] = {
    "GMT-12:00", "GMT-11:00", "GMT-10:00", "GMT-9:30",  "GMT-9:00",  "GMT-8:00",  "GMT-7:00",  "GMT-6:00",
    "GMT-5:00",  "GMT-4:30",  "GMT-4:00",  "GMT-3:30",  "GMT-3:00",  "GMT-2:00",  "GMT-1:00",  "GMT",
    "GMT+1:00",  "GMT+2:00",  "GMT+3:00",  "GMT+3:30",  "GMT+4:00",  "GMT+4:30",  "GMT+5:00",  "GMT+5:30",
    "GMT+5:45",  "GMT+6:00",  "GMT+6:30",  "GMT+7:00",  "GMT+8:00",  "GMT+8:30",  "GMT+8:45",  "GMT+9:00",
    "GMT+9:30",  "GMT+10:00", "GMT+10:30", "GMT+11:00", "GMT+12:00", "GMT+12:45", "GMT+13:00", "GMT+14:00"};
// Taken from the table itself, so the range check in GetOrCreate follows its length. The entries
// must stay in the order of the Timezone enum, whose values index them.
const tolva_uint32 TIME_ZONE_COUNT = sizeof(TIME_ZONE_IDS) / sizeof(TIME_ZONE_IDS[0]);

icu::UnicodeString ToUnicode(const tolva_wstring& in_text)
{
    return icu::UnicodeString::fromUTF8(in_text.GetAsUTF8());
}

tolva_wstring FromUnicode(const icu::UnicodeString& in_text)
{
    std::string utf8;
    in_text.toUTF8String(utf8);
    return tolva_wstring::CreateFromUTF8(utf8);
}

// Logs an ICU failure or warning; a failure throws. Resets the status.
void CheckAndThrow(UErrorCode& io_status, ILogger* in_logger, const char* in_function, const char* in_icuFunction)
{
    // The status is copied and reset first, so the caller can pass the same variable to its next
    // ICU call; ICU functions do nothing when handed a failed status.
    const UErrorCode status = io_status;
    io_status = U_ZERO_ERROR;
    if (U_FAILURE(status))
    {
        if (nullptr != in_logger)
        {
            TR4CE(1, "ICU Function %s returned an error: %s", in_icuFunction, u_errorName(status));
            if (Impl::WillLogOrTr4ce(in_logger, LOG_ERROR))
            {
                Impl::LogAndOrTr4ce(in_logger, Impl::LOG_AND_TR4CE_ERROR, true, __FILE__, Impl::SUPPORT_NS,
                                    "TimestampTzConverter", in_function, __LINE__,
                                    "ICU Function %s returned an error: %s", in_icuFunction, u_errorName(status));
            }
        }
        TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "DataConvAlgorithmError", -1, -1));
    }
    // ICU warnings are negative codes and failures positive ones, so this catches warnings only.
    // They are logged and the work goes on.
    if ((status < U_ZERO_ERROR) && (nullptr != in_logger) && Impl::WillLogOrTr4ce(in_logger, LOG_WARNING))
    {
        Impl::LogAndOrTr4ce(in_logger, Impl::LOG_AND_TR4CE_WARNING, true, __FILE__, Impl::SUPPORT_NS,
                            "TimestampTzConverter", in_function, __LINE__, "ICU Function %s returned an warning: %s",
                            in_icuFunction, u_errorName(status));
    }
}

// A Gregorian calendar in GMT, Gregorian rules for all dates, the fields zero.
std::unique_ptr<icu::Calendar> CreateEmptyCalendar(ILogger* in_logger)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::GregorianCalendar> calendar(new icu::GregorianCalendar(*icu::TimeZone::getGMT(), status));
    CheckAndThrow(status, in_logger, "CreateEmptyCalendar", "GregorianCalendar::GregorianCalendar");
    // The lowest double moves the switch from the Julian calendar before every date. ICU's default
    // switch is in October 1582, and earlier dates would otherwise be counted by Julian rules.
    calendar->setGregorianChange(-1.7976931348623157e308, status);
    CheckAndThrow(status, in_logger, "CreateEmptyCalendar", "GregorianCalendar::setGregorianChange");
    const UCalendarDateFields fields[] = {UCAL_YEAR, UCAL_MONTH,  UCAL_DAY_OF_MONTH, UCAL_HOUR_OF_DAY,
                                          UCAL_MINUTE, UCAL_SECOND, UCAL_MILLISECOND};
    // A new ICU calendar starts at the current time. Without this, a field the pattern lacks, such
    // as the milliseconds, would keep the value of the moment of the call.
    for (const UCalendarDateFields field : fields)
    {
        calendar->set(field, 0);
    }
    return std::unique_ptr<icu::Calendar>(calendar.release());
}

} // namespace

// Owns the ICU objects a converter reuses. The map is keyed by offset alone, which works because a
// converter's pattern never changes. m_calendar is scratch space that each parse overwrites.
class TimestampTzConverter::ConverterCache
{
public:
    std::map<Timezone, std::unique_ptr<icu::SimpleDateFormat>> m_dateFormatMap;
    std::unique_ptr<icu::Calendar> m_calendar;

    // The format of an offset, made on first use.
    icu::SimpleDateFormat* GetOrCreate(Timezone in_zone, const icu::UnicodeString& in_pattern, ILogger* in_logger)
    {
        // Checked before the value is used as an index into TIME_ZONE_IDS; a number cast to
        // Timezone can lie outside the enum.
        if (in_zone >= TIME_ZONE_COUNT)
        {
            TOLVA_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidTimezone", -1, -1));
        }
        const auto found = m_dateFormatMap.find(in_zone);
        if (m_dateFormatMap.end() != found)
        {
            return found->second.get();
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::SimpleDateFormat> format(new icu::SimpleDateFormat(in_pattern, status));
        std::string pattern;
        in_pattern.toUTF8String(pattern);
        // Throws on a bad pattern before the format reaches the map, so a failed one is freed and
        // not cached.
        CheckAndThrow(status, in_logger, "GetOrCreate", ("SimpleDateFormat::SimpleDateFormat(" + pattern + ")").c_str());
        // The format takes ownership of the zone. ICU answers an ID it cannot read with a zone
        // that behaves as GMT, not with an error, so a misspelt table entry would shift the output
        // silently.
        format->adoptTimeZone(icu::TimeZone::createTimeZone(TIME_ZONE_IDS[in_zone]));
        // Taken before the move below empties the unique_ptr. The map keeps ownership, and the
        // pointer stays good as long as the cache lives.
        icu::SimpleDateFormat* result = format.get();
        m_dateFormatMap[in_zone] = std::move(format);
        return result;
    }
};

TimestampTzConverter::TimestampTzConverter(const tolva_wstring& in_format, ILogger* in_logger)
    : m_format(in_format), m_logger(in_logger), m_converterTools(new ConverterCache())
{
    try
    {
        // Making the GMT format now lets a bad pattern fail at construction and not at the first
        // conversion.
        m_converterTools->GetOrCreate(TZ_ZERO, ToUnicode(m_format), m_logger);
        m_converterTools->m_calendar = CreateEmptyCalendar(m_logger);
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the cache has to
        // be freed here.
        delete m_converterTools;
        throw;
    }
}

TimestampTzConverter::~TimestampTzConverter()
{
    delete m_converterTools;
}

size_t TimestampTzConverter::GetCachedFormatCount() const
{
    // At least 1, because the constructor makes the TZ_ZERO format.
    return m_converterTools->m_dateFormatMap.size();
}

TDWTimestamp TimestampTzConverter::ConvertStringToUTCTimestamp(const tolva_wstring& in_text) const
{
    const char* function = "ConvertStringToUTCTimestamp";
    std::unique_ptr<icu::Calendar> calendar = CreateEmptyCalendar(m_logger);
    icu::ParsePosition position(0);
    icu::SimpleDateFormat* format = m_converterTools->GetOrCreate(TZ_ZERO, ToUnicode(m_format), m_logger);
    const icu::UnicodeString text = ToUnicode(in_text);
    // A zone written in the text takes part in the parse, so the calendar may no longer hold plain
    // GMT fields. That is why only its instant is used below.
    format->parse(text, *calendar, position);
    // Text the pattern does not match would otherwise read as the empty calendar's date.
    if ((0 == position.getIndex()) || (0 <= position.getErrorIndex()))
    {
        TDWValueSupport::ThrowSupportError(TL_ERR_INVALID_TIMESTAMP_FORMAT, {in_text});
    }

    UErrorCode status = U_ZERO_ERROR;
    // The fields become an instant here, and the shared GMT calendar turns it back into fields.
    // With a zone in the pattern, 01:00 at +03:00 comes out as 22:00 of the day before.
    const UDate instant = calendar->getTime(status);
    CheckAndThrow(status, m_logger, function, "Calendar::getTime");
    icu::Calendar& shared = *m_converterTools->m_calendar;
    shared.setTime(instant, status);
    CheckAndThrow(status, m_logger, function, "Calendar::setTime");

    struct Field
    {
        UCalendarDateFields m_field;
        const char* m_name;
        int32_t m_value;
    };
    // The code below picks the results by position, 0 for the milliseconds to 7 for the era, so
    // the order must not change alone.
    Field fields[] = {{UCAL_MILLISECOND, "Calendar::get(UCAL_MILLISECOND)", 0},
                      {UCAL_SECOND, "Calendar::get(UCAL_SECOND)", 0},
                      {UCAL_MINUTE, "Calendar::get(UCAL_MINUTE)", 0},
                      {UCAL_HOUR_OF_DAY, "Calendar::get(UCAL_HOUR_OF_DAY)", 0},
                      {UCAL_DAY_OF_MONTH, "Calendar::get(UCAL_DAY_OF_MONTH)", 0},
                      {UCAL_MONTH, "Calendar::get(UCAL_MONTH)", 0},
                      {UCAL_YEAR, "Calendar::get(UCAL_YEAR)", 0},
                      {UCAL_ERA, "Calendar::get(UCAL_ERA)", 0}};
    for (Field& field : fields)
    {
        field.m_value = shared.get(field.m_field, status);
        CheckAndThrow(status, m_logger, function, field.m_name);
    }
    // Era 0 is BC: 1 BC is the year -1.
    const int32_t year = (0 == fields[7].m_value) ? -fields[6].m_value : fields[6].m_value;
    // Tested before the casts below, which would cut a larger year down to 16 bits.
    if ((year < -9999) || (year > 9999))
    {
        TDWValueSupport::ThrowSupportError(TL_ERR_INVALID_DATETIME_VALUE);
    }
    // ICU counts months from 0, hence the + 1. Milliseconds become nanoseconds: 123 gives
    // 123000000, and the highest, 999000000, still fits in 32 bits.
    return TDWTimestamp(static_cast<tolva_int16>(year), static_cast<tolva_uint16>(fields[5].m_value + 1),
                        static_cast<tolva_uint16>(fields[4].m_value), static_cast<tolva_uint16>(fields[3].m_value),
                        static_cast<tolva_uint16>(fields[2].m_value), static_cast<tolva_uint16>(fields[1].m_value),
                        static_cast<tolva_uint32>(fields[0].m_value) * 1000000u);
}

// Sets the fields on a GMT calendar and lets the format shift the instant: 2024-01-01 22:00:00
// written at TZ_PLUS_THREE reads 2024-01-02 01:00:00. The format is fetched first, so a bad offset
// throws before other work.
tolva_wstring TimestampTzConverter::ConvertTimestampToString(const TDWTimestamp& in_timestamp, Timezone in_zone) const
{
    icu::SimpleDateFormat* format = m_converterTools->GetOrCreate(in_zone, ToUnicode(m_format), m_logger);
    TOLVA_ASSERT(in_timestamp.Fraction <= 2147483647u);
    std::unique_ptr<icu::Calendar> calendar = CreateEmptyCalendar(m_logger);
    calendar->set(UCAL_YEAR, in_timestamp.Year);
    calendar->set(UCAL_MONTH, in_timestamp.Month - 1);
    calendar->set(UCAL_DAY_OF_MONTH, in_timestamp.Day);
    calendar->set(UCAL_HOUR_OF_DAY, in_timestamp.Hour);
    calendar->set(UCAL_MINUTE, in_timestamp.Minute);
    calendar->set(UCAL_SECOND, in_timestamp.Second);
    // Whole milliseconds only: 123456789 gives 123.
    calendar->set(UCAL_MILLISECOND, static_cast<int32_t>(in_timestamp.Fraction / 1000000u));
    UErrorCode status = U_ZERO_ERROR;
    const UDate instant = calendar->getTime(status);
    CheckAndThrow(status, m_logger, "ConvertTimestampToString", "Calendar::getTime");
    icu::UnicodeString text;
    format->format(instant, text);
    return FromUnicode(text);
}

} // namespace Support
} // namespace Tolva
