// A list of shared value expressions: select lists, GROUP BY lists, rows of
// VALUES, function arguments, row values of predicates, INSERT target
// columns. The list itself is owned by one parent or shared by count.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AENodeListT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEValueList : public AENodeListT<AENode, AEValueExpr, Support::SharedPtr<AEValueExpr> >,
                    public Support::UnsafeSharedObject
{
public:
    AEValueList() {}
    // Requires the reference count to be 0.
    ~AEValueList() override {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A new list (count 0) of clones of the elements, in order.
    AEValueList* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VALUELIST; }
    Support::tolva_wstring GetLogString() const override;
    AEValueList* GetAsValueList() override { return this; }
    const AEValueList* GetAsValueList() const override { return this; }

    // Another value list of as many elements; IsEquivalent then compares
    // the elements pairwise.
    bool IsEqual(const AENode* in_another) const override;

    // Whether any element's own flag is set (their subtrees are not read).
    bool HasDynamicParameterExpr() const;
    // Sets the flag on every element, which passes it to its subtree.
    void SetDynamicParameterExpr(bool in_flag);

private:
    AEValueList(const AEValueList& in_other);
};

} // namespace VAZAziruz
} // namespace Tolva
