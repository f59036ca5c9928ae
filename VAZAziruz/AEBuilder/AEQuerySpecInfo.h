// What one query specification collects while it is built: its grouping
// expressions and aggregate functions, each once, in the list that becomes
// the aggregation's output (grouping expressions first, then aggregates,
// each in order of registration), and the facts the builders read later:
// the select-item count, DISTINCT, ORDER BY and whether a projection is
// needed.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AEBuilder/AEQSClauseType.h"
#include "VAZAziruz/AETree/AEValueList.h"

#include <cstddef>

namespace Tolva {
namespace VAZAziruz {

class AEQuerySpecInfo
{
public:
    AEQuerySpecInfo();
    ~AEQuerySpecInfo();

    // Null once taken.
    AEValueList* GetAggrList() { return m_aggrList.Get(); }
    const AEValueList* GetAggrList() const { return m_aggrList.Get(); }
    // Hands the list over; a second take throws SEInvalidOperationException
    // naming TakeAggrList.
    Support::AutoPtr<AEValueList> TakeAggrList();
    // Grouping expressions or aggregates registered. Asked after the list
    // was taken it throws AEInvalidAetException: the answer is gone with it.
    bool HasAggregation() const;
    bool HasGroupBy() const { return 0 != m_numGroupingExprs; }
    tolva_uint16 GetNumGroupingExprs() const { return m_numGroupingExprs; }

    bool IsProjectionNeeded() const { return m_isProjectionNeeded; }
    void SetProjectionNeeded() { m_isProjectionNeeded = true; }
    tolva_uint16 GetSelectItemCount() const { return m_selectItemCount; }
    void SetSelectItemCount(tolva_uint16 in_count) { m_selectItemCount = in_count; }
    // Each set once per query specification (a broken invariant otherwise).
    void SetHasDistinct(bool in_hasDistinct);
    bool HasDistinct() const { return m_hasDistinct; }
    void SetHasOrderBy(bool in_hasOrderBy);
    bool HasOrderBy() const { return m_hasOrderBy; }

    // The first registered expression in [in_start, in_end) equivalent to
    // in_expr: its position and the expression, and true; false leaves the
    // outputs alone.
    bool FindInAggrList(AEValueExpr* in_expr, size_t in_start, size_t in_end, tolva_uint16& out_position,
                        Support::SharedPtr<AEValueExpr>& out_registered) const;
    bool FindAggrFunction(AEValueExpr* in_expr, tolva_uint16& out_position,
                          Support::SharedPtr<AEValueExpr>& out_registered) const;
    bool FindGroupingExpr(AEValueExpr* in_expr, tolva_uint16& out_position,
                          Support::SharedPtr<AEValueExpr>& out_registered) const;

    // The position of an aggregate equivalent to in_function, registering
    // it when there is none; out_registered is the registered expression.
    // Aggregates come in clause order HAVING, PIVOT, select list, ORDER BY
    // (SELogicErrorException otherwise, or from GROUP BY).
    tolva_uint16 AddAggrFunctionIfNotFound(Support::SharedPtr<AEValueExpr> in_function, AEQSClauseType in_clause,
                                           Support::SharedPtr<AEValueExpr>& out_registered);
    // Appends a grouping expression; after an aggregate throws
    // SELogicErrorException.
    tolva_uint16 AddGroupingExpr(Support::SharedPtr<AEValueExpr> in_expr);

    // The list as it was; the other copy has none (a scope's copy takes it).
    void MoveFrom(AEQuerySpecInfo& io_other);

private:
    AEQuerySpecInfo(const AEQuerySpecInfo&) = delete;
    AEQuerySpecInfo& operator=(const AEQuerySpecInfo&) = delete;

    // Appends to the list; the position must fit a column number.
    tolva_uint16 Append(Support::SharedPtr<AEValueExpr> in_expr);

    Support::AutoPtr<AEValueList> m_aggrList;
    AEQSClauseType m_lastAggrClause;
    tolva_uint16 m_numGroupingExprs;
    tolva_uint16 m_selectItemCount;
    bool m_hasDistinct;
    bool m_hasOrderBy;
    bool m_isProjectionNeeded;
};

} // namespace VAZAziruz
} // namespace Tolva
