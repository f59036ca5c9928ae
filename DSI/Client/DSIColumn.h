// A column made of an SQL type and a column metadata record, both owned
// from construction to destruction and never shared.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/IColumn.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <memory>

namespace Tolva {
namespace DSI {

class DSIColumn : public IColumn
{
public:
    // Takes both over, also when it fails: a metadata record without a
    // collation throws InvalidArgumentException.
    DSIColumn(SqlTypeMetadata* in_metadata, DSIColumnMetadata* in_columnMetadata);
    DSIColumn(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata);
    // The descriptive attributes shared with other columns (they are only
    // read through GetColumnMetadata); the type is the column's own.
    DSIColumn(AutoPtr<SqlTypeMetadata> in_metadata, std::shared_ptr<const DSIColumnMetadata> in_columnMetadata);
    ~DSIColumn() override;

    tolva_uint32 GetColumnSize() override;
    DSIColumnSearchable GetSearchable() override;
    void GetLabel(tolva_wstring& out_label) override;
    tolva_wstring GetBaseName() override;
    void GetName(tolva_wstring& out_name) override;
    tolva_wstring GetBaseTableName() override;
    void GetTableName(tolva_wstring& out_tableName) override;
    void GetCatalogName(tolva_wstring& out_catalogName) override;
    void GetSchemaName(tolva_wstring& out_schemaName) override;
    SqlTypeMetadata* GetMetadata() override;
    const DSIColumnMetadata& GetColumnMetadata() override;
    DSIColumnUpdatable GetUpdatable() override;
    // Its name and type name, at trace level.
    void LogColumn(ILogger* in_log) override;
    bool IsAutoUnique() override;
    bool IsCaseSensitive() override;
    DSINullable IsNullable() override;
    bool IsUnnamed() override;
    bool IsSortable() override;
    DSICollatingCoercibility GetCollatingCoercibility() override;
    SharedPtr<ICollation> GetCollation() override;
    AutoPtr<IHasher> CreateHasher(tolva_uint32 in_seed) override;

protected:
    SqlTypeMetadata* m_metadata;
    DSIColumnMetadata* m_dsiColumnMetadata;

private:
    // Holds m_dsiColumnMetadata when it is shared; empty when owned.
    std::shared_ptr<const DSIColumnMetadata> m_sharedColumnMetadata;

    DSIColumn(const DSIColumn&) = delete;
    DSIColumn& operator=(const DSIColumn&) = delete;
};

} // namespace DSI
} // namespace Tolva
