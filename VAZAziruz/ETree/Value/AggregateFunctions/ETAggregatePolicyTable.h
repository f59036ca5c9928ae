// The type table of the aggregate factories: for SUM, AVG, MIN, MAX, VAR,
// VAR_POP, STDDEV and STDDEV_POP, the policy (ETStateAggrFnT) that serves
// the operand's type and the call's result type. The operand gives the
// value type read; the result gives the accumulator, so that what is
// computed is what the result's holder keeps: an integer SUM typed BIGINT
// sums in 64-bit integers, one typed NUMERIC exactly, one typed DOUBLE in
// double. Both factories, the per-group-state one and the DISTINCT one,
// build from the same policies.
#pragma once

#include "VAZAziruz/ETree/Value/AggregateFunctions/ETExtremeAggrFns.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETTotalAggrFns.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETVarianceAggrFns.h"
#include "VAZAziruz/ETree/Value/ETValueTypeDispatch.h"

namespace Tolva {
namespace VAZAziruz {

template <class T>
constexpr bool ET_IS_SUM_ACCUMULATOR = std::is_same<T, tolva_int64>::value || std::is_same<T, tolva_uint64>::value ||
                                       std::is_same<T, tolva_double64>::value ||
                                       std::is_same<T, Support::TDWExactNumericType>::value;

template <class T>
constexpr bool ET_IS_AVERAGE_ACCUMULATOR =
    std::is_same<T, tolva_double64>::value || std::is_same<T, Support::TDWExactNumericType>::value;

// SUM (IS_SUM) or AVG over numbers: the accumulator by the result, the value
// read by the operand.
template <bool IS_SUM, class V>
auto ETWithNumericAggregate(const Support::SqlTypeMetadata& in_operand, const Support::SqlTypeMetadata& in_result,
                            V&& in_visitor)
{
    return ETWithNumericType(in_result.GetSqlType(), in_result.IsUnsigned(), [&](auto in_resultTag) {
        typedef typename decltype(in_resultTag)::Type T;
        if constexpr (IS_SUM ? ET_IS_SUM_ACCUMULATOR<T> : ET_IS_AVERAGE_ACCUMULATOR<T>)
        {
            return ETWithNumericType(in_operand.GetSqlType(), in_operand.IsUnsigned(), [&](auto in_operandTag) {
                typedef typename decltype(in_operandTag)::Type U;
                if constexpr (std::is_void<U>::value)
                {
                    return in_visitor(ETTypeTag<void>());
                }
                else if constexpr (!ET_ACCUMULATES<T, U>)
                {
                    return in_visitor(ETTypeTag<void>());
                }
                else if constexpr (IS_SUM)
                {
                    return in_visitor(ETTypeTag<ETNumericSumPolicy<T, U>>());
                }
                else
                {
                    return in_visitor(ETTypeTag<ETNumericAveragePolicy<T, U>>());
                }
            });
        }
        else
        {
            return in_visitor(ETTypeTag<void>());
        }
    });
}

// SUM (IS_SUM) or AVG over an interval: the result has the operand's type.
template <bool IS_SUM, class V>
auto ETWithIntervalAggregate(const Support::SqlTypeMetadata& in_operand, const Support::SqlTypeMetadata& in_result,
                             V&& in_visitor)
{
    return ETWithIntervalType(in_operand.GetSqlType(), [&](auto in_tag) {
        typedef typename decltype(in_tag)::Type I;
        if constexpr (std::is_void<I>::value)
        {
            return in_visitor(ETTypeTag<void>());
        }
        else
        {
            if (in_result.GetSqlType() != in_operand.GetSqlType())
            {
                return in_visitor(ETTypeTag<void>());
            }
            if constexpr (IS_SUM)
            {
                return in_visitor(ETTypeTag<ETIntervalSumPolicy<I>>());
            }
            else
            {
                return in_visitor(ETTypeTag<ETIntervalAveragePolicy<I>>());
            }
        }
    });
}

// The variance or deviation over a number; an exact operand takes an exact
// result, every other number a double.
template <bool IS_DEVIATION, class V>
auto ETWithVarianceAggregate(const Support::SqlTypeMetadata& in_operand, const Support::SqlTypeMetadata& in_result,
                             V&& in_visitor)
{
    return ETWithNumericType(in_operand.GetSqlType(), in_operand.IsUnsigned(), [&](auto in_tag) {
        typedef typename decltype(in_tag)::Type U;
        if constexpr (std::is_void<U>::value)
        {
            return in_visitor(ETTypeTag<void>());
        }
        else
        {
            typedef ETVariancePolicy<ETVarianceStateOf<U>, IS_DEVIATION> P;
            if (!ETHoldsValueType<typename P::Result>(in_result))
            {
                return in_visitor(ETTypeTag<void>());
            }
            return in_visitor(ETTypeTag<P>());
        }
    });
}

// MIN or MAX over a fixed-size type.
template <bool IS_MAX, class V>
auto ETWithExtremeAggregate(const Support::SqlTypeMetadata& in_operand, V&& in_visitor)
{
    return ETWithFixedValueType(in_operand, [&](auto in_tag) {
        typedef typename decltype(in_tag)::Type T;
        if constexpr (std::is_void<T>::value)
        {
            return in_visitor(ETTypeTag<void>());
        }
        else
        {
            return in_visitor(ETTypeTag<ETExtremePolicy<T, IS_MAX>>());
        }
    });
}

// Calls in_visitor with ETTypeTag<the policy>, or ETTypeTag<void> when the
// function has none for these types (COUNT and the character MIN and MAX
// are not policies).
template <class V>
auto ETWithAggregatePolicy(SEAggrFunctionID in_function, const Support::SqlTypeMetadata& in_operand,
                           const Support::SqlTypeMetadata& in_result, V&& in_visitor)
{
    switch (in_function)
    {
    case SE_FUNCT_SUM:
        return in_operand.IsIntervalType() ? ETWithIntervalAggregate<true>(in_operand, in_result, in_visitor)
                                           : ETWithNumericAggregate<true>(in_operand, in_result, in_visitor);
    case SE_FUNCT_AVG:
        return in_operand.IsIntervalType() ? ETWithIntervalAggregate<false>(in_operand, in_result, in_visitor)
                                           : ETWithNumericAggregate<false>(in_operand, in_result, in_visitor);
    case SE_FUNCT_VAR:
    case SE_FUNCT_VAR_POP: return ETWithVarianceAggregate<false>(in_operand, in_result, in_visitor);
    case SE_FUNCT_STDDEV:
    case SE_FUNCT_STDDEV_POP: return ETWithVarianceAggregate<true>(in_operand, in_result, in_visitor);
    case SE_FUNCT_MAX: return ETWithExtremeAggregate<true>(in_operand, in_visitor);
    case SE_FUNCT_MIN: return ETWithExtremeAggregate<false>(in_operand, in_visitor);
    default: return in_visitor(ETTypeTag<void>());
    }
}

inline bool ETIsPopulationFunction(SEAggrFunctionID in_function)
{
    return (SE_FUNCT_VAR_POP == in_function) || (SE_FUNCT_STDDEV_POP == in_function);
}

} // namespace VAZAziruz
} // namespace Tolva
