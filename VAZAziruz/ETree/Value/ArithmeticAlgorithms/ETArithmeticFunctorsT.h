// The functors of the two-operand arithmetic nodes: ETArithmeticFunctorT
// over an operation and the value types of the result (R), the left (L) and
// the right operand (Rt). A functor takes the addresses of the operands'
// buffers once, from the node's operand requests, and is called only when
// neither operand is NULL; each operation chooses its arithmetic by the
// value types at compile time:
//   integers          exact; a result outside the type raises
//                     SE_ERR_INTEGER_OVERFLOW, never wraps;
//   REAL, DOUBLE      IEEE; a divisor smaller in magnitude than the type's
//                     epsilon counts as zero;
//   exact numerics    exact, rounded (quotients truncated) to the result
//                     type's scale, then held to its precision;
//   DATE, TIMESTAMP   plus or minus a whole number of days, and the
//                     difference of two in days;
//   intervals         plus and minus an interval of the same type (the
//                     types with seconds at the left operand's fractional
//                     precision); times and by a number (ETIntervalScaling).
#pragma once

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETIntervalScaling.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETOperatorUtils.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

template <class T>
constexpr bool ET_IS_DAY_COUNTED =
    std::is_same<T, Support::TDWDate>::value || std::is_same<T, Support::TDWTimestamp>::value;

// The date part of a date or a timestamp.
inline Support::TDWDate ETDatePart(const Support::TDWDate& in_value)
{
    return in_value;
}
inline Support::TDWDate ETDatePart(const Support::TDWTimestamp& in_value)
{
    return Support::TDWDate(in_value.Year, in_value.Month, in_value.Day);
}

// A number of days as a signed count; an unsigned count too large for it
// stays too large for any date.
template <class N>
tolva_int64 ETDayCount(N in_days)
{
    static_assert(std::is_integral<N>::value, "whole days only");
    if constexpr (std::is_unsigned<N>::value && (sizeof(N) == sizeof(tolva_int64)))
    {
        return (in_days > static_cast<N>(std::numeric_limits<tolva_int64>::max()))
                   ? std::numeric_limits<tolva_int64>::max()
                   : static_cast<tolva_int64>(in_days);
    }
    else
    {
        return static_cast<tolva_int64>(in_days);
    }
}

struct ETAdditionOp
{
    template <class R, class L, class Rt>
    static R Apply(const L& in_left, const Rt& in_right, const ETDataRequest& in_leftData,
                   const Support::SqlTypeMetadata& in_result)
    {
        if constexpr (std::is_integral<R>::value)
        {
            return ETOperatorUtils::Add<R>(in_left, in_right);
        }
        else if constexpr (std::is_floating_point<R>::value)
        {
            return static_cast<R>(in_left + in_right);
        }
        else if constexpr (std::is_same<R, Support::TDWExactNumericType>::value)
        {
            R sum = in_left + in_right;
            ETOperatorUtils::CoerceExactNumericResult(sum, in_result, false);
            return sum;
        }
        else if constexpr (ET_IS_DAY_COUNTED<R>)
        {
            return in_left + ETDayCount(in_right);
        }
        else if constexpr (Support::TDWIntervalTraits<R>::HAS_FRACTION)
        {
            return in_left.Add(in_right, in_leftData.GetSqlData()->GetMetadata()->GetPrecision());
        }
        else
        {
            return in_left + in_right;
        }
    }
};

struct ETSubtractionOp
{
    template <class R, class L, class Rt>
    static R Apply(const L& in_left, const Rt& in_right, const ETDataRequest& in_leftData,
                   const Support::SqlTypeMetadata& in_result)
    {
        if constexpr (std::is_integral<R>::value)
        {
            return ETOperatorUtils::Subtract<R>(in_left, in_right);
        }
        else if constexpr (std::is_floating_point<R>::value && ET_IS_DAY_COUNTED<L>)
        {
            // Whole days between the date parts; the times of day take no part.
            return ETDatePart(in_left) - ETDatePart(in_right);
        }
        else if constexpr (std::is_floating_point<R>::value)
        {
            return static_cast<R>(in_left - in_right);
        }
        else if constexpr (std::is_same<R, Support::TDWExactNumericType>::value)
        {
            R difference = in_left - in_right;
            ETOperatorUtils::CoerceExactNumericResult(difference, in_result, false);
            return difference;
        }
        else if constexpr (ET_IS_DAY_COUNTED<R>)
        {
            return in_left - ETDayCount(in_right);
        }
        else if constexpr (Support::TDWIntervalTraits<R>::HAS_FRACTION)
        {
            return in_left.Subtract(in_right, in_leftData.GetSqlData()->GetMetadata()->GetPrecision());
        }
        else
        {
            return in_left - in_right;
        }
    }
};

struct ETMultiplicationOp
{
    template <class R, class L, class Rt>
    static R Apply(const L& in_left, const Rt& in_right, const ETDataRequest& in_leftData,
                   const Support::SqlTypeMetadata& in_result)
    {
        if constexpr (std::is_integral<R>::value)
        {
            return ETOperatorUtils::Multiply<R>(in_left, in_right);
        }
        else if constexpr (std::is_floating_point<R>::value)
        {
            return static_cast<R>(in_left * in_right);
        }
        else if constexpr (std::is_same<R, Support::TDWExactNumericType>::value)
        {
            R product = in_left * in_right;
            ETOperatorUtils::CoerceExactNumericResult(product, in_result, false);
            return product;
        }
        else
        {
            return ETIntervalScaling<R, Rt>::Multiply(in_left, in_right, in_leftData, in_result);
        }
    }
};

struct ETDivisionOp
{
    template <class R, class L, class Rt>
    static R Apply(const L& in_left, const Rt& in_right, const ETDataRequest& in_leftData,
                   const Support::SqlTypeMetadata& in_result)
    {
        if constexpr (std::is_integral<R>::value)
        {
            return ETOperatorUtils::Divide<R>(in_left, in_right);
        }
        else if constexpr (std::is_floating_point<R>::value)
        {
            // A divisor this small gives no meaningful quotient; a NaN passes.
            if (std::fabs(in_right) < std::numeric_limits<R>::epsilon())
            {
                ETOperatorUtils::ThrowDivisionByZero();
            }
            return static_cast<R>(in_left / in_right);
        }
        else if constexpr (std::is_same<R, Support::TDWExactNumericType>::value)
        {
            if (in_right.IsZero())
            {
                ETOperatorUtils::ThrowDivisionByZero();
            }
            R quotient = in_left / in_right;
            ETOperatorUtils::CoerceExactNumericResult(quotient, in_result, true);
            return quotient;
        }
        else
        {
            return ETIntervalScaling<R, Rt>::Divide(in_left, in_right, in_leftData, in_result);
        }
    }
};

// The operation Op over the operands' buffers, its result written whole into
// the caller's holder, which has the result type.
template <class Op, class R, class L, class Rt>
class ETArithmeticFunctorT
{
public:
    ETArithmeticFunctorT(ETDataRequest& in_leftData, ETDataRequest& in_rightData)
        : m_leftData(in_leftData),
          m_rightData(in_rightData),
          m_leftBuffer(static_cast<const L*>(in_leftData.GetSqlData()->GetBuffer())),
          m_rightBuffer(static_cast<const Rt*>(in_rightData.GetSqlData()->GetBuffer()))
    {
        TOLVA_ASSERT_AS(m_leftBuffer, "m_leftBuffer");
        TOLVA_ASSERT_AS(m_rightBuffer, "m_rightBuffer");
    }

    // An error leaves the caller's value as it was.
    void operator()(ETDataRequest& io_result)
    {
        Support::SqlData* result = io_result.GetSqlData();
        const R value = Op::template Apply<R, L, Rt>(*m_leftBuffer, *m_rightBuffer, m_leftData, *result->GetMetadata());
        *static_cast<R*>(result->GetBuffer()) = value;
    }

private:
    ETDataRequest& m_leftData;
    ETDataRequest& m_rightData;
    const L* m_leftBuffer;
    const Rt* m_rightBuffer;
};

template <class R, class L, class Rt>
using ETAddFunctorT = ETArithmeticFunctorT<ETAdditionOp, R, L, Rt>;
template <class R, class L, class Rt>
using ETSubtractFunctorT = ETArithmeticFunctorT<ETSubtractionOp, R, L, Rt>;
template <class R, class L, class Rt>
using ETMultiplyFunctorT = ETArithmeticFunctorT<ETMultiplicationOp, R, L, Rt>;
template <class R, class L, class Rt>
using ETDivideFunctorT = ETArithmeticFunctorT<ETDivisionOp, R, L, Rt>;

// The interval types with seconds use the same operations, which hand the
// left operand's fractional-seconds precision to the interval arithmetic.
template <class R, class L, class Rt>
using ETAddIntervalSecondFunctorT = ETAddFunctorT<R, L, Rt>;
template <class R, class L, class Rt>
using ETSubtractIntervalSecondFunctorT = ETSubtractFunctorT<R, L, Rt>;
template <class R, class L, class Rt>
using ETMultiplyIntervalFunctorT = ETMultiplyFunctorT<R, L, Rt>;
template <class R, class L, class Rt>
using ETMultiplyIntervalSecondFunctorT = ETMultiplyFunctorT<R, L, Rt>;
template <class R, class L, class Rt>
using ETDivideIntervalSecondFunctorT = ETDivideFunctorT<R, L, Rt>;

} // namespace VAZAziruz
} // namespace Tolva
