// SUM and AVG, both a running total and a count of a group's non-NULL
// values; a group without a value gives NULL.
//   Numbers: the total's type is the result's: 64-bit integers (exact, an
//   overflow raises SE_ERR_INTEGER_OVERFLOW), exact numerics (exact), or
//   double (each value first made the double nearest to it). An exact mean
//   is rounded half away from zero to the result's scale.
//   Intervals: a wide total of the smallest unit, exact whatever the order
//   of the values; a sum is then held to the interval's fields and the
//   result's leading precision (22015 otherwise), with or without DISTINCT;
//   a mean truncates.
#pragma once

#include "VAZAziruz/ETree/Value/AggregateFunctions/ETIntervalTotals.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETNumericAccumulation.h"
#include "VAZAziruz/ETree/Value/AggregateFunctions/ETStateAggrFnT.h"

namespace Tolva {
namespace VAZAziruz {

// Total is the running total's type, Value the operand's; AddValue,
// AddTotals, Sum and Mean are the arithmetic of the family.
template <class Total, class Value, class Arithmetic, bool IS_AVERAGE>
struct ETTotalPolicy
{
    struct State
    {
        Total m_total;
        tolva_uint64 m_count;
    };

    // An error leaves the state as it was.
    static void Add(State& io_state, const Value& in_value, const ETAggrParams& in_params)
    {
        const Total total = Arithmetic::AddValue(io_state.m_total, in_value, in_params);
        io_state.m_total = total;
        ++io_state.m_count;
    }
    static State Merge(const State& in_left, const State& in_right, const ETAggrParams&)
    {
        if (0 == in_right.m_count)
        {
            return in_left;
        }
        if (0 == in_left.m_count)
        {
            return in_right;
        }
        State merged;
        merged.m_total = Arithmetic::AddTotals(in_left.m_total, in_right.m_total);
        merged.m_count = in_left.m_count + in_right.m_count;
        return merged;
    }
    template <class R>
    static bool Finish(const State& in_state, const ETAggrParams& in_params, R& out_result)
    {
        if (0 == in_state.m_count)
        {
            return true;
        }
        if constexpr (IS_AVERAGE)
        {
            out_result = Arithmetic::Mean(in_state.m_total, in_state.m_count, in_params);
        }
        else
        {
            out_result = Arithmetic::Sum(in_state.m_total, in_params);
        }
        return false;
    }
};

template <class T, class U>
struct ETNumericTotals
{
    static T AddValue(T in_total, const U& in_value, const ETAggrParams&)
    {
        ETAccumulate(in_total, in_value);
        return in_total;
    }
    static T AddTotals(T in_left, const T& in_right)
    {
        ETAccumulate(in_left, in_right);
        return in_left;
    }
    static T Sum(const T& in_total, const ETAggrParams&) { return in_total; }
    static T Mean(const T& in_total, tolva_uint64 in_count, const ETAggrParams& in_params)
    {
        if constexpr (std::is_floating_point<T>::value)
        {
            return in_total / static_cast<T>(in_count);
        }
        else
        {
            T mean = in_total / in_count;
            mean.Round(in_params.m_resultScale);
            return mean;
        }
    }
};

// The totals are held as ETStoredIntervalUnits, so that a group's state
// keeps the 8-byte alignment of the hash map's records.
template <class I>
struct ETIntervalTotalsOf
{
    static ETStoredIntervalUnits AddValue(const ETStoredIntervalUnits& in_total, const I& in_value,
                                          const ETAggrParams& in_params)
    {
        return ETStoreIntervalUnits(
            ETAddIntervalUnits(ETLoadIntervalUnits(in_total), ETIntervalToUnits(in_value, in_params.m_fractionPrecision)));
    }
    static ETStoredIntervalUnits AddTotals(const ETStoredIntervalUnits& in_left, const ETStoredIntervalUnits& in_right)
    {
        return ETStoreIntervalUnits(ETAddIntervalUnits(ETLoadIntervalUnits(in_left), ETLoadIntervalUnits(in_right)));
    }
    static I Sum(const ETStoredIntervalUnits& in_total, const ETAggrParams& in_params)
    {
        return ETIntervalFromUnits<I>(ETLoadIntervalUnits(in_total), in_params.m_fractionPrecision,
                                      in_params.m_resultLeadingPrecision);
    }
    // The mean of valid values is a valid value: its magnitude is no larger.
    static I Mean(const ETStoredIntervalUnits& in_total, tolva_uint64 in_count, const ETAggrParams& in_params)
    {
        return ETIntervalFromUnits<I>(ETLoadIntervalUnits(in_total) / static_cast<ETIntervalUnits>(in_count),
                                      in_params.m_fractionPrecision, 9);
    }
};

template <class T, class U, bool IS_AVERAGE>
struct ETNumericTotalPolicy : ETTotalPolicy<T, U, ETNumericTotals<T, U>, IS_AVERAGE>
{
    typedef U Operand;
    typedef T Result;
    static const char* HashName(const ETAggrParams&) { return IS_AVERAGE ? "ETAvgHashAggrFn" : "ETSumHashAggrFn"; }
    static const char* DistinctName(const ETAggrParams&)
    {
        return IS_AVERAGE ? "ETAvgDistinctAggrFn" : "ETSumDistinctAggrFn";
    }
};

template <class I, bool IS_AVERAGE>
struct ETIntervalTotalPolicy : ETTotalPolicy<ETStoredIntervalUnits, I, ETIntervalTotalsOf<I>, IS_AVERAGE>
{
    typedef I Operand;
    typedef I Result;
    static constexpr bool WITH_SECONDS = Support::TDWIntervalTraits<I>::HAS_FRACTION;
    static const char* HashName(const ETAggrParams&)
    {
        if (IS_AVERAGE)
        {
            return WITH_SECONDS ? "ETAvgIntervalSecondHashAggrFn" : "ETAvgHashAggrFn";
        }
        return WITH_SECONDS ? "ETSumIntervalSecondHashAggrFn" : "ETSumHashAggrFn";
    }
    static const char* DistinctName(const ETAggrParams&)
    {
        if (IS_AVERAGE)
        {
            return WITH_SECONDS ? "ETAvgDistinctIntervalSecondAggrFn" : "ETAvgDistinctAggrFn";
        }
        return WITH_SECONDS ? "ETSumDistinctIntervalSecondAggrFn" : "ETSumDistinctAggrFn";
    }
};

template <class T, class U>
using ETNumericSumPolicy = ETNumericTotalPolicy<T, U, false>;
template <class T, class U>
using ETNumericAveragePolicy = ETNumericTotalPolicy<T, U, true>;
template <class I>
using ETIntervalSumPolicy = ETIntervalTotalPolicy<I, false>;
template <class I>
using ETIntervalAveragePolicy = ETIntervalTotalPolicy<I, true>;

template <class T, class U>
using ETSumHashAggrFn = ETStateHashAggrFnT<ETNumericSumPolicy<T, U>>;
template <class T, class U>
using ETSumDistinctAggrFn = ETDistinctAggrFnT<ETNumericSumPolicy<T, U>>;
template <class T, class U>
using ETAvgHashAggrFn = ETStateHashAggrFnT<ETNumericAveragePolicy<T, U>>;
template <class T, class U>
using ETAvgDistinctAggrFn = ETDistinctAggrFnT<ETNumericAveragePolicy<T, U>>;

} // namespace VAZAziruz
} // namespace Tolva
