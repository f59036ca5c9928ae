// One WHEN condition THEN result of a searched CASE. It reports its
// result's type and column description.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AESearchedWhenClause : public AEBinaryExprT<AEValueExpr, AEBooleanExpr, AEValueExpr,
                                                  Support::AutoPtr<AEBooleanExpr>, Support::SharedPtr<AEValueExpr> >
{
    typedef AEBinaryExprT<AEValueExpr, AEBooleanExpr, AEValueExpr, Support::AutoPtr<AEBooleanExpr>,
                          Support::SharedPtr<AEValueExpr> >
        Block;

public:
    // Either operand null throws SEInvalidArgumentException.
    AESearchedWhenClause(Support::AutoPtr<AEBooleanExpr> in_condition, Support::SharedPtr<AEValueExpr> in_result);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AESearchedWhenClause* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_SEARCHEDWHENCLAUSE; }
    Support::tolva_wstring GetLogString() const override;
    // The result only.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    // The result's objects; while the result is taken each throws
    // SEInvalidOperationException.
    Support::SqlTypeMetadata* GetMetadata() const override;
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override;

    AESearchedWhenClause* GetAsSearchedWhenClause() override { return this; }
    const AESearchedWhenClause* GetAsSearchedWhenClause() const override { return this; }

private:
    AESearchedWhenClause(const AESearchedWhenClause& in_other) : Block(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
