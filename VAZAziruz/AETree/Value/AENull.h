// The NULL literal. It reports itself as an untyped NULL, which the
// materializer builds as a constant NULL; asked for a type it answers a
// one-character WCHAR of its own.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AENull : public AETerminalExprT<AEValueExpr>
{
public:
    AENull();

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AENull* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_NULL; }
    Support::tolva_wstring GetLogString() const override;
    // WCHAR(1), made on the first call and the same object afterwards.
    Support::SqlTypeMetadata* GetMetadata() const override;

private:
    AENull(const AENull& in_other);

    mutable Support::AutoPtr<Support::SqlTypeMetadata> m_nullTypeMetadata;
};

} // namespace VAZAziruz
} // namespace Tolva
