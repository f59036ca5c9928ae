// A FROM item that names a definition of a WITH clause: a leaf that reads
// the definition through a reference (the clause and the position). Its
// columns are the definition's; its table name is its own correlation name
// when it has one, else the definition's name. It keeps its own
// data-needed marks and does not pass them to the definition, which other
// references may read too.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Relational/AENamedRelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AEWithClause.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AECommonTableExpr : public AETerminalExprT<AENamedRelationalExpr>
{
public:
    // The marks start unset, one per column of the definition.
    explicit AECommonTableExpr(const AEWithClause::CTERef& in_cteRef);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The copy reads the same clause until the clone validator points it
    // at the copy of the clause.
    AECommonTableExpr* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_RX_COMMONTABLEEXPR; }
    // "AECommonTableExpr: <name> (CTE="<definition>" Scope=<id>)", the
    // definition's double quotes doubled; needs the clause's scope node.
    Support::tolva_wstring GetLogString() const override;

    // The definition's count, asked each time.
    tolva_uint16 GetColumnCount() const override;
    // A column at or past the count known at construction throws
    // SEInvalidArgumentException.
    void SetDataNeeded(tolva_uint16 in_column, bool in_needed) override;
    bool GetDataNeeded(tolva_uint16 in_column) const;

    void GetCatalogName(Support::tolva_wstring& out_catalogName) const override;
    void GetSchemaName(Support::tolva_wstring& out_schemaName) const override;
    void GetTableName(Support::tolva_wstring& out_tableName) const override;
    DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const override;

    const AEWithClause::CTERef& GetCTERef() const { return m_cteRef; }
    // Reads the definition of the same position in in_withClause.
    void SetWithClause(AEWithClause& in_withClause) { m_cteRef.SetWithClause(in_withClause); }

private:
    AECommonTableExpr(const AECommonTableExpr& in_other);

    const AENamedRelationalExpr& Definition() const { return m_cteRef.GetCommonTableExpr(); }

    AEWithClause::CTERef m_cteRef;
    size_t m_columnCount;
    std::vector<bool> m_dataNeeded;
};

} // namespace VAZAziruz
} // namespace Tolva
