// CREATE [UNIQUE] INDEX: the index's name, columns (each with its sort
// order), type text and uniqueness, and the indexed table.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/DSIExt/DSIExtIndexColumn.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

#include <vector>

namespace Tolva {
namespace VAZAziruz {

// Describes one CREATE INDEX: the constructor fills the fields, and the class has no setters to
// change them later. Code that holds a general node can tell the kind through GetNodeType or
// GetAsCreateIndex, or be handed the node by AcceptVisitor, and then reads the parts through the
// getters. The table is held by shared pointer, so the node keeps it alive.
class AECreateIndex : public AETerminalExprT<AERowCountStatement>
{
public:
    // A null table throws SEInvalidArgumentException.
    AECreateIndex(const Support::tolva_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                  const Support::tolva_wstring& in_type, bool in_isUnique,
                  const Support::SharedPtr<DSIExtResultSet>& in_table);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same values; the table shared.
    AECreateIndex* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_CREATEINDEX; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AECreateIndex"); }
    AECreateIndex* GetAsCreateIndex() override { return this; }
    const AECreateIndex* GetAsCreateIndex() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::CREATE_INDEX; }

    const Support::tolva_wstring& GetName() const { return m_name; }
    const std::vector<DSIExtIndexColumn>& GetColumns() const { return m_columns; }
    const Support::tolva_wstring& GetType() const { return m_type; }
    bool IsUnique() const { return m_isUnique; }
    // Returned by value, so the caller shares ownership and may keep the table after the node is
    // gone.
    Support::SharedPtr<DSIExtResultSet> GetTable() const { return m_table; }

private:
    Support::tolva_wstring m_name;
    std::vector<DSIExtIndexColumn> m_columns;
    Support::tolva_wstring m_type;
    bool m_isUnique;
    // Not null after construction, since the constructor refuses a null table.
    Support::SharedPtr<DSIExtResultSet> m_table;
};

} // namespace VAZAziruz
} // namespace Tolva
