// A predicate standing where a value is expected: a value of SQL type BIT
// whose one child is the wrapped condition.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEBooleanValueExpr : public AEValueExpr
{
public:
    // A missing condition throws SEInvalidArgumentException.
    explicit AEBooleanValueExpr(Support::AutoPtr<AEBooleanExpr> in_expr);
    ~AEBooleanValueExpr() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Its own copy of the condition.
    AEBooleanValueExpr* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_BOOLEANVALUE; }
    Support::tolva_wstring GetLogString() const override;
    size_t GetChildCount() const override { return 1; }
    // Index 0 only (else SEInvalidArgumentException); without a condition
    // throws SEInvalidOperationException.
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // A node without a condition or without its type is malformed
    // (AEInvalidAetException); then the condition is validated.
    void Validate() override;

    AEBooleanValueExpr* GetAsBooleanValueExpr() override { return this; }
    const AEBooleanValueExpr* GetAsBooleanValueExpr() const override { return this; }

    // Null while there is none.
    AEBooleanExpr* GetBooleanExpr() const { return m_booleanExpr.Get(); }
    // Holds in_expr instead of the condition held, which is deleted unless
    // it is in_expr; the type stays BIT.
    void ReplaceBooleanExpr(Support::AutoPtr<AEBooleanExpr> in_expr);

private:
    AEBooleanValueExpr(const AEBooleanValueExpr& in_other);

    Support::AutoPtr<AEBooleanExpr> m_booleanExpr;
};

} // namespace VAZAziruz
} // namespace Tolva
