// A row value compared with every row of a sub-query under a quantifier:
// a > ALL (SELECT ...), a = ANY (SELECT ...). The right operand is the
// sub-query node, whose child 0 is the query's relation. At construction it
// works out the type in which the left value and the sub-query's columns are
// compared.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AEQuantifiedComparison final : public AEBinaryExprT<AEBooleanExpr, AEValueList, AERelationalExpr>
{
public:
    // A missing operand or an empty left list throws
    // SEInvalidArgumentException; a sub-query without columns is a
    // malformed tree (AEInvalidAetException); a row value of more than one
    // value needs as many sub-query columns ("InvalidValueInValueList");
    // operand types that cannot be compared raise their error. The context
    // must be set; it is kept, not owned.
    AEQuantifiedComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op,
                           SEQuantifierType in_quantifier, Support::AutoPtr<AEValueList> in_left,
                           Support::AutoPtr<AERelationalExpr> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The comparison type again, from the operands' types now.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    // Copies the operator, the quantifier and the type.
    AEQuantifiedComparison* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_QUANTIFIEDCOMPARISON; }
    // "AEQuantifiedComparison: " and the operator's name.
    Support::tolva_wstring GetLogString() const override;
    bool IsPredicate() const override { return true; }
    AEQuantifiedComparison* GetAsQuantifiedComparison() override { return this; }
    const AEQuantifiedComparison* GetAsQuantifiedComparison() const override { return this; }

    // Another quantified comparison of the same operator and quantifier.
    bool IsEqual(const AENode* in_another) const override;

    SEComparisonType GetComparisonOp() const { return m_comparisonOp; }
    SEQuantifierType GetQuantifierType() const { return m_quantifier; }
    DSIExtDataEngineContext* GetContext() const { return m_context; }

private:
    AEQuantifiedComparison(const AEQuantifiedComparison& in_other);

    void InitializeMetadata();

    DSIExtDataEngineContext* m_context;
    SEComparisonType m_comparisonOp;
    SEQuantifierType m_quantifier;
};

} // namespace VAZAziruz
} // namespace Tolva
