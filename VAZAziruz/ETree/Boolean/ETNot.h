// Three-valued NOT: true and false swap, unknown stays unknown.
#pragma once

#include "VAZAziruz/ETree/Boolean/ETUnaryBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETNot : public ETUnaryBooleanExpr
{
public:
    explicit ETNot(Support::AutoPtr<ETBooleanExpr> in_operand) : ETUnaryBooleanExpr(in_operand) {}

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_NOT; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETNot"); }
    ETBoolean Evaluate() override { return !m_operand->Evaluate(); }
};

} // namespace VAZAziruz
} // namespace Tolva
