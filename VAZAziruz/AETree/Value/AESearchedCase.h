// CASE WHEN condition THEN result ... [ELSE result] END. The node derives
// its result type across the branches when it is built and when a branch
// is set again.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AEValueList;
class ICoercionHandler;

class AESearchedCase : public AEValueExpr
{
public:
    // The list of AESearchedWhenClause nodes and the handler must be given;
    // the ELSE may be null.
    AESearchedCase(Support::AutoPtr<AEValueList> in_whenClauseList, Support::SharedPtr<AEValueExpr> in_elseClause,
                   ICoercionHandler* in_coercionHandler);
    ~AESearchedCase() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The result type again, from the results' types now (a marker bound
    // since the statement was prepared), as the simple CASE does.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    // Copies of the branches, typed anew; the same handler.
    AESearchedCase* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_SEARCHEDCASE; }
    Support::tolva_wstring GetLogString() const override;
    // 0 the WHEN clauses, 1 the ELSE when there is one.
    size_t GetChildCount() const override;
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    Support::SqlTypeMetadata* GetMetadata() const override { return m_typeMetadata.Get(); }
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override { return *m_colMetadata; }

    AESearchedCase* GetAsSearchedCase() override { return this; }
    const AESearchedCase* GetAsSearchedCase() const override { return this; }

    bool HasElseClause() const { return !m_elseClause.IsNull(); }
    // Without an ELSE each throws SEInvalidOperationException.
    AEValueExpr* GetElseClause();
    const AEValueExpr* GetElseClause() const;
    Support::SharedPtr<AEValueExpr> TakeElseClause();
    // A null ELSE throws SEInvalidArgumentException, a present one
    // SEInvalidOperationException; the type is derived again.
    void SetElseClause(Support::SharedPtr<AEValueExpr> in_elseClause);
    // Null after a take.
    AEValueList* GetWhenClauseList() { return m_whenClauseList.Get(); }
    const AEValueList* GetWhenClauseList() const { return m_whenClauseList.Get(); }
    Support::AutoPtr<AEValueList> TakeWhenClauseList();
    void SetWhenClauseList(Support::AutoPtr<AEValueList> in_whenClauseList);
    ICoercionHandler* GetCoercionHandler() const { return m_coercionHandler; }

private:
    AESearchedCase(const AESearchedCase& in_other);

    // The result type across the branches; nothing while the WHEN clauses
    // are taken.
    void InitializeMetadata();

    Support::AutoPtr<AEValueList> m_whenClauseList;
    Support::SharedPtr<AEValueExpr> m_elseClause;
    ICoercionHandler* m_coercionHandler;
};

} // namespace VAZAziruz
} // namespace Tolva
