// A DSI column that forwards every question to an output column of a query
// operation, which it does not own; Reset points it at another column, so a
// column list already handed out can follow a rewritten tree.
#pragma once

#include "DSI/Client/ICollation.h"
#include "DSI/IColumn.h"
#include "Support/TypedDataWrapper/IHasher.h"

namespace Tolva {
namespace VAZAziruz {

class AEColumnHolder : public DSI::IColumn
{
public:
    // A null column is a broken invariant.
    explicit AEColumnHolder(DSI::IColumn* in_column);

    void Reset(DSI::IColumn* in_column);
    DSI::IColumn* GetHeldColumn() const { return m_column; }

    tolva_uint32 GetColumnSize() override { return m_column->GetColumnSize(); }
    DSI::DSIColumnSearchable GetSearchable() override { return m_column->GetSearchable(); }
    void GetLabel(Support::tolva_wstring& out_label) override { m_column->GetLabel(out_label); }
    Support::tolva_wstring GetBaseName() override { return m_column->GetBaseName(); }
    void GetName(Support::tolva_wstring& out_name) override { m_column->GetName(out_name); }
    Support::tolva_wstring GetBaseTableName() override { return m_column->GetBaseTableName(); }
    void GetTableName(Support::tolva_wstring& out_tableName) override { m_column->GetTableName(out_tableName); }
    void GetCatalogName(Support::tolva_wstring& out_catalogName) override { m_column->GetCatalogName(out_catalogName); }
    void GetSchemaName(Support::tolva_wstring& out_schemaName) override { m_column->GetSchemaName(out_schemaName); }
    Support::SqlTypeMetadata* GetMetadata() override { return m_column->GetMetadata(); }
    const DSI::DSIColumnMetadata& GetColumnMetadata() override { return m_column->GetColumnMetadata(); }
    DSI::DSIColumnUpdatable GetUpdatable() override { return m_column->GetUpdatable(); }
    void LogColumn(Support::ILogger* in_log) override { m_column->LogColumn(in_log); }
    bool IsAutoUnique() override { return m_column->IsAutoUnique(); }
    bool IsCaseSensitive() override { return m_column->IsCaseSensitive(); }
    DSI::DSINullable IsNullable() override { return m_column->IsNullable(); }
    bool IsUnnamed() override { return m_column->IsUnnamed(); }
    bool IsSortable() override { return m_column->IsSortable(); }
    DSI::DSICollatingCoercibility GetCollatingCoercibility() override { return m_column->GetCollatingCoercibility(); }
    Support::SharedPtr<DSI::ICollation> GetCollation() override { return m_column->GetCollation(); }
    Support::AutoPtr<Support::IHasher> CreateHasher(tolva_uint32 in_seed) override
    {
        return m_column->CreateHasher(in_seed);
    }

private:
    DSI::IColumn* m_column;
};

} // namespace VAZAziruz
} // namespace Tolva
