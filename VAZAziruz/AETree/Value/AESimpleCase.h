// CASE operand WHEN value THEN result ... [ELSE result] END. The node
// derives, for each WHEN clause, the type in which the operand and that
// WHEN value are compared, and its result type across the branches; again
// when a child is set anew and when parameter types become known.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/AutoVector.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList;
class ICoercionHandler;

class AESimpleCase : public AEValueExpr
{
public:
    // The operand, the list of AESimpleWhenClause nodes and the handler
    // must be given; the ELSE may be null.
    AESimpleCase(Support::SharedPtr<AEValueExpr> in_caseOperand, Support::AutoPtr<AEValueList> in_whenClauseList,
                 Support::SharedPtr<AEValueExpr> in_elseClause, ICoercionHandler* in_coercionHandler);
    ~AESimpleCase() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Copies of the children, typed anew; the same handler.
    AESimpleCase* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_SIMPLECASE; }
    Support::tolva_wstring GetLogString() const override;
    // 0 the operand (null after a take), 1 the WHEN clauses, 2 the ELSE
    // when there is one; another index SEInvalidArgumentException.
    size_t GetChildCount() const override;
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    // The comparison types and the result type again.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    Support::SqlTypeMetadata* GetMetadata() const override { return m_typeMetadata.Get(); }
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override { return *m_colMetadata; }

    AESimpleCase* GetAsSimpleCase() override { return this; }
    const AESimpleCase* GetAsSimpleCase() const override { return this; }

    // Without an operand each throws SEInvalidOperationException.
    AEValueExpr* GetCaseOperand() const;
    Support::SharedPtr<AEValueExpr> TakeCaseOperand();
    // A null operand throws SEInvalidArgumentException, a present one
    // SEInvalidOperationException; the types are derived again.
    void SetCaseOperand(Support::SharedPtr<AEValueExpr> in_caseOperand);
    bool HasElseClause() const { return !m_elseClause.IsNull(); }
    AEValueExpr* GetElseClause() const;
    Support::SharedPtr<AEValueExpr> TakeElseClause();
    void SetElseClause(Support::SharedPtr<AEValueExpr> in_elseClause);
    AEValueList* GetWhenClauseList() const { return m_whenClauseList.Get(); }
    Support::AutoPtr<AEValueList> TakeWhenClauseList();
    void SetWhenClauseList(Support::AutoPtr<AEValueList> in_whenClauseList);
    ICoercionHandler* GetCoercionHandler() const { return m_coercionHandler; }

    // Entry i: the comparison type and column description of WHEN clause i.
    Support::AutoVector<Support::SqlTypeMetadata>& GetComparisonMetadata() { return m_comparisonMetadata; }
    Support::AutoVector<DSI::DSIColumnMetadata>& GetComparisonColumnMetadata() { return m_comparisonColumnMetadata; }
    // The common type of the WHEN values, for a marker as the operand:
    // found on the first call and kept. WHEN values that are markers tell
    // nothing; null when every one is.
    Support::SqlTypeMetadata* GetWhenClauseMetadata() const;

private:
    AESimpleCase(const AESimpleCase& in_other);

    // The comparison types, then the result type; nothing while the
    // operand or the WHEN clauses are taken.
    void InitializeMetadata();
    void CoerceComparisionMetadata();
    // Detaches the shared children from a node that could not be built.
    void DetachSharedChildren();

    Support::SharedPtr<AEValueExpr> m_caseOperand;
    Support::AutoPtr<AEValueList> m_whenClauseList;
    Support::SharedPtr<AEValueExpr> m_elseClause;
    ICoercionHandler* m_coercionHandler;
    Support::AutoVector<Support::SqlTypeMetadata> m_comparisonMetadata;
    Support::AutoVector<DSI::DSIColumnMetadata> m_comparisonColumnMetadata;
    mutable Support::AutoPtr<Support::SqlTypeMetadata> m_whenClauseMetadata;
};

} // namespace VAZAziruz
} // namespace Tolva
