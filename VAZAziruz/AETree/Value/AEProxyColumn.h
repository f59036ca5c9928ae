// Stands in for an aggregate or a grouping expression of a query
// specification: the query scope registers each once and hands out proxies
// in their place. Until the relation that computes the value is known, the
// proxy answers through the expression it stands for; afterwards through
// that relation's output column.
#pragma once

#include "Support/SharedPtr.h"
#include "Support/UnsafeSharedObject.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AEQueryScope;
class AERelationalExpr;
class ETRelationalExpr;

class AEProxyColumn : public AETerminalExprT<AEValueExpr>
{
public:
    // The scope must be given (it is held by reference count); a null
    // expression, or a column number not below in_relExpr's column count,
    // throws SEInvalidArgumentException.
    AEProxyColumn(Support::SharedPtr<AEValueExpr> in_refVal, AEQueryScope* in_queryScope,
                  AERelationalExpr* in_relExpr, tolva_uint16 in_colNum);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same scope, relation and column number; no expression and no
    // materialized relation.
    AEProxyColumn* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_PROXYCOLUMN; }
    // "AEProxyColumn: " and the column's qualified name, or the relation's
    // log string and the column number for an unnamed column. Without a
    // relation SELogicErrorException.
    Support::tolva_wstring GetLogString() const override;
    // The expression, then the relation, each when present.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    // Another proxy of the same relation and column number.
    bool IsEqual(const AENode* in_another) const override;

    void GetLabel(Support::tolva_wstring& out_label) const override;
    Support::tolva_wstring GetBaseName() const override;
    void GetName(Support::tolva_wstring& out_name) const override;
    Support::tolva_wstring GetBaseTableName() const override;
    void GetTableName(Support::tolva_wstring& out_tableName) const override;
    void GetCatalogName(Support::tolva_wstring& out_catalogName) const override;
    void GetSchemaName(Support::tolva_wstring& out_schemaName) const override;
    DSI::DSIColumnUpdatable GetUpdatable() const override;
    DSI::DSIColumnSearchable GetSearchable() const override;
    tolva_uint32 GetColumnSize() const override;
    bool IsAutoUnique() const override;
    bool IsCaseSensitive() const override;
    DSI::DSINullable IsNullable() const override;
    bool IsUnnamed() const override;
    bool IsSortable() const override;
    DSI::DSICollatingCoercibility GetCollatingCoercibility() const override;
    Support::SharedPtr<DSI::ICollation> GetCollation() const override;
    Support::SqlTypeMetadata* GetMetadata() const override;
    const DSI::DSIColumnMetadata& GetColumnMetadata() const override;

    AEProxyColumn* GetAsProxyColumn() override { return this; }
    const AEProxyColumn* GetAsProxyColumn() const override { return this; }

    // The expression stood for, not retained; null for a copy.
    virtual AEValueExpr* GetRefVal() const { return m_refVal.Get(); }
    // A new reference to the expression.
    Support::SharedPtr<AEValueExpr> GetRefColumn() const { return m_refVal; }
    // The expression while no relation is set, else the relation's column
    // at the column number (SELogicErrorException while that is unset).
    DSI::IColumn* GetColumn() const;

    AEQueryScope* GetQueryScopeResolved() const { return m_queryScope; }
    AERelationalExpr* GetRelationalExpr() const { return m_relExpr; }
    ETRelationalExpr* GetMaterializedRelationalExpr() const { return m_materializedRelExpr; }
    tolva_uint16 GetColNum() const { return m_colNum; }
    // Set once each, by the materializer's proxy update.
    void SetRelationalExpr(AERelationalExpr* in_relExpr) { m_relExpr = in_relExpr; }
    void SetMaterializedRelationalExpr(ETRelationalExpr* in_relation) { m_materializedRelExpr = in_relation; }

private:
    AEProxyColumn(const AEProxyColumn& in_other);

    // Keeps m_queryScope alive.
    Support::SharedPtr<const Support::UnsafeSharedObject> m_queryScopeReference;
    AEQueryScope* m_queryScope;
    ETRelationalExpr* m_materializedRelExpr;
    Support::SharedPtr<AEValueExpr> m_refVal;
    AERelationalExpr* m_relExpr;
    tolva_uint16 m_colNum;
};

} // namespace VAZAziruz
} // namespace Tolva
