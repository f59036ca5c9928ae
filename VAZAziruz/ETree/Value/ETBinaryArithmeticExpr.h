// The base of every two-operand arithmetic node: the two operands, a private
// request for each (its own holder and copy of the operand's type, asked for
// the whole value) and the operation. Over a data store's functor it is a
// node by itself; the engine's own nodes are ETBinaryArithmeticExprT.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtBinaryValueFunctor.h"
#include "VAZAziruz/DSIExt/SETypes.h"
#include "VAZAziruz/ETree/Value/ETBinaryValueExpr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETBinaryArithmeticExpr : public ETBinaryValueExpr
{
public:
    // A null operand or type throws SEInvalidArgumentException; the functor
    // (may be null) is the node's, and receives the two operand requests.
    ETBinaryArithmeticExpr(SEArithmeticExprType in_exprType, Support::SqlTypeMetadata* in_lMetadata,
                           Support::SharedPtr<ETValueExpr> in_left, Support::SqlTypeMetadata* in_rMetadata,
                           Support::SharedPtr<ETValueExpr> in_right,
                           Support::AutoPtr<DSIExtBinaryValueFunctor> in_functor);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    // By the operation: 15, 41, 29, 24.
    ETNodeType GetNodeType() const override;
    // "ETBinaryArithmeticExpr " and the operator (a backslash for division).
    Support::tolva_wstring GetLogString() const override;

    // Both operands fetched, then the data store's functor, which decides
    // what a NULL gives.
    bool RetrieveData(ETDataRequest& io_request) override;

    SEArithmeticExprType GetExprType() const { return m_exprType; }

protected:
    // Clears what the previous row left in the operand requests.
    void ResetCache();
    // ResetCache, then both operands fetched whole; true when either is NULL.
    bool FetchOperands();

    ETDataRequest m_leftRequest;
    ETDataRequest m_rightRequest;

private:
    Support::AutoPtr<DSIExtBinaryValueFunctor> m_functor;
    SEArithmeticExprType m_exprType;
};

} // namespace VAZAziruz
} // namespace Tolva
