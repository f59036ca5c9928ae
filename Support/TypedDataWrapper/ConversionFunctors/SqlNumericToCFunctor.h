// NUMERIC and DECIMAL into text, BIT, numbers and the single-field C
// intervals. Exact values are never rounded: digits beyond what a target
// holds are dropped toward zero.
#pragma once

#include "Support/TolvaAbort.h"
#include "Support/TypedDataWrapper/ConversionFunctors/CIntervalStruct.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlToCValueTypes.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/Conversions/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cstring>
#include <sqltypes.h>
#include <type_traits>

namespace Tolva {
namespace Support {

// Converts exact numeric values, held as TDWExactNumericType objects, to C numbers, BIT,
// single-field C intervals and text. ExactNumToCFunctor branches on C at compile time, sets the
// reported length and then calls either the stateless functions below or NumericTypesConversion.
// ExactNumToTextFunctor leaves the formatting to NumericTypesConversion and adds two flags that
// can be replaced after construction. The specialisation at the end picks the functor: narrow text
// for TDW_C_CHAR, wide text for TDW_C_WCHAR, and ExactNumToCFunctor otherwise.
struct ExactNumTypesConversion
{
    // The sign gives the direction, since dropping digits moves a value toward zero: 2.7 to 2 is
    // rounded down, -2.7 to -2 is rounded up. An overflow is too large for a positive value and
    // too small for a negative one.
    static void PostBySign(bool in_isPositive, bool in_isOverflow, IConversionListener& in_listener)
    {
        if (in_isOverflow)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_isPositive ? CONV_OVERFLOW_TOO_LARGE
                                                                                       : CONV_OVERFLOW_TOO_SMALL));
        }
        else
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
                in_isPositive ? CONV_FRACTIONAL_TRUNCATION_ROUNDED_DOWN : CONV_FRACTIONAL_TRUNCATION_ROUNDED_UP));
        }
    }

    // Integers and the floating types: 0 and an error when out of range. A
    // fraction dropped into an integer is reported unless in_reportsFraction
    // is false.
    template <typename Target>
    static void ConvertToNumber(const TDWExactNumericType& in_value, void* in_target, IConversionListener& in_listener,
                                bool in_reportsFraction = true)
    {
        bool outOfRange = false;
        // For a tolva_int8 target, 300 sets outOfRange, so 0 is stored and an overflow posted,
        // while -2.7 is stored as -2 with a truncation.
        Target result = NumericTypesConversion::GetAs<Target>(in_value, outOfRange);
        if (outOfRange)
        {
            result = 0;
            PostBySign(in_value.IsPositive(), true, in_listener);
        }
        else if (in_reportsFraction && std::is_integral<Target>::value && in_value.HasFraction())
        {
            // An overflow and a truncation are never posted for the same value. Floating targets
            // do not get here, so 2.5 into a double posts nothing.
            PostBySign(in_value.IsPositive(), false, in_listener);
        }
        if (nullptr != in_target)
        {
            // Copying bytes puts no alignment demand on the caller's buffer.
            memcpy(in_target, &result, sizeof(result));
        }
    }

    // Writes a single byte, 0 or 1. Out of range, nothing is written, whereas ConvertToNumber
    // stores 0.
    static void ConvertToBit(const TDWExactNumericType& in_value, void* in_target, IConversionListener& in_listener);

    // in_cType must be a kind with a single field, since the whole part goes into the leading
    // field only. in_leadingPrecision limits the decimal digits of that part; in_precision matters
    // for seconds alone.
    static void ConvertToSingleFieldInterval(const TDWExactNumericType& in_value, TDWType in_cType, void* in_target,
                                             tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision,
                                             IConversionListener& in_listener);
};

// One class serves all the C types but text, with the branch fixed by C. None of the branches
// compares the incoming capacity with the size it needs, so a target that is not null must have
// room for the whole C type.
template <TDWType C>
class ExactNumToCFunctor
{
public:
    // The SQL metadata is left unnamed because only the C side's precision, scale and leading
    // precision steer the result.
    ExactNumToCFunctor(const SqlTypeMetadata&, const SqlCTypeMetadata& in_cMetadata)
        : m_cPrecision(in_cMetadata.GetPrecision()),
          m_cScale(in_cMetadata.GetScale()),
          m_lengthOrIntervalPrecision(in_cMetadata.GetLengthOrIntervalPrecision())
    {
    }

    void operator()(const void* in_source, tolva_signed_native, void* in_target, tolva_signed_native& io_targetLength,
                    IConversionListener& in_listener) const
    {
        // The source must point to a TDWExactNumericType object, not to raw digits, and its length
        // is ignored.
        TOLVA_ASSERT(in_source);
        const TDWExactNumericType& value = *static_cast<const TDWExactNumericType*>(in_source);
        if constexpr (TDW_C_BIT == C)
        {
            // As in the other branches, the length is set before the conversion and so remains
            // valid when the value is null-targeted or out of range.
            io_targetLength = 1;
            ExactNumTypesConversion::ConvertToBit(value, in_target, in_listener);
        }
        else if constexpr (TDW_C_NUMERIC == C)
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            NumericTypesConversion::ConvertToExactNumeric(value, static_cast<SQL_NUMERIC_STRUCT*>(in_target),
                                                          m_cPrecision, m_cScale, in_listener);
        }
        else if constexpr (IsCIntervalType<C>())
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            ExactNumTypesConversion::ConvertToSingleFieldInterval(value, C, in_target, m_lengthOrIntervalPrecision,
                                                                  m_cPrecision, in_listener);
        }
        else
        {
            // The size follows from the C type, not from the value: a tolva_int64 target reports 8
            // bytes even for the value 1.
            io_targetLength = sizeof(SqlToCValueTypeOf<C>);
            ExactNumTypesConversion::ConvertToNumber<SqlToCValueTypeOf<C>>(value, in_target, in_listener);
        }
    }

private:
    // The NUMERIC precision, or for C INTERVAL_SECOND the seconds precision.
    const tolva_int16 m_cPrecision;
    // Used for C NUMERIC only.
    const tolva_int16 m_cScale;
    // The most digits the leading field of a C interval may have; the other branches ignore it.
    const tolva_unsigned_native m_lengthOrIntervalPrecision;
};

// The text keeps its trailing zeros; the two flags decide the "0" before the
// point of a value below 1 and the text of zero.
template <bool WIDE>
class ExactNumToTextFunctor
{
public:
    // Both flags come from the SQL metadata's source and are false without one. The encoding comes
    // from the C metadata.
    ExactNumToTextFunctor(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        : m_encoding(in_cMetadata.GetEncoding()),
          m_shouldNumericToStringKeepLeadingZero(
              SqlToCFlags::Read(in_sqlMetadata, &IConversionFlagsSource::ShouldNumericToStringKeepLeadingZero)),
          m_shouldNumericToStringTruncateZero(
              SqlToCFlags::Read(in_sqlMetadata, &IConversionFlagsSource::ShouldNumericToStringTruncateZero))
    {
    }

    void SetConversionFlagsSource(IConversionFlagsSource* in_conversionFlagsSource)
    {
        // The source must not be null. Both flags are replaced together, so a functor never mixes
        // answers from two sources.
        m_shouldNumericToStringKeepLeadingZero = in_conversionFlagsSource->ShouldNumericToStringKeepLeadingZero();
        m_shouldNumericToStringTruncateZero = in_conversionFlagsSource->ShouldNumericToStringTruncateZero();
    }

    // Unlike ExactNumToCFunctor, this passes the source length and io_targetLength straight on,
    // because the length of a text depends on the value.
    void operator()(const void* in_source, tolva_signed_native in_sourceLength, void* in_target,
                    tolva_signed_native& io_targetLength, IConversionListener& in_listener) const
    {
        TOLVA_ASSERT(in_source);
        if constexpr (WIDE)
        {
            NumericTypesConversion::ConvertExactNumericToWChar(in_source, in_sourceLength, in_target, io_targetLength,
                                                               m_encoding, in_listener,
                                                               m_shouldNumericToStringKeepLeadingZero,
                                                               m_shouldNumericToStringTruncateZero, true);
        }
        else
        {
            NumericTypesConversion::ConvertExactNumericToChar(in_source, in_sourceLength, in_target, io_targetLength,
                                                              in_listener, m_shouldNumericToStringKeepLeadingZero,
                                                              m_shouldNumericToStringTruncateZero, true);
        }
    }

    bool IsKeepingLeadingZero() const { return m_shouldNumericToStringKeepLeadingZero; }
    bool IsTruncatingZero() const { return m_shouldNumericToStringTruncateZero; }

private:
    // Only wide text uses it; the narrow call takes no encoding.
    const EncodingType m_encoding;
    bool m_shouldNumericToStringKeepLeadingZero;
    bool m_shouldNumericToStringTruncateZero;
};

// Naming ExactNumToCFunctor<C> inside conditional_t does not instantiate it. That matters for the
// text types, whose value type is void, so sizeof in its last branch would not compile.
template <TDWType S, TDWType C>
struct SqlToCFunctorChoice<SqlToCFamily::EXACT_TO_VALUE, S, C>
{
    using Type = std::conditional_t<TDW_C_CHAR == C, ExactNumToTextFunctor<false>,
                                    std::conditional_t<TDW_C_WCHAR == C, ExactNumToTextFunctor<true>,
                                                       ExactNumToCFunctor<C>>>;
};

} // namespace Support
} // namespace Tolva
