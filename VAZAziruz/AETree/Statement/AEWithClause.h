// The definitions of one WITH clause, in the order written, each a named
// relation owned by the clause; it answers look-ups of a definition by
// name. The scope node of the clause owns it (AECommonTableExprScope).
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AENodeListT.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace Tolva {
namespace VAZAziruz {

class AEWithClause : public AENodeListT<AENode, AENamedRelationalExpr, std::unique_ptr<AENamedRelationalExpr> >
{
public:
    // One definition of a clause: the clause and the definition's position.
    class CTERef
    {
    public:
        CTERef(AEWithClause& in_withClause, size_t in_index) : m_withClause(&in_withClause), m_index(in_index) {}

        AEWithClause& GetWithClause() const { return *m_withClause; }
        size_t GetIndex() const { return m_index; }
        // The definition referred to.
        AENamedRelationalExpr& GetCommonTableExpr() const;
        // Points at the same position of another clause (a copy of this one).
        void SetWithClause(AEWithClause& in_withClause) { m_withClause = &in_withClause; }
        // The identifier of the scope node that owns the clause. A clause
        // without a parent, or whose parent is no scope node, throws
        // SELogicErrorException.
        tolva_uint32 GetScopeIdentifier() const;

    private:
        AEWithClause* m_withClause;
        size_t m_index;
    };

    AEWithClause() : m_clonedFrom(nullptr) {}

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Every definition cloned; the copy records this clause as its source.
    AEWithClause* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_WITHCLAUSE; }
    Support::tolva_wstring GetLogString() const override;
    AEWithClause* GetAsWithClause() override { return this; }
    const AEWithClause* GetAsWithClause() const override { return this; }

    // Appends a definition. Null throws SEInvalidArgumentException; a
    // definition of exactly the name of one already present throws
    // CteNameNotUniqueWithinWithClause (the definition is freed).
    void AddCommonTableExpression(Support::AutoPtr<AENamedRelationalExpr> in_cte);
    // The first definition of the name, compared exactly or without regard
    // to case. A case-insensitive name that matches two definitions throws
    // TableRefMatchesMultipleCtes.
    std::optional<CTERef> ResolveCommonTableExpression(const Support::tolva_wstring& in_tableName,
                                                       bool in_isCaseSensitive);
    size_t GetCommonTableExprCount() const { return m_nodes.size(); }

    // The clause this one was copied from; null for a built one.
    const AEWithClause* GetClonedFrom() const { return m_clonedFrom; }

private:
    AEWithClause(const AEWithClause& in_other) : AENodeListT(in_other), m_clonedFrom(&in_other) {}

    const AEWithClause* m_clonedFrom;
};

} // namespace VAZAziruz
} // namespace Tolva
