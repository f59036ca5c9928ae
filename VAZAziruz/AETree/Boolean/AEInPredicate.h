// value IN (candidates): the tested row value and either a value list of
// candidates or a sub-query node. At construction it works out the type in
// which the tested value and the candidates are compared.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtDataEngineContext;

class AEInPredicate final : public AEBinaryExprT<AEBooleanExpr, AEValueList, AENode>
{
public:
    // A missing operand or an empty left list throws
    // SEInvalidArgumentException; candidates that are neither a value list
    // nor a sub-query node with columns are a malformed tree
    // (AEInvalidAetException); a row value of several values needs a
    // sub-query of as many columns ("InvalidValueInValueList"); operand
    // types that cannot be compared raise their error. The context must be
    // set; it is kept, not owned.
    AEInPredicate(DSIExtDataEngineContext* in_context, Support::AutoPtr<AEValueList> in_left,
                  Support::AutoPtr<AENode> in_right);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The comparison type again, from the operands' types now.
    void UpdateMetadata(DSIExtDataEngineContext& in_context) override;
    using AENode::UpdateMetadata;
    // Copies the type; it is not worked out again.
    AEInPredicate* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_BX_INPREDICATE; }
    Support::tolva_wstring GetLogString() const override;
    bool IsPredicate() const override { return true; }
    AEInPredicate* GetAsInPredicate() override { return this; }
    const AEInPredicate* GetAsInPredicate() const override { return this; }

    DSIExtDataEngineContext* GetContext() const { return m_context; }

private:
    AEInPredicate(const AEInPredicate& in_other);

    void InitializeMetadata();

    DSIExtDataEngineContext* m_context;
};

} // namespace VAZAziruz
} // namespace Tolva
