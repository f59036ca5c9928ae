// SQL interval values as text, as numbers (the single-field kinds) and as C
// intervals of the same or another kind of the same family.
#pragma once

#include "Support/PlatformAbstraction/ICU/EncodingType.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqltypes.h>

namespace Tolva {
namespace Support {

// Turns a SQL interval into text, a number or a C interval. Three functor templates take what they
// need from the two metadata objects when they are built. Each call then reads the source bytes
// through ReadSqlInterval<S> into an IntervalValueFields and hands that to a static function of
// the struct below. Those functions work on the fields alone, so they need no template parameter
// for the source kind. The specialisations at the end tie each functor to its family, which is how
// SqlToCFunctor<S, C> finds it.
struct IntervalToOtherTypesConversion
{
    // Cutting digits off a negative value moves it up, off a positive one down.
    static void PostFractionalTruncationWarning(bool in_isRoundedUp, IConversionListener& in_listener);

    // The text: the leading field (zeros in front up to the leading precision
    // with in_isPaddingIntervalLeadingField), the two-digit fields and, for
    // the kinds with seconds, in_precision fraction digits. A field too wide
    // for its type throws NumberConversionInvalidDataException.
    // in_unitWidth 1 for narrow text, else the code unit of in_encoding.
    // The room the text of any interval takes, its leading field padded at most to 255 digits.
    static constexpr tolva_size_t TEXT_BUFFER_LENGTH = 255 + 32;

    // The text of the value into io_text; out_start is its first character,
    // the length is returned. The fields must be in their ranges and the
    // fraction of at most in_precision digits.
    static tolva_signed_native FormatText(const IntervalValueFields& in_value, tolva_unsigned_native in_leadingPrecision,
                                          tolva_int16 in_precision, bool in_isPaddingIntervalLeadingField,
                                          tolva_char (&io_text)[TEXT_BUFFER_LENGTH], const tolva_char*& out_start);

    // The capacity comes in through in_capacity, while out_targetLength only carries the result
    // back. in_isWide and in_encoding must agree: the text functor passes ENC_US_ASCII whenever
    // in_isWide is false.
    static void ConvertToText(const IntervalValueFields& in_value, tolva_unsigned_native in_leadingPrecision,
                              tolva_int16 in_precision, bool in_isPaddingIntervalLeadingField, void* in_target,
                              tolva_signed_native in_capacity, tolva_signed_native& out_targetLength, bool in_isWide,
                              EncodingType in_encoding, IConversionListener& in_listener);

    // Target is the C value type that SqlToCValueTypeOf gives for the C type. There is no length
    // parameter, so the caller sets the reported length itself.
    template <typename Target>
    static void ConvertToInteger(const IntervalValueFields& in_value, void* in_target, tolva_signed_native in_capacity,
                                 IConversionListener& in_listener);

    // For the single-field kinds other than seconds. They have no fraction, so the source is
    // described by its leading precision alone.
    static void ConvertLeadingToNumeric(const IntervalValueFields& in_value, tolva_unsigned_native in_sourceLeadingPrecision,
                                        tolva_int16 in_targetPrecision, tolva_int16 in_targetScale, void* in_target,
                                        tolva_signed_native& io_targetLength, IConversionListener& in_listener);

    // For the seconds kind, whose fraction also goes into the number. It therefore takes the
    // source's seconds precision where ConvertLeadingToNumeric takes the leading precision.
    static void ConvertSecondsToNumeric(const IntervalValueFields& in_value, void* in_target,
                                        tolva_signed_native& io_targetLength, tolva_int16 in_sourcePrecision,
                                        tolva_int16 in_targetPrecision, tolva_int16 in_targetScale,
                                        IConversionListener& in_listener);

    // in_testsLeadingPrecision brings in what IntervalCellTestsLeadingPrecision decided from both
    // kinds, because the source kind is not passed here.
    static void ConvertToInterval(const IntervalValueFields& in_value, TDWType in_cType, bool in_testsLeadingPrecision,
                                  tolva_unsigned_native in_targetLeadingPrecision, void* in_target,
                                  IConversionListener& in_listener);
};

// WIDE settles two things that must match: the encoding chosen in the constructor and the
// in_isWide argument of each call.
template <TDWType S, bool WIDE>
class IntervalToTextFunctor
{
public:
    // The driver manager encoding is read once, here, so a later change to it does not reach a
    // functor already built. The padding flag starts from the SQL metadata's own source and is
    // false when there is none.
    IntervalToTextFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_sourceLeadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision()),
          m_sourcePrecision(in_sqlMetadata.GetPrecision()),
          m_targetLength(in_cMetadata.GetCapacity()),
          m_targetEncodingType(WIDE ? tolva_wstring::GetDriverManagerEncoding() : ENC_US_ASCII),
          m_isPaddingIntervalLeadingField(
              SqlToCFlags::Read(in_sqlMetadata, &IConversionFlagsSource::IsPaddingIntervalLeadingField))
    {
    }

    void SetConversionFlagsSource(IConversionFlagsSource* in_conversionFlagsSource)
    {
        // The source must not be null here, unlike in SqlToCFlags::Read, which takes null as
        // false. Calls made before this one have used the earlier flag.
        m_isPaddingIntervalLeadingField = in_conversionFlagsSource->IsPaddingIntervalLeadingField();
    }

    // The source length has no name because it is not used: S alone decides how the source bytes
    // are read.
    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        // The room in the target is m_targetLength, taken from the C metadata. A capacity the
        // caller left in io_targetLength is not consulted here; that argument receives the length.
        IntervalToOtherTypesConversion::ConvertToText(ReadSqlInterval<S>(in_source), m_sourceLeadingPrecision,
                                                      m_sourcePrecision, m_isPaddingIntervalLeadingField, in_target,
                                                      m_targetLength, io_targetLength, WIDE, m_targetEncodingType,
                                                      in_listener);
    }

    bool IsPaddingIntervalLeadingField() const { return m_isPaddingIntervalLeadingField; }

private:
    // Digits of the leading field, and the width it is filled to with zeros when padding is on.
    const tolva_unsigned_native m_sourceLeadingPrecision;
    // The number of fraction digits for the kinds with seconds.
    const tolva_int16 m_sourcePrecision;
    // The capacity of the target, not the length of the text.
    const tolva_signed_native m_targetLength;
    const EncodingType m_targetEncodingType;
    // Not const like its neighbours, because SetConversionFlagsSource replaces it after
    // construction.
    bool m_isPaddingIntervalLeadingField;
};

// Chooses one of three routes at compile time: any C type but NUMERIC, NUMERIC from seconds, and
// NUMERIC from the other single-field kinds.
template <TDWType S, TDWType C>
class IntervalToNumberFunctor
{
public:
    IntervalToNumberFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_targetLength(in_cMetadata.GetCapacity()),
          m_sourcePrecision(in_sqlMetadata.GetPrecision()),
          m_targetScale(in_cMetadata.GetScale()),
          m_targetPrecision(in_cMetadata.GetPrecision()),
          m_sourceLeadingPrecision(in_sqlMetadata.GetLengthOrIntervalPrecision())
    {
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        const IntervalValueFields value = ReadSqlInterval<S>(in_source);
        // This has to be if constexpr: SqlToCValueTypeOf is void for TDW_C_NUMERIC, so the first
        // branch must be discarded for that type, not merely skipped at run time.
        if constexpr (TDW_C_NUMERIC != C)
        {
            // ConvertToInteger returns no length, so the metadata's capacity is reported. It is
            // set before the conversion and stays set when that posts a problem.
            io_targetLength = m_targetLength;
            IntervalToOtherTypesConversion::ConvertToInteger<SqlToCValueTypeOf<C>>(value, in_target, m_targetLength,
                                                                                   in_listener);
        }
        else if constexpr (TDW_SQL_INTERVAL_SECOND == S)
        {
            IntervalToOtherTypesConversion::ConvertSecondsToNumeric(value, in_target, io_targetLength,
                                                                    m_sourcePrecision, m_targetPrecision,
                                                                    m_targetScale, in_listener);
        }
        else
        {
            // Day, hour, minute, month and year sources come here, with the leading precision in
            // place of the seconds precision.
            IntervalToOtherTypesConversion::ConvertLeadingToNumeric(value, m_sourceLeadingPrecision, m_targetPrecision,
                                                                    m_targetScale, in_target, io_targetLength,
                                                                    in_listener);
        }
    }

private:
    // Serves as the capacity and also as the reported length for every C type but NUMERIC.
    const tolva_signed_native m_targetLength;
    // Read only on the route from seconds to NUMERIC.
    const tolva_int16 m_sourcePrecision;
    const tolva_int16 m_targetScale;
    const tolva_int16 m_targetPrecision;
    // Read only on the route from the kinds without seconds to NUMERIC.
    const tolva_unsigned_native m_sourceLeadingPrecision;
};

// The cells that compare the target's leading field with its precision.
constexpr bool IntervalCellTestsLeadingPrecision(TDWType in_source, TDWType in_target)
{
    // Year and month sources leave before the comparisons below, so none of their cells makes the
    // test.
    if (IntervalShapeOf(in_source).IsYearMonth())
    {
        return false;
    }
    // DAY TO HOUR into DAY TO SECOND gives true, and so does any day-time source into SECOND. DAY
    // TO HOUR into DAY gives false, as does HOUR TO SECOND into HOUR TO SECOND.
    return (TDW_C_INTERVAL_SECOND == in_target) ||
           ((TDW_SQL_INTERVAL_DAY_TO_HOUR == in_source) &&
            ((TDW_C_INTERVAL_DAY_TO_HOUR == in_target) || (TDW_C_INTERVAL_DAY_TO_MINUTE == in_target) ||
             (TDW_C_INTERVAL_DAY_TO_SECOND == in_target)));
}

// Both kinds are template parameters, so whether the leading precision is tested is fixed for each
// pair, while the precision itself comes from the metadata.
template <TDWType S, TDWType C>
class IntervalToIntervalFunctor
{
public:
    // Bound as C DEFAULT, the target has the default leading precision 2.
    IntervalToIntervalFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_sourcePrecision(in_sqlMetadata.GetLengthOrIntervalPrecision()),
          m_targetPrecision(((S - TDW_SQL_INTERVAL_DAY == C - TDW_C_INTERVAL_DAY) &&
                             (TDW_C_DEFAULT == in_cMetadata.GetTDWType()))
                                ? 2
                                : in_cMetadata.GetLengthOrIntervalPrecision())
    {
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        // Every C interval kind uses the same structure, so the length is constant. It is set even
        // when the target is null or the conversion posts a problem.
        io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
        IntervalToOtherTypesConversion::ConvertToInterval(ReadSqlInterval<S>(in_source), C,
                                                          IntervalCellTestsLeadingPrecision(S, C), m_targetPrecision,
                                                          in_target, in_listener);
    }

private:
    // The source's leading precision; it decides nothing.
    const tolva_unsigned_native m_sourcePrecision;
    // The constructor takes S and C as the same kind when they lie equally far from their DAY
    // enumerators, so the SQL and C interval enumerators must keep the same order. Pairs of
    // different kinds use the metadata's precision even when bound as C DEFAULT.
    const tolva_unsigned_native m_targetPrecision;
};

// Only TDW_C_WCHAR gives wide text; any other C type in this family gets the narrow functor.
template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::INTERVAL_TO_TEXT, S, C>
{
    using Type = IntervalToTextFunctor<S, TDW_C_WCHAR == C>;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::INTERVAL_TO_NUMBER, S, C>
{
    using Type = IntervalToNumberFunctor<S, C>;
};

template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::INTERVAL_TO_INTERVAL, S, C>
{
    using Type = IntervalToIntervalFunctor<S, C>;
};

} // namespace Support
} // namespace Tolva
