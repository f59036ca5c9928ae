// The C interval structures into intervals of the same family, into text
// and, for the single-field kinds, into exact numbers and integers. The C
// type decides which fields count, whatever the structure's own type says;
// the value is negative exactly when its sign is 1.
#pragma once

#include "Support/TypedDataWrapper/CIntervalCharSize.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CCommonToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalToCFunctor.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"

#include <type_traits>

namespace Tolva {
namespace Support {

namespace CIntervalTypesConversion {

// The fields of the C interval type in_cType in the structure at in_source.
IntervalValueFields ReadCInterval(TDWType in_cType, const void* in_source);

// The value in another kind of its family: fields multiplied into a finer
// leading field or divided over coarser ones; what the target has no field
// for must be 0, the fraction is re-expressed at the target's precision.
void ConvertCIntervalToSqlInterval(const IntervalValueFields& in_source, tolva_int16 in_sourceFractionalPrecision,
                                   TDWType in_sqlType, tolva_int16 in_targetFractionalPrecision,
                                   tolva_unsigned_native in_targetLeadingIntervalPrecision, void* in_target,
                                   IConversionListener& in_listener);

// The text of the value, whole or not at all, in io_targetLength bytes.
void ConvertCIntervalToSqlText(const IntervalValueFields& in_source, tolva_unsigned_native in_leadingPrecision,
                               tolva_int16 in_precision, bool in_isPaddingIntervalLeadingField, void* in_target,
                               tolva_signed_native& io_targetLength, bool in_isWide, EncodingType in_encoding,
                               IConversionListener& in_listener);

// The leading field as a whole number of at most in_targetWholeDigits digits.
void ConvertCIntervalToSqlExactNumeric(const IntervalValueFields& in_source, tolva_uint32 in_targetWholeDigits,
                                       void* in_target, tolva_signed_native& io_targetLength,
                                       IConversionListener& in_listener);

// Seconds and fraction as a number at the target's scale.
void ConvertCIntervalSecondToSqlExactNumeric(const IntervalValueFields& in_source,
                                             tolva_int16 in_sourceFractionalPrecision, tolva_int16 in_targetPrecision,
                                             tolva_int16 in_targetScale, void* in_target,
                                             tolva_signed_native& io_targetLength, IConversionListener& in_listener);

// in_fraction at in_sourcePrecision digits re-expressed at in_targetPrecision;
// digits that would be lost, or more than 32 bits, give 0 and an interval
// field overflow.
tolva_uint32 CTSConvertFractionalSeconds(tolva_uint32 in_fraction, tolva_int16 in_sourcePrecision,
                                         tolva_int16 in_targetPrecision, IConversionListener& in_listener);

} // namespace CIntervalTypesConversion

template <TDWType C, TDWType S>
class IntervalToSqlFunctor
{
public:
    IntervalToSqlFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        : m_sourceFractionalPrecision(in_cMetadata.GetPrecision()),
          m_sourceLeadingIntervalPrecision(in_cMetadata.GetLengthOrIntervalPrecision()),
          m_targetFractionalPrecision(in_sqlMetadata.GetPrecision()),
          m_targetLeadingIntervalPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision()),
          m_targetScale(in_sqlMetadata.GetScale()),
          m_sqlEncoding(in_sqlMetadata.GetEncoding()),
          m_maxTargetSize(CToSqlText::RoomOf<S>(
              in_sqlMetadata, ComputeCIntervalToSqlCharSize<C>(m_sourceLeadingIntervalPrecision, SourcePrecision()))),
          m_isPaddingIntervalLeadingField(
              SqlToCFlags::Read(in_sqlMetadata, &IConversionFlagsSource::IsPaddingIntervalLeadingField))
    {
    }

    template <TDWType T = S, typename = std::enable_if_t<IsSqlTextType<T>()>>
    void SetConversionFlagsSource(IConversionFlagsSource* in_conversionFlagsSource)
    {
        m_isPaddingIntervalLeadingField = in_conversionFlagsSource->IsPaddingIntervalLeadingField();
    }

    tolva_signed_native GetMaxSqlLength() const { return CToSqlMaxLength<S>(m_maxTargetSize); }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        const IntervalValueFields value = CIntervalTypesConversion::ReadCInterval(C, in_source);
        if constexpr (IsSqlTextType<S>())
        {
            CIntervalTypesConversion::ConvertCIntervalToSqlText(value, m_sourceLeadingIntervalPrecision,
                                                                SourcePrecision(), m_isPaddingIntervalLeadingField,
                                                                in_target, io_targetLength, IsSqlWideTextType<S>(),
                                                                m_sqlEncoding, in_listener);
        }
        else if constexpr (IsSqlIntervalType<S>())
        {
            io_targetLength = CToSqlFixedLength<S>();
            CIntervalTypesConversion::ConvertCIntervalToSqlInterval(value, m_sourceFractionalPrecision, S,
                                                                    m_targetFractionalPrecision,
                                                                    m_targetLeadingIntervalPrecision, in_target,
                                                                    in_listener);
        }
        else if constexpr (IsSqlIntegerType<S>())
        {
            io_targetLength = CToSqlFixedLength<S>();
            // The fraction of a second takes no part.
            IntervalValueFields whole = value;
            whole.m_fraction = 0;
            IntervalToOtherTypesConversion::ConvertToInteger<CToSqlValueTypeOf<S>>(whole, in_target,
                                                                                   CToSqlFixedLength<S>(), in_listener);
        }
        else if constexpr (TDW_C_INTERVAL_SECOND == C)
        {
            CIntervalTypesConversion::ConvertCIntervalSecondToSqlExactNumeric(
                value, m_sourceFractionalPrecision, m_targetFractionalPrecision, m_targetScale, in_target,
                io_targetLength, in_listener);
        }
        else
        {
            // NUMERIC and DECIMAL: the digits that the scale leaves whole.
            const tolva_int32 wholeDigits =
                static_cast<tolva_int32>(m_targetFractionalPrecision) - static_cast<tolva_int32>(m_targetScale);
            CIntervalTypesConversion::ConvertCIntervalToSqlExactNumeric(
                value, static_cast<tolva_uint32>(std::max(wholeDigits, 0)), in_target, io_targetLength, in_listener);
        }
    }

private:
    // The seconds digits of the C type, 0 to 9.
    tolva_int16 SourcePrecision() const
    {
        return static_cast<tolva_int16>(
            (m_sourceFractionalPrecision < 0) ? 0 : ((m_sourceFractionalPrecision > 9) ? 9 : m_sourceFractionalPrecision));
    }

    const tolva_int16 m_sourceFractionalPrecision;
    const tolva_unsigned_native m_sourceLeadingIntervalPrecision;
    // The seconds digits of an interval target, the precision of an exact one.
    const tolva_int16 m_targetFractionalPrecision;
    const tolva_unsigned_native m_targetLeadingIntervalPrecision;
    const tolva_int16 m_targetScale;
    const EncodingType m_sqlEncoding;
    const tolva_signed_native m_maxTargetSize;
    bool m_isPaddingIntervalLeadingField;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::INTERVAL_TO_TEXT, C, S>
{
    using Type = IntervalToSqlFunctor<C, S>;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::INTERVAL_TO_NUMBER, C, S>
{
    using Type = IntervalToSqlFunctor<C, S>;
};

template <TDWType C, TDWType S>
struct CToSqlFunctorChoice<CToSqlFamily::INTERVAL_TO_INTERVAL, C, S>
{
    using Type = IntervalToSqlFunctor<C, S>;
};

} // namespace Support
} // namespace Tolva
