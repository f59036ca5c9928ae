// Three-valued AND. A false left answer decides without evaluating the
// right operand (which may be a whole subquery).
#pragma once

#include "VAZAziruz/ETree/Boolean/ETBinaryBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETAnd : public ETBinaryBooleanExpr
{
public:
    ETAnd(Support::AutoPtr<ETBooleanExpr> in_leftOperand, Support::AutoPtr<ETBooleanExpr> in_rightOperand)
        : ETBinaryBooleanExpr(in_leftOperand, in_rightOperand)
    {
    }

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_AND; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETAnd"); }
    ETBoolean Evaluate() override;
};

} // namespace VAZAziruz
} // namespace Tolva
