/*
 * Builds the expression node for arithmetic on intervals. MakeNewIntervalExpr turns the run-time
 * interval code into a C++ value type I, and MakeNewIntervalExpression checks the types and picks
 * the functor for the operation. Multiplication and division pass through NewScaling, which
 * resolves the number's type N in the same way. Operand types that do not fit the operation end in
 * ThrowInvalidOperands, whereas a result type or fraction precision that does not match is an
 * invalid argument.
 */
#include "VAZAziruz/ETree/Value/ETIntervalArithmeticFactory.h"

#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETArithmeticFunctorsT.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "VAZAziruz/ETree/Value/ETArithmeticExprFactory.h"
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExprT.h"
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExprT.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const INTERVAL_FACTORY_UNIT = "ETree/Value/ETIntervalArithmeticFactory";

// Holders of the two types keep the same interval, with fractions of the
// same precision for the kinds with seconds.
template <class I>
void RequireSameInterval(const SqlTypeMetadata& in_interval, const SqlTypeMetadata& in_other)
{
    if ((in_interval.GetSqlType() != in_other.GetSqlType()) ||
        (TDWIntervalTraits<I>::HAS_FRACTION && (in_interval.GetPrecision() != in_other.GetPrecision())))
    {
        SETHROW_INVALID_ARG(INTERVAL_FACTORY_UNIT);
    }
}

// The interval (left) times or divided by the number (right); null when the
// number's type has no value type of the table.
template <class I, bool MULTIPLY>
ETValueExpr* NewScaling(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_intervalMetadata,
                        SharedPtr<ETValueExpr> in_interval, SqlTypeMetadata* in_numberMetadata,
                        SharedPtr<ETValueExpr> in_number)
{
    // An interval is no scaling factor. Null leaves the error to the caller, which knows in what
    // order to name the two types.
    if (in_numberMetadata->IsIntervalType())
    {
        return nullptr;
    }
    return ETWithNumericType(in_numberMetadata->GetSqlType(), in_numberMetadata->IsUnsigned(),
                             [&](auto in_tag) -> ETValueExpr* {
                                 typedef typename decltype(in_tag)::Type N;
                                 // A void tag marks a type without a value type. The test must be
                                 // constexpr, since the functors below would otherwise be
                                 // instantiated with N = void.
                                 if constexpr (std::is_void<N>::value)
                                 {
                                     return nullptr;
                                 }
                                 else if constexpr (MULTIPLY)
                                 {
                                     return new ETBinaryArithmeticExprT<ETMultiplyIntervalFunctorT<I, I, N>>(
                                         in_exprType, in_intervalMetadata, in_interval, in_numberMetadata, in_number);
                                 }
                                 else
                                 {
                                     return new ETBinaryArithmeticExprT<ETDivideFunctorT<I, I, N>>(
                                         in_exprType, in_intervalMetadata, in_interval, in_numberMetadata, in_number);
                                 }
                             });
}

template <class I>
ETValueExpr* MakeNewIntervalExpression(tolva_int16 in_intervalType, SEArithmeticExprType in_exprType,
                                       SqlTypeMetadata* in_metadata, SqlTypeMetadata* in_lMetadata,
                                       SharedPtr<ETValueExpr> in_left, SqlTypeMetadata* in_rMetadata,
                                       SharedPtr<ETValueExpr> in_right)
{
    switch (in_exprType)
    {
    case SE_ARITH_ADDITION:
    case SE_ARITH_SUBTRACTION:
        // Different kinds, such as DAY plus HOUR, give an operand error naming both types. Past
        // this test the first RequireSameInterval can fail only on precision; the second ties the
        // result to the left operand, so all three types agree.
        if (in_rMetadata->GetSqlType() != in_lMetadata->GetSqlType())
        {
            ETArithmeticExprFactory::ThrowInvalidOperands(*in_lMetadata, *in_rMetadata, in_exprType);
        }
        RequireSameInterval<I>(*in_lMetadata, *in_rMetadata);
        RequireSameInterval<I>(*in_lMetadata, *in_metadata);
        if (SE_ARITH_ADDITION == in_exprType)
        {
            return new ETBinaryArithmeticExprT<ETAddFunctorT<I, I, I>>(in_exprType, in_lMetadata, in_left,
                                                                        in_rMetadata, in_right);
        }
        return new ETBinaryArithmeticExprT<ETSubtractFunctorT<I, I, I>>(in_exprType, in_lMetadata, in_left,
                                                                         in_rMetadata, in_right);
    case SE_ARITH_MULTIPLICATION:
    {
        // The interval is the node's left operand in either written order.
        const bool leftIsInterval = in_lMetadata->IsIntervalType();
        // For 3 * interval the right side becomes the interval and the left the number, and the
        // operands are swapped to match in the call below. With two intervals the left one is
        // taken as the interval and NewScaling refuses the right one.
        SqlTypeMetadata* intervalMetadata = leftIsInterval ? in_lMetadata : in_rMetadata;
        SqlTypeMetadata* numberMetadata = leftIsInterval ? in_rMetadata : in_lMetadata;
        ETValueExpr* node = nullptr;
        if (intervalMetadata->GetSqlType() == in_intervalType)
        {
            node = NewScaling<I, true>(in_exprType, intervalMetadata, leftIsInterval ? in_left : in_right,
                                       numberMetadata, leftIsInterval ? in_right : in_left);
        }
        if (nullptr == node)
        {
            ETArithmeticExprFactory::ThrowInvalidOperands(*intervalMetadata, *numberMetadata, in_exprType);
        }
        RequireSameInterval<I>(*intervalMetadata, *in_metadata);
        return node;
    }
    case SE_ARITH_DIVISION:
    {
        ETValueExpr* node = nullptr;
        // Division has no swapped form: a number divided by an interval leaves node null and ends
        // in the operand error. So does an interval divided by an interval, once its result type
        // has passed the check.
        if (in_lMetadata->IsIntervalType())
        {
            RequireSameInterval<I>(*in_lMetadata, *in_metadata);
            node = NewScaling<I, false>(in_exprType, in_lMetadata, in_left, in_rMetadata, in_right);
        }
        if (nullptr == node)
        {
            ETArithmeticExprFactory::ThrowInvalidOperands(*in_lMetadata, *in_rMetadata, in_exprType);
        }
        return node;
    }
    // Only the left operand is used; the right type and value are not read.
    case SE_ARITH_NEGATION:
        RequireSameInterval<I>(*in_lMetadata, *in_metadata);
        return new ETUnaryArithmeticExprT<ETNegateFunctorT<I>>(in_lMetadata, in_left);
    default:
        ETArithmeticExprFactory::ThrowInvalidOperands(*in_lMetadata, *in_rMetadata, in_exprType);
    }
}

} // namespace

ETValueExpr* ETIntervalArithmeticFactory::MakeNewIntervalExpr(tolva_int16 in_intervalType,
                                                              SEArithmeticExprType in_exprType,
                                                              SqlTypeMetadata* in_metadata,
                                                              SqlTypeMetadata* in_lMetadata,
                                                              SharedPtr<ETValueExpr> in_left,
                                                              SqlTypeMetadata* in_rMetadata,
                                                              SharedPtr<ETValueExpr> in_right)
{
    return ETWithIntervalType(in_intervalType, [&](auto in_tag) -> ETValueExpr* {
        typedef typename decltype(in_tag)::Type I;
        // A code without an interval value type arrives as void and is refused; constexpr keeps
        // the template below from being instantiated for it.
        if constexpr (std::is_void<I>::value)
        {
            SETHROW_INVALID_ARG(INTERVAL_FACTORY_UNIT);
        }
        else
        {
            return MakeNewIntervalExpression<I>(in_intervalType, in_exprType, in_metadata, in_lMetadata, in_left,
                                                in_rMetadata, in_right);
        }
    });
}
