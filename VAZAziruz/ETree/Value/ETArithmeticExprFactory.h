// Turns one arithmetic operation of the algebraic tree (+, -, *, / or unary
// minus) into its execution-tree node. The data store's functor factory is
// asked first; otherwise the operation's SQL types choose one typed node
// (numbers, concatenation, dates, times, timestamps and intervals). The
// caller has already converted each operand to the type the operation
// reads; a node whose holders would not match is refused. Type errors are
// raised here, before any row is read; the caller owns the new node.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETBinaryArithmeticExpr;
class ETUnaryArithmeticExpr;
class IFunctorFactory;

class ETArithmeticExprFactory
{
public:
    // in_metadata is the result's type, in_lMetadata and in_rMetadata the
    // operands'; the functor factory may be null. An empty operand throws
    // SEInvalidArgumentException; operand types no node serves throw
    // SE_ERR_INVALID_BINARY_ARITH_TYPE (or SE_ERR_INVALID_SQL_TYPE).
    static ETValueExpr* MakeNewBinaryExpr(SEArithmeticExprType in_exprType, Support::SqlTypeMetadata* in_metadata,
                                          Support::SqlTypeMetadata* in_lMetadata, Support::SharedPtr<ETValueExpr> in_left,
                                          Support::SqlTypeMetadata* in_rMetadata,
                                          Support::SharedPtr<ETValueExpr> in_right, IFunctorFactory* in_functorFactory);
    // One type for the result and both operands.
    static ETValueExpr* MakeNewBinaryExpr(SEArithmeticExprType in_exprType, Support::SqlTypeMetadata* in_metadata,
                                          Support::SharedPtr<ETValueExpr> in_left,
                                          Support::SharedPtr<ETValueExpr> in_right, IFunctorFactory* in_functorFactory);
    // Unary minus: the operand has the result's type. Operand types without
    // a negation throw SE_ERR_INVALID_ARITH_TYPE; an unsigned integer
    // result throws SEInvalidArgumentException.
    static ETValueExpr* MakeNewUnaryExpr(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_operand,
                                         IFunctorFactory* in_functorFactory);

    // The node over the data store's functor, or null when it has none.
    static ETBinaryArithmeticExpr* MakeNewCustomBinaryExpr(IFunctorFactory* in_functorFactory,
                                                           SEArithmeticExprType in_exprType,
                                                           Support::SqlTypeMetadata* in_metadata,
                                                           Support::SqlTypeMetadata* in_lMetadata,
                                                           Support::SharedPtr<ETValueExpr> in_left,
                                                           Support::SqlTypeMetadata* in_rMetadata,
                                                           Support::SharedPtr<ETValueExpr> in_right);
    static ETUnaryArithmeticExpr* MakeNewCustomUnaryExpr(IFunctorFactory* in_functorFactory,
                                                         Support::SqlTypeMetadata* in_metadata,
                                                         Support::SharedPtr<ETValueExpr> in_operand);

    // The engine's typed node; for negation (SE_ARITH_NEGATION) the right
    // type and operand are null and empty.
    static ETValueExpr* MakeNewExpr(SEArithmeticExprType in_exprType, Support::SqlTypeMetadata* in_metadata,
                                    Support::SqlTypeMetadata* in_lMetadata, Support::SharedPtr<ETValueExpr> in_left,
                                    Support::SqlTypeMetadata* in_rMetadata, Support::SharedPtr<ETValueExpr> in_right);

    // The errors of the factories, with the parameters of their messages.
    [[noreturn]] static void ThrowInvalidOperands(const Support::SqlTypeMetadata& in_lMetadata,
                                                  const Support::SqlTypeMetadata& in_rMetadata,
                                                  SEArithmeticExprType in_exprType);
    [[noreturn]] static void ThrowInvalidNegation(const Support::SqlTypeMetadata& in_metadata);
    // A holder of the type would not keep a T: the caller broke the contract
    // (SEInvalidArgumentException).
    template <class T>
    static void RequireValueType(const Support::SqlTypeMetadata& in_metadata);

private:
    ETArithmeticExprFactory() = delete;
};

} // namespace VAZAziruz
} // namespace Tolva

#include "VAZAziruz/DSIExt/SEThrowHelpers.h"
#include "VAZAziruz/ETree/Value/ETValueTypeDispatch.h"

template <class T>
void Tolva::VAZAziruz::ETArithmeticExprFactory::RequireValueType(const Support::SqlTypeMetadata& in_metadata)
{
    if (!ETHoldsValueType<T>(in_metadata))
    {
        SETHROW_INVALID_ARG("ETree/Value/ETArithmeticExprFactory");
    }
}
