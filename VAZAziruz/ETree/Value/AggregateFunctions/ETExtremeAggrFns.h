// MIN and MAX over the fixed-size types: the state holds the extreme value
// so far. Values are ordered by their type (ETAggregateCompare), totally for
// floating point, so the result never depends on the order of the rows: a
// NaN is above every number (MAX gives NaN when a group holds one, MIN only
// when it holds nothing else) and -0 below +0. DISTINCT changes nothing.
#pragma once

#include "VAZAziruz/ETree/Value/AggregateFunctions/ETStateAggrFnT.h"
#include "VAZAziruz/ETree/Value/ETAggregateValueOrder.h"

namespace Tolva {
namespace VAZAziruz {

template <class T, bool IS_MAX>
struct ETExtremePolicy
{
    typedef T Operand;
    typedef T Result;
    struct State
    {
        T m_value;
        bool m_hasValue;
    };

    // Whether in_candidate should replace in_held.
    static bool Beats(const T& in_candidate, const T& in_held)
    {
        const int order = ETAggregateCompare(in_candidate, in_held, true);
        return IS_MAX ? (order > 0) : (order < 0);
    }
    static void Add(State& io_state, const T& in_value, const ETAggrParams&)
    {
        if (!io_state.m_hasValue || Beats(in_value, io_state.m_value))
        {
            io_state.m_value = in_value;
            io_state.m_hasValue = true;
        }
    }
    static State Merge(const State& in_left, const State& in_right, const ETAggrParams&)
    {
        if (!in_right.m_hasValue)
        {
            return in_left;
        }
        if (!in_left.m_hasValue)
        {
            return in_right;
        }
        return Beats(in_right.m_value, in_left.m_value) ? in_right : in_left;
    }
    static bool Finish(const State& in_state, const ETAggrParams&, T& out_result)
    {
        if (in_state.m_hasValue)
        {
            out_result = in_state.m_value;
        }
        return !in_state.m_hasValue;
    }
    static const char* HashName(const ETAggrParams&) { return IS_MAX ? "ETMaxHashAggrFn" : "ETMinHashAggrFn"; }
    static const char* DistinctName(const ETAggrParams& in_params) { return HashName(in_params); }
};

template <class T>
using ETMaxHashAggrFn = ETStateHashAggrFnT<ETExtremePolicy<T, true>>;
template <class T>
using ETMinHashAggrFn = ETStateHashAggrFnT<ETExtremePolicy<T, false>>;

} // namespace VAZAziruz
} // namespace Tolva
