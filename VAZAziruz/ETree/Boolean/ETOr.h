// Three-valued OR. A true left answer decides without evaluating the right
// operand.
#pragma once

#include "VAZAziruz/ETree/Boolean/ETBinaryBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETOr : public ETBinaryBooleanExpr
{
public:
    ETOr(Support::AutoPtr<ETBooleanExpr> in_leftOperand, Support::AutoPtr<ETBooleanExpr> in_rightOperand)
        : ETBinaryBooleanExpr(in_leftOperand, in_rightOperand)
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_OR; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETOr"); }
    ETBoolean Evaluate() override;
};

} // namespace VAZAziruz
} // namespace Tolva
