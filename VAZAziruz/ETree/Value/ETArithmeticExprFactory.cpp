/*
 * Chooses and builds the executable node for a binary operation or a negation from the operation
 * and the SQL types. MakeNewBinaryExpr and MakeNewUnaryExpr refuse null operands, offer the work
 * to the caller's functor factory, and go on to MakeNewExpr when that gives nothing. MakeNewExpr
 * routes by the result type first and then mostly by the left operand's type: to the datetime or
 * interval factory, to concatenation, or to NewNumeric, which fixes one C++ type for the whole
 * operation. A negation travels the same path with null right-hand arguments, so it has to be
 * dealt with before the right operand's metadata is touched.
 */
#include "VAZAziruz/ETree/Value/ETArithmeticExprFactory.h"

#include "Support/Exceptions/TolvaThrow.h"
#include "Support/PlatformAbstraction/Threading/SingletonWrapperT.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWValueSupport.h"
#include "VAZAziruz/DSIExt/IFunctorFactory.h"
#include "VAZAziruz/DSIExt/SEEnumStrings.h"
#include "VAZAziruz/DSIExt/SESqlErrorException.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETArithmeticFunctorsT.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETConcatFunctors.h"
#include "VAZAziruz/ETree/Value/ArithmeticAlgorithms/ETNegateFunctorT.h"
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExprT.h"
#include "VAZAziruz/ETree/Value/ETDatetimeArithmeticFactory.h"
#include "VAZAziruz/ETree/Value/ETIntervalArithmeticFactory.h"
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExprT.h"

#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using namespace Tolva::VAZAziruz;

namespace {

const char* const ARITHMETIC_FACTORY_UNIT = "ETree/Value/ETArithmeticExprFactory";

bool IsNarrowCharacterCode(tolva_int16 in_sqlType)
{
    return (SQL_CHAR == in_sqlType) || (SQL_VARCHAR == in_sqlType) || (SQL_LONGVARCHAR == in_sqlType);
}

bool IsWideCharacterCode(tolva_int16 in_sqlType)
{
    return (SQL_WCHAR == in_sqlType) || (SQL_WVARCHAR == in_sqlType) || (SQL_WLONGVARCHAR == in_sqlType);
}

// Concatenation copies bytes: both operands and the result share one encoding.
template <class F>
ETValueExpr* NewConcatenation(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata,
                              SqlTypeMetadata* in_lMetadata, SharedPtr<ETValueExpr> in_left,
                              SqlTypeMetadata* in_rMetadata, SharedPtr<ETValueExpr> in_right)
{
    // Negation has to be refused first: its in_rMetadata is null, and the next refusal
    // dereferences it.
    if (SE_ARITH_NEGATION == in_exprType)
    {
        ETArithmeticExprFactory::ThrowInvalidNegation(*in_lMetadata);
    }
    if (SE_ARITH_ADDITION != in_exprType)
    {
        ETArithmeticExprFactory::ThrowInvalidOperands(*in_lMetadata, *in_rMetadata, in_exprType);
    }
    // The left operand is not tested for being character data, since its code brought the call
    // here. A mismatch counts as an invalid argument and not as an SQL type error, because nothing
    // here converts between encodings.
    if (!in_rMetadata->IsAnyCharacterType() || !in_metadata->IsAnyCharacterType() ||
        (in_lMetadata->GetEncoding() != in_rMetadata->GetEncoding()) ||
        (in_lMetadata->GetEncoding() != in_metadata->GetEncoding()))
    {
        SETHROW_INVALID_ARG(ARITHMETIC_FACTORY_UNIT);
    }
    return new ETBinaryArithmeticExprT<F>(in_exprType, in_lMetadata, in_left, in_rMetadata, in_right);
}

bool IsNumberCode(tolva_int16 in_sqlType)
{
    return ETWithNumericType(in_sqlType, false, [](auto in_tag) {
        return !std::is_void<typename decltype(in_tag)::Type>::value;
    });
}

// Numbers: one value type T for the result and both operands. Another kind
// of operand or result is no pair of numbers; another number type is a
// conversion the caller left out.
template <class T>
ETValueExpr* NewNumeric(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata, SqlTypeMetadata* in_lMetadata,
                        SharedPtr<ETValueExpr> in_left, SqlTypeMetadata* in_rMetadata, SharedPtr<ETValueExpr> in_right)
{
    const bool isNegation = (SE_ARITH_NEGATION == in_exprType);
    // For a negation the right side is skipped, as its metadata is null. INTEGER plus VARCHAR is
    // refused here with an error naming both types; INTEGER plus DOUBLE passes, being two numbers,
    // and is left to the RequireValueType checks.
    if (!IsNumberCode(in_metadata->GetSqlType()) || (!isNegation && !IsNumberCode(in_rMetadata->GetSqlType())))
    {
        if (isNegation)
        {
            ETArithmeticExprFactory::ThrowInvalidNegation(*in_lMetadata);
        }
        ETArithmeticExprFactory::ThrowInvalidOperands(*in_lMetadata, *in_rMetadata, in_exprType);
    }
    // The functor reads and writes the buffers through pointers to T, as ETNegateFunctorT shows,
    // so a buffer holding another type would be misread or overrun.
    ETArithmeticExprFactory::RequireValueType<T>(*in_metadata);
    ETArithmeticExprFactory::RequireValueType<T>(*in_lMetadata);
    if (isNegation)
    {
        // The branch is decided at compile time because ETNegateFunctorT has a static_assert
        // against unsigned types and would stop the build if it were instantiated for one.
        if constexpr (std::is_unsigned<T>::value)
        {
            SETHROW_INVALID_ARG(ARITHMETIC_FACTORY_UNIT);
        }
        else
        {
            return new ETUnaryArithmeticExprT<ETNegateFunctorT<T>>(in_lMetadata, in_left);
        }
    }
    // Leaves only the four binary operations for the switch, which is why its default can stand
    // for division. It relies on addition to division being consecutive in SEArithmeticExprType.
    if ((SE_ARITH_ADDITION > in_exprType) || (SE_ARITH_DIVISION < in_exprType))
    {
        SETHROW_INVALID_ARG(ARITHMETIC_FACTORY_UNIT);
    }
    ETArithmeticExprFactory::RequireValueType<T>(*in_rMetadata);
    switch (in_exprType)
    {
    case SE_ARITH_ADDITION:
        return new ETBinaryArithmeticExprT<ETAddFunctorT<T, T, T>>(in_exprType, in_lMetadata, in_left, in_rMetadata,
                                                                    in_right);
    case SE_ARITH_SUBTRACTION:
        return new ETBinaryArithmeticExprT<ETSubtractFunctorT<T, T, T>>(in_exprType, in_lMetadata, in_left,
                                                                         in_rMetadata, in_right);
    case SE_ARITH_MULTIPLICATION:
        return new ETBinaryArithmeticExprT<ETMultiplyFunctorT<T, T, T>>(in_exprType, in_lMetadata, in_left,
                                                                         in_rMetadata, in_right);
    default:
        return new ETBinaryArithmeticExprT<ETDivideFunctorT<T, T, T>>(in_exprType, in_lMetadata, in_left,
                                                                       in_rMetadata, in_right);
    }
}

} // namespace

ETValueExpr* ETArithmeticExprFactory::MakeNewBinaryExpr(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata,
                                                        SqlTypeMetadata* in_lMetadata, SharedPtr<ETValueExpr> in_left,
                                                        SqlTypeMetadata* in_rMetadata,
                                                        SharedPtr<ETValueExpr> in_right,
                                                        IFunctorFactory* in_functorFactory)
{
    // A custom node is built without any further look at the operands, so null ones have to be
    // refused before the functor factory is asked.
    if (in_left.IsNull() || in_right.IsNull())
    {
        SETHROW_INVALID_ARG(ARITHMETIC_FACTORY_UNIT);
    }
    ETBinaryArithmeticExpr* custom = MakeNewCustomBinaryExpr(in_functorFactory, in_exprType, in_metadata, in_lMetadata,
                                                             in_left, in_rMetadata, in_right);
    if (nullptr != custom)
    {
        return custom;
    }
    return MakeNewExpr(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata, in_right);
}

ETValueExpr* ETArithmeticExprFactory::MakeNewBinaryExpr(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata,
                                                        SharedPtr<ETValueExpr> in_left,
                                                        SharedPtr<ETValueExpr> in_right,
                                                        IFunctorFactory* in_functorFactory)
{
    // One type object serves as result, left and right type, so this form fits only operands
    // already brought to the result's type.
    return MakeNewBinaryExpr(in_exprType, in_metadata, in_metadata, in_left, in_metadata, in_right, in_functorFactory);
}

ETValueExpr* ETArithmeticExprFactory::MakeNewUnaryExpr(SqlTypeMetadata* in_metadata, SharedPtr<ETValueExpr> in_operand,
                                                       IFunctorFactory* in_functorFactory)
{
    if (in_operand.IsNull())
    {
        SETHROW_INVALID_ARG(ARITHMETIC_FACTORY_UNIT);
    }
    ETUnaryArithmeticExpr* custom = MakeNewCustomUnaryExpr(in_functorFactory, in_metadata, in_operand);
    if (nullptr != custom)
    {
        return custom;
    }
    // The operand's type is taken to be the result's, and the right side is null; MakeNewExpr
    // accepts that for SE_ARITH_NEGATION alone.
    return MakeNewExpr(SE_ARITH_NEGATION, in_metadata, in_metadata, in_operand, nullptr, SharedPtr<ETValueExpr>());
}

ETBinaryArithmeticExpr* ETArithmeticExprFactory::MakeNewCustomBinaryExpr(
    IFunctorFactory* in_functorFactory, SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata,
    SqlTypeMetadata* in_lMetadata, SharedPtr<ETValueExpr> in_left, SqlTypeMetadata* in_rMetadata,
    SharedPtr<ETValueExpr> in_right)
{
    TOLVA_ASSERT_AS(in_metadata, "in_metadata");
    if (nullptr == in_functorFactory)
    {
        return nullptr;
    }
    // The factory is shown the operation and the result type but not the operand types, so a
    // custom functor is chosen without regard to them. A null functor means that it declines, and
    // MakeNewBinaryExpr goes on to the built-in implementation.
    AutoPtr<DSIExtBinaryValueFunctor> functor = in_functorFactory->CreateBinaryArithmeticFunctor(in_exprType, in_metadata);
    if (functor.IsNull())
    {
        return nullptr;
    }
    return new ETBinaryArithmeticExpr(in_exprType, in_lMetadata, in_left, in_rMetadata, in_right, functor);
}

ETUnaryArithmeticExpr* ETArithmeticExprFactory::MakeNewCustomUnaryExpr(IFunctorFactory* in_functorFactory,
                                                                       SqlTypeMetadata* in_metadata,
                                                                       SharedPtr<ETValueExpr> in_operand)
{
    TOLVA_ASSERT_AS(in_metadata, "in_metadata");
    if (nullptr == in_functorFactory)
    {
        return nullptr;
    }
    AutoPtr<DSIExtUnaryValueFunctor> functor = in_functorFactory->CreateNegationFunctor(in_metadata);
    if (functor.IsNull())
    {
        return nullptr;
    }
    return new ETUnaryArithmeticExpr(in_metadata, in_operand, functor);
}

ETValueExpr* ETArithmeticExprFactory::MakeNewExpr(SEArithmeticExprType in_exprType, SqlTypeMetadata* in_metadata,
                                                  SqlTypeMetadata* in_lMetadata, SharedPtr<ETValueExpr> in_left,
                                                  SqlTypeMetadata* in_rMetadata, SharedPtr<ETValueExpr> in_right)
{
    const bool isNegation = (SE_ARITH_NEGATION == in_exprType);
    // The routing below dereferences these without testing them again. The right side is demanded
    // for binary operations only.
    if ((nullptr == in_metadata) || (nullptr == in_lMetadata) || in_left.IsNull() ||
        (!isNegation && ((nullptr == in_rMetadata) || in_right.IsNull())))
    {
        SETHROW_INVALID_ARG(ARITHMETIC_FACTORY_UNIT);
    }

    // The result routes a datetime first, whichever side the datetime is on.
    switch (in_metadata->GetTDWType())
    {
    // An interval plus a DATE has an interval on the left and a DATE result; dispatched by its
    // left operand it would go to the interval factory instead.
    case TDW_SQL_TYPE_DATE:
    case TDW_SQL_TYPE_TIMESTAMP:
    case TDW_SQL_TYPE_TIME:
        return ETDatetimeArithmeticFactory::MakeNewDatetimeExpr(in_exprType, in_metadata, in_lMetadata, in_left,
                                                                in_rMetadata, in_right);
    default: break;
    }

    // A number times an interval goes by the interval.
    const tolva_int16 dispatchType = ((SE_ARITH_MULTIPLICATION == in_exprType) && in_metadata->IsIntervalType())
                                         ? in_metadata->GetSqlType()
                                         : in_lMetadata->GetSqlType();
    // For character data the left operand's code picks the functor; a right operand in another
    // encoding is refused by NewConcatenation, not converted.
    if (IsWideCharacterCode(dispatchType))
    {
        return NewConcatenation<ETAddWCharFunctor>(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata,
                                                   in_right);
    }
    if (IsNarrowCharacterCode(dispatchType))
    {
        return NewConcatenation<ETAddCharFunctor>(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata,
                                                  in_right);
    }
    switch (dispatchType)
    {
    case SQL_BIT:
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        // Bits and binary strings take no arithmetic. Negation is split off because
        // ThrowInvalidOperands needs the right metadata, which is null for it.
        if (isNegation)
        {
            ThrowInvalidNegation(*in_lMetadata);
        }
        // Ends in a throw, so control does not fall through to the datetime cases.
        ThrowInvalidOperands(*in_lMetadata, *in_rMetadata, in_exprType);
    case SQL_DATE:
    case SQL_TYPE_DATE:
    case SQL_TIME:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        // Catches datetime operands whose result is no datetime, for example a DATE minus a DATE
        // with an interval result, which the switch on the result type let pass.
        return ETDatetimeArithmeticFactory::MakeNewDatetimeExpr(in_exprType, in_metadata, in_lMetadata, in_left,
                                                                in_rMetadata, in_right);
    default: break;
    }
    // 3 times an interval of days arrives on the result's code. By its left operand, an INTEGER,
    // it would reach NewNumeric and be refused because the result is not a number.
    if (TDWValueSupport::IsIntervalCode(dispatchType))
    {
        return ETIntervalArithmeticFactory::MakeNewIntervalExpr(dispatchType, in_exprType, in_metadata, in_lMetadata,
                                                                in_left, in_rMetadata, in_right);
    }
    // The integers take their signedness from the result.
    ETValueExpr* node = ETWithNumericType(dispatchType, in_metadata->IsUnsigned(), [&](auto in_tag) -> ETValueExpr* {
        typedef typename decltype(in_tag)::Type T;
        if constexpr (std::is_void<T>::value)
        {
            return nullptr;
        }
        else
        {
            // With an INTEGER left operand and an unsigned result, T is unsigned, and NewNumeric
            // then requires that same T of the left operand too.
            return NewNumeric<T>(in_exprType, in_metadata, in_lMetadata, in_left, in_rMetadata, in_right);
        }
    });
    // NewNumeric returns a node or throws, so null means that the code has no numeric value type.
    if (nullptr == node)
    {
        std::vector<tolva_wstring> parameters = SESourcePosition(ARITHMETIC_FACTORY_UNIT, __LINE__);
        // The type name goes in front of the source position, making it the first parameter of the
        // message.
        parameters.insert(parameters.begin(), SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(
                                                  in_lMetadata->GetSqlType()));
        TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_SQL_TYPE), parameters));
    }
    return node;
}

void ETArithmeticExprFactory::ThrowInvalidOperands(const SqlTypeMetadata& in_lMetadata,
                                                   const SqlTypeMetadata& in_rMetadata,
                                                   SEArithmeticExprType in_exprType)
{
    // The name lookup refuses an operation outside 0 to 4 itself.
    std::vector<tolva_wstring> parameters{in_lMetadata.GetTypeName(), in_rMetadata.GetTypeName(),
                                          SEGetStringForArithmeticFn(in_exprType)};
    // The order is left type, right type, operation. Both metadata are dereferenced, so this
    // cannot serve a negation.
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_BINARY_ARITH_TYPE), parameters));
}

void ETArithmeticExprFactory::ThrowInvalidNegation(const SqlTypeMetadata& in_metadata)
{
    std::vector<tolva_wstring> parameters{
        SingletonWrapperT<SqlDataTypeUtilities>::GetInstance()->GetStringForSqlType(in_metadata.GetSqlType()),
        SEGetStringForArithmeticFn(SE_ARITH_NEGATION)};
    TOLVA_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ARITH_TYPE), parameters));
}
