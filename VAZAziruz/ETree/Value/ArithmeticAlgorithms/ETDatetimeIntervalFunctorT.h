// A date (D = TDWDate), a time (TDWTime) or a timestamp (TDWTimestamp) moved
// by an interval (value type I, kind the interval's SQL type code): the
// datetime is the left operand, the interval the right one. The interval's
// magnitude is counted in years, months, days or seconds with nanoseconds,
// as the kind says, and its sign with the operation gives the direction.
// Months and years clamp the day to the month's end; a time wraps at
// midnight; the value types refuse results outside their range.
#pragma once

#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETIntervalScaling.h"

#include <sqlext.h>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

// What the functors of one datetime and interval value type share: both
// buffers taken once, and the interval's fractional-seconds precision. A left
// operand of an interval type is refused (SEInvalidArgumentException), and so
// is a precision above 9 (SEInvalidOperationException).
template <class D, class I>
class ETOperIntervalFunctorBaseT
{
protected:
    ETOperIntervalFunctorBaseT(ETDataRequest& in_leftData, ETDataRequest& in_rightData)
        : m_leftData(in_leftData),
          m_rightData(in_rightData),
          m_leftBuffer(static_cast<const D*>(in_leftData.GetSqlData()->GetBuffer())),
          m_rightBuffer(static_cast<const I*>(in_rightData.GetSqlData()->GetBuffer())),
          m_fractionalPrecision(0)
    {
        TOLVA_ASSERT_AS(m_leftBuffer, "m_leftBuffer");
        TOLVA_ASSERT_AS(m_rightBuffer, "m_rightBuffer");
        if (in_leftData.GetSqlData()->GetMetadata()->IsIntervalType())
        {
            SETHROW_INVALID_ARG("ETree/Value/ETOperIntervalFunctorBase");
        }
        const tolva_int16 precision = in_rightData.GetSqlData()->GetMetadata()->GetPrecision();
        if (precision > 9)
        {
            SETHROW_INVALID_OPR("ETree/Value/ETOperIntervalFunctorBase",
                                "ConvertIntervalFractionalSecondsToNanoSeconds");
        }
        m_fractionalPrecision = static_cast<tolva_uint16>((precision < 0) ? 0 : precision);
    }

    ETDataRequest& m_leftData;
    ETDataRequest& m_rightData;
    const D* m_leftBuffer;
    const I* m_rightBuffer;
    tolva_uint16 m_fractionalPrecision;
};

template <class D, class I, tolva_int16 KIND, bool SUBTRACT>
class ETDatetimeIntervalFunctorT : public ETOperIntervalFunctorBaseT<D, I>
{
public:
    ETDatetimeIntervalFunctorT(ETDataRequest& in_leftData, ETDataRequest& in_rightData)
        : ETOperIntervalFunctorBaseT<D, I>(in_leftData, in_rightData)
    {
    }

    // An error leaves the caller's value as it was.
    void operator()(ETDataRequest& io_result)
    {
        const D& value = *this->m_leftBuffer;
        const I& interval = *this->m_rightBuffer;
        const bool backward = (interval.IsNegative != SUBTRACT);
        D moved;
        if constexpr (IS_MONTHS)
        {
            if constexpr ((SQL_INTERVAL_YEAR == KIND) && std::is_same<D, Support::TDWDate>::value)
            {
                const tolva_int64 years = interval.Value;
                moved = backward ? value.SubtractYears(years) : value.AddYears(years);
            }
            else
            {
                const tolva_int64 months = Months(interval);
                moved = backward ? value.SubtractMonths(months) : value.AddMonths(months);
            }
        }
        else if constexpr (SQL_INTERVAL_DAY == KIND)
        {
            const tolva_int64 days = interval.Value;
            if constexpr (std::is_same<D, Support::TDWDate>::value)
            {
                moved = backward ? value - days : value + days;
            }
            else
            {
                moved = backward ? value.SubtractDays(days) : value.AddDays(days);
            }
        }
        else
        {
            const tolva_uint64 nanoseconds = Nanoseconds(interval);
            const tolva_int64 seconds = static_cast<tolva_int64>(ETIntervalWholeUnits(interval)) * SECONDS_PER_UNIT +
                                        static_cast<tolva_int64>(nanoseconds / NANOSECONDS_PER_SECOND);
            const tolva_uint32 fraction = static_cast<tolva_uint32>(nanoseconds % NANOSECONDS_PER_SECOND);
            moved = backward ? value.SubtractSeconds(seconds, fraction) : value.AddSeconds(seconds, fraction);
        }
        *static_cast<D*>(io_result.GetSqlData()->GetBuffer()) = moved;
    }

private:
    static constexpr bool IS_MONTHS =
        (SQL_INTERVAL_YEAR == KIND) || (SQL_INTERVAL_MONTH == KIND) || (SQL_INTERVAL_YEAR_TO_MONTH == KIND);

    // Seconds in the interval's smallest unit, for the kinds counted in seconds.
    static constexpr tolva_int64 SECONDS_PER_UNIT =
        ((SQL_INTERVAL_HOUR == KIND) || (SQL_INTERVAL_DAY_TO_HOUR == KIND))
            ? 3600
            : (((SQL_INTERVAL_MINUTE == KIND) || (SQL_INTERVAL_DAY_TO_MINUTE == KIND) ||
                (SQL_INTERVAL_HOUR_TO_MINUTE == KIND))
                   ? 60
                   : 1);

    static constexpr tolva_uint64 NANOSECONDS_PER_SECOND = 1000000000u;

    static tolva_int64 Months(const I& in_interval)
    {
        if constexpr (SQL_INTERVAL_YEAR_TO_MONTH == KIND)
        {
            return static_cast<tolva_int64>(in_interval.Year) * 12 + in_interval.Month;
        }
        else if constexpr (SQL_INTERVAL_YEAR == KIND)
        {
            return static_cast<tolva_int64>(in_interval.Value) * 12;
        }
        else
        {
            return in_interval.Value;
        }
    }

    // The fraction as nanoseconds, for the kinds with seconds.
    tolva_uint64 Nanoseconds(const I& in_interval) const
    {
        if constexpr (Support::TDWIntervalTraits<I>::HAS_FRACTION)
        {
            const tolva_uint64 fraction = in_interval.Fraction;
            if ((0 == fraction) || (9 <= this->m_fractionalPrecision))
            {
                return fraction;
            }
            return fraction * Support::TDWValueSupport::PowerOfTen(9u - this->m_fractionalPrecision);
        }
        else
        {
            return 0;
        }
    }
};

} // namespace VAZAziruz
} // namespace Tolva
