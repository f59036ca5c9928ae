// value IS NULL: true or false, never unknown. With in_emptyIsNull a value
// of length 0 (only variable-length types have one) counts as NULL too.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/ETree/ETBooleanExpr.h"
#include "VAZAziruz/ETree/ETDataRequest.h"
#include "VAZAziruz/ETree/ETUnaryExprT.h"
#include "VAZAziruz/ETree/ETValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class ETNullPredicate : public ETUnaryExprT<ETBooleanExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>
{
public:
    ETNullPredicate(Support::SqlTypeMetadata* in_metadata, Support::SharedPtr<ETValueExpr> in_operand,
                    bool in_emptyIsNull);

    void AcceptVisitor(ETNodeVisitor* in_visitor) override;
    ETNodeType GetNodeType() const override { return ET_NODE_NULL_PREDICATE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring("ETNullPredicate"); }
    void Open() override { m_operand->Open(); }
    void Close() override { m_operand->Close(); }
    bool IsOpen() override { return m_operand->IsOpen(); }
    void Reset() override { m_operand->Reset(); }
    ETBoolean Evaluate() override;

private:
    ETDataRequest m_data;
    bool m_emptyIsNull;
};

} // namespace VAZAziruz
} // namespace Tolva
