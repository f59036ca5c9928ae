// The base of the relations a query can name: base tables, derived tables,
// the dummy table, common table expressions, PIVOT and UNPIVOT results. It
// adds the correlation name, an optional list of renamed output columns and
// the matching of qualified table names.
#pragma once

#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Relational/AERenamedColumn.h"

#include <memory>
#include <vector>

namespace Tolva {
namespace VAZAziruz {

struct AEQTableName;

class AENamedRelationalExpr : public AERelationalExpr
{
public:
    AENamedRelationalExpr* Clone() const override = 0;

    bool IsNamed() const override { return true; }
    AENamedRelationalExpr* GetAsNamedRelationalExpr() override { return this; }
    const AENamedRelationalExpr* GetAsNamedRelationalExpr() const override { return this; }

    // The renamed column when the relation has renamed columns (past them
    // throws SEInvalidArgumentException), else the relation's own column.
    DSI::IColumn* GetColumn(tolva_uint16 in_column) const override;
    // Finds the column among the output columns: with a table qualifier
    // only when the qualifier names this relation, and then a missing
    // column raises "ColumnNotFound"; without one a missing column gives
    // false (another relation may have it). Two columns of the name raise
    // "NonUniqueColRef"; an empty column part throws
    // SEInvalidArgumentException.
    bool FindQColumn(const AEQColumnName& in_name, bool in_identifierCaseSensitive,
                     bool in_quotedIdentifierCaseSensitive, AEColumnInfo& out_info) override;

    // The catalog and schema the relation is known under (empty when none).
    virtual void GetCatalogName(Support::tolva_wstring& out_catalogName) const = 0;
    virtual void GetSchemaName(Support::tolva_wstring& out_schemaName) const = 0;
    // The table name, or the correlation name when there is one.
    virtual void GetTableName(Support::tolva_wstring& out_tableName) const = 0;
    // The relation's own output column at the position, before renaming;
    // borrowed. The subclass checks the range.
    virtual DSI::IColumn* GetBaseColumn(tolva_uint16 in_column) const = 0;

    const Support::tolva_wstring& GetCorName() const { return m_corName; }
    void SetCorName(const Support::tolva_wstring& in_corName) { m_corName = in_corName; }
    bool HasRenamedColumns() const { return !m_renamedColumns.empty(); }

    // Sets the catalog, schema and table parts; the quoted flags stay.
    void GetQTableName(AEQTableName& out_name) const;
    // Whether the qualified name denotes this relation; each part compares
    // by the rule of its quoting, and an absent schema or catalog matches
    // any. An empty table part throws SEInvalidArgumentException.
    bool MatchName(const AEQTableName& in_name, bool in_identifierCaseSensitive,
                   bool in_quotedIdentifierCaseSensitive) const;
    // The renamed columns' names in order; empty without renamed columns.
    void GetColumnNames(std::vector<Support::tolva_wstring>& out_names) const;
    // Renames every output column. A count other than the column count
    // throws CorrelationSpecInvalidNumColumns and changes nothing.
    void OverrideColumnNames(const std::vector<Support::tolva_wstring>& in_names);
    void OverrideColumnNames(const std::vector<Support::tolva_wstring>& in_names, bool);
    // Takes over in_source's correlation name (when it has one) and its
    // renamed columns through the map: output column i takes the name of
    // the source's renamed column in_columnMap[i]. A null source, a map of
    // another size than the column count or an entry past the source's
    // renamed columns throws SEInvalidArgumentException and changes nothing.
    void OverrideCorrelationSpec(const AENamedRelationalExpr* in_source,
                                 const std::vector<tolva_uint16>& in_columnMap);
    // The same with the map 0, 1, ... GetColumnCount() - 1.
    void OverrideCorrelationSpec(const AENamedRelationalExpr* in_source);

protected:
    AENamedRelationalExpr() {}
    // The correlation name and the renamed columns (names and descriptions)
    // copied; each copied entry answers for the copy's own columns.
    AENamedRelationalExpr(const AENamedRelationalExpr& in_other);

private:
    typedef std::vector<std::unique_ptr<AERenamedColumn> > RenamedColumns;

    // A renamed column over output column in_position.
    std::unique_ptr<AERenamedColumn> NewRenamedColumn(tolva_uint16 in_position,
                                                      const Support::tolva_wstring& in_name) const;

    Support::tolva_wstring m_corName;
    RenamedColumns m_renamedColumns;
};

} // namespace VAZAziruz
} // namespace Tolva
