// The DOUBLE functions: one class template over a row of the table below
// (its name, its domain check and its value), ATAN2 and PI. A NaN passes
// every check; no function here raises a range error.
#pragma once

#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnErrors.h"
#include "VAZAziruz/ETree/Value/ScalarFunctions/ETScalarFnT.h"

#include <cmath>

namespace Tolva {
namespace VAZAziruz {

const tolva_double64 SE_PI = 3.141592653589793;
// The two factors are 180/pi and pi/180 rounded to doubles, so a conversion is one multiplication,
// and going there and back may miss the starting value in its last place.
const tolva_double64 SE_RADIANS_TO_DEGREES = 57.29577951308232;
const tolva_double64 SE_DEGREES_TO_RADIANS = 0.017453292519943295;

namespace ETMath {

// The checks negate the failing comparison because a comparison with NaN is false: NaN < 0 is
// false, so NotNegative answers true. Written as in_x >= 0 it would reject NaN.
inline bool Any(double) { return true; }
inline bool NotNegative(double in_x) { return !(in_x < 0); }
inline bool Positive(double in_x) { return !(in_x <= 0); }
inline bool UnitRange(double in_x) { return !((in_x < -1) || (in_x > 1)); }
// Rejects -0.0 as well, which compares equal to 0.
inline bool NotZero(double in_x) { return !(in_x == 0); }

// Relies on NotZero to keep an exact zero out. A tiny argument can still overflow: 1e-310 gives
// infinity.
inline double Cot(double in_x) { return 1.0 / std::tan(in_x); }
inline double Degrees(double in_x) { return in_x * SE_RADIANS_TO_DEGREES; }
inline double Radians(double in_x) { return in_x * SE_DEGREES_TO_RADIANS; }

// Each row holds the class name, the SQL name for the domain error, the check and the function.
// The list is expanded twice, once for the traits and once for the class names, so a new row needs
// no other edit here. Both macros must take the columns in this order.
#define ET_MATH_FUNCTIONS(X)                                                                                          \
    X(ETSqrtFn, "SQRT", NotNegative, std::sqrt)                                                                       \
    X(ETExpFn, "EXP", Any, std::exp)                                                                                  \
    X(ETLogFn, "LOG", Positive, std::log)                                                                             \
    X(ETLog10Fn, "LOG10", Positive, std::log10)                                                                       \
    X(ETACosFn, "ACOS", UnitRange, std::acos)                                                                         \
    X(ETASinFn, "ASIN", UnitRange, std::asin)                                                                         \
    X(ETATanFn, "ATAN", Any, std::atan)                                                                               \
    X(ETCosFn, "COS", Any, std::cos)                                                                                  \
    X(ETCotFn, "COT", NotZero, Cot)                                                                                   \
    X(ETSinFn, "SIN", Any, std::sin)                                                                                  \
    X(ETTanFn, "TAN", Any, std::tan)                                                                                  \
    X(ETDegreesFn, "DEGREES", Any, Degrees)                                                                           \
    X(ETRadiansFn, "RADIANS", Any, Radians)

// Turns a row into a struct of static functions, ETSqrtFn into ETSqrtFnOp. Calling the function
// with a double inside Apply picks the right overload of names such as std::sqrt, which could not
// be passed directly as a template argument without a cast.
#define ET_MATH_TRAIT(className, sqlName, check, function)                                                            \
    struct className##Op                                                                                              \
    {                                                                                                                 \
        static const char* ClassName() { return #className; }                                                        \
        static const char* SqlName() { return sqlName; }                                                             \
        static bool InDomain(double in_x) { return check(in_x); }                                                    \
        static double Apply(double in_x) { return function(in_x); }                                                  \
    };
// Expanded inside ETMath so that the unqualified checks, Cot, Degrees and Radians in the rows are
// found.
ET_MATH_FUNCTIONS(ET_MATH_TRAIT)
#undef ET_MATH_TRAIT

} // namespace ETMath

// Op is one of the trait structs; its calls are resolved at compile time.
template <class Op>
class ETMathFnT : public ETUnaryFnT<tolva_double64>
{
public:
    using ETUnaryFnT<tolva_double64>::ETUnaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(Op::ClassName()); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        // A true answer ends the call before the argument is read or a result is stored.
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        const double x = Arg<0>();
        // Must come before Apply: std::sqrt(-1.0) would quietly give NaN instead of an error.
        if (!Op::InDomain(x))
        {
            ETThrowDomainError(Op::SqlName());
        }
        return StoreResult(io_request, Op::Apply(x));
    }
};

#define ET_MATH_ALIAS(className, sqlName, check, function) typedef ETMathFnT<ETMath::className##Op> className;
// ETSqrtFn becomes ETMathFnT<ETMath::ETSqrtFnOp>. These names are typedefs, so a forward
// declaration as a class would conflict.
ET_MATH_FUNCTIONS(ET_MATH_ALIAS)
#undef ET_MATH_ALIAS

// ATAN2(y, x), the first argument as y; both zero is outside the domain.
class ETATan2Fn : public ETBinaryFnT<tolva_double64, tolva_double64>
{
public:
    using ETBinaryFnT<tolva_double64, tolva_double64>::ETBinaryFnT;

    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETATan2Fn"); }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (RetrieveArguments(io_request))
        {
            return false;
        }
        // Tested here because std::atan2 accepts two zeros and returns 0 or pi, signed. A single
        // zero is fine: (1, 0) gives pi/2.
        if ((Arg<0>() == 0) && (Arg<1>() == 0))
        {
            ETThrowDomainError("ATAN2");
        }
        // The order decides the quadrant: (1, -1) gives 3pi/4, swapped it would give -pi/4.
        return StoreResult(io_request, std::atan2(Arg<0>(), Arg<1>()));
    }
};

// Has no arguments to retrieve and no domain to check, so every call stores the same constant.
class ETPiFn : public ETNullaryFn
{
public:
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETPiFn"); }
    bool RetrieveData(ETDataRequest& io_request) override { return StoreResult(io_request, SE_PI); }
};

} // namespace VAZAziruz
} // namespace Tolva
