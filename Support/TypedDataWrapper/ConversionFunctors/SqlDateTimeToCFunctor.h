// DATE, TIME and TIMESTAMP values as text and as the ODBC date-time
// structures. Fractions are nanoseconds, shown and kept to the precision
// (0 to 9; a larger one counts as 9) by dropping digits.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqltypes.h>
#include <type_traits>

namespace Tolva {
namespace Support {

class TDWDate;
class TDWTime;
class TDWTimestamp;

struct DateTimeTypesConversion
{
    static tolva_uint32 ClampPrecision(tolva_int16 in_precision);
    // The fraction (nanoseconds) kept at in_precision digits (0 to 9); true
    // when a non-zero part went.
    static bool ReduceFraction(tolva_uint32& io_fraction, tolva_uint32 in_precision);
    // The ODBC structure of a timestamp, the fraction as it is.
    static SQL_TIMESTAMP_STRUCT ToTimestampStructure(const TDWTimestamp& in_value);

    // Today's date in the local time zone as the date of io_timestamp.
    static void PutToday(TDWTimestamp& io_timestamp);
    // "[-]YYYY-MM-DD" at out_text; returns the end.
    static tolva_char* PutDate(tolva_char* out_text, tolva_int16 in_year, tolva_uint16 in_month, tolva_uint16 in_day);
    // "HH:MM:SS" and, with in_precision (1 to 9) digits, "." and the first of
    // the nine fraction digits; returns the end.
    static tolva_char* PutTime(tolva_char* out_text, tolva_uint16 in_hour, tolva_uint16 in_minute,
                               tolva_uint16 in_second, tolva_uint32 in_fraction, tolva_uint32 in_precision);

    static void DateToText(const TDWDate& in_date, void* in_target, tolva_signed_native& io_targetLength, bool in_isWide,
                           EncodingType in_encoding, IConversionListener& in_listener);
    static void TimeToText(const TDWTime& in_time, tolva_int16 in_precision, bool in_keepZeroFraction, void* in_target,
                           tolva_signed_native& io_targetLength, bool in_isWide, EncodingType in_encoding,
                           IConversionListener& in_listener);
    static void TimestampToText(const TDWTimestamp& in_timestamp, tolva_int16 in_precision, bool in_keepZeroFraction,
                                void* in_target, tolva_signed_native& io_targetLength, bool in_isWide,
                                EncodingType in_encoding, IConversionListener& in_listener);
    // A structure from a date-time value of another kind, or the same one.
    static void ToStructure(TDWType in_source, TDWType in_target, const void* in_value, tolva_int16 in_precision,
                            void* out_target, tolva_signed_native& io_targetLength, IConversionListener& in_listener);
};

// S: TDW_SQL_TYPE_DATE, _TIME or _TIMESTAMP.
template <TDWType S, bool WIDE>
class DateTimeToTextFunctor
{
public:
    DateTimeToTextFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_sourcePrecision(in_sqlMetadata.GetPrecision()),
          m_targetPrecision(in_cMetadata.GetPrecision()),
          m_targetEncoding(in_cMetadata.GetEncoding()),
          m_isKeepZeroFraction((TDW_SQL_TYPE_DATE != S) && SqlToCFlags::Read(in_sqlMetadata, KeepQuestion()))
    {
    }

    template <TDWType T = S, typename = std::enable_if_t<TDW_SQL_TYPE_DATE != T>>
    void SetConversionFlagsSource(IConversionFlagsSource* in_conversionFlagsSource)
    {
        m_isKeepZeroFraction = (in_conversionFlagsSource->*KeepQuestion())();
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        if constexpr (TDW_SQL_TYPE_DATE == S)
        {
            DateTimeTypesConversion::DateToText(*static_cast<const TDWDate*>(in_source), in_target, io_targetLength,
                                                WIDE, m_targetEncoding, in_listener);
        }
        else if constexpr (TDW_SQL_TYPE_TIME == S)
        {
            DateTimeTypesConversion::TimeToText(*static_cast<const TDWTime*>(in_source), m_sourcePrecision,
                                                m_isKeepZeroFraction, in_target, io_targetLength, WIDE,
                                                m_targetEncoding, in_listener);
        }
        else
        {
            DateTimeTypesConversion::TimestampToText(*static_cast<const TDWTimestamp*>(in_source), m_sourcePrecision,
                                                     m_isKeepZeroFraction, in_target, io_targetLength, WIDE,
                                                     m_targetEncoding, in_listener);
        }
    }

    bool IsKeepZeroFraction() const { return m_isKeepZeroFraction; }

private:
    using Question = bool (IConversionFlagsSource::*)();

    static constexpr Question KeepQuestion()
    {
        return (TDW_SQL_TYPE_TIME == S) ? &IConversionFlagsSource::IsKeepTimeZeroFraction
                                        : &IConversionFlagsSource::IsKeepTimestampZeroFraction;
    }

    const tolva_int16 m_sourcePrecision;
    // Held for the C type; the texts show the column's own precision.
    const tolva_int16 m_targetPrecision;
    const EncodingType m_targetEncoding;
    bool m_isKeepZeroFraction;
};

template <TDWType S, TDWType C>
class DateTimeToStructFunctor
{
public:
    DateTimeToStructFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_sourcePrecision(in_sqlMetadata.GetPrecision()), m_targetPrecision(in_cMetadata.GetPrecision())
    {
    }

    // A time reaches a timestamp at the C precision, a timestamp keeps the
    // column's own.
    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        const tolva_int16 precision = (TDW_SQL_TYPE_TIME == S) ? m_targetPrecision : m_sourcePrecision;
        DateTimeTypesConversion::ToStructure(S, C, in_source, precision, in_target, io_targetLength, in_listener);
    }

private:
    const tolva_int16 m_sourcePrecision;
    const tolva_int16 m_targetPrecision;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::DATETIME, S, C>
{
    using Type = std::conditional_t<(TDW_C_CHAR == C) || (TDW_C_WCHAR == C), DateTimeToTextFunctor<S, TDW_C_WCHAR == C>,
                                    DateTimeToStructFunctor<S, C>>;
};

} // namespace Support
} // namespace Tolva
