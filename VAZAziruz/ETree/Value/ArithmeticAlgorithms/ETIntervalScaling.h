// An interval (I) times or divided by a number (N), by the interval type's
// own operations (at the interval operand's fractional-seconds precision
// for the types with seconds). The quotient truncates toward zero; no
// result is a negative zero. A result that does not fit the interval's
// fields, or whose leading field has more digits than the result type's
// leading precision, raises SE_ERR_LEADING_PRECISION_EXCEEDED (22015) with
// the leading field's value; a zero divisor raises SE_ERR_DIVISION_BY_ZERO
// (a floating-point one when it compares equal to zero).
#pragma once

#include "Support/Exceptions/SupportException.h"
#include "Support/Exceptions/TolvaThrow.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWIntervalBase.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETOperatorUtils.h"

#include <cmath>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

// The interval's whole smallest units (the fraction apart), as a wide number.
template <class I>
long double ETIntervalWholeUnits(const I& in_value)
{
    typedef Support::TDWIntervalTraits<I> Traits;
    long double total = 0;
    for (int i = 0; i < Traits::FIELD_COUNT; ++i)
    {
        total += static_cast<long double>(in_value.*Traits::FIELDS[i]) * static_cast<long double>(Traits::UNITS[i]);
    }
    return total;
}

template <class I>
tolva_uint32 ETIntervalLeadingField(const I& in_value)
{
    return in_value.*Support::TDWIntervalTraits<I>::FIELDS[0];
}

template <class N>
long double ETNumberMagnitude(const N& in_number)
{
    if constexpr (std::is_same<N, Support::TDWExactNumericType>::value)
    {
        return std::fabs(static_cast<long double>(in_number.GetDouble()));
    }
    else
    {
        return std::fabs(static_cast<long double>(in_number));
    }
}

// True for a divisor that is zero: exactly, whatever its scale or sign.
template <class N>
bool ETIsZeroDivisor(const N& in_number)
{
    if constexpr (std::is_same<N, Support::TDWExactNumericType>::value)
    {
        return in_number.IsZero();
    }
    else
    {
        return 0 == in_number;
    }
}

template <class I, class N>
class ETIntervalScaling
{
public:
    static I Multiply(const I& in_interval, const N& in_number, const ETDataRequest& in_intervalData,
                      const Support::SqlTypeMetadata& in_result)
    {
        return Scale(in_interval, in_number, true, in_intervalData, in_result);
    }

    static I Divide(const I& in_interval, const N& in_number, const ETDataRequest& in_intervalData,
                    const Support::SqlTypeMetadata& in_result)
    {
        if (ETIsZeroDivisor(in_number))
        {
            ETOperatorUtils::ThrowDivisionByZero();
        }
        return Scale(in_interval, in_number, false, in_intervalData, in_result);
    }

private:
    static I Scale(const I& in_interval, const N& in_number, bool in_multiply, const ETDataRequest& in_intervalData,
                   const Support::SqlTypeMetadata& in_result)
    {
        I result;
        try
        {
            if constexpr (Support::TDWIntervalTraits<I>::HAS_FRACTION)
            {
                const tolva_int16 precision = in_intervalData.GetSqlData()->GetMetadata()->GetPrecision();
                result = in_multiply ? in_interval.Multiply(in_number, precision) : in_interval.Divide(in_number, precision);
            }
            else
            {
                result = in_multiply ? in_interval * in_number : in_interval / in_number;
            }
        }
        catch (const Support::SupportException& e)
        {
            if (e.GetMessageKeyOrText() != Support::SupportError(Support::TL_ERR_INTERVAL_ARITH_OVERFLOW).GetMsgKey())
            {
                TOLVA_RETHROW;
            }
            ThrowOverflow(in_interval, in_number, in_multiply);
        }
        ETOperatorUtils::CheckLeadingPrecision(ETIntervalLeadingField(result), in_result);
        return result;
    }

    // The leading field the result would have had, for the message.
    [[noreturn]] static void ThrowOverflow(const I& in_interval, const N& in_number, bool in_multiply)
    {
        const long double magnitude = ETNumberMagnitude(in_number);
        const long double units =
            in_multiply ? ETIntervalWholeUnits(in_interval) * magnitude : ETIntervalWholeUnits(in_interval) / magnitude;
        const long double leading =
            std::floor(units / static_cast<long double>(Support::TDWIntervalTraits<I>::UNITS[0]));
        ETOperatorUtils::ThrowLeadingPrecisionExceeded(
            std::isfinite(leading) ? Support::tolva_wstring(format_string("%.0Lf", leading)) : Support::tolva_wstring("*"));
    }
};

} // namespace VAZAziruz
} // namespace Tolva
