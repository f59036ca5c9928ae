// A query expression used as a named relation: a derived table, the source
// of a PIVOT or UNPIVOT, a common table expression's definition, or the
// relation of an EXISTS, IN or quantified-comparison predicate. It records
// whether the query refers to an enclosing query and in which clause of the
// enclosing query specification it stands.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEQSClauseType.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AESubQuery
    : public AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> >
{
    typedef AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> > Block;

public:
    // The clause of a sub-query that stands in none of FROM, PIVOT and UNPIVOT.
    static const AEQSClauseType NO_CLAUSE = static_cast<AEQSClauseType>(-1);

    // A null operand throws SEInvalidArgumentException.
    AESubQuery(Support::AutoPtr<AERelationalExpr> in_operand, const Support::tolva_wstring& in_name,
               bool in_isCorrelated, AEQSClauseType in_clauseType);
    // In FROM (AE_QS_FROM) or in no clause.
    AESubQuery(Support::AutoPtr<AERelationalExpr> in_operand, const Support::tolva_wstring& in_name,
               bool in_isCorrelated, bool in_isInFromClause);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AESubQuery* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_SUBQUERY; }
    // "AESubQuery: " and the name.
    Support::tolva_wstring GetLogString() const override;

    tolva_uint16 GetColumnCount() const override;
    // A sub-query that does not refer outwards caches its whole operand;
    // a correlated one only the tables inside it.
    void EvaluateUseCaching() override;
    AESubQuery* GetAsSubQuery() override { return this; }
    const AESubQuery* GetAsSubQuery() const override { return this; }
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;

    // Empty.
    void GetCatalogName(Support::tolva_wstring& out_name) const override { out_name.Clear(); }
    void GetSchemaName(Support::tolva_wstring& out_name) const override { out_name.Clear(); }
    // The sub-query's name.
    void GetTableName(Support::tolva_wstring& out_name) const override { out_name = GetCorName(); }
    DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const override;

    bool IsCorrelated() const { return m_isCorrelated; }
    AEQSClauseType GetClauseType() const { return m_clauseType; }
    bool IsInFromClause() const { return AE_QS_FROM == m_clauseType; }
    bool IsInPivotClause() const { return AE_QS_PIVOT == m_clauseType; }
    bool IsInUnpivotClause() const { return AE_QS_UNPIVOT == m_clauseType; }

private:
    AESubQuery(const AESubQuery& in_other);

    // The operand; without one throws AEInvalidAetException.
    AERelationalExpr& Operand() const;

    bool m_isCorrelated;
    AEQSClauseType m_clauseType;
};

} // namespace VAZAziruz
} // namespace Tolva
