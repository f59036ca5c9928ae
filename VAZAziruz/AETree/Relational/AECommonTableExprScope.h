// A WITH clause together with the query body that may read its
// definitions: child 0 the clause, child 1 the body. Its output is the
// body's output.
#pragma once

#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEWithClause.h"

namespace Tolva {
namespace VAZAziruz {

class AECommonTableExprScope : public AEBinaryExprT<AERelationalExpr, AEWithClause, AERelationalExpr>
{
public:
    // A null clause or body throws SEInvalidArgumentException and frees
    // what was given.
    AECommonTableExprScope(Support::AutoPtr<AEWithClause> in_withClause, Support::AutoPtr<AERelationalExpr> in_body,
                           tolva_uint32 in_scopeId);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AECommonTableExprScope* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_COMMONTABLEEXPRSCOPE; }
    // "AECommonTableExprScope " and the identifier.
    Support::tolva_wstring GetLogString() const override;

    // The body's; without a body each throws AEInvalidAetException.
    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;

    AEWithClause* GetWithClause() { return GetLeftOperand(); }
    const AEWithClause* GetWithClause() const { return GetLeftOperand(); }
    AERelationalExpr* GetBody() { return GetRightOperand(); }
    const AERelationalExpr* GetBody() const { return GetRightOperand(); }
    tolva_uint32 GetScopeIdentifier() const { return m_scopeId; }

private:
    AECommonTableExprScope(const AECommonTableExprScope& in_other) : AEBinaryExprT(in_other), m_scopeId(in_other.m_scopeId)
    {
    }

    AERelationalExpr& Body() const;

    tolva_uint32 m_scopeId;
};

} // namespace VAZAziruz
} // namespace Tolva
