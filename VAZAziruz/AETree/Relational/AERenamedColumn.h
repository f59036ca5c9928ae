// The output column a correlation column list puts in place of a named
// relation's own column: it answers with the new name (name and label, in
// its own copy of the column description) and forwards everything else to
// the relation's own column at its position, asked anew each time.
#pragma once

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/IColumn.h"
#include "Support/AutoPtr.h"

namespace Tolva {
namespace VAZAziruz {

class AENamedRelationalExpr;

class AERenamedColumn : public DSI::IColumn
{
public:
    // The description is owned and must not be null; its name and label
    // become in_name.
    AERenamedColumn(const AENamedRelationalExpr& in_relation, tolva_uint16 in_position,
                    const Support::tolva_wstring& in_name, Support::AutoPtr<DSI::DSIColumnMetadata> in_metadata);

    const Support::tolva_wstring& GetNewName() const { return m_name; }
    tolva_uint16 GetPosition() const { return m_position; }
    // The renamed column: the relation's own column at the position.
    DSI::IColumn* GetBaseColumn() const;

    tolva_uint32 GetColumnSize() override;
    DSI::DSIColumnSearchable GetSearchable() override;
    void GetLabel(Support::tolva_wstring& out_label) override;
    Support::tolva_wstring GetBaseName() override;
    void GetName(Support::tolva_wstring& out_name) override;
    Support::tolva_wstring GetBaseTableName() override;
    void GetTableName(Support::tolva_wstring& out_tableName) override;
    void GetCatalogName(Support::tolva_wstring& out_catalogName) override;
    void GetSchemaName(Support::tolva_wstring& out_schemaName) override;
    Support::SqlTypeMetadata* GetMetadata() override;
    const DSI::DSIColumnMetadata& GetColumnMetadata() override;
    DSI::DSIColumnUpdatable GetUpdatable() override;
    void LogColumn(Support::ILogger* in_log) override;
    bool IsAutoUnique() override;
    bool IsCaseSensitive() override;
    DSI::DSINullable IsNullable() override;
    bool IsUnnamed() override;
    bool IsSortable() override;
    DSI::DSICollatingCoercibility GetCollatingCoercibility() override;
    Support::SharedPtr<DSI::ICollation> GetCollation() override;
    Support::AutoPtr<Support::IHasher> CreateHasher(tolva_uint32 in_seed) override;

private:
    const AENamedRelationalExpr& m_relation;
    tolva_uint16 m_position;
    Support::tolva_wstring m_name;
    Support::AutoPtr<DSI::DSIColumnMetadata> m_columnMetadata;
};

} // namespace VAZAziruz
} // namespace Tolva
