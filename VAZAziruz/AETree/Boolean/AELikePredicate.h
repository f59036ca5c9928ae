// value LIKE pattern [ESCAPE character]. The operands are shared value
// expressions: the value (child 0), the pattern (child 1) and, when given,
// the escape character (child 2). Both operands must be character values or
// convertible to CHAR; at construction the node works out its compared type
// and column metadata.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AELikePredicate final
    : public AEBinaryExprT<AEBooleanExpr, AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr>,
                           Support::SharedPtr<AEValueExpr> >
{
public:
    // A missing value or pattern throws SEInvalidArgumentException; the
    // escape character may be null. An operand that is no character value
    // and cannot be converted to CHAR raises
    // "LikePredicateRequiresCharTypes". The context must be set; it is used
    // here and not kept.
    AELikePredicate(DSIExtDataEngineContext* in_context, Support::SharedPtr<AEValueExpr> in_value,
                    Support::SharedPtr<AEValueExpr> in_pattern, Support::SharedPtr<AEValueExpr> in_escape);
    ~AELikePredicate() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Copies every operand and the type; the type is not worked out again.
    AELikePredicate* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_LIKEPREDICATE; }
    Support::tolva_wstring GetLogString() const override;
    bool IsPredicate() const override { return true; }
    AELikePredicate* GetAsLikePredicate() override { return this; }
    const AELikePredicate* GetAsLikePredicate() const override { return this; }

    // 3 with an escape character, else 2.
    size_t GetChildCount() const override;
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;

    bool HasEscapeCharacter() const { return !m_escapeCharacter.IsNull(); }
    // Null without one.
    AEValueExpr* GetEscapeCharacter() const { return m_escapeCharacter.Get(); }
    // Null throws SEInvalidArgumentException, a present escape character
    // SEInvalidOperationException; the type is not worked out again.
    void SetEscapeCharacter(Support::SharedPtr<AEValueExpr> in_escape);
    // Hands the escape character over, its parent link cleared; without one
    // throws SEInvalidOperationException.
    Support::SharedPtr<AEValueExpr> TakeEscapeCharacter();

private:
    AELikePredicate(const AELikePredicate& in_other);

    void InitializeMetadata(DSIExtDataEngineContext* in_context);

    Support::SharedPtr<AEValueExpr> m_escapeCharacter;
};

} // namespace VAZAziruz
} // namespace Tolva
