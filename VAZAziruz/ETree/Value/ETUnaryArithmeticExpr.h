// The base of the negation nodes: the operand and a private request for it
// (its own holder and copy of the operand's type). Over a data store's
// functor it is a node by itself; the engine's own nodes are
// ETUnaryArithmeticExprT.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/DSIExt/DSIExtUnaryValueFunctor.h"
#include "VAZAziruz/ETree/Value/ETUnaryValueExpr.h"

namespace Tolva {
namespace Support {
class SqlTypeMetadata;
} // namespace Support

namespace VAZAziruz {

class ETUnaryArithmeticExpr : public ETUnaryValueExpr
{
public:
    // A null operand or type throws SEInvalidArgumentException; the functor
    // (may be null) is the node's, and receives the operand request.
    ETUnaryArithmeticExpr(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_operand,
                          Support::AutoPtr<DSIExtUnaryValueFunctor> in_functor);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_UNARY_ARITHMETIC; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring("ETUnaryArithmeticExpr - (unary)");
    }

    // NULL gives NULL; anything else goes to the data store's functor.
    bool RetrieveData(ETDataRequest& io_request) override;

protected:
    // The operand fetched whole into its cleared request; true when NULL.
    bool FetchOperand();

    ETDataRequest m_operandRequest;

private:
    Support::AutoPtr<DSIExtUnaryValueFunctor> m_functor;
};

} // namespace VAZAziruz
} // namespace Tolva
