/*
 * Builds the expression node for arithmetic on dates, times and timestamps by turning run-time SQL
 * types into template arguments. The public entry picks the datetime type D, and
 * NewDatetimeExpr<D> then sorts the request by operator into a negation, a difference, a move by
 * days or a move by an interval. The move helpers answer null for an operand they don't handle, so
 * the next one can be tried, and a request that nobody takes ends in the invalid-operands error.
 * Nothing is computed here: the arithmetic sits in the functor each node is instantiated with.
 */
#include "VAZAziruz/ETree/Value/ETDatetimeArithmeticFactory.h"

#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETArithmeticFunctorsT.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETDatetimeIntervalFunctorT.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "VAZAziruz/ETree/Value/ETArithmeticExprFactory.h"
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExprT.h"
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExprT.h"

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

// The interval kinds a datetime of type D moves by.
template <class D, tolva_int16 KIND>
constexpr bool ET_MOVES_BY =
    std::is_same<D, TDWTimestamp>::value ||
    (std::is_same<D, TDWDate>::value &&
     ((SQL_INTERVAL_YEAR == KIND) || (SQL_INTERVAL_MONTH == KIND) || (SQL_INTERVAL_DAY == KIND) ||
      (SQL_INTERVAL_YEAR_TO_MONTH == KIND))) ||
    (std::is_same<D, TDWTime>::value &&
     ((SQL_INTERVAL_HOUR == KIND) || (SQL_INTERVAL_MINUTE == KIND) || (SQL_INTERVAL_SECOND == KIND) ||
      (SQL_INTERVAL_HOUR_TO_MINUTE == KIND) || (SQL_INTERVAL_HOUR_TO_SECOND == KIND) ||
      (SQL_INTERVAL_MINUTE_TO_SECOND == KIND)));

// Tells a difference from a move when subtracting. TIME is left out, so a TIME on the right goes
// on to the move helpers.
bool IsDateOrTimestamp(const SqlTypeMetadata& in_metadata)
{
    return ETHoldsValueType<TDWDate>(in_metadata) || ETHoldsValueType<TDWTimestamp>(in_metadata);
}

// The datetime moved by the interval; null when D does not move by its kind.
template <class D, bool SUBTRACT>
ETValueExpr* NewIntervalMove(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_datetimeMetadata,
                             SharedPtr<ETValueExpr> in_datetime, SqlTypeMetadata* in_intervalMetadata,
                             SharedPtr<ETValueExpr> in_interval)
{
    // The generic lambda is compiled for every tag the dispatcher can pass, so the choices inside
    // must be made with if constexpr. A plain if would still instantiate the functor for pairs
    // such as TDWDate with SQL_INTERVAL_HOUR.
    return ETWithIntervalType(in_intervalMetadata->GetSqlType(), [&](auto in_tag) -> ETValueExpr* {
        typedef decltype(in_tag) Tag;
        typedef typename Tag::Type I;
        if constexpr (std::is_void<I>::value)
        {
            return nullptr;
        }
        else if constexpr (!ET_MOVES_BY<D, Tag::SQL_KIND>)
        {
            return nullptr;
        }
        else
        {
            return new ETBinaryArithmeticExprT<ETDatetimeIntervalFunctorT<D, I, Tag::SQL_KIND, SUBTRACT>>(
                in_exprType, in_datetimeMetadata, in_datetime, in_intervalMetadata, in_interval);
        }
    });
}

// The date or timestamp moved by whole days; null when the count is no integer.
template <class D, bool SUBTRACT>
ETValueExpr* NewDayMove(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_datetimeMetadata,
                        SharedPtr<ETValueExpr> in_datetime, SqlTypeMetadata* in_daysMetadata,
                        SharedPtr<ETValueExpr> in_days)
{
    // Non-integer operands, intervals among them, leave here before the numeric dispatch, and null
    // lets the caller try an interval move.
    if (!in_daysMetadata->IsIntegerType())
    {
        return nullptr;
    }
    return ETWithNumericType(in_daysMetadata->GetSqlType(), in_daysMetadata->IsUnsigned(),
                             [&](auto in_tag) -> ETValueExpr* {
                                 typedef typename decltype(in_tag)::Type N;
                                 // The type check above happens at run time, yet the lambda is
                                 // compiled for non-integral tags too; this branch keeps the day
                                 // functors from being instantiated with them.
                                 if constexpr (!std::is_integral<N>::value)
                                 {
                                     return nullptr;
                                 }
                                 else if constexpr (SUBTRACT)
                                 {
                                     return new ETBinaryArithmeticExprT<ETSubtractFunctorT<D, D, N>>(
                                         in_exprType, in_datetimeMetadata, in_datetime, in_daysMetadata, in_days);
                                 }
                                 else
                                 {
                                     return new ETBinaryArithmeticExprT<ETAddFunctorT<D, D, N>>(
                                         in_exprType, in_datetimeMetadata, in_datetime, in_daysMetadata, in_days);
                                 }
                             });
}

// The days between the date parts of two dates or timestamps, as a double.
template <class L>
ETValueExpr* NewDifference(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata,
                           SqlTypeMetadata* in_lMetadata, SharedPtr<ETValueExpr> in_left,
                           SqlTypeMetadata* in_rMetadata, SharedPtr<ETValueExpr> in_right)
{
    // The functors below yield tolva_double64, so the result metadata must hold that type and not
    // a datetime.
    ETArithmeticExprFactory::RequireValueType<tolva_double64>(*in_metadata);
    if (ETHoldsValueType<TDWDate>(*in_rMetadata))
    {
        return new ETBinaryArithmeticExprT<ETSubtractFunctorT<tolva_double64, L, TDWDate>>(
            in_exprType, in_lMetadata, in_left, in_rMetadata, in_right);
    }
    // Whatever is not a date is read as a timestamp here, so the caller must already have checked
    // the right operand with IsDateOrTimestamp.
    return new ETBinaryArithmeticExprT<ETSubtractFunctorT<tolva_double64, L, TDWTimestamp>>(
        in_exprType, in_lMetadata, in_left, in_rMetadata, in_right);
}

template <class D>
ETValueExpr* NewDatetimeExpr(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata,
                             SqlTypeMetadata* in_lMetadata, SharedPtr<ETValueExpr> in_left,
                             SqlTypeMetadata* in_rMetadata, SharedPtr<ETValueExpr> in_right)
{
    // False for TDWTime alone. Used in if constexpr, it keeps the negation, day-move and
    // difference templates from being instantiated for times.
    constexpr bool COUNTS_DAYS = !std::is_same<D, TDWTime>::value;
    if (SE_ARITH_NEGATION == in_exprType)
    {
        if constexpr (COUNTS_DAYS)
        {
            // D may have been chosen from the result type alone, so the operand is checked as
            // well. The right operand is not used by a negation.
            ETArithmeticExprFactory::RequireValueType<D>(*in_metadata);
            ETArithmeticExprFactory::RequireValueType<D>(*in_lMetadata);
            return new ETUnaryArithmeticExprT<ETNegateFunctorT<D>>(in_lMetadata, in_left);
        }
        else
        {
            ETArithmeticExprFactory::ThrowInvalidNegation(*in_lMetadata);
        }
    }
    // Stays null until a helper accepts the operands; multiplication and division match no branch
    // below and reach the throw that way.
    ETValueExpr* node = nullptr;
    if (SE_ARITH_ADDITION == in_exprType)
    {
        // The datetime is the node's left operand, whichever side it came from.
        const bool leftIsDatetime = ETHoldsValueType<D>(*in_lMetadata);
        // For INTEGER + DATE with D = TDWDate, leftIsDatetime is false, so the date on the right
        // becomes the datetime and the integer the other operand. With a D on both sides the left
        // one is taken.
        SqlTypeMetadata* datetimeMetadata = leftIsDatetime ? in_lMetadata : in_rMetadata;
        SqlTypeMetadata* otherMetadata = leftIsDatetime ? in_rMetadata : in_lMetadata;
        SharedPtr<ETValueExpr> datetime = leftIsDatetime ? in_left : in_right;
        SharedPtr<ETValueExpr> other = leftIsDatetime ? in_right : in_left;
        // When the left operand is not a D, the right one was only assumed to be, so it is checked
        // before any node is built.
        if (ETHoldsValueType<D>(*datetimeMetadata))
        {
            ETArithmeticExprFactory::RequireValueType<D>(*in_metadata);
            if constexpr (COUNTS_DAYS)
            {
                node = NewDayMove<D, false>(in_exprType, datetimeMetadata, datetime, otherMetadata, other);
            }
            // Reached with null for a TIME, which has no day move, or when the other operand is
            // not an integer.
            if (nullptr == node)
            {
                node = NewIntervalMove<D, false>(in_exprType, datetimeMetadata, datetime, otherMetadata, other);
            }
        }
    }
    else if ((SE_ARITH_SUBTRACTION == in_exprType) && ETHoldsValueType<D>(*in_lMetadata))
    {
        // Must come before the result check below: a difference yields a double, and requiring a D
        // would reject it. Unlike addition, operands are not swapped, so INTEGER - DATE matches
        // nothing.
        if constexpr (COUNTS_DAYS)
        {
            if (IsDateOrTimestamp(*in_rMetadata))
            {
                return NewDifference<D>(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata, in_right);
            }
        }
        ETArithmeticExprFactory::RequireValueType<D>(*in_metadata);
        if constexpr (COUNTS_DAYS)
        {
            node = NewDayMove<D, true>(in_exprType, in_lMetadata, in_left, in_rMetadata, in_right);
        }
        if (nullptr == node)
        {
            node = NewIntervalMove<D, true>(in_exprType, in_lMetadata, in_left, in_rMetadata, in_right);
        }
    }
    if (nullptr == node)
    {
        // Passes the operands as the caller gave them, not in the swapped order used for addition.
        ETArithmeticExprFactory::ThrowInvalidOperands(*in_lMetadata, *in_rMetadata, in_exprType);
    }
    return node;
}

} // namespace

// The result type has first say, because in INTEGER + DATE the left operand does not name a
// datetime. DATE - DATE has a double result, so there the left operand decides.
ETValueExpr* ETDatetimeArithmeticFactory::MakeNewDatetimeExpr(SEArithmeticExprType in_exprType,
                                                              SqlTypeMetadata* in_metadata,
                                                              SqlTypeMetadata* in_lMetadata,
                                                              SharedPtr<ETValueExpr> in_left,
                                                              SqlTypeMetadata* in_rMetadata,
                                                              SharedPtr<ETValueExpr> in_right)
{
    const bool resultRoutes = ETHoldsValueType<TDWDate>(*in_metadata) || ETHoldsValueType<TDWTime>(*in_metadata) ||
                              ETHoldsValueType<TDWTimestamp>(*in_metadata);
    const SqlTypeMetadata& routing = resultRoutes ? *in_metadata : *in_lMetadata;
    if (ETHoldsValueType<TDWDate>(routing))
    {
        return NewDatetimeExpr<TDWDate>(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata, in_right);
    }
    if (ETHoldsValueType<TDWTimestamp>(routing))
    {
        return NewDatetimeExpr<TDWTimestamp>(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata, in_right);
    }
    // TIME is also the fallback when neither type is a datetime; the operand checks in
    // NewDatetimeExpr then find no TIME and the request ends in an error.
    return NewDatetimeExpr<TDWTime>(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata, in_right);
}
