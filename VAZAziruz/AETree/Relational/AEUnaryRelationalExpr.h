// The base of the relational nodes over one owned relational operand
// (projection, selection, DISTINCT, TOP, aggregation, sorts).
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEUnaryRelationalExpr
    : public AEUnaryExprT<AERelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> >
{
    typedef AEUnaryExprT<AERelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> > Block;

public:
    bool IsUnaryRelationalExpr() const override { return true; }
    AEUnaryRelationalExpr* GetAsUnaryRelationalExpr() override { return this; }
    const AEUnaryRelationalExpr* GetAsUnaryRelationalExpr() const override { return this; }

    // Passed on unchanged to the operand; without one throws
    // SEInvalidOperationException naming SetDataNeeded.
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;

protected:
    // Marks needed every column in_expr reads (through proxies too): what a
    // node that computes its columns asks of the relations under it.
    static void SetColumnsReadNeeded(AENode* in_expr);

    // A null operand throws SEInvalidArgumentException before the subclass
    // body runs.
    explicit AEUnaryRelationalExpr(Support::AutoPtr<AERelationalExpr> in_operand) : Block(std::move(in_operand)) {}
    AEUnaryRelationalExpr(const AEUnaryRelationalExpr& in_other) : Block(in_other) {}
};

} // namespace VAZAziruz
} // namespace Tolva
