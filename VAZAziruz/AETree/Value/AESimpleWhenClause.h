// One WHEN value THEN result of a simple CASE. It reports its result's
// type and column description, and carries the type in which the CASE
// operand is compared with its WHEN value, which the CASE owns.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AESimpleWhenClause : public AEBinaryExprT<AEValueExpr, AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>,
                                                Support::SharedPtr<AEValueExpr> >
{
    typedef AEBinaryExprT<AEValueExpr, AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>,
                          Support::SharedPtr<AEValueExpr> >
        Block;

public:
    // Either operand null throws SEInvalidArgumentException.
    AESimpleWhenClause(Support::SharedPtr<AEValueExpr> in_whenValue, Support::SharedPtr<AEValueExpr> in_result);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Without a comparison type until its CASE types it.
    AESimpleWhenClause* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_SIMPLEWHENCLAUSE; }
    Support::tolva_wstring GetLogString() const override;
    // The result only.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    // The result's objects; while the result is taken each throws
    // SEInvalidOperationException.
    Support::SqlTypeMetadata* GetMetadata() const override;
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override;

    AESimpleWhenClause* GetAsSimpleWhenClause() override { return this; }
    const AESimpleWhenClause* GetAsSimpleWhenClause() const override { return this; }

    // Borrowed from the CASE; valid until the CASE types itself again.
    virtual Support::SqlTypeMetadata* GetComparisonMetadata() const { return m_comparisonMetadata; }
    void SetComparisonMetadata(Support::SqlTypeMetadata* in_metadata) { m_comparisonMetadata = in_metadata; }

private:
    AESimpleWhenClause(const AESimpleWhenClause& in_other) : Block(in_other), m_comparisonMetadata(nullptr) {}

    Support::SqlTypeMetadata* m_comparisonMetadata;
};

} // namespace VAZAziruz
} // namespace Tolva
