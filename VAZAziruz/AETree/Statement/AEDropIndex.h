// DROP INDEX: the index's name and its table.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/DSIExt/DSIExtResultSet.h"

namespace Tolva {
namespace VAZAziruz {

// Describes one DROP INDEX by the index's name and the table object it belongs to. The constructor
// sets both fields and the class has no setters; Clone passes them through the same constructor,
// so a copy meets the same null check and holds the same table.
class AEDropIndex : public AETerminalExprT<AERowCountStatement>
{
public:
    // A null table throws SEInvalidArgumentException.
    AEDropIndex(const Support::tolva_wstring& in_name, Support::SharedPtr<DSIExtResultSet> in_table);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same name; the table shared.
    AEDropIndex* Clone() const override { return new AEDropIndex(m_name, m_table); }
    AENodeType GetNodeType() const override { return AE_NT_STMT_DROPINDEX; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AEDropIndex"); }
    AEDropIndex* GetAsDropIndex() override { return this; }
    const AEDropIndex* GetAsDropIndex() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::DROP_INDEX; }

    const Support::tolva_wstring& GetName() const { return m_name; }
    // Gives the caller its own shared pointer to the table, which stays valid after this node is
    // gone.
    Support::SharedPtr<DSIExtResultSet> GetTable() const { return m_table; }

private:
    Support::tolva_wstring m_name;
    Support::SharedPtr<DSIExtResultSet> m_table;
};

} // namespace VAZAziruz
} // namespace Tolva
