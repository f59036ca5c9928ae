// CREATE TABLE: the specification of the new table (names, column
// definitions, constraints), shared with the data engine.
#pragma once

#include "Support/SharedPtr.h"
#include "VAZAziruz/AETree/AETerminalExprT.h"
#include "VAZAziruz/AETree/Statement/AERowCountStatement.h"
#include "VAZAziruz/DSIExt/TableSpecification.h"

namespace Tolva {
namespace VAZAziruz {

class AECreateTable : public AETerminalExprT<AERowCountStatement>
{
public:
    // A null specification throws SEInvalidArgumentException.
    explicit AECreateTable(Support::SharedPtr<TableSpecification> in_specification);

    void AcceptVisitor(AENodeVisitor& in_visitor) override;
    // The same specification, shared.
    AECreateTable* Clone() const override;
    AENodeType GetNodeType() const override { return AE_NT_STMT_CREATETABLE; }
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AECreateTable"); }
    AECreateTable* GetAsCreateTable() override { return this; }
    const AECreateTable* GetAsCreateTable() const override { return this; }
    const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override { return DSI::ExecutedSQLInfo::CREATE_TABLE; }

    Support::SharedPtr<TableSpecification> GetTableSpecification() const { return m_tableSpecification; }

private:
    AECreateTable(const AECreateTable& in_other)
        : AETerminalExprT(in_other), m_tableSpecification(in_other.m_tableSpecification)
    {
    }

    Support::SharedPtr<TableSpecification> m_tableSpecification;
};

} // namespace VAZAziruz
} // namespace Tolva
