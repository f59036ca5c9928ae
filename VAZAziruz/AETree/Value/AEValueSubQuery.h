// A scalar sub-query used as a value. The node is typed by the sub-query's
// first output column and marks what the execution tree may cache: the
// whole sub-query when it is not correlated, else its tables alone.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AEValueSubQuery : public AEUnaryExprT<AEValueExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> >
{
    typedef AEUnaryExprT<AEValueExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> > Block;

public:
    // A null sub-query throws SEInvalidArgumentException; it must have an
    // output column. in_isCorrelated: it refers to an enclosing query.
    AEValueSubQuery(Support::AutoPtr<AERelationalExpr> in_operand, bool in_isCorrelated);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy of the sub-query, which carries its own cache marks.
    AEValueSubQuery* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_VALUESUBQUERY; }
    Support::tolva_wstring GetLogString() const override;

    bool IsCorrelated() const { return m_isCorrelated; }

    // The type again from the sub-query's first column, typed again itself
    // after a marker in it was bound.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;

private:
    AEValueSubQuery(const AEValueSubQuery& in_other) : Block(in_other), m_isCorrelated(in_other.m_isCorrelated) {}
    void TypeFromFirstColumn();

    bool m_isCorrelated;
};

} // namespace VAZAziruz
} // namespace Tolva
