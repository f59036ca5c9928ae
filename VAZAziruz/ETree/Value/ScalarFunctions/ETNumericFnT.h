// The numeric scalar functions over one value type T each: ABS, CEILING,
// FLOOR and SIGN (one argument), ROUND and TRUNCATE (value and places), MOD
// and POWER. Each family is one class template over T and a small operation
// trait; the factory picks the instance from the result's type. NULL in any
// argument gives NULL before any check; results are written whole.
#pragma once

#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/WideInt128.h"
#include "VAZAziruz/ETree/Value/ETIntegerDivision.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETDoubleRounding.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"

#include <cmath>
#include <limits>
#include <sqlext.h>
#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

namespace ETNumeric {

template <class T>
constexpr bool IsInteger()
{
    return std::is_integral<T>::value;
}

template <class T>
constexpr bool IsFloat()
{
    return std::is_floating_point<T>::value;
}

// The decimal digits of an integer, for the overflow error.
inline tolva_int64 DigitsOf(tolva_int128 in_value)
{
    tolva_int64 digits = 1;
    for (tolva_int128 magnitude = (in_value < 0) ? -in_value : in_value; magnitude >= 10; magnitude /= 10)
    {
        ++digits;
    }
    return digits;
}

// An exact integer result that must fit T; outside it is an overflow.
template <class T>
T FitInteger(tolva_int128 in_value, const Support::SqlTypeMetadata& in_resultType)
{
    if ((in_value < static_cast<tolva_int128>(std::numeric_limits<T>::min())) ||
        (in_value > static_cast<tolva_int128>(std::numeric_limits<T>::max())))
    {
        ETThrowOverflow(in_resultType.GetPrecision(), in_resultType.GetScale(), DigitsOf(in_value));
    }
    return static_cast<T>(in_value);
}

// A double result that must fit T: an integer type takes it truncated
// toward zero, REAL rounded; a value outside T's range is an overflow
// instead of an undefined conversion.
template <class T>
T FitDouble(double in_value, const Support::SqlTypeMetadata& in_resultType)
{
    bool fits = true;
    double value = in_value;
    if constexpr (IsInteger<T>())
    {
        value = std::trunc(in_value);
        // Both bounds are powers of two, exact as doubles.
        const double above = std::ldexp(1.0, std::numeric_limits<T>::digits);
        const double lowest = static_cast<double>(std::numeric_limits<T>::lowest());
        fits = std::isfinite(value) && (value >= lowest) && (value < above);
    }
    else
    {
        fits = !std::isfinite(in_value) || (std::fabs(in_value) <= static_cast<double>(std::numeric_limits<T>::max()));
    }
    if (!fits)
    {
        ETThrowOverflow(in_resultType.GetPrecision(), in_resultType.GetScale(),
                        std::isfinite(value) ? static_cast<tolva_int64>(std::floor(std::log10(std::fabs(value)))) + 1
                                             : 0);
    }
    return static_cast<T>(value);
}

struct Abs
{
    static const char* Name() { return "ETAbsFn"; }
    template <class T>
    static T Apply(const T& in_x, const Support::SqlData&)
    {
        if constexpr (IsInteger<T>())
        {
            if constexpr (std::is_signed<T>::value)
            {
                if (std::numeric_limits<T>::min() == in_x)
                {
                    ETThrowSqlError(SE_ERR_NEGATE_MIN_SIGNED_INTEGER_ERROR);
                }
                return (in_x < 0) ? static_cast<T>(-in_x) : in_x;
            }
            return in_x;
        }
        else if constexpr (IsFloat<T>())
        {
            return (in_x < 0) ? -in_x : in_x;
        }
        else
        {
            return (in_x < 0) ? in_x * static_cast<tolva_int32>(-1) : in_x;
        }
    }
};

template <bool Ceiling>
struct Rounding
{
    static const char* Name() { return Ceiling ? "ETCeilingFn" : "ETFloorFn"; }
    template <class T>
    static T Apply(const T& in_x, const Support::SqlData&)
    {
        if constexpr (IsInteger<T>())
        {
            return in_x;
        }
        else if constexpr (IsFloat<T>())
        {
            return Ceiling ? std::ceil(in_x) : std::floor(in_x);
        }
        else
        {
            if (0 == in_x.GetScale())
            {
                return in_x;
            }
            Support::TDWExactNumericType result = in_x;
            if (Ceiling && in_x.HasFraction() && in_x.IsPositive())
            {
                result = result + 1;
            }
            else if (!Ceiling && in_x.HasFraction() && !in_x.IsPositive())
            {
                result = result - Support::TDWExactNumericType(static_cast<tolva_int32>(1));
            }
            result.Truncate(0);
            return result;
        }
    }
};
typedef Rounding<true> Ceiling;
typedef Rounding<false> Floor;

// A signed and an unsigned type of one width share the instance, so the
// argument's own type tells how to read the bits.
struct Sign
{
    static const char* Name() { return "ETSignFn"; }
    template <class T>
    static T Apply(const T& in_x, const Support::SqlData& in_argument)
    {
        if constexpr (IsInteger<T>())
        {
            if (in_argument.GetMetadata()->IsUnsigned())
            {
                return static_cast<T>((0 != in_x) ? 1 : 0);
            }
            return static_cast<T>((in_x > 0) ? 1 : ((0 == in_x) ? 0 : -1));
        }
        else if constexpr (IsFloat<T>())
        {
            return (in_x > 0) ? T(1) : ((in_x == 0) ? T(0) : T(-1));
        }
        else
        {
            return Support::TDWExactNumericType(static_cast<tolva_int32>((in_x > 0) ? 1 : ((in_x == 0) ? 0 : -1)));
        }
    }
};

} // namespace ETNumeric

// ABS, CEILING, FLOOR and SIGN.
template <class T, class Op>
class ETUnaryNumericFnT : public ETUnaryFnT<T>
{
public:
    using ETUnaryFnT<T>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(Op::Name()); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (this->RetrieveArguments(io_request))
        {
            return false;
        }
        return StoreResult(io_request, Op::template Apply<T>(this->template Arg<0>(), this->ArgData(0)));
    }
};

template <class T>
using ETAbsFn = ETUnaryNumericFnT<T, ETNumeric::Abs>;
template <class T>
using ETCeilingFn = ETUnaryNumericFnT<T, ETNumeric::Ceiling>;
template <class T>
using ETFloorFn = ETUnaryNumericFnT<T, ETNumeric::Floor>;
template <class T>
using ETSignFn = ETUnaryNumericFnT<T, ETNumeric::Sign>;

// ROUND (halves toward positive infinity for integers and floats, away from
// zero for exact numbers) and TRUNCATE (toward zero) to a number of places.
// Integers are computed exactly; a result outside the result type is the
// overflow error.
template <class T, bool Truncate>
class ETRoundingFnT : public ETBinaryFnT<T, tolva_int32>
{
public:
    using ETBinaryFnT<T, tolva_int32>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring(Truncate ? "ETTruncateFn" : "ETRoundFn");
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (this->RetrieveArguments(io_request))
        {
            return false;
        }
        const T& x = this->template Arg<0>();
        const tolva_int32 places = this->template Arg<1>();
        const Support::SqlTypeMetadata& resultType = *io_request.GetSqlData()->GetMetadata();
        if constexpr (ETNumeric::IsInteger<T>())
        {
            if (places >= 0)
            {
                return StoreResult(io_request, x);
            }
            return StoreResult(io_request, ETNumeric::FitInteger<T>(OfInteger(x, places), resultType));
        }
        else if constexpr (ETNumeric::IsFloat<T>())
        {
            const double result = OfDouble(static_cast<double>(x), places);
            if (std::isfinite(static_cast<double>(x)) && !std::isfinite(result))
            {
                ETThrowOverflow(resultType.GetPrecision(), resultType.GetScale(), 0);
            }
            return StoreResult(io_request, ETNumeric::FitDouble<T>(result, resultType));
        }
        else
        {
            return StoreResult(io_request, OfExact(x, places, resultType));
        }
    }

private:
    // Multiples of 10^-places: halves upward for ROUND, toward zero for TRUNCATE.
    static tolva_int128 OfInteger(tolva_int128 in_x, tolva_int32 in_places)
    {
        if (in_places < -38)
        {
            return 0;
        }
        tolva_int128 factor = 1;
        for (tolva_int32 i = 0; i < -in_places; ++i)
        {
            factor *= 10;
        }
        if (Truncate)
        {
            return (in_x / factor) * factor;
        }
        tolva_int128 shifted = in_x + factor / 2;
        tolva_int128 quotient = shifted / factor;
        if ((shifted % factor != 0) && (shifted < 0))
        {
            --quotient;
        }
        return quotient * factor;
    }

    static double OfDouble(double in_x, tolva_int32 in_places) { return ETRoundDouble(in_x, in_places, Truncate); }

    static Support::TDWExactNumericType OfExact(const Support::TDWExactNumericType& in_x, tolva_int32 in_places,
                                                const Support::SqlTypeMetadata& in_resultType)
    {
        const tolva_int32 scale = in_resultType.GetScale();
        const tolva_int16 places = static_cast<tolva_int16>(std::max<tolva_int32>(in_places, -32768));
        Support::TDWExactNumericType result = in_x;
        if (Truncate)
        {
            if (in_places <= scale)
            {
                result.Truncate(places);
            }
            return result;
        }
        if (in_places >= scale)
        {
            return result;
        }
        result.Round(places);
        result.SetScale(static_cast<tolva_int16>(scale));
        if ((SQL_DECIMAL != in_resultType.GetSqlType()) && (result.GetPrecision() > in_resultType.GetPrecision()))
        {
            ETThrowOverflow(in_resultType.GetPrecision(), scale, result.GetPrecision());
        }
        return result;
    }
};

template <class T>
using ETRoundFn = ETRoundingFnT<T, false>;
template <class T>
using ETTruncateFn = ETRoundingFnT<T, true>;

// MOD: integers and exact numbers take the dividend's sign, floats the
// divisor's; a zero divisor is the division error, MIN MOD -1 is 0.
template <class T>
class ETModFn : public ETBinaryFnT<T, T>
{
public:
    using ETBinaryFnT<T, T>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETModFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (this->RetrieveArguments(io_request))
        {
            return false;
        }
        const T& x = this->template Arg<0>();
        const T& y = this->template Arg<1>();
        if constexpr (ETNumeric::IsInteger<T>())
        {
            return StoreResult(io_request, ETModuloIntegers<T>(x, y));
        }
        else if constexpr (ETNumeric::IsFloat<T>())
        {
            if (static_cast<double>(y) == 0.0)
            {
                ETThrowSqlError(SE_ERR_DIVISION_BY_ZERO);
            }
            return StoreResult(io_request, static_cast<T>(x - y * std::floor(x / y)));
        }
        else
        {
            if (y == 0)
            {
                ETThrowSqlError(SE_ERR_DIVISION_BY_ZERO);
            }
            return StoreResult(io_request, x % y);
        }
    }
};

// POWER over a DOUBLE base and an INTEGER or DOUBLE exponent.
template <class E>
class ETPowerFn : public ETBinaryFnT<tolva_double64, E>
{
public:
    using ETBinaryFnT<tolva_double64, E>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETPowerFn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (this->RetrieveArguments(io_request))
        {
            return false;
        }
        const double base = this->template Arg<0>();
        const double exponent = static_cast<double>(this->template Arg<1>());
        const bool integral = std::isinf(exponent) || (!std::isnan(exponent) && (std::fmod(exponent, 1.0) == 0.0));
        if (((base == 0.0) && (exponent < 0)) || ((base < 0) && !integral))
        {
            ETThrowDomainError("POWER");
        }
        const double result = std::pow(base, exponent);
        if (result == std::numeric_limits<double>::infinity())
        {
            ETThrowSqlError(SE_ERR_SCALAR_FN_RANGE_ERROR, {Support::tolva_wstring("POWER")});
        }
        return StoreResult(io_request, result);
    }
};

} // namespace VAZAziruz
} // namespace Tolva
