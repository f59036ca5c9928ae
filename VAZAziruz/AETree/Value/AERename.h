// Gives a value expression an output name: a select-list item with an
// alias, an unnamed select-list expression the builder names, a pivot's
// aggregation column. The type questions are answered by the operand, the
// name by the node.
#pragma once

#include "VAZAziruz/AETree/Value/AEUnaryValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AERename : public AEUnaryValueExpr
{
public:
    // A null operand or an empty name throws SEInvalidArgumentException.
    AERename(Support::SharedPtr<AEValueExpr> in_operand, const Support::tolva_wstring& in_name);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AERename* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_RENAME; }
    // "AERename: " and the name.
    Support::tolva_wstring GetLogString() const override;
    // The operand's description under the node's own name.
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override;

    AERename* GetAsRename() override { return this; }
    const AERename* GetAsRename() const override { return this; }

    // Names (or renames) the node: name and label; an empty name throws
    // SEInvalidArgumentException.
    void SetName(const Support::tolva_wstring& in_name);

private:
    AERename(const AERename& in_other);
};

} // namespace VAZAziruz
} // namespace Tolva
