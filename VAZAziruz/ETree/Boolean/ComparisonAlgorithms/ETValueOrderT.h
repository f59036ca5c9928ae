// How two values of one type compare: Equal, Less and LessOrEqual, from
// which the six comparison functors are made (GT and GE swap the operands).
// Integers, dates, times and timestamps compare natively or field by field;
// exact numerics by value whatever their scales; GUIDs by their own order.
//
// Floating point compares exactly, with no tolerance, so that equality is
// symmetric and <> is the negation of =: +0 equals -0, and a NaN equals a
// NaN of the same bits (as a NaN stored in a document matches itself) but
// no other value; the orderings are IEEE's, false against a NaN.
//
// Intervals compare by their totals in the type's smallest unit rather than
// field by field, so that a value stored as 24 hours equals one stored as
// 1 day of the same type, and a zero is neither positive nor negative.
#pragma once

#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWIntervalTraits.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "Support/WideInt128.h"

#include <cstring>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

// The native operators of the type.
template <typename T, typename Enable = void>
struct ETValueOrderT
{
    static bool Equal(const T& in_left, const T& in_right) { return in_left == in_right; }
    static bool Less(const T& in_left, const T& in_right) { return in_left < in_right; }
    static bool LessOrEqual(const T& in_left, const T& in_right) { return in_left <= in_right; }
};

template <typename T>
struct ETValueOrderT<T, typename std::enable_if<std::is_floating_point<T>::value>::type>
{
    static bool Equal(const T& in_left, const T& in_right)
    {
        return (in_left == in_right) || (0 == std::memcmp(&in_left, &in_right, sizeof(T)));
    }
    static bool Less(const T& in_left, const T& in_right) { return in_left < in_right; }
    static bool LessOrEqual(const T& in_left, const T& in_right) { return in_left <= in_right; }
};

template <>
struct ETValueOrderT<Support::TDWExactNumericType>
{
    typedef Support::TDWExactNumericType T;
    static bool Equal(const T& in_left, const T& in_right) { return 0 == in_left.Compare(in_right); }
    static bool Less(const T& in_left, const T& in_right) { return in_left.Compare(in_right) < 0; }
    static bool LessOrEqual(const T& in_left, const T& in_right) { return in_left.Compare(in_right) <= 0; }
};

// Intervals: the magnitude as (whole units, fraction), the sign only when
// the magnitude is not zero.
template <typename T>
struct ETIntervalOrderT
{
    typedef Support::TDWIntervalTraits<T> Traits;

    static constexpr int WholeCount() { return Traits::HAS_FRACTION ? Traits::FIELD_COUNT - 1 : Traits::FIELD_COUNT; }

    static tolva_uint128 WholeTotal(const T& in_value)
    {
        tolva_uint128 total = 0;
        for (int i = 0; i < WholeCount(); ++i)
        {
            total += static_cast<tolva_uint128>(in_value.*Traits::FIELDS[i]) * Traits::UNITS[i];
        }
        return total;
    }

    static tolva_uint32 Fraction(const T& in_value)
    {
        return Traits::HAS_FRACTION ? in_value.*Traits::FIELDS[Traits::FIELD_COUNT - 1] : 0;
    }

    // Negative, zero or positive.
    static int Compare(const T& in_left, const T& in_right)
    {
        const tolva_uint128 leftWhole = WholeTotal(in_left);
        const tolva_uint128 rightWhole = WholeTotal(in_right);
        const tolva_uint32 leftFraction = Fraction(in_left);
        const tolva_uint32 rightFraction = Fraction(in_right);
        const bool leftNegative = in_left.IsNegative && ((0 != leftWhole) || (0 != leftFraction));
        const bool rightNegative = in_right.IsNegative && ((0 != rightWhole) || (0 != rightFraction));
        if (leftNegative != rightNegative)
        {
            return leftNegative ? -1 : 1;
        }
        int order = 0;
        if (leftWhole != rightWhole)
        {
            order = (leftWhole < rightWhole) ? -1 : 1;
        }
        else if (leftFraction != rightFraction)
        {
            order = (leftFraction < rightFraction) ? -1 : 1;
        }
        return leftNegative ? -order : order;
    }

    static bool Equal(const T& in_left, const T& in_right) { return 0 == Compare(in_left, in_right); }
    static bool Less(const T& in_left, const T& in_right) { return Compare(in_left, in_right) < 0; }
    static bool LessOrEqual(const T& in_left, const T& in_right) { return Compare(in_left, in_right) <= 0; }
};

template <>
struct ETValueOrderT<Support::TDWSingleFieldInterval> : ETIntervalOrderT<Support::TDWSingleFieldInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWSecondInterval> : ETIntervalOrderT<Support::TDWSecondInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWYearMonthInterval> : ETIntervalOrderT<Support::TDWYearMonthInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWDayHourInterval> : ETIntervalOrderT<Support::TDWDayHourInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWDayMinuteInterval> : ETIntervalOrderT<Support::TDWDayMinuteInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWDaySecondInterval> : ETIntervalOrderT<Support::TDWDaySecondInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWHourMinuteInterval> : ETIntervalOrderT<Support::TDWHourMinuteInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWHourSecondInterval> : ETIntervalOrderT<Support::TDWHourSecondInterval>
{
};
template <>
struct ETValueOrderT<Support::TDWMinuteSecondInterval> : ETIntervalOrderT<Support::TDWMinuteSecondInterval>
{
};

} // namespace VAZAziruz
} // namespace Tolva
