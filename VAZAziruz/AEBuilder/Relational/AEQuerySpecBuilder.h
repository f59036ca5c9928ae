// The builder of one query specification (SELECT ... FROM ... WHERE ...
// GROUP BY ... HAVING, with its set quantifier, its select limit and an
// ORDER BY handed in through the scope): it drives the clause builders in
// a fixed order, moving the scope's clause along, and stacks the FROM tree,
// the selection, the aggregation, the HAVING selection, the projection,
// DISTINCT and TOP.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AEBuilder/AEBuilderBaseT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"

#include <cstdint>
#include <map>

namespace Tolva {
namespace VAZAziruz {

class AEBooleanExpr;

class AEQuerySpecBuilder : public AEBuilderBaseT<AERelationalExpr>
{
public:
    // A null scope throws SEInvalidArgumentException.
    explicit AEQuerySpecBuilder(Support::SharedPtr<AEQueryScope> in_queryScope);
    ~AEQuerySpecBuilder() override;

    // A PS_NT_SELECT_STATEMENT of seven children.
    void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

private:
    void ProcessWhere(PSParseNode* in_where);
    void ProcessGroupBy(PSParseNode* in_groupBy, PSParseNode* in_selectList);
    void ProcessHaving(PSParseNode* in_having);
    void ProcessSelectList(PSParseNode* in_selectList);
    void ProcessOrderBy(PSParseNode* in_sortSpecList);
    // Binds a key no select item names: to the first item equivalent to
    // it, else to a hidden item appended for it.
    void ResolveSortSpec(SESortSpec& io_sortSpec, Support::SharedPtr<AEValueExpr> in_key);
    // Refuses the columns of this query that its select list's or ORDER
    // BY's sub-queries read as of a row, once the query aggregates.
    void RejectSubQueryColRefs();
    // Puts the grouping column in place of each select-list item named by a
    // GROUP BY ordinal.
    void ReadOrdinalItemsFromGrouping();
    void ConstructNodesInMiddle();
    void NameUnnamedExpressions();
    void ProcessSelectLimit(PSParseNode* in_selectLimit);

    // The scope, which the constructor made sure of.
    AEQueryScope& Scope() const { return *GetQueryScope(); }

    Support::AutoPtr<AEValueList> m_groupingList;
    std::map<uint64_t, uint64_t> m_ordinalReferenceMap;
    Support::AutoPtr<AEBooleanExpr> m_havingCondition;
    Support::AutoPtr<AEValueList> m_selectList;
    // The ORDER BY keys as built, the select list's hidden items among them.
    Support::AutoPtr<AEValueList> m_sortKeys;
};

} // namespace VAZAziruz
} // namespace Tolva
