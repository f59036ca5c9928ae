// The SQL intervals and the other kinds: numbers into intervals, intervals
// into text and numbers, and intervals into intervals of their own group by
// one rule over the units of the fields (a year is 12 months; a day 86,400
// seconds, an hour 3,600, a minute 60).
#pragma once

#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntegerToCFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/SqlIntervalFields.h"
#include "Support/TypedDataWrapper/Conversions/SqlToSqlCvtCommon.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace Tolva {
namespace Support {

namespace SqlToSqlInterval {

// A number's magnitude and sign into the leading field of the single-field
// kind or SECOND described by in_shape; SECOND takes the exact value's
// fraction at in_precision digits. Overflow past 999,999,999 or the leading
// precision is an interval field overflow; a dropped fraction a warning.
ConversionResult* FromInteger(tolva_uint64 in_magnitude, bool in_isNegative, tolva_unsigned_native in_leadingPrecision,
                              IntervalValueFields& io_value);
ConversionResult* FromExact(const TDWExactNumericType& in_value, tolva_unsigned_native in_leadingPrecision,
                            tolva_int16 in_precision, IntervalValueFields& io_value);
// A floating value, in its own arithmetic; the fraction of SECOND from the
// decimal digits its type holds (0.29 keeps 29 hundredths), without a
// warning. A NaN is refused.
ConversionResult* FromApprox(tolva_double64 in_value, bool in_isSingle, tolva_unsigned_native in_leadingPrecision,
                             tolva_int16 in_precision, IntervalValueFields& io_value);

// An interval into another kind of its group. Fields of the target coarser
// than the source's leading one take it apart; the others take the source's
// fields of their unit or finer summed, unchanged when the source has the
// same field. A dropped part that is not zero is an interval field overflow
// (the target keeps the rest), as is a leading field beyond the target's
// leading precision; fractions are rescaled to the target's precision.
ConversionResult* ToInterval(const IntervalValueFields& in_source, tolva_int16 in_sourcePrecision,
                             IntervalValueFields& io_target, tolva_int16 in_targetPrecision,
                             tolva_unsigned_native in_targetLeadingPrecision);

// The text of an interval; the single-field family takes any number of
// digits, the others refuse a value out of range (22015) or wider than the
// leading precision.
ConversionResult* ToText(const IntervalValueFields& in_value, bool in_isSingleField,
                         tolva_unsigned_native in_leadingPrecision, tolva_int16 in_precision, bool in_isPadding,
                         bool in_isWide, SqlData& io_target);

// A single-field or SECOND value into an exact number at the target's
// precision and scale; the seconds keep their fraction.
ConversionResult* ToExact(const IntervalValueFields& in_value, tolva_int16 in_sourcePrecision, SqlData& io_target);

// The leading field (with its sign) of a single-field or SECOND value within
// the range of T; a SECOND value's fraction is dropped with a warning.
template <typename T>
ConversionResult* ToInteger(const IntervalValueFields& in_value, SqlData& io_target)
{
    const tolva_int64 magnitude = in_value.Leading();
    if (in_value.m_isNegative)
    {
        // The magnitude of T's minimum, taken without negating it (which
        // overflows for a 64-bit T).
        const tolva_uint64 lowest =
            std::is_unsigned<T>::value
                ? 0
                : static_cast<tolva_uint64>(-(static_cast<tolva_int64>(std::numeric_limits<T>::min()) + 1)) + 1u;
        if (std::is_unsigned<T>::value || (static_cast<tolva_uint64>(magnitude) > lowest))
        {
            return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_TOO_SMALL);
        }
    }
    else if (static_cast<tolva_uint64>(magnitude) > static_cast<tolva_uint64>(std::numeric_limits<T>::max()))
    {
        return SqlToSqlCvt::OutOfRange(CONV_OVERFLOW_TOO_LARGE);
    }
    SqlToSqlCvt::Write<T>(io_target, static_cast<T>(in_value.m_isNegative ? -magnitude : magnitude));
    if (in_value.m_shape.HasSeconds() && (0 != in_value.m_fraction))
    {
        return SqlToSqlCvt::FractionDropped(in_value.m_isNegative);
    }
    return nullptr;
}

} // namespace SqlToSqlInterval

// A number into the single-field kind or SECOND K. S: the source's
// representation (BIT's is unsigned char).
template <typename S, TDWType K>
class NumberToIntervalCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        if constexpr (std::is_floating_point<S>::value)
        {
            TOLVA_ASSERT(in_source.GetMetadata()->IsApproximateNumericType());
        }
        else if constexpr (std::is_integral<S>::value)
        {
            TOLVA_ASSERT(in_source.GetMetadata()->IsIntegerType() ||
                         in_source.GetMetadata()->GetTDWType() == TDW_SQL_BIT);
        }
        TOLVA_ASSERT(io_target.GetMetadata()->IsIntervalType());
        TOLVA_ASSERT(io_target.GetBuffer());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        io_target.SetConvertedLength(sizeof(SqlToSqlRep<K>));
        const SqlTypeMetadata& target = *io_target.GetMetadata();
        IntervalValueFields value = {IntervalShapeOf(K)};
        AutoPtr<ConversionResult> result;
        const S number = SqlToSqlCvt::Read<S>(in_source);
        if constexpr (std::is_floating_point<S>::value)
        {
            result.Attach(SqlToSqlInterval::FromApprox(number, std::is_same<S, tolva_double32>::value,
                                                       target.GetLengthOrIntervalPrecision(), target.GetPrecision(),
                                                       value));
        }
        else if constexpr (std::is_integral<S>::value)
        {
            const bool isNegative = PrimitiveTypesConversion::IsNegative(number);
            using U = std::make_unsigned_t<S>;
            const tolva_uint64 magnitude = isNegative ? static_cast<U>(0 - static_cast<U>(number)) : static_cast<U>(number);
            result.Attach(SqlToSqlInterval::FromInteger(magnitude, isNegative, target.GetLengthOrIntervalPrecision(), value));
        }
        else
        {
            result.Attach(SqlToSqlInterval::FromExact(number, target.GetLengthOrIntervalPrecision(),
                                                      target.GetPrecision(), value));
        }
        if (result.IsNull() || (CONV_FRAC_TRUNCATION == result->conversionState))
        {
            WriteSqlInterval<K>(value, io_target.GetBuffer());
        }
        else
        {
            // Only the sign of a value that does not fit is kept.
            SqlToSqlCvt::Target<SqlToSqlRep<K>>(io_target).IsNegative = value.m_isNegative;
        }
        return result.Detach();
    }
};

template <typename S, TDWType K>
using NumToSingleFieldIntervalCvt = NumberToIntervalCvt<S, K>;
template <typename S>
using NumToSecondIntervalCvt = NumberToIntervalCvt<S, TDW_SQL_INTERVAL_SECOND>;
template <typename S, TDWType K>
using ApproxNumToSingleFieldIntervalCvt = NumberToIntervalCvt<S, K>;

// A number into a kind with more than one field: never possible.
class NumToIntervalCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override;
};

// An interval of kind S into text or a number; R: the target's
// representation. Numbers come only from the single-field kinds and SECOND.
template <TDWType S, typename R>
class IntervalToValueCvt : public ISqlToSqlConverter
{
public:
    static constexpr IntervalShape SHAPE = IntervalShapeOf(S);
    static constexpr bool IS_SINGLE_FIELD = (1 == SHAPE.FieldCount()) && !SHAPE.HasSeconds();

    void SetConversionFlagsSource(IConversionFlagsSource* in_flags)
    {
        m_isPaddingIntervalLeadingField = IsTextRep<R>() && in_flags->IsPaddingIntervalLeadingField();
    }

    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        if constexpr (TDW_SQL_INTERVAL_SECOND == S)
        {
            TOLVA_ASSERT(in_source.GetMetadata()->GetTDWType() == TDW_SQL_INTERVAL_SECOND);
        }
        if constexpr (IsWideRep<R>())
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsWideCharacterType());
        }
        else if constexpr (IsNarrowRep<R>())
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsCharacterType());
        }
        else if constexpr (std::is_same<R, TDWExactNumericType>::value)
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsExactNumericType());
        }
        else
        {
            TOLVA_ASSERT(io_target.GetMetadata()->IsIntegerType());
        }
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        if constexpr (!IsTextRep<R>())
        {
            io_target.SetConvertedLength(sizeof(R));
            if constexpr ((1 < SHAPE.FieldCount()))
            {
                return ConversionResult::INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
            }
        }
        TOLVA_ASSERT(in_source.GetBuffer());
        const IntervalValueFields value = ReadSqlInterval<S>(in_source.GetBuffer());
        const SqlTypeMetadata& source = *in_source.GetMetadata();
        if constexpr (IsTextRep<R>())
        {
            return SqlToSqlInterval::ToText(value, IS_SINGLE_FIELD, source.GetLengthOrIntervalPrecision(),
                                            source.GetPrecision(), m_isPaddingIntervalLeadingField, IsWideRep<R>(),
                                            io_target);
        }
        else if constexpr (1 < SHAPE.FieldCount())
        {
            return nullptr;
        }
        else if constexpr (std::is_same<R, TDWExactNumericType>::value)
        {
            return SqlToSqlInterval::ToExact(value, source.GetPrecision(), io_target);
        }
        else
        {
            return SqlToSqlInterval::ToInteger<R>(value, io_target);
        }
    }

private:
    bool m_isPaddingIntervalLeadingField = false;
};

// The single-field kinds share one holder and so one family.
template <typename R>
using STSIntervalSingleFieldCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_DAY, R>;
template <typename R>
using STSIntervalSecondCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_SECOND, R>;
template <typename R>
using STSIntervalYearMonthCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_YEAR_TO_MONTH, R>;
template <typename R>
using STSIntervalDayHourCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_DAY_TO_HOUR, R>;
template <typename R>
using STSIntervalDayMinuteCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_DAY_TO_MINUTE, R>;
template <typename R>
using STSIntervalDaySecondCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_DAY_TO_SECOND, R>;
template <typename R>
using STSIntervalHourMinuteCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_HOUR_TO_MINUTE, R>;
template <typename R>
using STSIntervalHourSecondCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_HOUR_TO_SECOND, R>;
template <typename R>
using STSIntervalMinuteSecondCvt = IntervalToValueCvt<TDW_SQL_INTERVAL_MINUTE_TO_SECOND, R>;

// An interval of kind S into kind T of the same group.
template <TDWType S, TDWType T>
class STSIntervalToIntervalCvt : public ISqlToSqlConverter
{
public:
    ConversionResult* Convert(SqlData& in_source, SqlData& io_target) override
    {
        TOLVA_ASSERT(S == in_source.GetMetadata()->GetTDWType());
        TOLVA_ASSERT(T == io_target.GetMetadata()->GetTDWType());
        if (!SqlToSqlCvt::Begin(in_source, io_target))
        {
            return nullptr;
        }
        TOLVA_ASSERT(in_source.GetBuffer());
        TOLVA_ASSERT(io_target.GetBuffer());
        IntervalValueFields target = {IntervalShapeOf(T)};
        ConversionResult* result = SqlToSqlInterval::ToInterval(
            ReadSqlInterval<S>(in_source.GetBuffer()), in_source.GetMetadata()->GetPrecision(), target,
            io_target.GetMetadata()->GetPrecision(), io_target.GetMetadata()->GetLengthOrIntervalPrecision());
        io_target.SetConvertedLength(sizeof(SqlToSqlRep<T>));
        WriteSqlInterval<T>(target, io_target.GetBuffer());
        return result;
    }
};

template <TDWType T>
using STSIntervalYearToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_YEAR, T>;
template <TDWType T>
using STSIntervalMonthToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_MONTH, T>;
template <TDWType T>
using STSIntervalYearMonthToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_YEAR_TO_MONTH, T>;
template <TDWType T>
using STSIntervalDayToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY, T>;
template <TDWType T>
using STSIntervalHourToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_HOUR, T>;
template <TDWType T>
using STSIntervalMinuteToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_MINUTE, T>;
template <TDWType T>
using STSIntervalSecondToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_SECOND, T>;
template <TDWType T>
using STSIntervalDayHourToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY_TO_HOUR, T>;
template <TDWType T>
using STSIntervalDayMinuteToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY_TO_MINUTE, T>;
template <TDWType T>
using STSIntervalDaySecondToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY_TO_SECOND, T>;
template <TDWType T>
using STSIntervalHourMinuteToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_HOUR_TO_MINUTE, T>;
template <TDWType T>
using STSIntervalHourSecondToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_HOUR_TO_SECOND, T>;
template <TDWType T>
using STSIntervalMinuteSecondToIntervalCvt = STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_MINUTE_TO_SECOND, T>;

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::NUM_TO_SINGLE_INTERVAL, S, T>
{
    using Type = NumToSingleFieldIntervalCvt<SqlToSqlRep<S>, T>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::NUM_TO_SECOND_INTERVAL, S, T>
{
    using Type = NumToSecondIntervalCvt<SqlToSqlRep<S>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::APPROX_TO_INTERVAL, S, T>
{
    using Type = ApproxNumToSingleFieldIntervalCvt<SqlToSqlRep<S>, T>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::NUM_TO_MULTI_INTERVAL, S, T>
{
    using Type = NumToIntervalCvt;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::INTERVAL_TO_VALUE, S, T>
{
    static constexpr bool IS_SINGLE_FIELD = (1 == IntervalShapeOf(S).FieldCount()) && !IntervalShapeOf(S).HasSeconds();
    using Type = IntervalToValueCvt<IS_SINGLE_FIELD ? TDW_SQL_INTERVAL_DAY : S, SqlToSqlRep<T>>;
};

template <TDWType S, TDWType T>
struct SqlToSqlConverterChoice<SqlToSqlFamily::INTERVAL_TO_INTERVAL, S, T>
{
    using Type = STSIntervalToIntervalCvt<S, T>;
};

} // namespace Support
} // namespace Tolva
