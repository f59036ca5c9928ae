// A reference to one column of a named relation (a table, a derived table,
// a common table expression, the dummy table). The node answers every
// column question from the referenced column: names from the named
// relation while it exists, the rest from the execution join that produces
// the column once materialized, else from the named relation. It registers
// with its named relation, which tells it of its materialization and of its
// destruction.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Value/AEColumnInfo.h"
#include "VAZAziruz/AETree/Value/AEValueExpr.h"

namespace Tolva {
namespace VAZAziruz {

class AERelationalExpr;

class AEColumn : public AETerminalExprT<AEValueExpr>
{
public:
    // The record must be valid (SEInvalidArgumentException otherwise).
    explicit AEColumn(AEColumnInfo& in_colInfo);
    // A null relation throws SEInvalidArgumentException.
    AEColumn(AENamedRelationalExpr* in_namedRelationalExpr, tolva_uint16 in_colNum,
             const Support::SharedPtr<AEQueryScope>& in_queryScope);
    AEColumn(AENamedRelationalExpr* in_namedRelationalExpr, tolva_uint16 in_colNum);
    // Unregisters from the named relation while registered.
    ~AEColumn() override;

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // Registered with the same named relation.
    AEColumn* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_VX_COLUMN; }
    // "AEColumn: " and the quoted qualified name.
    Support::tolva_wstring GetLogString() const override;
    // The named relation.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;
    // Another column of the same named and materialized relations and numbers.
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

    AEColumn* GetAsColumn() override { return this; }
    const AEColumn* GetAsColumn() const override { return this; }

    // The materialized column number once a materialized relation is set,
    // else the named one; SetColumnNum sets the same one.
    tolva_uint16 GetColumnNum() const;
    void SetColumnNum(tolva_uint16 in_colNum);
    AENamedRelationalExpr* GetNamedRelationalExpr() const { return m_colInfo.GetNamedRelationalExpr(); }
    // The column's position in its named relation, also once it reads a
    // materialized relation (an outer reference under a join already built,
    // where GetColumnNum is the join's position): what the named relation's
    // own calls (SetDataNeeded) take.
    tolva_uint16 GetNamedColumnNum() const { return m_colInfo.GetColumnNumberInNamedRelationalExpr(); }
    // Moves the registration to in_namedRelation (not null); the column
    // numbers stay.
    void SetNamedRelationalExpr(AENamedRelationalExpr* in_namedRelation);
    // Only a resolved column has one.
    AEQueryScope* GetQueryScopeResolved() const;
    bool IsOuterRef() const { return m_colInfo.IsOuterRef(); }
    void SetMaterializedRelationalExpr(ETRelationalExpr* in_relation)
    {
        m_colInfo.SetMaterializedRelationalExpr(in_relation);
    }
    ETRelationalExpr* GetMaterializedRelationalExpr() const { return m_colInfo.GetMaterializedRelationalExpr(); }
    const AEColumnInfo& GetColumnInfo() const { return m_colInfo; }
    // Called by the named relation's destructor only.
    void NotifyNamedRelationDestroyed(AERelationalExpr* in_relation);
    // The column that answers for the node: the execution join's column
    // once materialized under a join, else the named relation's column.
    DSI::IColumn* GetColumn() const;

private:
    AEColumn(const AEColumn& in_other);

    // The named relation's column while it exists, else GetColumn().
    DSI::IColumn* NamingColumn() const;

    AEColumnInfo m_colInfo;
    bool m_hasNamedRelation;
};

} // namespace VAZAziruz
} // namespace Tolva
