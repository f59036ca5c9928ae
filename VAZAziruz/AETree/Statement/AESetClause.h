// One "column = value" of a SET list: the target column (a reference to a
// column of the target table) and the new value, both shared. Held by a
// counted reference in its list. A literal value takes the column's type
// when the clause is made, as an inserted literal does.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AEBinaryExprT.h"
#include "VAZAziruz/AETree/Value/AEColumn.h"

namespace Tolva {
namespace VAZAziruz {

class AESetClause
    : public AEBinaryExprT<AENode, AEColumn, AEValueExpr, Support::SharedPtr<AEColumn>, Support::SharedPtr<AEValueExpr> >,
      public Support::UnsafeSharedObject
{
public:
    // A null column or value throws SEInvalidArgumentException.
    AESetClause(Support::SharedPtr<AEColumn> in_column, Support::SharedPtr<AEValueExpr> in_value);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Clones of the column and the value, not retyped.
    AESetClause* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_SETCLAUSE; }
    Support::tolva_wstring GetLogString() const override;
    AESetClause* GetAsSetClause() override { return this; }
    const AESetClause* GetAsSetClause() const override { return this; }

    AEColumn* GetColumn() const { return const_cast<AESetClause*>(this)->GetLeftOperand(); }
    AEValueExpr* GetValue() const { return const_cast<AESetClause*>(this)->GetRightOperand(); }

private:
    AESetClause(const AESetClause& in_other) : AEBinaryExprT(in_other), UnsafeSharedObject() {}
};

} // namespace VAZAziruz
} // namespace Tolva
