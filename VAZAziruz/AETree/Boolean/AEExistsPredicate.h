// EXISTS (sub-query): the operand is the sub-query node.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

// Makes a predicate of one relational operand, with the operand handling left to the unary base.
// Unlike AEComparison and AEInPredicate it keeps no context and does not override UpdateMetadata,
// since EXISTS compares no values and needs no common type. Copies are made through Clone, as the
// copy constructor is private.
class AEExistsPredicate final : public AEUnaryExprT<AEBooleanExpr, AERelationalExpr>
{
public:
    // A missing sub-query throws SEInvalidArgumentException.
    explicit AEExistsPredicate(Support::AutoPtr<AERelationalExpr> in_subQuery);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEExistsPredicate* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_EXISTSPREDICATE; }
    Support::tolva_wstring GetLogString() const override;
    bool IsPredicate() const override { return true; }
    AEExistsPredicate* GetAsExistsPredicate() override { return this; }
    const AEExistsPredicate* GetAsExistsPredicate() const override { return this; }

private:
    AEExistsPredicate(const AEExistsPredicate& in_other) : AEUnaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
