// The engine's negation node over one functor F (ETNegateFunctorT), embedded
// by value and bound to the node's operand request when the node is built.
// Per row: the operand fetched, NULL if it is NULL, else F computes into the
// caller's holder.
#pragma once

#include "Support/TypedDataWrapper/SqlData.h"
#include "VAZAziruz/ETree/Value/ETUnaryArithmeticExpr.h"

namespace Tolva {
namespace VAZAziruz {

template <class F>
class ETUnaryArithmeticExprT : public ETUnaryArithmeticExpr
{
public:
    ETUnaryArithmeticExprT(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_operand)
        : ETUnaryArithmeticExpr(in_metadata, in_operand, Support::AutoPtr<DSIExtUnaryValueFunctor>()),
          m_operation(m_operandRequest)
    {
    }

    bool RetrieveData(ETDataRequest& io_request) override
    {
        if (FetchOperand())
        {
            io_request.GetSqlData()->SetNull(true);
            return false;
        }
        m_operation(io_request);
        return false;
    }

private:
    F m_operation;
};

} // namespace VAZAziruz
} // namespace Tolva
