// The engine's two-operand arithmetic node over one functor F, embedded by
// value and bound to the node's operand requests when the node is built.
// Per row: both operands fetched, NULL if either is NULL, else F computes
// into the caller's holder. F answers whether more of the value remains
// (character results read in pieces), or nothing for whole values.
#pragma once

#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/Value/ETBinaryArithmeticExpr.h"

#include <type_traits>

namespace Tolva {
namespace VAZAziruz {

template <class F>
class ETBinaryArithmeticExprT : public ETBinaryArithmeticExpr
{
public:
    ETBinaryArithmeticExprT(SEArithmeticExprType in_exprType, Support::SqlTypeMetadata* in_lMetadata,
                            Support::SharedPtr<ETValueExpr> in_left, Support::SqlTypeMetadata* in_rMetadata,
                            Support::SharedPtr<ETValueExpr> in_right)
        : ETBinaryArithmeticExpr(in_exprType, in_lMetadata, in_left, in_rMetadata, in_right,
                                 Support::AutoPtr<DSIExtBinaryValueFunctor>()),
          m_operation(m_leftRequest, m_rightRequest)
    {
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (FetchOperands())
        {
            io_request.GetSqlData()->SetNull(true);
            return false;
        }
        if constexpr (std::is_same<decltype(m_operation(io_request)), bool>::value)
        {
            return m_operation(io_request);
        }
        else
        {
            m_operation(io_request);
            return false;
        }
    }

private:
    F m_operation;
};

} // namespace VAZAziruz
} // namespace Tolva
