// The base of the value nodes over one shared value operand (negation,
// rename, aggregates): the type-related column answers come from the
// operand, the names and flags from the node's own description.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AERename;

class AEUnaryValueExpr : public AEUnaryExprT<AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr> >
{
    typedef AEUnaryExprT<AEValueExpr, AEValueExpr, Support::SharedPtr<AEValueExpr> > Block;

public:
    bool IsUnaryValueExpr() const override { return true; }
    AEUnaryValueExpr* GetAsUnaryValueExpr() override { return this; }
    const AEUnaryValueExpr* GetAsUnaryValueExpr() const override { return this; }

    // Each asks the operand; without one throws SEInvalidOperationException
    // naming itself.
    DSI::DSIColumnSearchable GetSearchable() const override;
    tolva_uint32 GetColumnSize() const override;
    bool IsAutoUnique() const override;
    bool IsCaseSensitive() const override;
    DSI::DSINullable IsNullable() const override;
    DSI::DSICollatingCoercibility GetCollatingCoercibility() const override;
    Support::SharedPtr<DSI::ICollation> GetCollation() const override;
    Support::SqlTypeMetadata* GetMetadata() const override;
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override;

    // Throws SEInvalidOperationException unless the node is a rename.
    virtual AERename* GetAsRename();
    virtual const AERename* GetAsRename() const;

protected:
    // Without an operand: it comes later through SetOperand.
    AEUnaryValueExpr() {}
    // A null operand throws SEInvalidArgumentException.
    explicit AEUnaryValueExpr(Support::SharedPtr<AEValueExpr> in_operand) : Block(std::move(in_operand)) {}
    // With a clone of the source's operand.
    AEUnaryValueExpr(const AEUnaryValueExpr& in_other) : Block(in_other) {}

private:
    // The operand; without one throws naming in_operation.
    const AEValueExpr& Operand(const char* in_operation) const;
};

} // namespace VAZAziruz
} // namespace Tolva
