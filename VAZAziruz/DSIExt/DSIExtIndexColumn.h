// One column of an index: the table's column, every question forwarded to
// it, and the column's order in the index. Copies wrap the same column; the
// column is borrowed and outlives the index description.
#pragma once

#include "DSI/IColumn.h"
#include "VAZAziruz/DSIExt/DSIExtIndexTypes.h"

namespace Tolva {
namespace VAZAziruz {

class DSIExtIndexColumn : public DSI::IColumn
{
public:
    // A null column is a broken invariant.
    DSIExtIndexColumn(DSI::IColumn* in_column, ColumnSortOrder in_sortOrder);
    DSIExtIndexColumn(const DSIExtIndexColumn& in_other) = default;
    DSIExtIndexColumn& operator=(const DSIExtIndexColumn& in_other) = default;
    ~DSIExtIndexColumn() override = default;

    tolva_uint32 GetColumnSize() override;
    DSI::DSIColumnSearchable GetSearchable() override;
    void GetLabel(Support::tolva_wstring& out_label) override;
    void GetName(Support::tolva_wstring& out_name) override;
    void GetTableName(Support::tolva_wstring& out_tableName) override;
    void GetCatalogName(Support::tolva_wstring& out_catalogName) override;
    void GetSchemaName(Support::tolva_wstring& out_schemaName) override;
    Support::SqlTypeMetadata* GetMetadata() override;
    const DSI::DSIColumnMetadata& GetColumnMetadata() override;
    DSI::DSIColumnUpdatable GetUpdatable() override;
    // A null log is a broken invariant.
    void LogColumn(Support::ILogger* in_log) override;
    bool IsAutoUnique() override;
    bool IsCaseSensitive() override;
    DSI::DSINullable IsNullable() override;
    bool IsUnnamed() override;
    bool IsSortable() override;
    DSI::DSICollatingCoercibility GetCollatingCoercibility() override;
    Support::SharedPtr<DSI::ICollation> GetCollation() override;
    Support::AutoPtr<Support::IHasher> CreateHasher(tolva_uint32 in_seed) override;

    ColumnSortOrder GetSortOrder() const { return m_sortOrder; }

private:
    DSI::IColumn* m_column;
    ColumnSortOrder m_sortOrder;
};

} // namespace VAZAziruz
} // namespace Tolva
