// Numbers into numbers: the integers, the floating types and the exact
// numbers. Each class checks exactly the bounds of the target that its
// source can cross; fractions are dropped toward zero, never rounded.
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlApproxNumToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlNumericToCFunctor.h"
#include "Support/TypedDataWrapper/Conversions/IdentCvt.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace Tolva {
namespace Support {

// Every value of S lies in the range of T: the language's conversion,
// rounding to nearest into a floating type.
template <typename S, typename T>
class NumToNumCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsIntegerType() || in_source.GetMetadata()->IsApproximateNumericType());
        TOLVA_ASSERT(io_target.GetMetadata()->IsIntegerType() || io_target.GetMetadata()->IsApproximateNumericType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(sizeof(T));
        SqlToSqlCvt::Write<T>(io_target, static_cast<T>(SqlToSqlCvt::Read<S>(in_source)));
        return nullptr;
    }
};

// An integer into a narrower or differently signed integer, checking the
// lower bound of T (CHECKS_LOW) and its upper bound (CHECKS_HIGH).
template <typename S, typename T, bool CHECKS_LOW, bool CHECKS_HIGH>
class IntegerBoundsCvt : public ISqlToSqlConverter
{
    static_assert(std::is_integral<S>::value && std::is_integral<T>::value, "integers only");

public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsIntegerType());
        TOLVA_ASSERT(io_target.GetMetadata()->IsIntegerType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(sizeof(T));
        const S value = SqlToSqlCvt::Read<S>(in_source);
        if constexpr (CHECKS_LOW)
        {
            // Only a signed source reaches below the target's lowest value.
            if (static_cast<tolva_int64>(value) < static_cast<tolva_int64>(std::numeric_limits<T>::min()))
            {
                return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_TOO_SMALL);
            }
        }
        if constexpr (CHECKS_HIGH)
        {
            if ((value > 0) && (static_cast<tolva_uint64>(value) > static_cast<tolva_uint64>(std::numeric_limits<T>::max())))
            {
                return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_TOO_LARGE);
            }
        }
        SqlToSqlCvt::Write<T>(io_target, static_cast<T>(value));
        return nullptr;
    }
};

// An unsigned source into a type with a smaller largest value.
template <typename S, typename T>
using NumToNumMaxCvt = IntegerBoundsCvt<S, T, false, true>;
// A signed source into an unsigned type at least as wide.
template <typename S, typename T>
using NumToNumMinCvt = IntegerBoundsCvt<S, T, true, false>;
// A signed source into a narrower type.
template <typename S, typename T>
using NumToNumRangeCvt = IntegerBoundsCvt<S, T, true, true>;

// A floating value into an integer: the range is tested on the value itself,
// then the fraction is dropped with a warning. A NaN has no integer and is
// refused.
template <typename F, typename T>
class ApproxNumToNumCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsApproximateNumericType());
        TOLVA_ASSERT(io_target.GetMetadata()->IsIntegerType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(sizeof(T));
        SingleRowConversionListener listener;
        ApproxNumTypesConversion::ConvertToInt<F, T>(SqlToSqlCvt::Read<F>(in_source), io_target.GetBuffer(), listener);
        return listener.Detach();
    }
};

// FLOAT or DOUBLE into REAL, rounded to nearest; beyond the range of REAL an error.
class DoubleToSingleCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

// NUMERIC and DECIMAL into integers and floating values.
template <typename T>
class VELExactNumToNumCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(in_source.GetMetadata()->IsExactNumericType());
        TOLVA_ASSERT(io_target.GetMetadata()->IsIntegerType() || io_target.GetMetadata()->IsApproximateNumericType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(sizeof(T));
        SingleRowConversionListener listener;
        ExactNumTypesConversion::ConvertToNumber<T>(SqlToSqlCvt::Read<TDWExactNumericType>(in_source),
                                                    io_target.GetBuffer(), listener);
        return listener.Detach();
    }
};

// NUMERIC and DECIMAL into NUMERIC and DECIMAL at the target's scale and precision.
class VELExactNumToVELExactNumCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;

    // The source value into io_targetData at the scale of in_targetMeta; a
    // NUMERIC target also bounds the digits, a DECIMAL one does not.
    static ConversionResult* ConvertNumeric(const TDWExactNumericType* in_sourceData, tolva_int16 in_sourcePrecision,
                                            TDWExactNumericType* io_targetData, const SqlTypeMetadata* in_targetMeta);

    // io_value rescaled to in_targetScale (dropped digits: a warning); with
    // in_testsPrecision, more than in_targetPrecision digits is 22003 by the
    // sign the value had before.
    static ConversionResult* FitToTarget(TDWExactNumericType& io_value, tolva_int16 in_targetPrecision,
                                         tolva_int16 in_targetScale, bool in_testsPrecision);
};

// A floating value into an exact-numeric target at its scale and precision;
// a NaN or an infinity has no exact value and is refused.
template <typename F>
ConversionResult* ApproxNumToNumeric(const F& in_source, SqlData& io_target);

// Integers and floating values into NUMERIC and DECIMAL. An integer keeps
// the target's precision and scale as a floating value does.
template <typename S>
class NumToVELExactNumCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        if constexpr (std::is_floating_point<S>::value)
        {
            TOLVA_ASSERT(in_source.GetMetadata()->IsApproximateNumericType());
        }
        else
        {
            TOLVA_ASSERT(in_source.GetMetadata()->IsIntegerType());
        }
        TOLVA_ASSERT(io_target.GetMetadata()->IsExactNumericType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        const S value = SqlToSqlCvt::Read<S>(in_source);
        if constexpr (std::is_floating_point<S>::value)
        {
            return ApproxNumToNumeric<S>(value, io_target);
        }
        else
        {
            TDWExactNumericType& target = SqlToSqlCvt::Target<TDWExactNumericType>(io_target);
            target = TDWExactNumericType(value);
            return VELExactNumToVELExactNumCvt::FitToTarget(target, io_target.GetMetadata()->GetPrecision(),
                                                            io_target.GetMetadata()->GetScale(), true);
        }
    }
};

// The integer rule: a class checks exactly the bounds of T that S can pass.
template <typename S, typename T>
struct IntegerRuleCvt
{
    static constexpr bool IS_SOURCE_SIGNED = std::is_signed<S>::value;
    static constexpr bool IS_TARGET_SIGNED = std::is_signed<T>::value;
    static constexpr bool IS_WIDER = sizeof(T) > sizeof(S);
    using Checked = std::conditional_t<
        IS_SOURCE_SIGNED,
        std::conditional_t<IS_TARGET_SIGNED, std::conditional_t<IS_WIDER, NumToNumCvt<S, T>, NumToNumRangeCvt<S, T>>,
                           std::conditional_t<(sizeof(T) >= sizeof(S)), NumToNumMinCvt<S, T>, NumToNumRangeCvt<S, T>>>,
        std::conditional_t<IS_WIDER, NumToNumCvt<S, T>, NumToNumMaxCvt<S, T>>>;
    using Type = std::conditional_t<std::is_same<S, T>::value, IdentFixedLenCvt<S>, Checked>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::INTEGER_TO_INTEGER, S, T>
{
    using Type = typename IntegerRuleCvt<SqlToSqlRep<S>, SqlToSqlRep<T>>::Type;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::NUMBER_TO_NUMBER, S, T>
{
    using Type = NumToNumCvt<SqlToSqlRep<S>, SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::APPROX_TO_INTEGER, S, T>
{
    using Type = ApproxNumToNumCvt<SqlToSqlRep<S>, SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::DOUBLE_TO_SINGLE, S, T>
{
    using Type = DoubleToSingleCvt;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::EXACT_TO_NUMBER, S, T>
{
    using Type = VELExactNumToNumCvt<SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::NUMBER_TO_EXACT, S, T>
{
    using Type = NumToVELExactNumCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::EXACT_TO_EXACT, S, T>
{
    using Type = VELExactNumToVELExactNumCvt;
};

extern template ConversionResult* ApproxNumToNumeric<tolva_double32>(const tolva_double32&, SqlData&);
extern template ConversionResult* ApproxNumToNumeric<tolva_double64>(const tolva_double64&, SqlData&);

} // namespace Support
} // namespace Tolva
