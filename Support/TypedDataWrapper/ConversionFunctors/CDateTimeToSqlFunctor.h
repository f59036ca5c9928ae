// C DATE, TIME and TIMESTAMP into text and into the SQL date-time types. A
// source that is no valid date or time is refused; a timestamp keeps all of
// its fraction or is refused (22008) where the target's precision has no
// room for it.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

#include <type_traits>

namespace Tolva {
namespace Support {

struct DateTimeToSqlConversion
{
    // The text of the ODBC structure of in_cType at in_source, into
    // io_targetLength bytes of narrow or wide text. in_precision: the
    // fraction digits of a timestamp.
    static void ToText(TDWType in_cType, const void* in_source, tolva_int16 in_precision, bool in_keepZeroFraction,
                       void* in_target, tolva_signed_native& io_targetLength, bool in_isWide,
                       EncodingType in_encoding, IConversionListener& in_listener);

    // The value of SQL type in_sqlType; in_precision: the target's seconds digits.
    static void ToValue(TDWType in_cType, TDWType in_sqlType, const void* in_source, tolva_int16 in_precision,
                        void* in_target, tolva_signed_native& io_targetLength, IConversionListener& in_listener);

    // The most characters of the text; a timestamp's at in_precision digits.
    static tolva_unsigned_native MaxTextLength(TDWType in_cType, tolva_int16 in_precision);
};

template <TDWType C, TDWType S>
class DateTimeToSqlFunctor
{
public:
    DateTimeToSqlFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_targetEncoding(in_sqlMetadata.GetEncoding()),
          m_sourcePrecision(in_cMetadata.GetPrecision()),
          m_targetPrecision(in_sqlMetadata.GetPrecision()),
          m_maxTargetSize(
              CToSqlText::RoomOf<S>(in_sqlMetadata, DateTimeToSqlConversion::MaxTextLength(C, m_sourcePrecision))),
          m_isKeepTimestampZeroFraction(
              SqlToCFlags::Read(in_sqlMetadata, &IConversionFlagsSource::IsKeepTimestampZeroFraction))
    {
    }

    template <TDWType T = S, typename = std::enable_if_t<IsSqlTextType<T>() && (TDW_C_TYPE_TIMESTAMP == C)>>
    void SetConversionFlagsSource(IConversionFlagsSource* in_conversionFlagsSource)
    {
        m_isKeepTimestampZeroFraction = in_conversionFlagsSource->IsKeepTimestampZeroFraction();
    }

    tolva_signed_native GetMaxSqlLength() const { return CToSqlMaxLength<S>(m_maxTargetSize); }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        if constexpr (IsSqlTextType<S>())
        {
            DateTimeToSqlConversion::ToText(C, in_source, m_sourcePrecision, m_isKeepTimestampZeroFraction, in_target,
                                            io_targetLength, IsSqlWideTextType<S>(), m_targetEncoding, in_listener);
        }
        else
        {
            DateTimeToSqlConversion::ToValue(C, S, in_source, m_targetPrecision, in_target, io_targetLength,
                                             in_listener);
        }
    }

private:
    const EncodingType m_targetEncoding;
    const tolva_int16 m_sourcePrecision;
    const tolva_int16 m_targetPrecision;
    const tolva_signed_native m_maxTargetSize;
    bool m_isKeepTimestampZeroFraction;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::DATETIME, C, S>
{
    using Type = DateTimeToSqlFunctor<C, S>;
};

} // namespace Support
} // namespace Tolva
