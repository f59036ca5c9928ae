// The DEFAULT keyword as a value of a data-changing statement. Its type is
// the target column's, which the statement lends it before it is used.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEDefault : public AETerminalExprT<AEValueExpr>
{
public:
    AEDefault() : m_defaultMetadata(nullptr) {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Borrows the same type.
    AEDefault* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_DEFAULT; }
    Support::tolva_wstring GetLogString() const override;
    // The lent type; without one throws SEInvalidOperationException.
    Support::SqlTypeMetadata* GetMetadata() const override;

    AEDefault* GetAsDefault() override { return this; }
    const AEDefault* GetAsDefault() const override { return this; }

    // Borrowed: the node never deletes it.
    virtual void SetMetadata(Support::SqlTypeMetadata* in_metadata) { m_defaultMetadata = in_metadata; }

private:
    AEDefault(const AEDefault& in_other);

    Support::SqlTypeMetadata* m_defaultMetadata;
};

} // namespace VAZAziruz
} // namespace Tolva
