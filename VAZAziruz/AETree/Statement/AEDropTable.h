// DROP TABLE: the table's catalog, schema and name.
#pragma once

#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"

namespace Tolva {
namespace VAZAziruz {

// Names the table of one DROP TABLE by three strings and holds no table object, unlike
// AEDropIndex. The constructor checks nothing, so an empty part is stored as given and comes back
// unchanged from its getter. Clone builds the copy from the three strings alone.
class AEDropTable : public AETerminalExprT<AERowCountStatement>
{
public:
    // All three parameters have one type, so swapped arguments still compile; the order here is
    // catalog, schema, table, whereas AECreateTableAsSelect takes the schema before the catalog.
    AEDropTable(const Support::tolva_wstring& in_catalog, const Support::tolva_wstring& in_schema,
                const Support::tolva_wstring& in_table)
        : m_catalog(in_catalog), m_schema(in_schema), m_table(in_table)
    {
    }

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    AEDropTable* Clone() const override { return new AEDropTable(m_catalog, m_schema, m_table); }
    AENodeType GetNodeType() const override { return AE_NT_STMT_DROPTABLE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEDropTable"); }
    AEDropTable* GetAsDropTable() override { return this; }
    const AEDropTable* GetAsDropTable() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::DROP_TABLE; }

    const Support::tolva_wstring& GetCatalog() const { return m_catalog; }
    const Support::tolva_wstring& GetSchema() const { return m_schema; }
    const Support::tolva_wstring& GetTable() const { return m_table; }

private:
    Support::tolva_wstring m_catalog;
    Support::tolva_wstring m_schema;
    Support::tolva_wstring m_table;
};

} // namespace VAZAziruz
} // namespace Tolva
