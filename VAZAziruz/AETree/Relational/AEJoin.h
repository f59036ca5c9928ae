// An INNER, LEFT, RIGHT or FULL OUTER join with its ON condition: the left
// operand's columns, then the right operand's. Children: left, right, the
// condition. A join made without a condition gets it once through
// SetJoinCond; validation and copies need it.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/Boolean/AEBooleanExpr.h"
#include "VAZAziruz/AETree/Relational/AEBinaryRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

enum AEJoinType : tolva_int32
{
    AE_INNER_JOIN = 0,
    AE_LEFT_OUTER_JOIN = 1,
    AE_RIGHT_OUTER_JOIN = 2,
    AE_FULL_OUTER_JOIN = 3
};

class AEJoin : public AEBinaryRelationalExpr
{
public:
    // Without a condition. A null operand or a type of 4 or more throws
    // SEInvalidArgumentException; what was given is freed.
    AEJoin(AEJoinType in_joinType, Support::AutoPtr<AERelationalExpr> in_left,
           Support::AutoPtr<AERelationalExpr> in_right);
    // The same, and a null condition throws SEInvalidArgumentException.
    AEJoin(AEJoinType in_joinType, Support::AutoPtr<AERelationalExpr> in_left,
           Support::AutoPtr<AERelationalExpr> in_right, Support::AutoPtr<AEBooleanExpr> in_joinCond);
    ~AEJoin() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Without a condition throws AEInvalidAetException.
    AEJoin* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_JOIN; }
    // "AEJoin: " and the type's name.
    Support::tolva_wstring GetLogString() const override;
    // 0 left, 1 right, 2 the condition (null while taken); another index
    // throws SEInvalidArgumentException.
    size_t GetChildCount() const override { return 3; }
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // A missing operand or condition throws AEInvalidAetException; then
    // the children are validated.
    void Validate() override;

    tolva_uint16 GetColumnCount() const override;
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;
    bool FindQColumn(const AEQColumnName& in_name, bool in_identifierCaseSensitive,
                     bool in_quotedIdentifierCaseSensitive, AEColumnInfo& out_info) override;
    // The inner side may cache its rows: the left operand of a RIGHT OUTER
    // join, else the right operand.
    void EvaluateUseCaching() override;

    AEJoin* GetAsJoin() override { return this; }
    const AEJoin* GetAsJoin() const override { return this; }

    AEJoinType GetJoinType() const { return m_joinType; }
    // Null while taken.
    AEBooleanExpr* GetJoinCond() { return m_joinCond.Get(); }
    const AEBooleanExpr* GetJoinCond() const { return m_joinCond.Get(); }
    // A null condition throws SEInvalidArgumentException, a join that has
    // one SEInvalidOperationException naming SetJoinCond.
    void SetJoinCond(Support::AutoPtr<AEBooleanExpr> in_joinCond);
    // Without one throws SEInvalidOperationException naming TakeJoinCond.
    Support::AutoPtr<AEBooleanExpr> TakeJoinCond();

    // The type's name; another value throws SEInvalidArgumentException.
    static Support::tolva_wstring GetJoinTypeLogString(AEJoinType in_joinType);

private:
    AEJoin(const AEJoin& in_other);

    const AERelationalExpr& Left() const;
    const AERelationalExpr& Right() const;

    AEJoinType m_joinType;
    Support::AutoPtr<AEBooleanExpr> m_joinCond;
};

} // namespace VAZAziruz
} // namespace Tolva
