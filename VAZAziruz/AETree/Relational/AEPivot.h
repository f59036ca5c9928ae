// PIVOT: over its operand, the operand's columns that are neither FOR
// columns nor read by an aggregate (the implicit grouping columns, in
// operand order), then one measure column per aggregate and IN item,
// aggregate first. A measure column renames a copy of its aggregate to the
// name the data engine's generator gives it. The node describes the
// operation only: the optimiser passes it down or turns it into an
// aggregation.
#pragma once

#include "DSI/Client/DSIResultSetColumns.h"
#include "Support/AutoPtr.h"
#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AEPivotColumnList.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/AEValueList.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"

#include <set>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AEColumn;
class AEQueryScope;
class IPivotColumnGenerator;
class PSParseNode;

class AEPivot : public AEUnaryExprT<AENamedRelationalExpr, AERelationalExpr, Support::AutoPtr<AERelationalExpr> >
{
public:
    // In order: the PIVOT clause's scope, the operand (a named relation),
    // the aggregates (an aliased one renamed), the FOR columns (columns of
    // the operand), the IN items, the items' parse nodes (one per item,
    // child 0 the item's values) and the correlation name. Null parts, or
    // parse nodes of another count than the items, throw
    // SEInvalidArgumentException; a second aggregate without alias
    // AggrFunctionAliasInPivot; a measure name made twice, or the name of an
    // operand column, DuplicatedColumnName. No node results from a failure.
    AEPivot(Support::SharedPtr<AEQueryScope> in_queryScope, Support::AutoPtr<AERelationalExpr> in_operand,
            Support::AutoPtr<AEValueList> in_aggregationList, Support::AutoPtr<AEValueList> in_columnReferenceList,
            Support::AutoPtr<AEPivotColumnList> in_pivotColumnList, std::vector<PSParseNode*>& in_pivotColumnNodes,
            const Support::tolva_wstring& in_corName);
    ~AEPivot() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The lists cloned; the grouping columns made again over the cloned
    // operand; the measure columns cloned, not named again.
    AEPivot* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_PIVOT; }
    // "AEPivot: " and the correlation name.
    Support::tolva_wstring GetLogString() const override;
    // 0 the operand, 1 the aggregates, 2 the FOR columns, 3 the IN items,
    // then the grouping proxies; another index throws
    // SEInvalidArgumentException.
    size_t GetChildCount() const override { return 4 + m_groupByProxyColumns.size(); }
    AENode* GetChild(size_t in_index) override;
    const AENode* GetChild(size_t in_index) const override;
    // The operand and the three lists.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

    tolva_uint16 GetColumnCount() const override;
    void SetDataNeeded(tolva_uint16, bool) override {}
    void GetCatalogName(Support::tolva_wstring& out_catalogName) const override { out_catalogName.Clear(); }
    void GetSchemaName(Support::tolva_wstring& out_schemaName) const override { out_schemaName.Clear(); }
    void GetTableName(Support::tolva_wstring& out_tableName) const override { out_tableName = GetCorName(); }
    // A grouping column below their count, else a measure column; a
    // position not below the column count throws SEInvalidArgumentException.
    // GetColumn gives these, or the columns a column name list renamed.
    DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const override;
    AEPivot* GetAsPivot() override { return this; }
    const AEPivot* GetAsPivot() const override { return this; }

    // Refused with SEInvalidOperationException: the grouping columns would
    // stay bound to the old relation; ReplaceOperand moves them.
    void SetOperand(Support::AutoPtr<AERelationalExpr> in_operand) override;
    // Installs the new operand, which must show the same columns in the same
    // order, and moves the grouping columns to it; hands the old one over.
    Support::AutoPtr<AERelationalExpr> ReplaceOperand(Support::AutoPtr<AERelationalExpr> in_operand) override;

    AEValueList* GetAggregationList() { return m_aggregationList.Get(); }
    const AEValueList* GetAggregationList() const { return m_aggregationList.Get(); }
    AEValueList* GetColumnReferenceList() { return m_columnReferenceList.Get(); }
    const AEValueList* GetColumnReferenceList() const { return m_columnReferenceList.Get(); }
    AEPivotColumnList* GetPivotColumnList() { return m_pivotColumnList.Get(); }
    const AEPivotColumnList* GetPivotColumnList() const { return m_pivotColumnList.Get(); }
    // The grouping columns, in operand order; the list owns none of them.
    const DSI::DSIResultSetColumns& GetGroupbyColumns() const { return m_groupByColumns; }
    // The measure columns; the list owns none of them.
    const DSI::DSIResultSetColumns& GetPivotMeasureColumns() const { return m_pivotMeasureColumns; }
    tolva_uint16 GetGroupByColCount() const { return static_cast<tolva_uint16>(m_groupByProxyColumns.size()); }
    // The proxy the scope gave grouping column in_column.
    Support::SharedPtr<AEValueExpr> GetGroupByColumn(tolva_uint16 in_column) const;
    Support::SharedPtr<AEQueryScope> GetQueryScope() const;

private:
    AEPivot(const AEPivot& in_other);

    void GenerateResultColumns(AEValueExpr& in_entry, std::vector<PSParseNode*>& in_pivotColumnNodes);
    // The columns of the operand that the aggregates read and the FOR columns.
    void GetBaseColumnsInPivot(std::set<AEColumn*>& out_columns) const;
    void CreateGroupbyColumns(const std::set<AEColumn*>& in_columns);
    void CopyGroupbyColumns(const AEPivot& in_other);
    void AddMeasureColumn(const Support::SharedPtr<AEValueExpr>& in_column);
    void Release();

    Support::SharedPtr<AEQueryScope> m_queryScope;
    Support::AutoPtr<AEValueList> m_aggregationList;
    Support::AutoPtr<AEValueList> m_columnReferenceList;
    Support::AutoPtr<AEPivotColumnList> m_pivotColumnList;
    DSI::DSIResultSetColumns m_groupByColumns;
    std::vector<Support::SharedPtr<AEValueExpr> > m_groupByProxyColumns;
    DSI::DSIResultSetColumns m_pivotMeasureColumns;
    // The measure columns, held here.
    std::vector<Support::SharedPtr<AEValueExpr> > m_measures;
    IPivotColumnGenerator* m_pivotColumnGenerator;
};

} // namespace VAZAziruz
} // namespace Tolva
