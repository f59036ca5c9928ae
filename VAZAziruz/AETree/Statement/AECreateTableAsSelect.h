// CREATE TABLE ... AS SELECT: the new table's names, the column names
// given in the statement (possibly none) and the query, its one child.
#pragma once

#include "Support/AutoPtr.h"
#include "VAZAziruz/AETree/AEUnaryExprT.h"
#include "VAZAziruz/AETree/Relational/AERelationalExpr.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

class AECreateTableAsSelect : public AEUnaryExprT<AERowCountStatement, AERelationalExpr>
{
public:
    // The schema name comes before the catalog name. A null query throws
    // SEInvalidArgumentException.
    AECreateTableAsSelect(const Support::tolva_wstring& in_schemaName, const Support::tolva_wstring& in_catalogName,
                          const Support::tolva_wstring& in_tableName,
                          const std::vector<Support::tolva_wstring>& in_columns,
                          Support::AutoPtr<AERelationalExpr> in_query);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // A copy completed by the clone validator.
    AECreateTableAsSelect* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_CREATETABLEASSELECT; }
    Support::tolva_wstring GetLogString() const override
    {
        return Support::tolva_wstring(L"AECreateTableAsSelect");
    }
    AECreateTableAsSelect* GetAsCreateTableAsSelect() override { return this; }
    const AECreateTableAsSelect* GetAsCreateTableAsSelect() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::CREATE_TABLE; }

    const Support::tolva_wstring& GetCatalogName() const { return m_catalogName; }
    const Support::tolva_wstring& GetSchemaName() const { return m_schemaName; }
    const Support::tolva_wstring& GetTableName() const { return m_tableName; }
    const std::vector<Support::tolva_wstring>& GetColumns() const { return m_columns; }

private:
    AECreateTableAsSelect(const AECreateTableAsSelect& in_other);

    Support::tolva_wstring m_catalogName;
    Support::tolva_wstring m_schemaName;
    Support::tolva_wstring m_tableName;
    std::vector<Support::tolva_wstring> m_columns;
};

} // namespace VAZAziruz
} // namespace Tolva
