// The name-resolution context of one query specification (and of the parts
// of a DML or DDL statement that resolve names): the relations of its FROM
// clause, the clause being built, the enclosing scope, the connection's
// identifier rules, the grouping expressions and aggregates registered so far
// with the proxy columns that stand for them, and the ORDER BY to resolve.
// A column name is looked up from the innermost scope outwards; every scope
// crossed on the way is marked correlated. Shared by a plain count: one
// thread builds one statement.
#pragma once

#include "Support/AutoPtr.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"
#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AEBuilder/AEColumnIterator.h"
#include "VAZAziruz/AEBuilder/AEQSClauseType.h"
#include "VAZAziruz/AEBuilder/AEQuerySpecInfo.h"
#include "VAZAziruz/AEBuilder/AETableSymbols.h"
#include "VAZAziruz/AETree/Statement/AEWithClause.h"
#include "VAZAziruz/DSIExt/DSIExtSqlDataEngine.h"
#include "VAZAziruz/DSIExt/SESortSpec.h"

#include <optional>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEColumn;
class AEColumnInfo;
class AENamedRelationalExpr;
class AEProxyColumn;
class AERelationalExpr;
class AEValueExpr;
class AEValueList;
class PSParseNode;
struct AEQColumnName;
struct AEQTableName;

class AEQueryScope : public Support::UnsafeSharedObject
{
public:
    // The outermost scope of a statement: identifier rules from the
    // connection (case 3 is case-sensitive), GROUP BY duplicates coalesced
    // when data-engine property 5 is "Y".
    static Support::SharedPtr<AEQueryScope> CreateQueryScope(DSIExtSqlDataEngine& in_dataEngine);
    // A scope nested in in_parent (which must be set), with its rules.
    static Support::SharedPtr<AEQueryScope> CreateQueryScope(Support::SharedPtr<AEQueryScope> in_parent);
    // A copy for a builder that works on one (MERGE): the aggregate list and
    // the sort keys move to the copy.
    static Support::SharedPtr<AEQueryScope> CopyQueryScope(AEQueryScope& io_source);

    ~AEQueryScope() override;

    DSIExtSqlDataEngine* GetDataEngine() const;
    DSIExtDataEngineContext* GetContext() const { return GetDataEngine()->GetContext(); }
    const Support::SharedPtr<AEQueryScope>& GetParent() const { return m_parent; }
    bool IsTopMost() const { return m_parent.IsNull(); }

    bool IsIdentifierCaseSensitive() const { return m_isIdentifierCaseSensitive; }
    bool IsQuotedIdentifierCaseSensitive() const { return m_isQuotedIdentifierCaseSensitive; }
    // The rule that compares a name part quoted as in_isQuoted.
    bool IsCaseSensitive(bool in_isQuoted) const
    {
        return in_isQuoted ? m_isQuotedIdentifierCaseSensitive : m_isIdentifierCaseSensitive;
    }

    AEQSClauseType GetCurrentClause() const { return m_currentClause; }
    void SetCurrentClause(AEQSClauseType in_clause) { m_currentClause = in_clause; }
    // The parent's clause; without a parent throws SEInvalidOperationException.
    AEQSClauseType GetParentClause() const;
    // The join whose ON condition is being built (a join node), or null.
    void SetCurrentJoinExpr(AERelationalExpr* in_join) { m_currentJoinExpr = in_join; }
    AERelationalExpr* GetCurrentJoinExpr() const { return m_currentJoinExpr; }
    DSIExtTableOpenType GetTableOpenType() const { return m_tableOpenType; }
    void SetTableOpenType(DSIExtTableOpenType in_openType) { m_tableOpenType = in_openType; }
    AEWithClause* GetWithClause() const { return m_withClause; }
    void SetWithClause(AEWithClause* in_withClause) { m_withClause = in_withClause; }

    bool GetUnnamedExprsAllowedInQuerySpec() const { return m_unnamedExprsAllowedInQuerySpec; }
    void SetUnnamedExprsAllowedInQuerySpec(bool in_allowed) { m_unnamedExprsAllowedInQuerySpec = in_allowed; }
    // "EXPR_" and the scope's counter, which then moves on: EXPR_1, EXPR_2, ...
    Support::tolva_wstring GetNextExprColumnName();
    void SetIsUpsertStmt(bool in_isUpsert) { m_isUpsertStmt = in_isUpsert; }
    bool IsUpsertStmt() const { return m_isUpsertStmt; }
    bool IsQueryCorrelated() const { return m_isQueryCorrelated; }
    // A correlated scope stays correlated: false then throws SELogicErrorException.
    void SetQueryCorrelated(bool in_isCorrelated);
    void SetHasSetOperation(bool in_hasSetOperation) { m_hasSetOperation = in_hasSetOperation; }
    bool HasSetOperation() const { return m_hasSetOperation; }
    bool CoalescesDuplicateGroupByExprs() const { return m_coalesceDuplicateGroupByExprs; }

    // Makes a FROM item visible (AETableSymbols::AddTable).
    void AddTableSymbol(AENamedRelationalExpr* in_table);
    size_t GetTableSymbolCount() const { return m_symbols.GetCount(); }
    const AETableSymbols& GetTableSymbols() const { return m_symbols; }
    // Every column of every relation of the scope; without relations throws
    // SEInvalidArgumentException.
    AEColumnIterator GetColumns() const;
    // The columns of the one relation the qualifier names: none throws
    // "InvalidColumnPrefix", several SELogicErrorException.
    AEColumnIterator GetColumns(const AEQTableName& in_qualifier) const;
    // The definition of that name in the WITH clause of this scope or of
    // the nearest enclosing scope that has one; none when no clause has it.
    std::optional<AEWithClause::CTERef> ResolveCommonTableExpression(const Support::tolva_wstring& in_name,
                                                                     bool in_isCaseSensitive);
    // Resolves a column name from this scope outwards and fills out_info
    // (scope, relation, column, outer reference), marking the scopes crossed
    // correlated. Found nowhere: "ColumnNotFound", or for a qualified name
    // "MultiPartColNameNotBound".
    void ResolveColumn(const AEQColumnName& in_name, AEColumnInfo& out_info);

    // Proxy columns made in this scope, in creation order (not owned).
    void RegisterProxyColumn(AEProxyColumn* in_proxy);
    const std::vector<AEProxyColumn*>& GetProxyColumns() const { return m_proxyColumns; }
    // Columns of this scope referred to from sub-queries of its select list.
    void RegisterSelListSubQueryColRef(AEColumn* in_column);
    const std::vector<AEColumn*>& GetSelListSubQueryColRefs() const { return m_selListSubQueryColRefs; }

    // The ORDER BY list (parse node, not owned) the query specification is
    // to resolve; a null node throws SEInvalidArgumentException.
    void SetPtSortSpecList(PSParseNode* in_sortSpecList);
    PSParseNode* GetPtSortSpecList() const { return m_ptSortSpecList; }
    // Takes the resolved keys: null throws SEInvalidArgumentException, a
    // second list SEInvalidOperationException naming SetSortSpec.
    void SetSortSpec(Support::AutoPtr<std::vector<SESortSpec> > in_sortSpec);
    const std::vector<SESortSpec>* GetSortSpec() const { return m_sortSpec.Get(); }
    // Without keys throws SEInvalidOperationException naming TakeSortSpec.
    Support::AutoPtr<std::vector<SESortSpec> > TakeSortSpec();

    // The query specification's facts (AEQuerySpecInfo).
    AEQuerySpecInfo& GetQuerySpecInfo() { return m_querySpecInfo; }
    bool HasGroupBy() const { return m_querySpecInfo.HasGroupBy(); }
    bool HasAggregation() const { return m_querySpecInfo.HasAggregation(); }
    bool IsProjectionNeeded() const { return m_querySpecInfo.IsProjectionNeeded(); }
    void SetProjectionNeeded() { m_querySpecInfo.SetProjectionNeeded(); }
    AEValueList* GetAggrList() { return m_querySpecInfo.GetAggrList(); }
    Support::AutoPtr<AEValueList> TakeAggrList() { return m_querySpecInfo.TakeAggrList(); }
    tolva_uint16 GetSelectItemCount() const { return m_querySpecInfo.GetSelectItemCount(); }
    void SetSelectItemCount(tolva_uint16 in_count) { m_querySpecInfo.SetSelectItemCount(in_count); }
    void SetHasDistinct(bool in_hasDistinct) { m_querySpecInfo.SetHasDistinct(in_hasDistinct); }
    bool HasDistinct() const { return m_querySpecInfo.HasDistinct(); }
    void SetHasOrderBy(bool in_hasOrderBy) { m_querySpecInfo.SetHasOrderBy(in_hasOrderBy); }
    bool HasOrderBy() const { return m_querySpecInfo.HasOrderBy(); }

    // A proxy of the aggregate's registered position (registered now when no
    // equivalent one is), for the scope's current clause.
    Support::SharedPtr<AEValueExpr> AddAggrFunction(Support::SharedPtr<AEValueExpr> in_function);
    // A proxy of a new grouping expression; empty when an equivalent one is
    // registered and duplicates are coalesced.
    Support::SharedPtr<AEValueExpr> AddGroupingExpr(Support::SharedPtr<AEValueExpr> in_expr);
    // A proxy of the grouping expression equivalent to in_expr; empty when none is.
    Support::SharedPtr<AEValueExpr> ProxyGroupingExpr(AEValueExpr* in_expr);

private:
    AEQueryScope(DSIExtSqlDataEngine* in_dataEngine, bool in_isIdentifierCaseSensitive,
                 bool in_isQuotedIdentifierCaseSensitive, bool in_coalesceDuplicateGroupByExprs);
    AEQueryScope(const AEQueryScope&) = delete;
    AEQueryScope& operator=(const AEQueryScope&) = delete;

    // Searches this scope alone: the current join while FROM is built, the
    // table symbols in every other clause.
    bool FindColumnHelper(const AEQColumnName& in_name, AEColumnInfo& out_info) const;
    // The column of the current join; a bare name that two of the join's
    // relations have raises "NonUniqueColRef".
    bool FindJoinColumn(const AEQColumnName& in_name, AEColumnInfo& out_info) const;
    // Whether a name not found here is looked for in the parent.
    bool ShouldSearchParent() const;
    // A new proxy of the registered expression at in_position.
    Support::SharedPtr<AEValueExpr> NewProxy(Support::SharedPtr<AEValueExpr> in_registered, tolva_uint16 in_position);

    bool m_isIdentifierCaseSensitive;
    bool m_isQuotedIdentifierCaseSensitive;
    DSIExtSqlDataEngine* m_dataEngine;
    Support::SharedPtr<AEQueryScope> m_parent;
    DSIExtTableOpenType m_tableOpenType;
    AERelationalExpr* m_currentJoinExpr;
    AEWithClause* m_withClause;
    AEQSClauseType m_currentClause;
    AETableSymbols m_symbols;
    AEQuerySpecInfo m_querySpecInfo;
    PSParseNode* m_ptSortSpecList;
    Support::AutoPtr<std::vector<SESortSpec> > m_sortSpec;
    bool m_hasSetOperation;
    std::vector<AEProxyColumn*> m_proxyColumns;
    std::vector<AEColumn*> m_selListSubQueryColRefs;
    tolva_uint16 m_nextExprColumnNumber;
    bool m_isQueryCorrelated;
    bool m_coalesceDuplicateGroupByExprs;
    bool m_unnamedExprsAllowedInQuerySpec;
    bool m_isUpsertStmt;
};

} // namespace VAZAziruz
} // namespace Tolva
