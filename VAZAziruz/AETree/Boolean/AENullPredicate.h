// value IS NULL, over a row value; IS NOT NULL is NOT over it. Its type is
// that of the row's first value.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENullPredicate final : public AEUnaryExprT<AEBooleanExpr, AEValueList>
{
public:
    // A missing list throws SEInvalidArgumentException.
    explicit AENullPredicate(Support::AutoPtr<AEValueList> in_operand);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AENullPredicate* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_NULLPREDICATE; }
    Support::tolva_wstring GetLogString() const override;
    bool IsPredicate() const override { return true; }
    AENullPredicate* GetAsNullPredicate() override { return this; }
    const AENullPredicate* GetAsNullPredicate() const override { return this; }

    // The type of the list's first value; an empty list throws
    // SEInvalidArgumentException, a taken one SEInvalidOperationException.
    Support::SqlTypeMetadata* GetMetadata() const override;

private:
    AENullPredicate(const AENullPredicate& in_other) : AEUnaryExprT(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
