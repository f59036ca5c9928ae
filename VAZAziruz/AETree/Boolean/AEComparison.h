// A comparison of two row values under one of the six operators: a = b,
// a < 5, (a, b) <> (1, 2). At construction it works out the type in which
// both sides are compared, from the first value of each side, through the
// data store's coercion handler or else the engine's comparison rule.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/DSIExt/SETypes.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AEComparison final : public AEBinaryExprT<AEBooleanExpr, AEValueList, AEValueList>
{
public:
    // A missing list throws SEInvalidArgumentException, an empty one too;
    // lists of different lengths raise "InvalidValueInValueList"; operand
    // types that cannot be compared raise the type rule's error. The
    // context must be set; it is kept, not owned.
    AEComparison(DSIExtDataEngineContext* in_context, SEComparisonType in_op, Support::AutoPtr<AEValueList> in_left,
                 Support::AutoPtr<AEValueList> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The comparison type again, from the operands' types now (a marker bound
    // since the statement was prepared).
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    // Copies the operator and the type; the type is not worked out again.
    AEComparison* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_COMPARISON; }
    // "AEComparison: " and the operator's name, such as "GE".
    Support::tolva_wstring GetLogString() const override;
    bool IsPredicate() const override { return true; }
    AEComparison* GetAsComparison() override { return this; }
    const AEComparison* GetAsComparison() const override { return this; }

    // The same operator over equivalent sides, or the mirrored operator over
    // the sides swapped: a < b is equivalent to b > a, a = b to b = a.
    bool IsEquivalent(const AENode* in_another) const override;

    SEComparisonType GetComparisonOp() const { return m_comparisonOp; }
    DSIExtDataEngineContext* GetContext() const { return m_context; }
    // Turns the operator into its negation and returns it; the operands and
    // the type stay.
    SEComparisonType Negate();

    // = and <>, > and <=, >= and <. Another value throws
    // SEInvalidArgumentException.
    static SEComparisonType GetNegatedOp(SEComparisonType in_op);
    // The operator with the operands swapped: > and <, >= and <=; = and <>,
    // and any value outside the ordering ones, stay.
    static SEComparisonType GetMirroredOp(SEComparisonType in_op);

private:
    AEComparison(const AEComparison& in_other);

    void InitializeMetadata();

    DSIExtDataEngineContext* m_context;
    SEComparisonType m_comparisonOp;
};

} // namespace VAZAziruz
} // namespace Tolva
