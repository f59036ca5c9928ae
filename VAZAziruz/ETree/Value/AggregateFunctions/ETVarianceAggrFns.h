// VAR, VAR_POP, STDDEV and STDDEV_POP: the sample forms divide the sum of
// squared deviations by the count less one, the population forms by the
// count; a divisor of 0 gives NULL (an empty group, and for the sample forms
// a group of one value). Integers and approximate numbers use Welford's
// running count, mean and sum of squared deviations in double; exact
// numerics keep an exact count, sum and sum of squares, and the variance is
// computed exactly and rounded to the result's scale, the standard deviation
// from the unrounded variance (square root first, then rounding).
#pragma once

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETStateAggrFnT.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

// The divisor of n values; 0 for no result.
inline tolva_uint64 ETVarianceDivisor(tolva_uint64 in_count, bool in_isPopulation)
{
    if (in_isPopulation || (0 == in_count))
    {
        return in_count;
    }
    return in_count - 1;
}

template <class U>
double ETAsDouble(const U& in_value)
{
    if constexpr (std::is_same<U, Support::TDWExactNumericType>::value)
    {
        return in_value.GetDouble();
    }
    else
    {
        return static_cast<double>(in_value);
    }
}

// Welford's running statistics in double.
template <class U>
struct ETDoubleVarianceState
{
    typedef U Operand;
    typedef double Result;
    struct State
    {
        tolva_uint64 m_count;
        double m_mean;
        double m_sumOfSquaredDeviations;
    };

    static void Add(State& io_state, const U& in_value, const ETAggrParams&)
    {
        const double x = ETAsDouble(in_value);
        ++io_state.m_count;
        const double n = static_cast<double>(io_state.m_count);
        const double delta = x - io_state.m_mean;
        io_state.m_mean = delta / n + io_state.m_mean;
        io_state.m_sumOfSquaredDeviations = (x - io_state.m_mean) * delta + io_state.m_sumOfSquaredDeviations;
    }
    static State Merge(const State& in_first, const State& in_second, const ETAggrParams&)
    {
        if ((0 == in_first.m_count) && (0 == in_second.m_count))
        {
            return State();
        }
        const double first = static_cast<double>(in_first.m_count);
        const double second = static_cast<double>(in_second.m_count);
        State merged;
        merged.m_count = in_first.m_count + in_second.m_count;
        const double count = static_cast<double>(merged.m_count);
        merged.m_mean = (in_first.m_mean * first + in_second.m_mean * second) / count;
        const double d = in_first.m_mean - in_second.m_mean;
        merged.m_sumOfSquaredDeviations = ((d * d) * first) * second / count +
                                          (in_first.m_sumOfSquaredDeviations + in_second.m_sumOfSquaredDeviations);
        return merged;
    }
    // The variance; true for NULL.
    static bool Variance(const State& in_state, const ETAggrParams& in_params, double& out_variance)
    {
        const tolva_uint64 divisor = ETVarianceDivisor(in_state.m_count, in_params.m_isPopulation);
        if (0 == divisor)
        {
            return true;
        }
        out_variance = in_state.m_sumOfSquaredDeviations / static_cast<double>(divisor);
        return false;
    }
    static bool Deviation(const State& in_state, const ETAggrParams& in_params, double& out_deviation)
    {
        if (Variance(in_state, in_params, out_deviation))
        {
            return true;
        }
        out_deviation = std::sqrt(out_deviation);
        return false;
    }
};

// Exact count, sum and sum of squares.
struct ETExactVarianceState
{
    typedef Support::TDWExactNumericType Exact;
    typedef Exact Operand;
    typedef Exact Result;
    struct State
    {
        Exact m_sum;
        Exact m_sumOfSquares;
        tolva_uint64 m_count;
    };

    // An error leaves the state as it was.
    static void Add(State& io_state, const Exact& in_value, const ETAggrParams&)
    {
        const Exact sum = io_state.m_sum + in_value;
        const Exact sumOfSquares = io_state.m_sumOfSquares + in_value * in_value;
        io_state.m_sum = sum;
        io_state.m_sumOfSquares = sumOfSquares;
        ++io_state.m_count;
    }
    static State Merge(const State& in_first, const State& in_second, const ETAggrParams&)
    {
        State merged;
        merged.m_sum = in_first.m_sum + in_second.m_sum;
        merged.m_sumOfSquares = in_first.m_sumOfSquares + in_second.m_sumOfSquares;
        merged.m_count = in_first.m_count + in_second.m_count;
        return merged;
    }
    // (sum of squares - sum * sum / n) / divisor, not yet rounded.
    static bool Unrounded(const State& in_state, const ETAggrParams& in_params, Exact& out_variance)
    {
        const tolva_uint64 divisor = ETVarianceDivisor(in_state.m_count, in_params.m_isPopulation);
        if (0 == divisor)
        {
            return true;
        }
        out_variance = (in_state.m_sumOfSquares - (in_state.m_sum * in_state.m_sum) / in_state.m_count) / divisor;
        return false;
    }
    static bool Variance(const State& in_state, const ETAggrParams& in_params, Exact& out_variance)
    {
        if (Unrounded(in_state, in_params, out_variance))
        {
            return true;
        }
        out_variance.Round(in_params.m_resultScale);
        return false;
    }
    static bool Deviation(const State& in_state, const ETAggrParams& in_params, Exact& out_deviation)
    {
        Exact variance;
        if (Unrounded(in_state, in_params, variance))
        {
            return true;
        }
        // An exact variance is never negative; the double of a tiny one can
        // only round to zero.
        out_deviation = std::sqrt(std::max(0.0, variance.GetDouble()));
        out_deviation.Round(in_params.m_resultScale);
        return false;
    }
};

// One of the four functions over the statistics S.
template <class S, bool IS_DEVIATION>
struct ETVariancePolicy : S
{
    typedef typename S::State State;
    typedef typename S::Result Result;

    static bool Finish(const State& in_state, const ETAggrParams& in_params, Result& out_result)
    {
        return IS_DEVIATION ? S::Deviation(in_state, in_params, out_result) : S::Variance(in_state, in_params, out_result);
    }
    static const char* HashName(const ETAggrParams& in_params)
    {
        if (IS_DEVIATION)
        {
            return in_params.m_isPopulation ? "ETStdDevAggrFn - Population" : "ETStdDevAggrFn - Sample";
        }
        return in_params.m_isPopulation ? "ETVarAggrFn - Population" : "ETVarAggrFn - Sample";
    }
    static const char* DistinctName(const ETAggrParams& in_params)
    {
        constexpr bool IS_EXACT = std::is_same<Result, Support::TDWExactNumericType>::value;
        if (IS_DEVIATION)
        {
            if (IS_EXACT)
            {
                return in_params.m_isPopulation ? "ETStdDevDistinctExactNumAggrFn - Population"
                                                : "ETStdDevDistinctExactNumAggrFn - Sample";
            }
            return in_params.m_isPopulation ? "ETStdDevDistinctAggrFn - Population" : "ETStdDevDistinctAggrFn - Sample";
        }
        if (IS_EXACT)
        {
            return in_params.m_isPopulation ? "ETVarDistinctExactNumAggrFn - Population"
                                            : "ETVarDistinctExactNumAggrFn - Sample";
        }
        return in_params.m_isPopulation ? "ETVarDistinctAggrFn - Population" : "ETVarDistinctAggrFn - Sample";
    }
};

// The statistics of the operand type U.
template <class U>
using ETVarianceStateOf =
    typename std::conditional<std::is_same<U, Support::TDWExactNumericType>::value, ETExactVarianceState,
                              ETDoubleVarianceState<U>>::type;

template <class U>
using ETVarHashAggrFn = ETStateHashAggrFnT<ETVariancePolicy<ETVarianceStateOf<U>, false>>;
template <class U>
using ETStdDevHashAggrFn = ETStateHashAggrFnT<ETVariancePolicy<ETVarianceStateOf<U>, true>>;
template <class U>
using ETVarDistinctAggrFn = ETDistinctAggrFnT<ETVariancePolicy<ETVarianceStateOf<U>, false>>;
template <class U>
using ETStdDevDistinctAggrFn = ETDistinctAggrFnT<ETVariancePolicy<ETVarianceStateOf<U>, true>>;

} // namespace VAZAziruz
} // namespace Tolva
